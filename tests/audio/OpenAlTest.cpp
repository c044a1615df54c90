/*
 * Runs sources through OpenAL itself, mostly on a loopback device stepped by world frames, so clip
 * ends can be checked without a sound card. The loopback tests cover sample formats, pitch, delay,
 * overlapping sounds and a full source pool, and are skipped where that device cannot be had. The
 * last test builds its own world and accepts whichever backend the machine offers.
 */
#include <gtest/gtest.h>

#include "AudioFixture.h"
#include "audio/OpenAlBackend.h"
#include "log/Log.h"

namespace vb {
namespace {

using test::MakeWav;

// The real OpenAL path on the loopback device, which renders as the game's clock advances.
class OpenAlTest : public test::AudioFixture {
protected:
    void SetUp() override {
        assets.Write("Sounds/tick.wav", MakeWav({1, 22050, 16, 0.1}));
        assets.Write("Sounds/stereo.wav", MakeWav({2, 11025, 8, 0.1}));
        // The fixture's constructor chose the null backend, so the mode is changed here, before a
        // test plays anything.
        world.Service<AudioSystem>().SetMode(AudioMode::Loopback);
        if (world.Service<AudioSystem>().Backend().Name() != "openal-loopback")
            GTEST_SKIP() << "no OpenAL loopback device here";
    }
};

TEST_F(OpenAlTest, AClipPlaysThenStopsAtTheEndOfItsLength) {
    // One clip is 16-bit mono and the other 8-bit stereo at half the rate; both must last 0.1 s,
    // so a misread format would shift the end.
    for (const char* clip : {"Sounds/tick.wav", "Sounds/stereo.wav"}) {
        AudioSource& s = MakeSource(clip);
        s.Play();
        EXPECT_TRUE(s.isPlaying()) << clip;
        Run(0.06f);
        EXPECT_TRUE(s.isPlaying()) << clip;
        Run(0.08f);
        EXPECT_FALSE(s.isPlaying()) << clip;
    }
}

TEST_F(OpenAlTest, PitchDelayAndOverlappingCopiesReachTheDevice) {
    AudioSource& fast = MakeSource("Sounds/tick.wav", 2.0f);
    fast.Play();
    Run(0.08f);  // 0.1 s of clip at double speed is over
    EXPECT_FALSE(fast.isPlaying());

    AudioSource& late = MakeSource("Sounds/tick.wav");
    late.PlayDelayed(0.1f);
    // The clip sounds from 0.1 s to 0.2 s, so this looks in the middle of it and the next check
    // comes after its end.
    Run(0.16f);
    EXPECT_TRUE(late.isPlaying());
    Run(0.1f);
    EXPECT_FALSE(late.isPlaying());

    std::vector<AudioSource*> copies;
    for (int i = 0; i < 4; ++i) copies.push_back(&MakeSource("Sounds/tick.wav"));
    for (AudioSource* c : copies) c->Play();
    world.Frame(kFrame);
    for (AudioSource* c : copies) EXPECT_TRUE(c->isPlaying());
}

TEST_F(OpenAlTest, MoreSoundsThanSourcesLetTheOldestGiveWay) {
    std::vector<AudioSource*> sources;
    // No frame runs inside the loop, so no clip can reach its end: the four sources found silent
    // below lost their places to the last four.
    for (size_t i = 0; i < OpenAlBackend::kSourcePoolSize + 4; ++i) {
        sources.push_back(&MakeSource("Sounds/tick.wav"));
        sources.back()->Play();
    }
    // The cast relies on SetUp, which skips the test unless the backend goes by the loopback name.
    auto& backend = static_cast<OpenAlBackend&>(world.Service<AudioSystem>().Backend());
    EXPECT_EQ(backend.SourceCount(), OpenAlBackend::kSourcePoolSize);
    for (size_t i = 0; i < 4; ++i) EXPECT_FALSE(sources[i]->isPlaying()) << i;
    EXPECT_TRUE(sources.back()->isPlaying());
}

// Whatever this machine has: a device plays through OpenAL; none falls back to the null backend, and
// says so once.
TEST(AudioSystemTest, ChoosesABackendAndSaysSoAtMostOnce) {
    World world;
    LogCapture log;
    AudioSystem& audio = world.Service<AudioSystem>();
    audio.SetMode(AudioMode::Auto);
    const std::string_view name = audio.Backend().Name();
    // Asking again must not repeat the fallback message.
    audio.Backend();
    const int lines =
        static_cast<int>(std::count_if(log.Lines().begin(), log.Lines().end(), [](const auto& l) {
            return l.text.find("null backend") != std::string::npos;
        }));
    if (name == "null")
        EXPECT_EQ(lines, 1);
    else
        EXPECT_EQ(name, "openal");
}

}  // namespace
}  // namespace vb

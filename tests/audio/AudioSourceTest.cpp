/*
 * Plays a generated half-second clip through sources on the null backend and checks when each one
 * starts and ends. A test calls a source, steps the world in 0.02 s frames, then compares what the
 * source says with the backend's playing count and history. Sound time moves only with those
 * frames, so the results don't depend on real time or a sound card. Expected ends are checked a
 * few frames to either side, because a clip can end between two frames.
 */
#include <gtest/gtest.h>

#include "AudioFixture.h"
#include "log/Log.h"
#include "scenefile/SceneFile.h"

namespace vb {
namespace {

using test::MakeWav;

class AudioSourceTest : public test::AudioFixture {
protected:
    AudioSourceTest() { assets.Write("Sounds/beep.wav", MakeWav({1, 8000, 16, 0.5})); }
};

TEST_F(AudioSourceTest, PlaysForTheClipLengthAtItsPitch) {
    struct Case {
        float pitch;
        float audibleFor;  // seconds
    };
    // Length is clip time over pitch: 0.5 s at pitch 2 lasts 0.25 s. The first check falls before
    // that end and the second after it.
    for (const Case c : {Case{1.0f, 0.5f}, Case{2.0f, 0.25f}, Case{0.5f, 1.0f}}) {
        AudioSource& s = MakeSource("Sounds/beep.wav", c.pitch);
        s.Play();
        EXPECT_TRUE(s.isPlaying()) << c.pitch;
        Run(c.audibleFor - 0.06f);
        EXPECT_TRUE(s.isPlaying()) << c.pitch;
        Run(0.1f);
        EXPECT_FALSE(s.isPlaying()) << c.pitch;
        ASSERT_FALSE(Null().History().empty());
        EXPECT_EQ(Null().History().back().clip, "Sounds/beep.wav");
        EXPECT_FLOAT_EQ(Null().History().back().pitch, c.pitch);
    }
    // The three sources still exist here, so a finished sound must give up its voice without its
    // source being destroyed.
    EXPECT_EQ(world.Service<AudioSystem>().VoiceCount(), 0u);
}

TEST_F(AudioSourceTest, APitchChangeWhilePlayingChangesWhenItEnds) {
    AudioSource& s = MakeSource("Sounds/beep.wav");
    s.Play();
    Run(0.26f);
    s.setPitch(2);  // the last 0.24 s of the clip now take 0.12 s
    Run(0.08f);
    EXPECT_TRUE(s.isPlaying());
    // About 0.42 s have passed, beyond the new end at 0.38 s but short of the 0.5 s the old pitch
    // would have needed.
    Run(0.08f);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, ADelayedSoundCountsAsPlayingWhileItWaits) {
    AudioSource& s = MakeSource("Sounds/beep.wav");
    Run(0.1f);
    s.PlayDelayed(0.3f);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(Null().PlayingCount(), 0);
    Run(0.28f);
    EXPECT_EQ(Null().PlayingCount(), 0);
    Run(0.04f);
    ASSERT_EQ(Null().PlayingCount(), 1);
    // The start is on the world's clock, 0.1 s already run plus the 0.3 s delay, and may slip by
    // up to a frame.
    EXPECT_NEAR(Null().History().back().startedAt, 0.4, kFrame + 1e-3);
    Run(0.45f);
    EXPECT_TRUE(s.isPlaying());
    Run(0.1f);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsStopSilencesAndALoopPlaysUntilStopped) {
    AudioSource& s = MakeSource("Sounds/beep.wav");
    s.Play();
    Run(0.4f);
    s.Play();  // from the beginning again, still one voice
    EXPECT_EQ(Null().PlayingCount(), 1);
    // 0.8 s after the first Play, only a restart can still be sounding.
    Run(0.4f);
    EXPECT_TRUE(s.isPlaying());
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(Null().PlayingCount(), 0);

    s.m_loop = true;
    s.Play();
    Run(2.0f);
    EXPECT_TRUE(s.isPlaying());
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    // The first play, the restart and the loop: four rounds of the loop add one entry, and Stop
    // adds none.
    EXPECT_EQ(Null().History().size(), 3u);
}

TEST_F(AudioSourceTest, SwitchingTheObjectOffOrDestroyingItSilencesIt) {
    AudioSource& s = MakeSource("Sounds/beep.wav");
    s.m_loop = true;
    s.Play();
    s.Object().SetActive(false);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(Null().PlayingCount(), 0);
    s.Play();  // a switched-off source does not play
    EXPECT_EQ(Null().PlayingCount(), 0);

    s.m_playOnAwake = true;
    s.Object().SetActive(true);
    EXPECT_TRUE(s.isPlaying());
    // From here only the backend is asked, since `s` refers to a component that goes with its
    // object.
    world.Destroy(&s.Object());
    world.Frame(kFrame);
    EXPECT_EQ(Null().PlayingCount(), 0);
}

TEST_F(AudioSourceTest, SceneFilesAuthorTheSource) {
    LoadResult r = LoadSceneText(world, R"({ "objects": [ { "name": "music", "components": [
        { "type": "AudioSource", "m_clip": "Sounds/beep.wav", "m_volume": 0.25, "m_pitch": 1.5,
          "m_loop": true, "m_playOnAwake": true } ] } ] })",
                                 "sounds.json");
    // The message is built only on failure, so `errors[0]` is not read when the list is empty.
    ASSERT_TRUE(r.ok) << r.errors[0];
    auto* s = world.Find("music")->GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    // No Play and no frame came before this: loading alone starts the source.
    EXPECT_TRUE(s->isPlaying());
    const PlayedSound& played = Null().History().back();
    EXPECT_EQ(played.clip, "Sounds/beep.wav");
    EXPECT_FLOAT_EQ(played.volume, 0.25f);
    EXPECT_FLOAT_EQ(played.pitch, 1.5f);
    EXPECT_TRUE(played.loop);
}

TEST_F(AudioSourceTest, AMissingOrBrokenClipIsSilentAndLoggedOnce) {
    assets.Write("Sounds/noise.wav", {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e', '!', '!', '!'});
    struct Case {
        const char* clip;
        const char* logged;
    };
    const Case cases[] = {
        {"Sounds/nowhere.wav", "'Sounds/nowhere.wav' is missing"},
        {"Sounds/noise.wav", "'Sounds/noise.wav' cannot play: not a WAV"},
        {"../outside.wav", "'../outside.wav' is missing"},
        {"", "has no clip"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each clip keeps the count to its own three plays. Errors and
        // warnings are added up, so either level will do.
        LogCapture log;
        AudioSource& s = MakeSource(c.clip);
        for (int i = 0; i < 3; ++i) s.Play();
        EXPECT_FALSE(s.isPlaying()) << c.clip;
        EXPECT_TRUE(log.Contains(c.logged)) << c.clip;
        EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 1) << c.clip;
    }
    EXPECT_TRUE(Null().History().empty());
}

}  // namespace
}  // namespace vb

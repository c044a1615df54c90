/*
 * Checks the effects that act on labels, materials, sprites and sounds by running them on a real
 * runner and reading back what they changed. Counters and material values are compared at the
 * start, halfway or at the end of their easing. The texture and sound effects act in their last
 * step, so those tests look at the frame before it and at the step itself. Missing or destroyed
 * targets must let the queue run out, in some cases with a single warning. The sound tests share a
 * scene that writes its own small WAV file into a temporary folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "FxTestUtil.h"
#include "assets/AssetStore.h"
#include "audio/AudioSource.h"
#include "audio/AudioSystem.h"
#include "fx/FxMaterial.h"
#include "fx/FxPlaySound.h"
#include "fx/FxScore.h"
#include "log/Log.h"
#include "services/SoundsMan.h"
#include "ui/Text.h"

namespace vb {
namespace {

using fxtest::Frames;
using fxtest::FxScene;

// Eased progress at half the duration, sin(45 degrees), about 0.7071. An effect of 16 frames
// reaches it in frame 9, at life 8.
const float kHalf = std::sin(0.25f * 3.1415927f);

TEST(FxScore, CountsInWholeNumbersFromFirstToLastFrame) {
    FxScene s;
    Text& label = s.obj.AddComponent<Text>();
    label.SetText("0");
    // 0.4 s is 25.6 frames, so no step falls exactly on the end. The last one, at life 26 frames,
    // overshoots and must still show 100.
    auto* score = s.proc.Add<FxScore>(0, 100, 0.4f);
    EXPECT_TRUE(score->IsNext());
    s.proc.Add<fxtest::Probe>("B", 1.0f, false, nullptr);  // runs alongside: the counter never holds back
    std::vector<int> shown;
    // The probe lasts 64 frames and outlives the counter, so the size drops to 1 in the very frame
    // in which the counter ends, and that last text is still collected.
    while (s.proc.Effects().size() > 1) {
        s.Step();
        const std::string& text = label.GetText();
        // std::stoi throws on text without a number, so both checks stop the test before it is
        // called.
        ASSERT_FALSE(text.empty());
        ASSERT_EQ(text.find_first_not_of("0123456789"), std::string::npos) << text;
        shown.push_back(std::stoi(text));
    }
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.front(), 0);
    EXPECT_EQ(shown.back(), 100);
    // Neighbouring frames may show the same number, but the count must not step back.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
}

TEST(FxScore, CountsDownAndLandsOnLargeBalancesExactly) {
    // half is the text in frame 9. The step from the start value is cut towards zero: -5 +
    // trunc(10 * 0.7071) = 2. At two thousand million a float can hold only multiples of 128, so
    // the large case fails if the product or the end value goes through float.
    struct Case {
        int from, to;
        const char* half;
    } cases[] = {
        {250, 50, "109"},  // 250 + trunc(-200 * 0.7071) = 250 - 141
        {0, 2'000'000'001, "1414213538"},
        {-5, 5, "2"},
    };
    for (auto& c : cases) {
        FxScene s;
        Text& label = s.obj.AddComponent<Text>();
        s.proc.Add<FxScore>(c.from, c.to, Frames(16));
        s.Step(9);
        EXPECT_EQ(label.GetText(), c.half) << c.from << " -> " << c.to;
        s.Step(8);
        EXPECT_EQ(label.GetText(), std::to_string(c.to));
    }
}

TEST(FxScore, WithoutALabelDoesNothing) {
    FxScene s;
    s.proc.Add<FxScore>(0, 10, Frames(2));
    s.Step(4);
    EXPECT_FALSE(s.proc.HasEffects());
}

TEST(FxMaterialKinds, EaseAFloatAndTheMainColour) {
    FxScene s;
    auto mat = std::make_shared<Material>("m");
    // next is set so that the colour eases in the same frames as the float.
    s.proc.Add<FxShaderParamFloat>(mat, "_Fade", 1.0f, 0.0f, Frames(16), true);
    s.proc.Add<FxMaterialColor>(mat, Rgba{0, 0, 0, 1}, Rgba{1, 0.5f, 0, 0}, Frames(16));
    s.Step(9);
    EXPECT_NEAR(mat->GetFloat("_Fade"), 1.0f - kHalf, 1e-6f);
    // The channels ease independently, and alpha falls while red and green rise: about 0.707 red,
    // 0.354 green and 0.293 alpha.
    const Rgba half = mat->GetColor(kColorProperty);
    EXPECT_NEAR(half.r, kHalf, 1e-6f);
    EXPECT_NEAR(half.g, 0.5f * kHalf, 1e-6f);
    EXPECT_NEAR(half.a, 1 - kHalf, 1e-6f);
    s.Step(8);
    EXPECT_EQ(mat->GetFloat("_Fade"), 0.0f);
    EXPECT_EQ(mat->GetColor(kColorProperty), (Rgba{1, 0.5f, 0, 0}));
}

TEST(FxMaterialKinds, WithoutAMaterialWarnOnce) {
    FxScene s;
    LogCapture log;
    s.proc.Add<FxShaderParamFloat>(nullptr, "_Fade", 1.0f, 0.0f, Frames(4));
    s.Step(6);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST(FxChangeTexture, SwapsTheTextureOnlyAtTheEndKeepingTheRectangle) {
    FxScene s;
    SpriteRenderer& renderer = s.obj.AddComponent<SpriteRenderer>();
    auto before = std::make_shared<const Texture>(64, 64);
    // The textures have the same size and are told apart by pointer, and the rectangle fits both.
    auto after = std::make_shared<const Texture>(64, 64);
    Sprite sprite{before, {8, 16, 32, 24}, {0, 1}};
    renderer.SetSprite(sprite);
    s.proc.Add<FxChangeTexture>(&renderer, after, Frames(3));
    s.Step(3);
    EXPECT_EQ(renderer.GetSprite().texture, before);
    s.Step();
    EXPECT_EQ(renderer.GetSprite().texture, after);
    EXPECT_EQ(renderer.GetSprite().rect, sprite.rect);
    // The rectangle is carried over but the pivot is not: it was {0, 1} and is the centre after
    // the swap.
    EXPECT_EQ(renderer.GetSprite().pivot, Vec2(0.5f, 0.5f));
}

TEST(FxChangeTexture, ARendererDestroyedMeanwhileIsLeftAlone) {
    FxScene s;
    // The renderer sits on an object of its own, so destroying it leaves the runner and its queue
    // in place.
    SceneObject& other = s.world.CreateObject("sprite");
    SpriteRenderer& renderer = other.AddComponent<SpriteRenderer>();
    s.proc.Add<FxChangeTexture>(&renderer, std::make_shared<const Texture>(4, 4), Frames(3));
    s.Step();
    s.world.Destroy(&other);
    // Capturing starts after the destruction, so the count covers just what the remaining steps
    // log.
    LogCapture log;
    s.Step(4);
    EXPECT_FALSE(s.proc.HasEffects());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

// A sound player with one sound, "clink": a short silent WAV written for the test.
struct SoundScene : FxScene {
    // One folder per test: ctest may run the tests of this program side by side.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        (std::string("voxburg_fx_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    AudioSource* clink = nullptr;

    SoundScene() {
        std::filesystem::create_directories(dir);
        WriteSilence(dir / "clink.wav", 8000);
        world.Service<AssetStore>().SetRoot(dir);
        world.Service<AudioSystem>().SetMode(AudioMode::Null);
        SceneObject& player = world.CreateObject("sounds");
        // The player stays inactive while it is put together, so SoundsMan first becomes active
        // when its child, the clip path and the asset folder are in place.
        player.SetActive(false);
        SceneObject& child = world.CreateObject("clink", &player);
        clink = &child.AddComponent<AudioSource>();
        clink->m_clip.path = "clink.wav";
        player.AddComponent<SoundsMan>();
        player.SetActive(true);
    }
    // This body runs before the world in the base class is destroyed, so the folder goes while the
    // audio objects still exist.
    ~SoundScene() { std::filesystem::remove_all(dir); }

    // One second of 8-bit mono silence.
    static void WriteSilence(const std::filesystem::path& path, uint32_t rate) {
        std::ofstream f(path, std::ios::binary);
        // The bytes are written as they lie in memory. WAV fields are little-endian, so the helper
        // relies on a little-endian machine.
        auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
        f.write("RIFF", 4);
        // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk, 8 for
        // the data header, then the samples. At a rate of 8000 that is 8036.
        u32(36 + rate);
        f.write("WAVEfmt ", 8);
        u32(16);
        u16(1);
        u16(1);
        u32(rate);
        // Bytes per second equal the sample rate, because one mono 8-bit sample is one byte.
        u32(rate);
        u16(1);
        u16(8);
        f.write("data", 4);
        u32(rate);
        // 8-bit WAV samples are unsigned, so silence is the middle value 128 and not 0.
        for (uint32_t i = 0; i < rate; ++i) f.put(static_cast<char>(128));
    }
};

TEST(FxPlaySound, PlaysOnlyWhenItEnds) {
    SoundScene s;
    s.proc.Add<FxPlaySound>("clink", Frames(3));
    s.Step(3);
    EXPECT_FALSE(s.clink->isPlaying());
    s.Step();
    EXPECT_TRUE(s.clink->isPlaying());
}

TEST(FxPlaySound, AClearedOneNeverPlays) {
    SoundScene s;
    s.proc.Add<FxPlaySound>("clink", Frames(3));
    s.Step(2);
    s.proc.ClearEffects();
    // The sound was due in frame 4, and these steps run well past it.
    s.Step(5);
    EXPECT_FALSE(s.clink->isPlaying());
}

TEST(FxPlaySound, AnUnknownSoundJustEnds) {
    SoundScene s;
    s.proc.Add<FxPlaySound>("nothing", 0.0f);
    s.Step();
    EXPECT_FALSE(s.proc.HasEffects());
    EXPECT_FALSE(s.clink->isPlaying());
}

}  // namespace
}  // namespace vb

/*
 * Checks the static SoundsMan calls against a small scene whose child objects form a catalogue of
 * named sounds. The fixture writes short WAV files, loads the scene and runs one frame, because
 * names are found only once the scene has started. The tests then play, delay, pitch, mute and
 * stop sounds while game time advances, and compare the playback record with the number of
 * temporary copies. Clip lengths and waiting times belong together, so changing one shifts the
 * expected counts.
 */
#include <gtest/gtest.h>

#include "AudioFixture.h"
#include "scenefile/SceneFile.h"
#include "services/SoundsMan.h"

namespace vb {
namespace {

using test::MakeWav;

// Two children share the name build_start to show which one wins, 4pok has no AudioSource, and
// broken names a clip that the fixture does not write.
constexpr const char* kSounds =
    R"({ "objects": [ { "name": "sounds", "components": [ { "type": "SoundsMan" } ],
  "children": [
    { "name": "spawn_coin", "components": [ { "type": "AudioSource", "m_clip": "Sounds/coin.wav" } ] },
    { "name": "build_start", "components": [ { "type": "AudioSource", "m_clip": "Sounds/old.wav" } ] },
    { "name": "build_start", "components": [ { "type": "AudioSource", "m_clip": "Sounds/start.wav",
                                               "m_pitch": 0.5 } ] },
    { "name": "4pok" },
    { "name": "broken", "components": [ { "type": "AudioSource", "m_clip": "Sounds/missing.wav" } ] }
  ] } ] })";

class SoundsManTest : public test::AudioFixture {
protected:
    SoundsManTest() {
        RegisterSoundComponents();
        assets.Write("Sounds/coin.wav", MakeWav({1, 8000, 8, 1.0}));
        assets.Write("Sounds/start.wav", MakeWav({2, 8000, 16, 3.0}));
        assets.Write("Sounds/old.wav", MakeWav({1, 8000, 16, 0.2}));
    }
    void Load() {
        LoadResult r = LoadSceneText(world, kSounds, "sounds.json");
        ASSERT_TRUE(r.ok) << r.errors[0];
        sounds = world.Find("sounds");
        world.Frame(kFrame);  // the scene starts: the catalogue is built
    }
    // Copies become children of the catalogue object, so the count above the five children in
    // kSounds is the number of copies. Needs Load() first, since sounds is null until then.
    int Copies() const { return static_cast<int>(sounds->ChildCount()) - 5; }

    SceneObject* sounds = nullptr;
};

TEST_F(SoundsManTest, QuickRepeatsOverlapOnCopiesThatGoAwayTwoSecondsLater) {
    Load();
    // Eight starts 0.0125 s apart take 0.1 s, so the first one-second coin still sounds at the
    // last start: one plays on the catalogue's source, seven on copies.
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(SoundsMan::Play("spawn_coin", 0));
        world.Frame(0.0125f);
    }
    EXPECT_EQ(Null().PlayingCount("Sounds/coin.wav"), 8);
    EXPECT_EQ(Copies(), 7);
    EXPECT_TRUE(SoundsMan::Find("spawn_coin")->isPlaying());
    // The last copy starts at 0.0875 s. At 1.1 s its sound is over but no copy is two seconds old;
    // at 2.1 s even the last has passed 2.0875 s.
    Run(1.0f);
    EXPECT_EQ(Null().PlayingCount(), 0);
    EXPECT_EQ(Copies(), 7);
    Run(1.0f);
    EXPECT_EQ(Copies(), 0);

    // Idle again: the catalogue's own source plays, no copy.
    EXPECT_TRUE(SoundsMan::Play("spawn_coin", 0));
    EXPECT_EQ(Copies(), 0);
    EXPECT_EQ(Null().PlayingCount(), 1);
}

TEST_F(SoundsManTest, ADelayedSoundWaitsAndItsCopyLivesForTheDelayAndTwoSeconds) {
    Load();
    ASSERT_TRUE(SoundsMan::Play("spawn_coin", 0));
    ASSERT_TRUE(SoundsMan::Play("spawn_coin", 0.5f));
    EXPECT_EQ(Copies(), 1);
    EXPECT_EQ(Null().PlayingCount(), 1);
    Run(0.52f);
    EXPECT_EQ(Null().PlayingCount(), 2);
    // At 2.42 s the copy is still within its 0.5 + 2 = 2.5 s; the next run reaches 2.62 s.
    Run(1.9f);
    EXPECT_EQ(Copies(), 1);
    Run(0.2f);
    EXPECT_EQ(Copies(), 0);
}

TEST_F(SoundsManTest, PlayPitchAlwaysUsesACopyAndLeavesTheCatalogueSourceAlone) {
    Load();
    EXPECT_TRUE(SoundsMan::PlayPitch("build_start", 3.0f, 0));
    EXPECT_EQ(Copies(), 1);
    ASSERT_EQ(Null().History().size(), 1u);
    EXPECT_EQ(Null().History()[0].clip, "Sounds/start.wav");  // the later child of that name won
    // The requested pitch multiplies the source's own: 0.5 * 3 = 1.5.
    EXPECT_FLOAT_EQ(Null().History()[0].pitch, 1.5f);
    AudioSource* own = SoundsMan::Find("build_start");
    EXPECT_FALSE(own->isPlaying());
    EXPECT_FLOAT_EQ(own->pitch(), 0.5f);
    // A copy lives two seconds: a three-second clip is cut off with it.
    Run(2.1f);
    EXPECT_EQ(Copies(), 0);
    EXPECT_EQ(Null().PlayingCount(), 0);
}

TEST_F(SoundsManTest, MutingRefusesNewSoundsButLeavesPlayingOnesAlone) {
    Load();
    ASSERT_TRUE(SoundsMan::Play("build_start", 0));
    SoundsMan::MuteSFX(true);
    EXPECT_FALSE(SoundsMan::Play("spawn_coin", 0));
    EXPECT_FALSE(SoundsMan::PlayPitch("spawn_coin", 2, 0));
    // Stop is refused while muted too, which is why the sound is still playing below.
    EXPECT_FALSE(SoundsMan::Stop("build_start"));
    Run(0.5f);
    EXPECT_TRUE(SoundsMan::Find("build_start")->isPlaying());
    EXPECT_EQ(Null().PlayingCount("Sounds/coin.wav"), 0);

    SoundsMan::MuteSFX(false);
    Run(0.1f);
    EXPECT_EQ(Null().History().size(), 1u);  // nothing missed is played later
    EXPECT_TRUE(SoundsMan::Stop("build_start"));
    EXPECT_FALSE(SoundsMan::Find("build_start")->isPlaying());
    EXPECT_TRUE(SoundsMan::Stop("build_start"));  // known but idle: still true
}

TEST_F(SoundsManTest, OnlyCataloguedNamesAreFound) {
    RegisterSoundComponents();
    // Load() would already run the first frame, so the scene is loaded by hand to try a call
    // before it.
    LoadResult r = LoadSceneText(world, kSounds, "sounds.json");
    ASSERT_TRUE(r.ok);
    EXPECT_FALSE(SoundsMan::Play("spawn_coin", 0));  // before the scene started
    world.Frame(kFrame);
    sounds = world.Find("sounds");
    struct Case {
        const char* name;
        bool found;
    };
    for (const Case c : {Case{"spawn_coin", true}, Case{"SPAWN_COIN", false}, Case{"4pok", false},
                         Case{"", false}, Case{"broken", true}}) {
        EXPECT_EQ(SoundsMan::Play(c.name, 0), c.found) << c.name;
        EXPECT_EQ(SoundsMan::Stop(c.name), c.found) << c.name;
    }
    // A catalogued sound whose clip is missing answers true but stays silent.
    EXPECT_FALSE(SoundsMan::Find("broken")->isPlaying());
    EXPECT_EQ(SoundsMan::Instance(), sounds->GetComponent<SoundsMan>());
}

TEST_F(SoundsManTest, EachGameStartsUnmutedWithAnEmptyCatalogue) {
    Load();
    SoundsMan::MuteSFX(true);
    {
        // While this second world lives, the static calls answer for it; afterwards they answer
        // for the first again, whose mute is kept.
        World next;
        EXPECT_FALSE(SoundsMan::IsMuted());
        EXPECT_EQ(SoundsMan::Instance(), nullptr);
        EXPECT_FALSE(SoundsMan::Play("spawn_coin", 0));
    }
    EXPECT_TRUE(SoundsMan::IsMuted());
}

}  // namespace
}  // namespace vb

#pragma once
// A world whose sound runs on the null backend, with a throw-away asset folder of generated clips.
#include <gtest/gtest.h>

#include "TestWav.h"
#include "audio/AudioSource.h"
#include "audio/AudioSystem.h"
#include "audio/NullAudioBackend.h"
#include "scene/World.h"

namespace vb::test {

class AudioFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.02f;  // seconds

    AudioFixture() {
        RegisterAudioComponents();
        world.Service<AudioSystem>().SetMode(AudioMode::Null);
    }

    // Frames of kFrame seconds until `seconds` have passed.
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) world.Frame(kFrame);
    }
    NullAudioBackend& Null() { return *world.Service<AudioSystem>().Null(); }
    AudioSource& MakeSource(const std::string& clip, float pitch = 1) {
        auto& s = world.CreateObject("beep").AddComponent<AudioSource>();
        s.m_clip.path = clip;
        s.m_pitch = pitch;
        return s;
    }

    World world;
    TempAssets assets{world.Service<AssetStore>()};
};

}  // namespace vb::test

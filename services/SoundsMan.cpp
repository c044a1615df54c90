/*
 * Keeps the catalogue of sources and the mute flag in a service of the world, so the static calls
 * need no player component at hand. OnCreated records the player, and Start then fills the
 * catalogue from its direct children. Play and PlayPitch both go through PlayOn, which picks the
 * catalogue's source or a temporary copy. With no current world, requests to play or stop return
 * false.
 */
#include "services/SoundsMan.h"

#include <algorithm>

#include "log/Log.h"
#include "scene/SceneObject.h"
#include "scenefile/ComponentRegistry.h"
#include "scenefile/SceneFile.h"
#include "services/VibroProc.h"

namespace vb {
namespace {

SoundsManState* State() {
    World* world = World::CurrentOrNull();
    return world ? &world->Service<SoundsManState>() : nullptr;
}

// A copy of the source's object under the sound player, destroyed `lifetime` seconds later.
AudioSource* MakeCopy(AudioSource& source, float lifetime) {
    SoundsMan* player = SoundsMan::Instance();
    SceneObject* parent = player ? &player->Object() : source.Object().Parent();
    SceneObject* copy = Instantiate(source.Object(), parent);
    AudioSource* copySource = copy ? copy->GetComponent<AudioSource>() : nullptr;
    if (!copySource) {
        LogError("audio", "could not copy the sound '{}' (is AudioSource registered?)",
                 source.Object().Name());
        // A clone without an audio source has no expiry timer, so it is removed here instead of
        // staying in the scene.
        if (copy) copy->GetWorld().Destroy(copy);
        return nullptr;
    }
    copySource->Invoke("expire", lifetime, [copy = Ref<SceneObject>(copy)] {
        if (copy) copy->GetWorld().Destroy(copy.get());
    });
    return copySource;
}

}  // namespace

SoundsMan* SoundsMan::Instance() {
    SoundsManState* s = State();
    return s ? s->_instance.get() : nullptr;
}

AudioSource* SoundsMan::Find(std::string_view name) {
    SoundsManState* s = State();
    if (!s) return nullptr;
    auto it = s->m_clips.find(name);
    return it == s->m_clips.end() ? nullptr : it->second.get();
}

bool SoundsMan::PlayOn(std::string_view name, float delay, const float* pitch) {
    SoundsManState* s = State();
    if (!s || s->m_sfxMute) return false;
    AudioSource* source = Find(name);
    if (!source) return false;
    // The copy's lifetime includes the delay, so waiting does not use up playing time: a delay of
    // 0.5 gives 2.5 seconds, and a negative delay counts as 0.
    if (pitch || source->isPlaying()) {
        // Without a copy a repeat restarts the catalogue's source; a changed pitch needs a copy, so that
        // the catalogue's source keeps its own.
        AudioSource* copy = MakeCopy(*source, std::max(0.0f, delay) + kCopyLifetime);
        // A failed copy refuses a pitched request, while a plain repeat falls through to the
        // catalogue's source.
        if (!copy && pitch) return false;
        if (copy) source = copy;
    }
    // The source is surely a copy here. One at pitch 0.8 asked for 1.5 plays at 1.2.
    if (pitch) source->setPitch(source->pitch() * *pitch);
    source->PlayDelayed(delay);
    return true;
}

bool SoundsMan::Play(std::string_view name, float delay) {
    return PlayOn(name, delay, nullptr);
}

bool SoundsMan::PlayPitch(std::string_view name, float pitch, float delay) {
    return PlayOn(name, delay, &pitch);
}

bool SoundsMan::Stop(std::string_view name) {
    SoundsManState* s = State();
    if (!s || s->m_sfxMute) return false;
    AudioSource* source = Find(name);
    if (!source) return false;
    // Temporary copies are not in the catalogue, so overlapping repeats play on.
    if (source->isPlaying()) source->Stop();
    return true;
}

void SoundsMan::MuteSFX(bool mute) {
    if (SoundsManState* s = State()) s->m_sfxMute = mute;
}

bool SoundsMan::IsMuted() {
    SoundsManState* s = State();
    return s && s->m_sfxMute;
}

void SoundsMan::OnCreated() {
    GetWorld().Service<SoundsManState>()._instance = this;
}

void SoundsMan::Start() {
    auto& clips = GetWorld().Service<SoundsManState>().m_clips;
    // Children without an audio source are skipped; if two share a name, the later one replaces
    // the earlier.
    for (auto& child : Object().Children())
        if (AudioSource* source = child->GetComponent<AudioSource>()) clips[child->Name()] = source;
}

void RegisterSoundComponents() {
    RegisterAudioComponents();
    ComponentRegistry::Instance().Register<SoundsMan>();
    ComponentRegistry::Instance().Register<VibroProc>();
}

}  // namespace vb

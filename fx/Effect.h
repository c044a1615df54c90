#pragma once
// A timed change of one property of a scene object. An effect is created by its caller, handed to an
// EffectProc (the object's runner), and belongs to that runner from then on: the runner starts it, steps it
// once a frame and deletes it in the frame its duration is reached (or when the runner is cleared).
//
// Progress follows an ease-out curve, sin(t * pi/2) of the elapsed fraction t: steepest at the start,
// exactly 1 at the end, so an effect lands on its end value in its last frame.
#include <string>

#include "scene/Ref.h"

namespace vb {

class Clock;
class SceneObject;

// Trackable, so a caller that wants to keep an effect holds a Ref<Effect> (it reads null once the effect
// has ended, been cleared, or died with its runner).
class Effect : public Trackable {
public:
    // A plain Effect does nothing for `fxTime` seconds: queued between others it is a pause.
    explicit Effect(float fxTime, bool _next = false);
    ~Effect() override = default;
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // Seconds of game time since the runner started the effect; 0 before that.
    float GetLifeTime() const;
    // The eased progress, 0..1.
    float GetCoeff() const;
    bool IsEnd() const { return m_effectTime <= GetLifeTime(); }
    // True: the effects queued after this one run alongside it; false: they wait until it ends.
    bool IsNext() const { return m_next; }
    bool IsStarted() const { return m_start; }
    float EffectTime() const { return m_effectTime; }
    // Seconds until the end, 0..duration; an effect that has not started counts its whole duration.
    float TimeLeft() const;

    // The object the effect acts on: the runner's object, or its direct child named by SetTargetObjName
    // (looked up once it exists, then cached). Null when that child is missing or was destroyed.
    SceneObject* GetTargetObj();
    void SetTargetObj(SceneObject* go);
    const std::string& GetTargetObjName() const { return m_targetObjName; }
    void SetTargetObjName(std::string name);

    std::string fxName = "fx";  // a label for logs and debugging; the runner never reads it

protected:
    // Run once when the runner starts the effect, just before its first per-frame step.
    virtual void onStart() {}
    // The per-frame step of the kind; in the effect's last frame IsEnd() is already true.
    virtual void Update() {}

    // The game clock of the runner's world (valid once started), for kinds that need the frame time.
    const Clock& GameClock() const { return *m_clock; }
    // One warning per effect, so a broken reference does not flood the log every frame.
    void WarnOnce(const std::string& text);

private:
    friend class EffectProc;
    void Begin(const Clock& clock);

    bool m_start = false;
    bool m_next = false;
    float m_timeStart = 0;
    float m_effectTime = -1;
    std::string m_targetObjName;
    Ref<SceneObject> m_target;
    Ref<SceneObject> m_subTarget;
    const Clock* m_clock = nullptr;
    bool m_warned = false;
};

}  // namespace vb

#pragma once
// A per-object queue of commands polled once per frame, one at a time, each until it declares itself
// finished. A new command starts one frame after the previous one finished (or was added to an idle queue);
// a command that never finishes blocks the queue for good.
#include <deque>
#include <functional>
#include <memory>

#include "scene/Component.h"
#include "scene/Ref.h"

namespace vb {

class SceneObject;

class Command {
public:
    virtual ~Command() = default;
    // One step of the command; sets m_isFinished when done.
    virtual void Execute() {}
    bool m_isFinished = false;
};

// Waits until the worker has come within 1 unit of the target, then calls back once.
class CheckDistanceToTarget : public Command {
public:
    static constexpr float kReachDistance = 1.0f;  // scene units; exactly this far still waits

    CheckDistanceToTarget(SceneObject* worker, SceneObject* target, std::function<void()> callback);
    void Execute() override;

private:
    std::function<void()> m_callback;
    Ref<SceneObject> m_worker;
    Ref<SceneObject> m_target;
};

class CommandController : public Component {
public:
    static constexpr const char* kTypeName = "CommandController";

    void AddCommand(std::unique_ptr<Command> command);
    // One poll step; runs every frame.
    void ProccesCommand();
    const Command* CurrentCommand() const { return m_curCommand.get(); }
    size_t QueuedCount() const { return m_commands.size(); }

    void Update() override { ProccesCommand(); }
    template <typename V>
    void Visit(V&) {}

private:
    std::deque<std::unique_ptr<Command>> m_commands;
    std::unique_ptr<Command> m_curCommand;
};

}  // namespace vb

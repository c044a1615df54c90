/*
 * Runs queued commands in the order they were added, owning each through a unique_ptr from
 * AddCommand until the next one replaces it. A finished command therefore stays current while the
 * queue is empty.
 */
#include "game/CommandController.h"

#include <glm/geometric.hpp>

#include "log/Log.h"
#include "scene/SceneObject.h"

namespace vb {

CheckDistanceToTarget::CheckDistanceToTarget(SceneObject* worker, SceneObject* target,
                                             std::function<void()> callback)
    : m_callback(std::move(callback)), m_worker(worker), m_target(target) {}

void CheckDistanceToTarget::Execute() {
    SceneObject* worker = m_worker.get();
    SceneObject* target = m_target.get();
    if (!worker || !target) {
        // Nothing left to measure: finish without the callback rather than block the queue for good.
        LogWarning("game", "distance check: the {} is gone; finished without calling back",
                   worker ? "target" : "worker");
        m_isFinished = true;
        m_callback = nullptr;
        return;
    }
    if (glm::distance(worker->Position(), target->Position()) < kReachDistance) {
        m_isFinished = true;
        // Moved to a local first, so the function stays alive while it runs, even if it polls the
        // queue and this command is replaced and destroyed.
        auto callback = std::move(m_callback);
        m_callback = nullptr;
        if (callback) callback();
    }
}

void CommandController::AddCommand(std::unique_ptr<Command> command) {
    if (command) m_commands.push_back(std::move(command));
}

void CommandController::ProccesCommand() {
    if (m_curCommand && !m_curCommand->m_isFinished) {
        m_curCommand->Execute();
        return;
    }
    // Only takes the next command; its first Execute comes with the following poll.
    if (!m_commands.empty()) {
        m_curCommand = std::move(m_commands.front());
        m_commands.pop_front();
    }
}

}  // namespace vb

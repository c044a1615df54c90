/*
 * Fills a path with walkers picked at random and keeps a reference to each, so that switching off
 * can destroy exactly those. Both activation calls spawn a full batch, and a second one without a
 * switch-off between adds to the walkers already there. A failed spawn logs a warning and costs
 * only that one walker.
 */
#include "crew/WalkersHeap.h"

#include "log/Log.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "scenefile/ComponentRegistry.h"
#include "scenefile/SceneFile.h"

namespace vb {

void WalkersHeap::Execute() {
    SpawnWalkers();
}

void WalkersHeap::ExecuteComplited() {
    SpawnWalkers();
}

void WalkersHeap::Disable() {
    DisableWalker();
}

void WalkersHeap::SpawnWalkers() {
    for (int i = 0; i < m_amount; ++i) SpawnWalker();
}

void WalkersHeap::SpawnWalker() {
    if (m_walkersPref.empty()) {
        LogWarning("crew", "{}: no walker templates", Object().Path());
        return;
    }
    const int pick = GetWorld().Rand().Range(0, static_cast<int>(m_walkersPref.size()));
    const TemplateRef& tpl = m_walkersPref[static_cast<size_t>(pick)];
    SceneObject* copy = Instantiate(tpl, &Object());
    if (!copy) {
        LogWarning("crew", "{}: walker template {} is missing", Object().Path(), pick);
        return;
    }
    Walker* walker = copy->GetComponent<Walker>();
    if (!walker) {
        LogWarning("crew", "{}: template @{} has no Walker", Object().Path(), tpl.name);
        // The copy is already in the scene but not yet in m_walkers, so DisableWalker would never
        // remove it.
        GetWorld().Destroy(copy);
        return;
    }
    const SceneObject* path = m_path.get();
    // This has to precede Init, which starts the first leg from the walker's current position.
    if (path && path->ChildCount() > 0) copy->SetPosition(path->Child(0)->Position());
    walker->Init(*this);
    m_walkers.emplace_back(walker);
}

void WalkersHeap::DisableWalker() {
    // A walker may already be gone, so each reference is checked before use.
    for (const Ref<Walker>& walker : m_walkers)
        if (Walker* w = walker.get()) GetWorld().Destroy(&w->Object());
    m_walkers.clear();
}

void RegisterPedestrianComponents() {
    ComponentRegistry& r = ComponentRegistry::Instance();
    r.Register<Walker>();
    r.Register<WalkersHeap>();
}

}  // namespace vb

#include "traffic/RoadProc.h"

#include "fx/EffectProc.h"
#include "fx/FxActive.h"
#include "fx/FxMove.h"
#include "fx/FxScale.h"
#include "game/Accessibility.h"
#include "prefs/PrefStore.h"
#include "render/MeshRenderer.h"
#include "scene/SceneObject.h"
#include "traffic/CarShop.h"
#include "traffic/ITruck.h"

namespace vb {

void RoadProc::ResetScene() {
    const int opened = PrefStore::Instance().GetInt(kRoadIndexKey, 0);
    for (size_t i = 0; i < m_roads.size(); ++i)
        if (SceneObject* street = m_roads[i].get()) street->SetActive(static_cast<int>(i) < opened);
    // The streets are switched first, so the cars spread over the opened ones only.
    for (const Ref<CarShop>& shop : m_carShops)
        if (CarShop* s = shop.get()) s->SpawnSavedCars(m_trafficHandler.get());
}

void RoadProc::EnableNext() {
    PrefStore& prefs = PrefStore::Instance();
    const int index = prefs.GetInt(kRoadIndexKey, 0);
    if (index > static_cast<int>(m_roads.size()) - 1) return;  // every street is open
    prefs.SetInt(kRoadIndexKey, index + 1);
    prefs.Save();
    // An empty entry still takes its turn in the count.
    if (index < 0) return;
    if (SceneObject* street = m_roads[static_cast<size_t>(index)].get()) {
        street->SetActive(true);
        FxRoadOn(*street);
    }
}

bool RoadProc::HasNext() const {
    const int index = PrefStore::Instance().GetInt(kRoadIndexKey, 0);
    return index >= 0 && index < static_cast<int>(m_roads.size()) && m_roads[static_cast<size_t>(index)];
}

bool RoadProc::IsCarMoving() const {
    const ITruck* truck = m_truck.get();
    return truck && truck->IsHaveRoute();
}

void RoadProc::FxRoadOn(SceneObject& street) {
    EffectProc& proc = EffectProc::GetProc(street);
    proc.Add<Effect>(kStartPause);
    // Only the object carrying the first renderer of each child is animated; the rest is there at once.
    for (const auto& child : street.Children()) {
        MeshRenderer* renderer = child->GetComponentInChildren<MeshRenderer>();
        if (!renderer) continue;
        SceneObject& piece = renderer->Object();
        proc.Add<FxObjEnable>(&piece, true, kPieceInterval);
        // Its runner only runs once the piece is active, so the drop starts when the piece appears.
        EffectProc& own = EffectProc::GetProc(piece);
        own.Add<FxMoveTo>(piece.LocalPosition(), true, kPieceDropTime);
        // Landed, it swells and settles, so the new street reads from afar while the camera pans to it.
        if (!Accessibility::ReduceMotion()) {
            const Vec3 scale = piece.LocalScale();
            own.Add<FxScale>(scale, scale * kPieceSwell, kPieceSwellTime);
            own.Add<FxScale>(scale * kPieceSwell, scale, kPieceSettleTime);
        }
        piece.SetLocalPosition(piece.LocalPosition() + kVec3Up * kPieceDrop);
        piece.SetActive(false);
    }
}

}  // namespace vb

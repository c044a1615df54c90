#include "ui/BuildingName.h"

#include "game/GameProc.h"
#include "scene/SceneObject.h"
#include "voxel/IVoxObject.h"

namespace vb {

std::string BuildingName::Of(const SceneObject* building) {
    const BuildingName* name = building ? building->GetComponent<BuildingName>() : nullptr;
    return name ? name->m_title : std::string();
}

std::string BuildingName::OfLevel(int level) {
    const GameProc* game = GameProc::Instance();
    if (!game || level < 1) return {};
    if (level > static_cast<int>(game->m_listObjs.size())) return {};
    const IVoxObject* vox = game->m_listObjs[static_cast<size_t>(level - 1)].get();
    return vox ? Of(&vox->Object()) : std::string();
}

void BuildingTitle::OnCreated() {
    m_label = Object().GetComponent<Text>();
}

void BuildingTitle::Update() {
    // The crew moves on rarely; the label is rewritten only when it does.
    const GameProc* game = GameProc::Instance();
    const SceneObject* current = game ? game->CurrObj() : nullptr;
    if (current == m_shown) return;
    m_shown = current;
    if (Text* label = m_label.get()) label->SetText(BuildingName::Of(current));
}

}  // namespace vb

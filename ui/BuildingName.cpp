/*
 * Looks up authored building names, on request by object or list position, and copies the current
 * building's name to a label. BuildingTitle checks for a new building every frame but repeats the
 * component lookup only when the building or its tree stamp differs.
 */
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
    // Positions count from 1, so level 1 reads entry 0 and a level equal to the list's size reads
    // the last entry.
    const IVoxObject* vox = game->m_listObjs[static_cast<size_t>(level - 1)].get();
    return vox ? Of(&vox->Object()) : std::string();
}

void BuildingTitle::OnCreated() {
    m_label = Object().GetComponent<Text>();
}

void BuildingTitle::Update() {
    Text* label = m_label.get();
    if (!label) return;
    const GameProc* game = GameProc::Instance();
    SceneObject* building = game ? game->CurrObj() : nullptr;
    // With no building now and none before, both sides are null and the lookup is skipped.
    if (building != m_building.get() || (building && building->TreeStamp() != m_buildingStamp)) {
        m_building = building;
        m_buildingStamp = building ? building->TreeStamp() : 0;
        m_name = building ? building->GetComponent<BuildingName>() : nullptr;
    }
    // The label is rewritten only when the name changes: the crew moves on rarely.
    static const std::string kNoName;
    const BuildingName* name = m_name.get();
    const std::string& title = name ? name->m_title : kNoName;
    if (label->GetText() != title) label->SetText(title);
}

}  // namespace vb

#include "ui/GameUI.h"

#include "game/GameKeys.h"
#include "prefs/PrefStore.h"

namespace vb {

void GameUI::UpdateLevel(int level) {
    m_levelText = kLevelPrefix + std::to_string(level);
}

void GameUI::UpdateLevelBar(float fill) {
    m_levelBar = fill;
}

void GameUI::ShowCurrentObjBtn(bool show) {
    m_currentObjBtn = show;
}

void GameUI::UpdateNextUb(bool show) {
    m_nextUb = show;
}

void GameUI::BtnRoadState() {
    m_roadBtn = PrefStore::Instance().HasKey(kRoadButtonKey);
}

void GameUI::onBuildingComplete() {
    ++m_completed;
}

void GameUI::EnableBooster() {
    m_booster = true;
}

void GameUI::DisableBooster() {
    m_booster = false;
}

}  // namespace vb

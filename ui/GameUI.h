#pragma once
// The main HUD as the game flow sees it. Until the HUD's widgets land this keeps the state the HUD would
// show (the level text, the progress bar's fill, which buttons are visible) so tests and the headless bot
// can read it, and draws nothing.
#include <string>

#include "scene/Component.h"

namespace vb {

class GameUI : public Component {
public:
    static constexpr const char* kTypeName = "GameUI";
    static constexpr const char* kLevelPrefix = "Building ";

    // "Building " followed by the level number.
    void UpdateLevel(int level);
    // Fill of the building progress bar, 0 to 1.
    void UpdateLevelBar(float fill);
    // The button that brings the camera back to the current building.
    void ShowCurrentObjBtn(bool show);
    // The button that jumps to the next building that can be upgraded.
    void UpdateNextUb(bool show);
    // The road button is visible exactly while the road flag is stored.
    void BtnRoadState();
    void onBuildingComplete();
    // The booster panel; a control that starts a speed booster shows it, the crew hides it at its end.
    void EnableBooster();
    void DisableBooster();

    const std::string& LevelText() const { return m_levelText; }
    float LevelBar() const { return m_levelBar; }
    bool CurrentObjBtnVisible() const { return m_currentObjBtn; }
    bool NextUbVisible() const { return m_nextUb; }
    bool RoadBtnVisible() const { return m_roadBtn; }
    bool BoosterVisible() const { return m_booster; }
    int CompletedCount() const { return m_completed; }

    // The road button shows whenever the flag is stored, also right after a restart.
    void Start() override { BtnRoadState(); }
    template <typename V>
    void Visit(V&) {}

private:
    std::string m_levelText;
    float m_levelBar = 0;
    bool m_currentObjBtn = false;
    bool m_nextUb = false;
    bool m_roadBtn = false;
    bool m_booster = false;
    int m_completed = 0;
};

}  // namespace vb

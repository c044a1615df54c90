#pragma once
// The game flow controller: owns the ordered list of buildings, decides which one is being built (the
// current building), starts and finishes each one, drives the road button that opens the way to the next
// building, and keeps the building markers and a few HUD elements up to date. It also grants the bricks
// the crew would have laid while the player was away.
#include <vector>

#include "scene/Component.h"
#include "scene/Ref.h"

namespace vb {

class BuildClick;
class CameraController;
class GameUI;
class IVoxObject;
class RoadProc;
class SceneObject;
class UIProc;

class GameProc : public Component {
public:
    static constexpr const char* kTypeName = "GameProc";
    static constexpr float kCacheNextDelay = 2.0f;     // seconds after start-up
    static constexpr float kUpdateInterval = 0.8f;     // seconds between periodic checks
    static constexpr float kShowCompleteDelay = 2.0f;  // seconds from completion to the win window
    // Offline progress: thresholds below which nothing is granted, and the share of the crew's pace that
    // counts, after a focus loss and at start-up (seconds, fractions).
    static constexpr float kFocusThreshold = 5.0f;
    static constexpr float kStartThreshold = 20.0f;
    static constexpr float kFocusRate = 0.3f;
    static constexpr float kStartRate = 0.1f;
    // Time away beyond this earns nothing more (seconds: eight hours).
    static constexpr float kMaxOfflineSeconds = 8 * 3600.0f;

    GameProc();
    ~GameProc() override;

    Ref<UIProc> m_ui;
    Ref<GameUI> m_gameUI;
    std::vector<Ref<IVoxObject>> m_listObjs;
    Ref<RoadProc> m_roadProc;
    Ref<IVoxObject> m_currObj;
    bool m_buildInProgress = false;
    Ref<CameraController> m_cameraController;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_ui", m_ui);
        v.Field("m_gameUI", m_gameUI);
        v.Field("m_listObjs", m_listObjs);
        v.Field("m_roadProc", m_roadProc);
    }

    // The flow controller of the running game, or null.
    static GameProc* Instance();

    SceneObject* CurrObj() const;
    // The level number of the current building: its 1-based position in the list, 0 when there is none.
    int GetIndexBuilding() const;
    // No building of the list is left to build: the city stands finished (also while the last road
    // button still shows).
    bool CityFinished() const;
    bool BuildInProgress() const { return m_buildInProgress; }

    void Init(CameraController* cameraController);
    void UpdateState();
    void onBuildingStart();
    void onBuilding(IVoxObject* vox);
    void onBuildingComplete(IVoxObject* vox);
    void OnRoadBulding();
    std::vector<BuildClick*> GetBuildsWithUpgrades() const;
    SceneObject* GetNextUb(SceneObject* current) const;
    IVoxObject* GetCurrVoxObject(bool next) const;
    void OnAppFocus(bool focus);

    // Offline progress: the bricks earned while away, and granting them to the current building.
    int CalcBrickOffline(bool isLoseFocus) const;
    void AddOfflineBrick(bool isLoseFocus);
    // The last offline grant of this run: seconds away, bricks granted and bricks laid (= coins paid).
    struct OfflineGrant {
        float awaySeconds = 0;
        int granted = 0;
        int laid = 0;
    };
    const OfflineGrant& LastOfflineGrant() const { return m_lastOffline; }

    void ChangeCurrBuilding();
    SceneObject* GetCurrCamTarget() const;
    void onStartObj();
    void ResetScene();
    void CacheNext();
    void InvokeUpdate();
    void ShowComplete();
    void BuildCompleteFX(SceneObject* go);
    void WorkersWaitState();

    void OnCreated() override;

private:
    std::vector<IVoxObject*> Buildings() const;
    int IndexOf(const IVoxObject* vox) const;

    OfflineGrant m_lastOffline;
    // The app has lost focus but the game still runs (a window in the background keeps drawing): that
    // is no time away, so the stored focus-loss moment follows the game until it really stops.
    bool m_unfocused = false;
};

}  // namespace vb

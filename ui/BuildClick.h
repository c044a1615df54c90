#pragma once
// The tap target of a building. It knows the building's upgradable parts and the game level each upgrade
// step needs, shows a marker above the building while an upgrade can be bought (or another marker when the
// building is finished and offers something else, such as a build event or the car shop), and opens the
// window that fits when the player taps the building.
#include <vector>

#include "scene/Component.h"
#include "scene/Ref.h"
#include "ui/Window.h"
#include "voxel/IVoxObject.h"

namespace vb {

class SceneObject;
class UpgradableBuilding;

class BuildClick : public Component {
public:
    static constexpr const char* kTypeName = "BuildClick";
    static constexpr const char* kUpdateStateMessage = "UpdateState";

    Ref<InGameWindow> m_window;     // the upgrade window, opened while an upgrade can be bought
    Ref<InGameWindow> m_window2;    // optional: opened for a finished building with nothing to upgrade now
    Ref<SceneObject> m_buySign;     // optional marker: an upgrade can be bought
    Ref<SceneObject> m_buyCarSign;  // optional marker: finished, and no upgrade now
    // The game level each upgrade step needs: entry i lets variant i (0 = the first) become variant i + 1.
    std::vector<int> m_targetLevel;
    bool m_allQuadUpdate = false;  // one purchase raises every upgradable part, not only the first
    Ref<IVoxObject> m_voxObject;   // the building on this object, found when the object starts
    int m_buildIndex = 0;          // the building's position in the flow controller's list

    template <typename V>
    void Visit(V& v) {
        v.Field("m_window", m_window);
        v.Field("m_window2", m_window2);
        v.Field("m_buySign", m_buySign);
        v.Field("m_buyCarSign", m_buyCarSign);
        v.Field("m_targetLevel", m_targetLevel);
        v.Field("m_allQuadUpdate", m_allQuadUpdate);
    }

    const std::vector<int>& TargetLevel() const { return m_targetLevel; }
    bool AllQuadUpdate() const { return m_allQuadUpdate; }
    int BuildIndex() const { return m_buildIndex; }

    // The flow controller hands every building its list position before the game starts.
    void Init(int buildIndex) { m_buildIndex = buildIndex; }
    // Refreshes the two markers; also the by-name message "UpdateState".
    void UpdateState();
    // Opens the window that fits the building's state, or nothing.
    void ShowWnd();

    // The UpgradableBuilding on this object, else those on the direct children, in child order.
    std::vector<UpgradableBuilding*> GetUB() const;
    // Some part has its next variant and the level its next step needs has been reached.
    bool IsCanUpgrade() const;
    // The last upgradable part is finished; false without parts.
    bool IsCompleted() const;
    bool IsHasUpgrades() const;
    bool IsLevelEnough(const UpgradableBuilding* ub) const;
    bool IsCanUBUpgrade(const UpgradableBuilding* ub) const;
    void ShowBtn(bool isShow);
    void ShowCarBuySign(bool isShow);

    // Every tap target of the running game from its first switching on to its destruction, so a look at
    // all the markers does not walk the whole city.
    static const std::vector<BuildClick*>& Created();

    void OnCreated() override;
    void Start() override;
    void OnDestroyed() override;

private:
    // m_voxObject, looked up on first need: the flow controller may ask before this object has started.
    IVoxObject* Building();
    bool BuildingCompleted();
};

}  // namespace vb

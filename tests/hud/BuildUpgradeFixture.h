#pragma once
// A small city for the building-upgrade tests: a few finished plain buildings, then a tower whose tap target
// knows the upgrade window, two markers and a table of required levels, then an unfinished building; the
// upgrade window with its buttons and labels, a second window for other offers, a camera rig and the game
// flow. Variants are stand-ins whose brick counts live in the store, so a restart finds them again.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "services/AnalyticsSdks.h"
#include "ui/BuildClick.h"
#include "ui/Button.h"
#include "ui/WndBuildEvent.h"
#include "ui/WndBuildUpgrade.h"
#include "voxel/UpgradableBuilding.h"

namespace vb::test::upgrade {

// A building without a model: complete once `m_total` bricks are stored under its identifier.
class StubVariant : public IVoxObject {
public:
    static constexpr const char* kTypeName = "UpgradeTestVariant";
    std::string m_guid;
    int m_total = 1;
    template <typename V>
    void Visit(V& v) {
        v.Field("m_guid", m_guid);
        v.Field("m_total", m_total);
    }
    int Stored() const;
    bool IsCompleted() const override { return Stored() >= m_total; }
    bool Load() override { return IsCompleted(); }
    std::string GetObjGUID() const override { return m_guid; }
    int GetTotalVoxels() const override { return m_total; }
    int GetVoxels() const override { return Stored(); }
};

// The coin shower of an upgrade, written down.
class CoinsProbe : public Component, public IUpgradeCoinSpawner {
public:
    static constexpr const char* kTypeName = "UpgradeTestCoins";
    std::vector<int> paid;  // coins per shower
    template <typename V>
    void Visit(V&) {}
    void Spawn(int count, int coinsToBank, Currency currency) override;
};

// The event window a finished building offers when it has nothing to upgrade now, counting its shows.
class OfferWindow : public WndBuildEvent {
public:
    static constexpr const char* kTypeName = "UpgradeTestOffer";
    int shows = 0;

protected:
    void onShowWnd() override { ++shows; }
};

// Names parameterised cases after their `name` member.
struct CaseName {
    template <typename T>
    std::string operator()(const ::testing::TestParamInfo<T>& info) const {
        return info.param.name;
    }
};

struct TowerSpec {
    int fillers = 0;  // finished plain buildings ahead of the tower in the list
    std::string targetLevel = "[3, 6]";
    bool twoParts = false;  // a hub of two upgradable parts ("tower/left", "tower/right") instead of one
    bool allQuad = false;
    bool offerWindow = false;
    bool secondTower = false;  // a second finished tower "tower2" of one part after the first
};

std::string SceneJson(const TowerSpec& t);

class BuildUpgrade : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    BuildUpgrade();
    ~BuildUpgrade() override;

    // A new run of the game on the same save folder, as when the app is started again.
    void Restart();
    // Stores which variant of `part` stands (-1: the first is still being built).
    void Stand(const std::string& part, int variant);
    // Loads the city at the player's `level`; the game starts with the first frame.
    void Load(const TowerSpec& spec, int level);
    void Frames(int n);
    void Run(float seconds);
    // A new level, and the tower's markers refreshed as the flow controller would.
    void SetLevel(int level);
    // Opens the upgrade window by a tap on the tower.
    void OpenByTap();

    SceneObject& Obj(const std::string& path) const;
    BuildClick& Click() const { return *Obj("tower").GetComponent<BuildClick>(); }
    WndBuildUpgrade& Wnd() const { return *Obj("wnd_upgrade").GetComponent<WndBuildUpgrade>(); }
    OfferWindow& Offer() const { return *Obj("wnd_offer").GetComponent<OfferWindow>(); }
    Button& BuyButton() const { return *Obj("wnd_upgrade/buy").GetComponent<Button>(); }
    Button& FreeButton() const { return *Obj("wnd_upgrade/free").GetComponent<Button>(); }
    std::string TextOf(const std::string& path) const;
    UpgradableBuilding& PartOf(const std::string& path) const {
        return *Obj(path).GetComponent<UpgradableBuilding>();
    }
    // The coins of each shower of the part at `path`.
    std::vector<int> Paid(const std::string& path) const;
    bool Sign(const char* name) const { return Obj(std::string("tower/") + name).ActiveSelf(); }
    bool CameraBlocked() const;
    // The stored brick counts of the part's variants.
    std::vector<int> Stored(const std::string& part) const;
    std::vector<AnalyticsSdks::EngineEvent> Events(std::string_view name) const;
    // Funnel-channel lines of the event file that contain `needle`.
    int FunnelLines(const std::string& needle) const;
    static std::string Param(const AnalyticsSdks::EngineEvent& e, std::string_view name);

    std::unique_ptr<World> world;
    std::filesystem::path m_save;
};

}  // namespace vb::test::upgrade

#include "game/GameProc.h"

#include <algorithm>

#include "camera/CameraContext.h"
#include "camera/CameraController.h"
#include "crew/WorkersHeap.h"
#include "fx/EffectProc.h"
#include "fx/FxScale.h"
#include "game/Accessibility.h"
#include "game/GameKeys.h"
#include "game/Stats.h"
#include "log/Log.h"
#include "prefs/PrefStore.h"
#include "render/Camera.h"
#include "render/Screen.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "services/Analytics.h"
#include "services/FunnelAnalytics.h"
#include "services/SoundsMan.h"
#include "traffic/RoadProc.h"
#include "ui/BuildClick.h"
#include "ui/GameUI.h"
#include "ui/wndGameWin.h"
#include "voxel/CacheLoadProc.h"
#include "voxel/IVoxObject.h"
#include "voxel/VoxLoader.h"
#include "voxel/VoxObjectHub.h"

namespace vb {
namespace {

constexpr const char* kUpdateStateMessage = "UpdateState";

// Whether the object's position shows on the screen of the main camera; true without a camera to ask.
bool OnScreen(const SceneObject* object) {
    const Camera* camera = Camera::Main();
    if (!camera || !object) return true;
    const Vec3 p = camera->WorldToScreenPoint(object->Position());
    return p.z > 0 && p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(Screen::Width()) &&
           p.y <= static_cast<float>(Screen::Height());
}

}  // namespace

GameProc::GameProc() {
    if (World* world = World::CurrentOrNull()) world->SetInstance<GameProc>(this);
}

GameProc::~GameProc() {
    if (World* world = World::CurrentOrNull()) world->ClearInstance<GameProc>(this);
}

GameProc* GameProc::Instance() {
    World* world = World::CurrentOrNull();
    return world ? world->GetInstance<GameProc>() : nullptr;
}

void GameProc::OnCreated() {
    // The background cache loader follows our building list.
    Ref<GameProc> self(this);
    CacheLoadProc::Instance().SetBuildingList(
        [self] { return self ? self->Buildings() : std::vector<IVoxObject*>{}; });
    // The camera returns to the current building, whichever it is now: at start, after a restore, after
    // each road opened.
    CameraContext::Get().SetCurrentTarget([self] { return self ? self->CurrObj() : nullptr; });
    if (m_listObjs.empty())
        LogWarning("game", "GameProc '{}': the building list (m_listObjs) is empty", Object().Path());
    for (size_t i = 0; i < m_listObjs.size(); ++i)
        if (!m_listObjs[i])
            LogWarning("game", "GameProc '{}': building {} of the list is missing", Object().Path(), i);
    if (!m_roadProc) LogWarning("game", "GameProc '{}' has no road controller (m_roadProc)", Object().Path());
}

std::vector<IVoxObject*> GameProc::Buildings() const {
    std::vector<IVoxObject*> out;
    out.reserve(m_listObjs.size());
    for (const Ref<IVoxObject>& b : m_listObjs)
        if (IVoxObject* vox = b.get()) out.push_back(vox);
    return out;
}

int GameProc::IndexOf(const IVoxObject* vox) const {
    if (!vox) return -1;
    for (size_t i = 0; i < m_listObjs.size(); ++i)
        if (m_listObjs[i].get() == vox) return static_cast<int>(i);
    return -1;
}

SceneObject* GameProc::CurrObj() const {
    IVoxObject* cur = m_currObj.get();
    return cur ? &cur->Object() : nullptr;
}

int GameProc::GetIndexBuilding() const {
    return 1 + IndexOf(m_currObj.get());
}

bool GameProc::CityFinished() const {
    const std::vector<IVoxObject*> list = Buildings();
    return std::all_of(list.begin(), list.end(), [](const IVoxObject* vox) { return vox->IsCompleted(); });
}

void GameProc::Init(CameraController* cameraController) {
    m_buildInProgress = false;
    m_cameraController = cameraController;
    for (size_t i = 0; i < m_listObjs.size(); ++i)
        if (IVoxObject* vox = m_listObjs[i].get())
            if (BuildClick* click = vox->Object().GetComponent<BuildClick>())
                click->Init(static_cast<int>(i));
    ResetScene();
    if (RoadProc* roads = m_roadProc.get()) roads->ResetScene();
    onStartObj();
    UpdateState();
    Invoke("CacheNext", kCacheNextDelay, [this] { CacheNext(); });
    InvokeRepeating("InvokeUpdate", 0, kUpdateInterval, [this] { InvokeUpdate(); });
    // The bricks the crew would have laid since the game was left last time.
    AddOfflineBrick(false);
}

void GameProc::ResetScene() {
    const std::vector<IVoxObject*> list = Buildings();
    for (IVoxObject* vox : list)
        if (VoxLoader* loader = vox->Object().GetComponent<VoxLoader>()) loader->Clear();
    // Finished buildings at the head of the list are shown finished, the first unfinished one gets its
    // saved progress back, and the ones behind it are not loaded at all.
    for (IVoxObject* vox : list)
        if (!vox->Load()) break;
}

void GameProc::onStartObj() {
    PrefStore& store = PrefStore::Instance();
    const bool roadFlag = store.HasKey(kRoadButtonKey);
    // Awaiting its road, or the whole city standing: the last finished building stays the current one,
    // so the HUD keeps its number, the camera its target and the crew parks there.
    IVoxObject* finished = nullptr;
    if (roadFlag || CityFinished()) {
        for (IVoxObject* vox : Buildings())
            if (vox->IsCompleted()) finished = vox;
        if (roadFlag && !finished) {
            // The flag outlived its building (a save edited by hand, a changed city): build on instead.
            LogWarning("game", "\"{}\" is stored but no building is complete; it is dropped", kRoadButtonKey);
            store.DeleteKey(kRoadButtonKey);
            store.Save();
        }
    }
    CameraController* cam = m_cameraController.get();
    if (finished) {
        m_currObj = finished;
        if (WorkersHeap* crew = WorkersHeap::Instance()) crew->StartBuilding(finished);
        if (GameUI* hud = m_gameUI.get()) hud->UpdateLevel(GetIndexBuilding());
        if (cam) cam->SetStartPos(&finished->Object());
        onBuilding(finished);
    } else {
        ChangeCurrBuilding();
        if (cam) cam->SetStartPos(GetCurrCamTarget());
    }
}

IVoxObject* GameProc::GetCurrVoxObject(bool next) const {
    const std::vector<IVoxObject*> list = Buildings();
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->IsCompleted()) continue;
        return next && i + 1 < list.size() ? list[i + 1] : list[i];
    }
    LogInfo("game", "All buildings is complited");
    return nullptr;
}

SceneObject* GameProc::GetCurrCamTarget() const {
    if (IVoxObject* vox = GetCurrVoxObject(false)) return &vox->Object();
    const std::vector<IVoxObject*> list = Buildings();
    return list.empty() ? nullptr : &list.back()->Object();
}

void GameProc::ChangeCurrBuilding() {
    IVoxObject* vox = GetCurrVoxObject(false);
    WorkersHeap* crew = WorkersHeap::Instance();
    if (!vox) {
        if (crew) crew->StopBuilding();
        onBuilding(m_currObj.get());  // the last building's bar stays full
        return;
    }
    m_currObj = vox;
    vox->StartBuild();
    CacheLoadProc::Instance().UseUnit();
    if (GameUI* hud = m_gameUI.get()) hud->UpdateLevel(GetIndexBuilding());
    onBuilding(vox);  // a building restored half done shows its progress at once
    if (CameraController* cam = m_cameraController.get()) cam->MoveTo(GetCurrCamTarget());
    if (crew) crew->StartBuilding(vox);
}

void GameProc::CacheNext() {
    CacheLoadProc::Instance().StartCache(GetCurrVoxObject(true));
}

void GameProc::onBuildingStart() {
    const int level = Stats::Instance().level() + 1;
    Analytics::SendEvent("LEVEL_START", "level", level);
    FunnelAnalytics::SendEvent("level_start", "level", level);
    SoundsMan::Play("build_start", 0);
    m_buildInProgress = true;
}

void GameProc::onBuilding(IVoxObject* vox) {
    GameUI* hud = m_gameUI.get();
    if (!hud || !vox) return;
    const int total = vox->GetTotalVoxels();
    // A finished hub reports 0 of 0 bricks: its bar shows full.
    hud->UpdateLevelBar(total > 0 ? static_cast<float>(vox->GetVoxels()) / static_cast<float>(total) : 1.0f);
}

void GameProc::onBuildingComplete(IVoxObject* vox) {
    if (!vox) return;
    Stats& stats = Stats::Instance();
    const int level = stats.level() + 1;
    Analytics::SendEvent("LEVEL_COMPL", "level", level);
    FunnelAnalytics::SendEvent("level_finish", "level", level, "result", "win");
    LogInfo("game", "Building is Complited {}", vox->Object().Name());
    stats.SetLevel(GetIndexBuilding());
    PrefStore& store = PrefStore::Instance();
    store.SetInt(kRoadButtonKey, 1);
    // The bonus is owed from now, saved with the road flag, whatever becomes of the win window.
    wndGameWin::OweBonus();
    store.Save();
    BuildCompleteFX(&vox->Object());
    // The player sees the finished building before its window opens, wherever the view was; an open
    // window keeps the camera where it is, and the window manager brings it back when that one closes.
    if (CameraController* cam = m_cameraController.get()) cam->MoveBack(false);
    UpdateState();
    WorkersWaitState();
    Invoke("ShowComplete", kShowCompleteDelay, [this] { ShowComplete(); });
    if (GameUI* hud = m_gameUI.get()) hud->onBuildingComplete();
    SoundsMan::Play("build_complete", 0);
    m_buildInProgress = false;
}

void GameProc::BuildCompleteFX(SceneObject* go) {
    if (!go || Accessibility::ReduceMotion()) return;  // the player asked for no bounces
    EffectProc& proc = EffectProc::GetProc(*go);
    const Vec3 stretched{1, 1.2f, 1};
    proc.Add<FxScale>(kVec3One, stretched, 0.2f, false);
    proc.Add<FxScale>(stretched, kVec3One, 0.25f, false);
}

void GameProc::ShowComplete() {
    wndGameWin::ShowWhenCan(GetIndexBuilding());
    if (GameUI* hud = m_gameUI.get()) hud->BtnRoadState();
}

void GameProc::WorkersWaitState() {
    if (WorkersHeap* crew = WorkersHeap::Instance()) crew->StopBuilding();
}

void GameProc::OnRoadBulding() {
    if (RoadProc* roads = m_roadProc.get()) roads->EnableNext();
    if (IVoxObject* cur = m_currObj.get()) cur->OnRoadClick();
    ChangeCurrBuilding();
    PrefStore& store = PrefStore::Instance();
    store.DeleteKey(kRoadButtonKey);
    store.Save();
    if (GameUI* hud = m_gameUI.get()) hud->BtnRoadState();
}

void GameProc::UpdateState() {
    const int last = GetIndexBuilding();  // the current building and the one after it
    for (int i = 0; i <= last && i < static_cast<int>(m_listObjs.size()); ++i) {
        IVoxObject* vox = m_listObjs[static_cast<size_t>(i)].get();
        if (!vox) continue;
        SceneObject& object = vox->Object();
        object.SendMessage(kUpdateStateMessage);
        if (dynamic_cast<const VoxObjectHub*>(vox))
            for (const auto& child : object.Children()) child->SendMessage(kUpdateStateMessage);
    }
    if (GameUI* hud = m_gameUI.get()) hud->UpdateNextUb(!GetBuildsWithUpgrades().empty());
}

void GameProc::InvokeUpdate() {
    if (m_unfocused) Stats::Instance().LoseFocus();
    GameUI* hud = m_gameUI.get();
    CameraController* cam = m_cameraController.get();
    // Near the middle of the view is not enough: zoomed in, the site can be off the screen within range.
    if (hud && cam) hud->ShowCurrentObjBtn(!cam->IsInRange(CurrObj()) || !OnScreen(CurrObj()));
}

std::vector<BuildClick*> GameProc::GetBuildsWithUpgrades() const {
    std::vector<BuildClick*> out;
    for (IVoxObject* vox : Buildings())
        if (BuildClick* click = vox->Object().GetComponent<BuildClick>(); click && click->IsCanUpgrade())
            out.push_back(click);
    return out;
}

SceneObject* GameProc::GetNextUb(SceneObject* current) const {
    const std::vector<BuildClick*> list = GetBuildsWithUpgrades();
    if (list.empty()) return nullptr;
    for (size_t j = 0; current && j + 1 < list.size(); ++j)
        if (&list[j]->Object() == current) return &list[j + 1]->Object();
    return &list.front()->Object();
}

void GameProc::OnAppFocus(bool focus) {
    m_unfocused = !focus;
    if (focus) {
        AddOfflineBrick(true);
        return;
    }
    // The bricks of the last second are kept with their coins, so the next start neither lays nor
    // pays them again.
    if (IVoxObject* vox = m_currObj.get()) vox->OnSaveBrick();
    PrefStore::Instance().Save();
}

}  // namespace vb

#include "game/Game.h"

#include "camera/CameraController.h"
#include "game/Bank.h"
#include "game/GameProc.h"
#include "game/Ledger.h"
#include "game/Stats.h"
#include "input/Input.h"
#include "log/Log.h"
#include "log/LogText.h"
#include "physics/PhysicsWorld.h"
#include "render/Camera.h"
#include "render/Screen.h"
#include "scene/SceneObject.h"
#include "services/ADs.h"
#include "services/SoundsMan.h"
#include "services/Vibro.h"
#include "traffic/RoadProc.h"
#include "ui/BuildClick.h"
#include "ui/GameUI.h"
#include "ui/UIProc.h"
#include "voxel/BuildingComponents.h"

namespace vb {
Game::Game() {
    if (World* world = World::CurrentOrNull()) world->SetInstance<Game>(this);
}

Game::~Game() {
    if (World* world = World::CurrentOrNull()) world->ClearInstance<Game>(this);
}

Game* Game::Instance() {
    World* world = World::CurrentOrNull();
    return world ? world->GetInstance<Game>() : nullptr;
}

void Game::OnCreated() {
    Bank::Read();
}

void Game::OnEnabled() {
    AppLifecycleHub::Get().Add(this);
}

void Game::OnDisabled() {
    AppLifecycleHub::Get().Remove(this);
}

void Game::Start() {
    DisplayRequests& display = GetWorld().Service<DisplayRequests>();
    display.keepScreenOn = true;
    display.targetFrameRate = kTargetFrameRate;
    // Sound effects and vibration stay quiet while an advert covers the screen.
    m_adShownSub = ADs::AdShown().Subscribe([this](bool rewarded) { AdShown(rewarded); });
    m_adHiddenSub = ADs::AdHidden().Subscribe([this](bool rewarded) { AdHidden(rewarded); });
    // Hubs and upgradable buildings make their member lists before the flow controller restores progress.
    PrepareBuildings(GetWorld());
    if (GameProc* flow = m_gameProc.get())
        flow->Init(m_cameraController.get());
    else
        LogError("game", "Game '{}' has no flow controller (m_gameProc)", Object().Path());
    // Money that was in flight when the last run ended without a word (a kill, a crash) arrives now, on
    // the city as it was restored.
    Ledger::Instance().SettleAll();
}

void Game::Update() {
    ReadTouches();
}

void Game::OnDestroyed() {
    // This game's own notices: the facade's calls reach whichever World is current.
    if (AdsState* ads = GetWorld().FindService<AdsState>()) {
        ads->_AdShown.Unsubscribe(m_adShownSub);
        ads->_AdHidden.Unsubscribe(m_adHiddenSub);
    }
    m_adShownSub = m_adHiddenSub = 0;
}

void Game::ReadTouches() {
    // Each finger's press and release reaches the camera on its own, in the frame it happens: the camera
    // re-anchors its drag on the finger that stays when one of two is lifted. A frame's new fingers come
    // first and its lifted ones last, so a finger put down as another goes up still counts as a second.
    const Input& input = Input::Get();
    const int count = input.FieldTouchCount();
    bool moved = false;
    for (int i = 0; i < count; ++i) {
        const TouchPhase phase = input.GetFieldTouch(i).phase;
        if (phase == TouchPhase::Began) onClick(true);
        moved |= phase == TouchPhase::Moved;
    }
    if (moved) onDrag();
    for (int i = 0; i < count; ++i) {
        const TouchPhase phase = input.GetFieldTouch(i).phase;
        if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) onClick(false);
    }
}

void Game::onClick(bool pressed) {
    const Input& input = Input::Get();
    const Vec2 pointer = input.PointerPosition();
    if (pressed)
        m_lastMousePosition = Vec3(pointer, 0);
    else if (m_dragdist < static_cast<float>(Screen::Width()) / kTapTravelDivisor &&
             input.FieldTouchCount() == 1)
        TryTap();
    m_dragdist = input.FieldTouchCount() == 2 ? kPinchDragDistance : 0;
    if (CameraController* cam = m_cameraController.get()) cam->onClick(pressed);
}

void Game::TryTap() {
    const Camera* camera = Camera::Main();
    if (!camera) return;
    const Vec2 pointer = Input::Get().PointerPosition();
    const Vec3 origin = camera->Object().Position();
    const Vec3 nearPoint = camera->ScreenToWorldPoint(Vec3(pointer, camera->NearClipPlane()));
    const Vec3 dir = nearPoint - origin;
    if (glm::dot(dir, dir) <= 0) return;
    const auto hit = Physics::Raycast(Ray{origin, glm::normalize(dir)});
    if (!hit || !hit->object) return;
    if (BuildClick* click = hit->object->GetComponent<BuildClick>()) click->ShowWnd();
}

void Game::onDrag() {
    if (CameraController* cam = m_cameraController.get()) cam->onDrag();
    const Input& input = Input::Get();
    const Vec3 pointer(input.PointerPosition(), 0);
    m_dragdist += glm::length(pointer - m_lastMousePosition);
    m_lastMousePosition = pointer;
    if (input.FieldTouchCount() == 2) m_dragdist = static_cast<float>(Screen::Width());
}

void Game::onBoosterOver() {
    if (GameProc* flow = m_gameProc.get())
        if (GameUI* hud = flow->m_gameUI.get()) hud->DisableBooster();
}

void Game::SetCamBlockMoving(bool isBlock) {
    if (CameraController* cam = m_cameraController.get()) cam->SetCamBlockMoving(isBlock);
}

void Game::FreezeCam(float time) {
    if (CameraController* cam = m_cameraController.get()) cam->FreezeCamTime(time);
}

void Game::UnFreezeCam() {
    if (CameraController* cam = m_cameraController.get()) cam->UnFreezeCam();
}

void Game::MoveCamBack(bool forced) {
    if (CameraController* cam = m_cameraController.get()) cam->MoveBack(forced);
}

void Game::MoveCamTo(SceneObject* go) {
    if (CameraController* cam = m_cameraController.get()) cam->MoveTo(go);
}

void Game::UpdateState() {
    if (GameProc* flow = m_gameProc.get()) flow->UpdateState();
}

bool Game::IsCarMoving() const {
    const GameProc* flow = m_gameProc.get();
    const RoadProc* roads = flow ? flow->m_roadProc.get() : nullptr;
    return roads && roads->IsCarMoving();
}

void Game::AdShown(bool rewarded) {
    UIProc::DebugOut(std::string("AD SHOWN: ") + TrueFalse(rewarded));
    Vibro::Mute(true);
    SoundsMan::MuteSFX(true);
}

void Game::AdHidden(bool rewarded) {
    UIProc::DebugOut(std::string("AD HIDDEN: ") + TrueFalse(rewarded));
    const Stats& stats = Stats::Instance();
    Vibro::Mute(stats.muteVibro());
    SoundsMan::MuteSFX(stats.muteSFX());
}

void Game::onGameOver() {
    if (UIProc* ui = m_ui.get()) ui->ShowGameOver(true, 0);
    SoundsMan::Play("4pok", 0);
}

void Game::onFinish() {
    if (UIProc* ui = m_ui.get()) ui->ShowWin(Stats::Instance().level());
    SoundsMan::Play("4pok", 0);
}

void Game::OnApplicationFocus(bool focus) {
    if (!focus) {
        Bank::Save();
        Stats::Instance().LoseFocus();
    }
    if (GameProc* flow = m_gameProc.get()) flow->OnAppFocus(focus);
}

}  // namespace vb

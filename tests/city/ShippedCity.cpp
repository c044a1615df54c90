/*
 * Plays the shipped game in a test from start to quit, on a save folder the test supplies. The
 * constructor starts a silent GameSession there, and every gesture is turned into SDL finger
 * events that reach the game's Input through SdlInput. An event is only queued input until Frames
 * steps the World, so the gesture helpers pair each one with frames. Screen points and ground
 * points convert through the main camera, which lets LookAt steer by dragging the ground as a
 * player would. WriteStage prepares the folder and comes before the city that is to load it.
 */
#include "ShippedCity.h"

#include "bench/city/CitySave.h"
#include "camera/CameraController.h"
#include "game/GameProc.h"
#include "gfx/AppLifecycle.h"
#include "input/Input.h"
#include "prefs/PrefStore.h"
#include "render/Camera.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "ui/RectTransform.h"
#include "voxel/IVoxObject.h"

namespace vb::test {

ShippedCity::ShippedCity(const std::filesystem::path& saveDir) {
    m_options.saveDir = saveDir.string();
    m_session = std::make_unique<GameSession>(m_options);
    m_loaded = m_session->Start(/*silent=*/true);
    m_feed = std::make_unique<SdlInput>(GetWorld().Service<Input>());
    m_feed->SetSizes({kWidth, kHeight}, {kWidth, kHeight});
    // The first frame starts the scene: the flow controller picks the current building, the HUD starts.
    if (m_loaded) Frames(1);
}

ShippedCity::~ShippedCity() = default;

// A failed ASSERT leaves only this function: the failure is recorded, but the calling test runs
// on. With `bricksLeft` at 0 the next building keeps whatever WriteCitySave wrote for it.
void ShippedCity::WriteStage(const std::filesystem::path& folder, int finished, int bricksLeft) {
    // The city's buildings are read once, from a throwaway game.
    static const CityPlan plan = [] {
        TempFolder scratch;
        CityPlan p;
        std::string error;
        // EXPECT, because ASSERT returns without a value and this lambda must return a plan.
        EXPECT_TRUE(ReadCityPlan(scratch.Path(), p, error)) << error;
        return p;
    }();
    CityStage stage;
    stage.finished = finished;
    stage.streets = std::min(finished, plan.streets);
    std::string error;
    ASSERT_TRUE(WriteCitySave(plan, stage, folder, error)) << error;
    if (bricksLeft <= 0) return;
    // Buildings count from zero, so with 43 finished this is the 44th; `at` throws if none is
    // left.
    const CityBuilding& next = plan.buildings.at(static_cast<size_t>(finished));
    ASSERT_EQ(next.bricks.size(), 1u) << next.name << " is not a plain building";
    World world;
    PrefStore& store = world.Service<PrefStore>();
    ASSERT_TRUE(store.Open(folder));
    // The pair holds the save key and the full brick count: 60 short of 500 stores 440.
    store.SetInt(next.bricks[0].first, next.bricks[0].second - bricksLeft);
    ASSERT_TRUE(store.Save());
}

SceneObject& ShippedCity::Obj(const std::string& path) {
    SceneObject* o = GetWorld().Find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
}

void ShippedCity::Frames(int n) {
    for (int i = 0; i < n; ++i) GetWorld().Frame(kFrame);
}

void ShippedCity::Run(float seconds) {
    // Rounds to the nearest frame, so a quotient of 9.9999 still runs 10 frames.
    Frames(static_cast<int>(seconds / kFrame + 0.5f));
}

void ShippedCity::Finger(Uint32 type, SDL_FingerID finger, Vec2 at) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    // SDL's fingers are normalised, from the top-left.
    e.tfinger.x = at.x / kWidth;
    // Callers measure y from the bottom: a quarter of the way up becomes 0.75 here.
    e.tfinger.y = 1.0f - at.y / kHeight;
    EXPECT_TRUE(m_feed->Handle(e));
}

void ShippedCity::FingerDown(SDL_FingerID finger, Vec2 at) {
    Finger(SDL_FINGERDOWN, finger, at);
}

void ShippedCity::FingerMove(SDL_FingerID finger, Vec2 to) {
    Finger(SDL_FINGERMOTION, finger, to);
}

void ShippedCity::FingerUp(SDL_FingerID finger, Vec2 at) {
    Finger(SDL_FINGERUP, finger, at);
}

void ShippedCity::Tap(Vec2 at) {
    FingerDown(1, at);
    Frames(1);
    FingerUp(1, at);
    Frames(2);
}

void ShippedCity::Drag(Vec2 from, Vec2 to, int steps) {
    FingerDown(1, from);
    Frames(1);
    for (int k = 1; k <= steps; ++k) {
        // With 6 steps, k = 3 is halfway and k = 6 lands exactly on `to`.
        FingerMove(1, from + (to - from) * (static_cast<float>(k) / static_cast<float>(steps)));
        Frames(1);
    }
    FingerUp(1, to);
    Frames(1);
}

SceneObject& ShippedCity::Current() {
    SceneObject* current = GameProc::Instance() ? GameProc::Instance()->CurrObj() : nullptr;
    EXPECT_NE(current, nullptr);
    return *current;
}

void ShippedCity::LookAt(const std::string& path) {
    constexpr float kStride = 8;  // scene units per drag: the point dragged stays well on the screen
    const Vec2 centre{kWidth / 2, kHeight / 2};
    const Vec3 target = Obj(path).Position();
    // The remaining way is measured afresh before each drag, so an inexact drag is made up by the
    // next. A target 20 units off takes strides of about 8, 8 and 4; 40 drags are the limit.
    for (int i = 0; i < 40 && glm::length(Viewed() - target) > 1; ++i) {
        Vec3 step = target - Viewed();
        step.y = 0;
        if (glm::length(step) > kStride) step = glm::normalize(step) * kStride;
        // The ground `step` beyond the centre is dragged to the centre.
        Drag(ScreenOf(GroundUnder(centre) + step), centre, 6);
    }
    EXPECT_LT(glm::length(Viewed() - target), 1.0f) << path;
}

void ShippedCity::TapBuilding(const std::string& path) {
    Tap(ScreenOf(Obj(path).Position() + Vec3(0, 2, 0)));
}

// True means the tap was delivered, not that the widget reacted: a button that is not interactable
// still gives true, an inactive one false.
bool ShippedCity::Press(const std::string& path) {
    SceneObject& widget = Obj(path);
    const RectTransform* rect = widget.GetComponent<RectTransform>();
    if (!rect || !widget.ActiveInHierarchy()) return false;
    Tap(rect->ScreenRect().Center());
    return true;
}

Vec2 ShippedCity::ScreenOf(const Vec3& world) {
    return Vec2(Camera::Main()->WorldToScreenPoint(world));
}

Vec3 ShippedCity::GroundUnder(Vec2 screen) {
    return CameraController::CalculatePlanePos(screen);
}

SceneObject& ShippedCity::Rig() {
    return Obj("camera_rig");
}

Vec3 ShippedCity::Viewed() {
    const CameraController* rig = Rig().GetComponent<CameraController>();
    // The rig's offset lies in the ground plane, so its y is taken off the world z.
    return GroundUnder({kWidth / 2, kHeight / 2}) - Vec3(rig->m_camOffset.x, 0, rig->m_camOffset.y);
}

void ShippedCity::Leave() {
    GetWorld().Service<AppLifecycleHub>().NotifyQuit();
    EXPECT_TRUE(m_session->Finish());
}

}  // namespace vb::test

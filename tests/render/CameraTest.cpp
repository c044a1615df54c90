/*
 * Checks the camera's conversions between world, screen, ray and clip space, the choice of the
 * main camera, and render components loaded from scene text. The fixture looks through a camera
 * that is both tilted and turned, so a swapped axis or a wrong sign cannot cancel out. Most
 * expected points are built from the camera object's own Forward, Right and Up vectors. The last
 * test stands apart from the fixture and follows loaded components through world bounds, material
 * copies and animator state.
 */
#include <gtest/gtest.h>

#include "render/Animator.h"
#include "render/Camera.h"
#include "render/MeshFilter.h"
#include "render/MeshRenderer.h"
#include "render/RegisterRenderComponents.h"
#include "render/Screen.h"
#include "scene/SceneObject.h"
#include "scenefile/SceneFile.h"

namespace vb {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        // The screen is shared by the whole process, so its size is set for each test; the pixel
        // values below, such as the centre (540, 960), depend on it.
        Screen::Get().SetSize(1080, 1920);
        // A city camera: up in the air, tilted down 50 degrees, turned 30 degrees.
        rig = &world.CreateObject("camera");
        rig->SetPosition({10, 60, -40});
        rig->SetRotation(EulerDegrees({50, 30, 0}));
        cam = &rig->AddComponent<Camera>();
    }
    World world;
    SceneObject* rig;
    Camera* cam;
};

TEST_F(CameraTest, ThePointAheadIsTheScreenCentreAndScreenYGoesUp) {
    const Vec3 ahead = rig->Position() + rig->Forward() * 25.0f;
    // The z of a screen point is the distance along the view direction in world units, here the 25
    // units stepped forward.
    ExpectNear(cam->WorldToScreenPoint(ahead), {540, 960, 25}, 1e-3f);
    const Vec3 above = cam->WorldToScreenPoint(ahead + rig->Up() * 2.0f);
    const Vec3 right = cam->WorldToScreenPoint(ahead + rig->Right() * 2.0f);
    EXPECT_GT(above.y, 960.0f);
    EXPECT_GT(right.x, 540.0f);
    // At the top edge of the picture the vertical angle is half the field of view.
    const float halfHeight = 25.0f * std::tan(30.0f * kDeg2Rad);
    // 25 * tan(30 degrees) is about 14.43 units. The fixture sets no field of view, so this also
    // pins the default at 60 degrees.
    EXPECT_NEAR(cam->WorldToScreenPoint(ahead + rig->Up() * halfHeight).y, 1920.0f, 1e-2f);
    EXPECT_LT(cam->WorldToScreenPoint(rig->Position() - rig->Forward()).z, 0.0f);  // behind
}

TEST_F(CameraTest, WorldAndScreenRoundTrip) {
    // Two opposite corners, points inside, a depth of only 0.3 and a point outside the screen: the
    // conversions must not clamp to the picture.
    const Vec3 screens[] = {
        {0, 0, 1}, {1080, 1920, 300}, {123.5f, 1700, 62}, {540, 960, 0.3f}, {-200, 2500, 40}};
    for (const Vec3& s : screens) {
        const Vec3 w = cam->ScreenToWorldPoint(s);
        // Float positions some 70 units from the origin limit this to a few hundredths of a pixel.
        const Vec3 back = cam->WorldToScreenPoint(w);
        EXPECT_NEAR(back.x, s.x, 0.05f);
        EXPECT_NEAR(back.y, s.y, 0.05f);
        // The tolerance grows with depth, 0.03 at depth 300, but stays at 1e-4 for depths below 1.
        EXPECT_NEAR(back.z, s.z, 1e-4f * std::max(1.0f, s.z));
        // Depth is measured along Forward and not as the straight distance, so a corner point at
        // depth 1 lies more than 1 unit from the camera.
        EXPECT_NEAR(glm::dot(w - rig->Position(), rig->Forward()), s.z, 1e-3f * s.z);
    }
}

TEST_F(CameraTest, ScreenRaysStartOnTheNearPlaneAndPassThroughTheScreenPoint) {
    cam->SetClipPlanes(0.5f, 500);
    for (const Vec2 p : {Vec2(540, 960), Vec2(0, 0), Vec2(900, 100)}) {
        const Ray ray = cam->ScreenPointToRay(p);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // The origin is 0.5 along Forward for corner rays too, since the near plane is flat; a ray
        // from the camera position itself would give 0.
        EXPECT_NEAR(glm::dot(ray.origin - rig->Position(), rig->Forward()), 0.5f, 1e-4f);
        const Vec3 far = cam->ScreenToWorldPoint({p.x, p.y, 80});
        // Stepping the straight distance to the far point lands on it only if the ray really runs
        // through it.
        const Vec3 onRay = ray.GetPoint(glm::length(far - ray.origin));
        ExpectNear(onRay, far, 1e-2f);
    }
}

TEST_F(CameraTest, MatricesAgreeWithTheConversions) {
    const Vec3 p{3, 1, 20};
    const Vec4 clip = cam->ProjectionMatrix() * cam->ViewMatrix() * Vec4(p, 1);
    const Vec3 s = cam->WorldToScreenPoint(p);
    // Dividing by w gives -1..1 across the picture; adding 1 and halving maps that to 0..1 and
    // then to pixels, so 0 becomes 540.
    EXPECT_NEAR((clip.x / clip.w + 1) * 0.5f * 1080, s.x, 1e-2f);
    EXPECT_NEAR((clip.y / clip.w + 1) * 0.5f * 1920, s.y, 1e-2f);
    // With a perspective projection the clip w is the view depth, the same number the screen point
    // carries in z.
    EXPECT_NEAR(clip.w, s.z, 1e-3f);
    // A camera with its own pixel size (a render target) uses it.
    cam->SetPixelSize({200, 100});
    EXPECT_FLOAT_EQ(cam->Aspect(), 2.0f);
    ExpectNear(cam->WorldToScreenPoint(rig->Position() + rig->Forward() * 5.0f), {100, 50, 5}, 1e-3f);
}

TEST_F(CameraTest, MainIsTheTaggedCameraOrElseTheFirstLiveOne) {
    EXPECT_EQ(Camera::Main(), cam);
    SceneObject& other = world.CreateObject("main");
    Camera& tagged = other.AddComponent<Camera>();
    // A second camera without the tag does not displace the first one.
    EXPECT_EQ(Camera::Main(), cam);
    other.SetTag(Camera::kMainCameraTag);
    EXPECT_EQ(Camera::Main(), &tagged);
    other.SetActive(false);
    // An inactive camera is passed over even when it has the tag, so the choice falls back to the
    // untagged one.
    EXPECT_EQ(Camera::Main(), cam);
    rig->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST(RenderComponentsTest, LoadFromSceneWithTheirFieldNames) {
    World world;
    // The scene text names its components by type, so the types are registered before the load.
    RegisterRenderComponents();
    const char* scene = R"({ "objects": [
        { "name": "cam", "tag": "MainCamera", "components": [
            { "type": "Camera", "m_fieldOfView": 40, "m_nearClipPlane": 1, "m_farClipPlane": 900 } ] },
        { "name": "house", "components": [ { "type": "MeshFilter" }, { "type": "MeshRenderer" },
                                           { "type": "Animator", "m_defaultState": "idle" } ] } ] })";
    ASSERT_TRUE(LoadSceneText(world, scene, "test.json").ok);
    Camera* cam = Camera::Main();
    ASSERT_TRUE(cam);
    EXPECT_FLOAT_EQ(cam->FieldOfView(), 40);
    EXPECT_FLOAT_EQ(cam->FarClipPlane(), 900);

    SceneObject* house = world.Find("house");
    auto* renderer = house->GetComponent<MeshRenderer>();
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{-1, 0, -1}, {1, 2, 1}});
    house->GetComponent<MeshFilter>()->SetMesh(mesh);
    house->SetPosition({10, 0, 0});
    house->SetLocalScale({2, 2, 2});
    const Bounds b = renderer->WorldBounds();
    // The mesh box runs from (-1, 0, -1) to (1, 2, 1). Scaled by 2 and moved by 10 in x, it spans
    // x 8..12, y 0..4 and z -2..2.
    ExpectNear(b.Min(), {8, 0, -2}, 1e-5f);
    ExpectNear(b.Max(), {12, 4, 2}, 1e-5f);
    // A renderer's own material is a copy: the shared one keeps its colour.
    auto shared = renderer->SharedMaterial();
    renderer->GetMaterial()->SetColor({1, 0, 0, 1});
    EXPECT_EQ(shared->GetColor(), Rgba{});
    // The copy is made once; later calls return the same material, so changes made through it add
    // up.
    EXPECT_EQ(renderer->GetMaterial(), renderer->GetMaterial());

    auto* anim = house->GetComponent<Animator>();
    anim->SetFloat("speed_f", 2.5f);
    anim->Play("walk");
    world.Frame(0.5f);
    EXPECT_FLOAT_EQ(anim->GetFloat("speed_f"), 2.5f);
    EXPECT_EQ(anim->StateName(), "walk");
    // Play starts the new state at time 0, and the single frame adds its 0.5 s.
    EXPECT_FLOAT_EQ(anim->StateTime(), 0.5f);
    // Rebind goes back to the default state named in the scene, restarts its time and clears the
    // parameters.
    anim->Rebind();
    EXPECT_EQ(anim->StateName(), "idle");
    EXPECT_EQ(anim->StateTime(), 0.0f);
    EXPECT_EQ(anim->GetFloat("speed_f"), 0.0f);
}

}  // namespace
}  // namespace vb

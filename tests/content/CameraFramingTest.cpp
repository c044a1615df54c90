// Every building of the shipped city is seen whole while it is built: at the zoom the finish of the one
// before stored, the top of its body stays below the HUD's title, unless the camera is already as far out
// as the player can pinch it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using Json = nlohmann::json;

constexpr float kPi = 3.14159265f;
constexpr float kTitleLine = 0.78f;  // the bottom of the HUD's title, in the view's -1 .. 1 from the middle
constexpr float kFarthest = 250;     // the farthest the pinch takes the camera (units)
constexpr float kNearFarthest = 5;

const Json* Find(const Json& list, const std::string& name) {
    for (const Json& o : list)
        if (o.value("name", "") == name) return &o;
    return nullptr;
}

const Json* Component(const Json& object, const std::string& type) {
    if (!object.contains("components")) return nullptr;
    for (const Json& c : object["components"])
        if (c.value("type", "") == type) return &c;
    return nullptr;
}

TEST(CameraFraming, EveryBuildingFitsUnderTheTitleAtTheZoomItIsBuiltAt) {
    std::ifstream in(std::filesystem::path(VOXBURG_ASSETS_DIR) / "scenes/city.json");
    ASSERT_TRUE(in) << "no scenes/city.json";
    const Json scene = Json::parse(in);
    const Json& objects = scene["objects"];
    const Json* rig = Find(objects, "camera_rig");
    const Json* game = Find(objects, "game");
    const Json* buildings = Find(objects, "buildings");
    ASSERT_TRUE(rig && game && buildings);
    const Json* camera = Find((*rig)["children"], "camera");
    ASSERT_TRUE(camera);
    const float pitch = (*camera)["rotation"][0].get<float>() * kPi / 180;
    const float yaw = (*camera)["rotation"][1].get<float>() * kPi / 180;
    const float halfView =
        std::tan((*Component(*camera, "Camera"))["m_fieldOfView"].get<float>() * kPi / 360);
    const Json& controller = *Component(*rig, "CameraController");
    const float offsetX = controller["m_camOffset"][0].get<float>(), offsetZ = controller["m_camOffset"][1];
    float zoom = controller["m_startZoom"].get<float>();
    // The camera looks along `forward` at the rig, from `zoom` away.
    const float fx = std::sin(yaw) * std::cos(pitch), fy = -std::sin(pitch),
                fz = std::cos(yaw) * std::cos(pitch);
    const float ux = std::sin(yaw) * std::sin(pitch), uy = std::cos(pitch),
                uz = std::cos(yaw) * std::sin(pitch);

    int checked = 0;
    for (const Json& ref : (*Component(*game, "GameProc"))["m_listObjs"]) {
        const std::string name = ref.get<std::string>().substr(std::string("#buildings/").size());
        const Json* b = Find((*buildings)["children"], name);
        ASSERT_TRUE(b) << name;
        const Json* box = Component(*b, "BoxCollider");
        ASSERT_TRUE(box) << name;
        const float x = (*b)["position"][0], z = (*b)["position"][2];
        // The top of the body, and the camera framing the building's foot.
        const float tx = x + (*box)["m_center"][0].get<float>();
        const float ty = (*box)["m_center"][1].get<float>() + (*box)["m_size"][1].get<float>() / 2;
        const float tz = z + (*box)["m_center"][2].get<float>();
        const float cx = x + offsetX - fx * zoom, cy = -fy * zoom, cz = z + offsetZ - fz * zoom;
        const float dx = tx - cx, dy = ty - cy, dz = tz - cz;
        const float up = (dx * ux + dy * uy + dz * uz) / (dx * fx + dy * fy + dz * fz) / halfView;
        if (zoom < kFarthest - kNearFarthest) {
            EXPECT_LT(up, kTitleLine)
                << name << " at zoom " << zoom << " reaches " << up << " of the half view";
        }
        ++checked;
        if (const Json* step = Component(*b, "CameraZoom")) zoom = (*step)["m_offset"].get<float>();
    }
    EXPECT_EQ(checked, 44);
}

}  // namespace

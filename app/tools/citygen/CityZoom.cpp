// The view distance through the city: finishing a building zooms the camera to the distance the next one
// needs, out for a tower or a wide lot (up to the camera's farthest zoom), back in for a small house.
#include <algorithm>
#include <cmath>

#include "CityScene.h"

namespace vb::citygen {
namespace {

constexpr float kMaxZoom = 250.0f;  // units: as far as the player can pinch the camera out
// Share of the half screen above the site that a building may fill; the HUD's title covers the rest.
constexpr float kUsableHalf = 0.7f;
// Share of the screen's width a lot may fill, on a phone held upright (9 by 16).
constexpr float kUsableWidth = 0.9f;
constexpr float kAspect = 9.0f / 16.0f;
constexpr float kLeastStep = 5.0f;  // units: a smaller change is not worth a zoom of its own
constexpr float kPi = 3.14159265f;

// The size of a building's body, from its own collider.
Vec3 SizeOf(const OJson& building) {
    for (const OJson& c : building["components"])
        if (c.value("type", "") == "BoxCollider")
            return {c["m_size"][0].get<float>(), c["m_size"][1].get<float>(), c["m_size"][2].get<float>()};
    return Vec3(0);
}

OJson* ZoomOf(OJson& building) {
    for (OJson& c : building["components"])
        if (c.value("type", "") == "CameraZoom") return &c;
    return nullptr;
}

}  // namespace

void RaiseZoomSteps(OJson& buildings, float startZoom, float pitchDegrees, float fovDegrees) {
    const float halfView = std::tan(fovDegrees * kPi / 360);
    // The camera frames a site's foot in the middle of the screen. The top of a building of height h lies
    // h * cos(pitch) up the view and h * sin(pitch) nearer the camera, and stays below the title while
    // h * cos(pitch) / (zoom - h * sin(pitch)) <= tan(fov / 2) * kUsableHalf.
    const float pitch = pitchDegrees * kPi / 180;
    const float perHeight = std::sin(pitch) + std::cos(pitch) / (halfView * kUsableHalf);
    // Seen from the south-west, a lot of sx by sz is (sx + sz) / sqrt(2) wide on the screen.
    const float perWidth = 1 / (2 * std::sqrt(2.0f) * halfView * kAspect * kUsableWidth);
    OJson& list = buildings["children"];
    auto need = [&](const OJson& b) {
        const Vec3 size = SizeOf(b);
        return std::clamp(std::round(std::max(size.y * perHeight, (size.x + size.z) * perWidth)), startZoom,
                          kMaxZoom);
    };
    float zoom = startZoom;
    for (size_t i = 0; i < list.size(); ++i) {
        OJson* own = ZoomOf(list[i]);
        // The finished building is still in view when its zoom plays, and the next one comes after it; the
        // authored zoom of a building is the least its finish shows.
        float after = need(list[i]);
        if (i + 1 < list.size()) after = std::max(after, need(list[i + 1]));
        if (own) after = std::max(after, (*own)["m_offset"].get<float>());
        if (std::abs(after - zoom) < kLeastStep && !own) continue;
        if (!own) {
            OJson c;
            c["type"] = "CameraZoom";
            list[i]["components"].push_back(c);
            own = &list[i]["components"].back();
        }
        (*own)["m_offset"] = after;
        zoom = after;
    }
}

}  // namespace vb::citygen

// Every button and switch of the shipped interface is big enough for a thumb: at least 44 points on a
// phone 360 points wide, in both directions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;

constexpr float kCanvasWidth = 1080, kCanvasHeight = 1920;  // the interface's reference resolution
constexpr float kMinTap = 44.0f * kCanvasWidth / 360.0f;

struct Size {
    float w, h;
};

float At(const Json& rt, const char* field, int i, float fallback) {
    return rt.contains(field) ? rt[field][i].get<float>() : fallback;
}

// A widget's size from its anchors and size delta, as the layout computes it under its parent.
Size SizeIn(const Json& object, Size parent) {
    for (const Json& c : object.value("components", Json::array()))
        if (c["type"] == "RectTransform")
            return {(At(c, "m_anchorMax", 0, 0.5f) - At(c, "m_anchorMin", 0, 0.5f)) * parent.w +
                        At(c, "m_sizeDelta", 0, 100),
                    (At(c, "m_anchorMax", 1, 0.5f) - At(c, "m_anchorMin", 1, 0.5f)) * parent.h +
                        At(c, "m_sizeDelta", 1, 100)};
    return parent;
}

void Sweep(const Json& object, Size parent, const std::string& path, std::vector<std::string>& small,
           int& pressable) {
    const Size size = SizeIn(object, parent);
    for (const Json& c : object.value("components", Json::array()))
        if (c["type"] == "Button" || c["type"] == "Toggle") {
            ++pressable;
            if (size.w < kMinTap || size.h < kMinTap)
                small.push_back(path + " " + std::to_string(static_cast<int>(size.w)) + " x " +
                                std::to_string(static_cast<int>(size.h)));
        }
    for (const Json& child : object.value("children", Json::array()))
        Sweep(child, size, path + "/" + child.value("name", std::string("?")), small, pressable);
}

TEST(TapTargets, EveryButtonAndSwitchOfTheInterfaceIsAThumbWide) {
    std::ifstream in(std::filesystem::path(VOXBURG_ASSETS_DIR) / "templates/hud.json");
    ASSERT_TRUE(in) << "no templates/hud.json";
    const Json file = Json::parse(in);
    std::vector<std::string> small;
    int pressable = 0;
    for (const auto& [name, tpl] : file["templates"].items())
        Sweep(tpl, {kCanvasWidth, kCanvasHeight}, name, small, pressable);
    EXPECT_GE(pressable, 30);  // the sweep reached the HUD and every window
    std::string list;
    for (const std::string& s : small) list += "\n  " + s;
    EXPECT_TRUE(small.empty()) << "too small to press:" << list;
}

}  // namespace

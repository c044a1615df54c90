#pragma once
// The size of the game's screen (window or phone display) in pixels; the platform sets it, cameras and
// canvases read it. Screen coordinates everywhere are pixels with the origin at the bottom-left, y up.
#include "math/Math.h"
#include "scene/World.h"

namespace vb {

inline constexpr int kDefaultScreenWidth = 1080;  // pixels: a portrait phone until the platform says more
inline constexpr int kDefaultScreenHeight = 1920;
inline constexpr float kDefaultScreenDpi = 420.0f;  // dots per inch of such a phone (a 5.2-inch display)

class Screen : public WorldService {
public:
    static Screen& Get() { return World::Current().Service<Screen>(); }
    static int Width() { return Get().m_width; }
    static int Height() { return Get().m_height; }
    static Vec2 Size() { return {static_cast<float>(Width()), static_cast<float>(Height())}; }
    // Dots per inch of the display.
    static float Dpi() { return Get().m_dpi; }

    // Sizes below one pixel are raised to one, so nothing divides by zero.
    void SetSize(int width, int height);
    // A density below one dot per inch (or not a number) is raised to one.
    void SetDpi(float dpi);

private:
    int m_width = kDefaultScreenWidth;
    int m_height = kDefaultScreenHeight;
    float m_dpi = kDefaultScreenDpi;
};

}  // namespace vb

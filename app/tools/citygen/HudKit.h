#pragma once
// Building blocks of interface objects as scene JSON: a widget with its rectangle, and the components
// that make it a picture, a label, a button or a switch.
#include <string>

#include "JsonText.h"

namespace vb::citygen {

// Anchors and pivot as (x, y) in 0..1 of the parent; y up.
struct Anchor {
    float minX, minY, maxX, maxY, pivotX, pivotY;
};
inline constexpr Anchor kTopLeft{0, 1, 0, 1, 0, 1};
inline constexpr Anchor kTop{0.5f, 1, 0.5f, 1, 0.5f, 1};
inline constexpr Anchor kTopRight{1, 1, 1, 1, 1, 1};
inline constexpr Anchor kLeft{0, 0.5f, 0, 0.5f, 0, 0.5f};
inline constexpr Anchor kCentre{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
inline constexpr Anchor kRight{1, 0.5f, 1, 0.5f, 1, 0.5f};
inline constexpr Anchor kBottomLeft{0, 0, 0, 0, 0, 0};
inline constexpr Anchor kBottom{0.5f, 0, 0.5f, 0, 0.5f, 0};
inline constexpr Anchor kBottomRight{1, 0, 1, 0, 1, 0};
inline constexpr Anchor kStretch{0, 0, 1, 1, 0.5f, 0.5f};     // fills the parent (size adds to it)
inline constexpr Anchor kBottomStretch{0, 0, 1, 0, 0.5f, 0};  // full width along the bottom

inline const char* kFont = "fonts/DejaVuSans-Bold.ttf";

// The smallest side of anything pressed: 44 points on a phone 360 points wide, in canvas units.
inline constexpr float kMinTap = 132;

enum class Align { Left = 3, Centre = 4, Right = 5 };

class Widget {
public:
    Widget(std::string name, Anchor a, float x, float y, float w, float h);

    Widget& Image(const std::string& sprite, const std::string& colour);
    Widget& FilledImage(const std::string& sprite, const std::string& colour, float fill);
    Widget& Label(const std::string& text, int size, Align align = Align::Centre,
                  const std::string& colour = "#ffffff");
    // A dark rim round the label's glyphs, for text drawn straight over the city.
    Widget& Outline(const std::string& colour = "#1d2433d0");
    // A press sends `method` to the object at `target` ("#hud").
    Widget& Button(const std::string& target, const std::string& method);
    // The button does nothing until the game makes it pressable.
    Widget& Unavailable();
    Widget& Toggle(const std::string& target, const std::string& method, const std::string& checkmark);
    // A further call of the widget's button, after the ones it has.
    Widget& AlsoCall(const std::string& target, const std::string& method);
    // The label says the state of the switch at `toggle`: `onText` while it is on, `offText` while off.
    Widget& Caption(const std::string& toggle, const std::string& onText, const std::string& offText);
    Widget& Group();  // group opacity
    Widget& Component(OJson c);
    Widget& Inactive();
    Widget& NoRaycast();  // a picture that presses go through
    Widget& Add(Widget child);

    OJson Json() const { return m_json; }

private:
    OJson& Components() { return m_json["components"]; }
    OJson m_json;
};

}  // namespace vb::citygen

#pragma once
// What a finger can reach on the screen, and the finger itself. A player finds a widget by its place in
// the interface ("hud/canvas/bottom/speed") or a building by its tap target, looks whether a tap at its
// screen position would land on it, and taps there through the game's input, as a person's finger would.
// Nothing here calls a handler: the tap goes through the same input as the mouse of the desktop.
#include <string>

#include "math/Math.h"

namespace vb {

class SceneObject;

struct Reach {
    bool ok = false;
    Vec2 at{0};          // screen pixels, origin bottom-left
    std::string reason;  // why the tap would not land: "hidden", "unavailable", "covered by ...", ...
};

// Whether a tap in the middle of `widget` would press it: the widget exists, is shown, is pressable (when
// it is a control) and is the topmost widget there.
Reach ReachWidget(const SceneObject* widget);
// Whether a tap on the middle of a building's tap target would reach it: on screen, not under a widget,
// and the first thing in the world along that line of sight.
Reach ReachInWorld(const SceneObject* target);

// One finger. A tap is down and up within one frame; the game's input shows it as began, then ended.
class Finger {
public:
    static constexpr int kFingerId = 0;
    void Tap(Vec2 at);
};

}  // namespace vb

#pragma once
// The welcome back after time away: what the crew laid meanwhile and what it earned, in the message box.
#include <cstdint>
#include <string>

namespace vb {

struct WelcomeBack {
    // "While you were away your crew laid 699 bricks" and the coins on a line of their own.
    static std::string Text(int64_t bricks, int64_t coins);
    static constexpr float kMinAway = 60.0f;  // seconds: a glance at another app is not time away

    // Opens the message box of the running game with the text; nothing when nothing was laid or the
    // player was away for less than kMinAway.
    static void Show(float awaySeconds, int64_t bricks, int64_t coins);
};

}  // namespace vb

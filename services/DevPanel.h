#pragma once
// The developer panel: two buttons, one that fills the purse and one that wipes the saved game. Both
// report on console channel 1. The running game keeps what it holds in memory and writes nothing more to
// the wiped save, so the next start is a fresh game.
#include "scene/Component.h"

namespace vb {

inline constexpr int kDevPanelChannel = 1;
inline constexpr int kDevPanelGift = 99999999;  // coins and diamonds per press of the purse button

class DevPanel : public Component {
public:
    static constexpr const char* kTypeName = "DevPanel";

    void onGetCoins();
    void onClickResetSave();
};

}  // namespace vb

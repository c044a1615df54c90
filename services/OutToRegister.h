#pragma once

namespace vb {

// Registers the debug console (OutTo, with its message onClickShow) and the developer panel (DevPanel,
// with onGetCoins and onClickResetSave) with the scene files.
void RegisterConsoleComponents();

}  // namespace vb

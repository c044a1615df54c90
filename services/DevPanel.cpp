#include "services/DevPanel.h"

#include <memory>

#include "game/Bank.h"
#include "prefs/PrefStore.h"
#include "services/OutTo.h"

namespace vb {

void DevPanel::onGetCoins() {
    Bank::AddCoin(kDevPanelGift);
    Bank::AddDiamonds(kDevPanelGift);
    OutTo::Out(kDevPanelChannel, "Pressed COINS ADD");
}

void DevPanel::onClickResetSave() {
    PrefStore& prefs = PrefStore::Instance();
    prefs.DeleteAll();
    prefs.Save();  // a failed commit is logged by the store and retried with its next save
    // The rest of this run plays on a store in memory: what the running game still writes (its purse at
    // quit, its bricks, the focus-loss moment) must not land on the wiped save, so the next start is a
    // fresh game. The wiped store stays open, untouched, until the game ends.
    GetWorld().InstallService(std::make_unique<PrefStore>());
    OutTo::Out(kDevPanelChannel, "Pressed RESET save!");
}

}  // namespace vb

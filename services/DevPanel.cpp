#include "services/DevPanel.h"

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
    OutTo::Out(kDevPanelChannel, "Pressed RESET save!");
}

}  // namespace vb

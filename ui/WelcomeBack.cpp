/*
 * Words the message about the crew's work during an absence and passes it to the UI.
 */
#include "ui/WelcomeBack.h"

#include "ui/NumberFormat.h"
#include "ui/UIProc.h"

namespace vb {

std::string WelcomeBack::Text(int64_t bricks, int64_t coins) {
    return "While you were away your crew laid " + GroupedNumber(bricks) +
           (bricks == 1 ? " brick" : " bricks") + "\n+" + GroupedNumber(coins) +
           (coins == 1 ? " coin" : " coins");
}

void WelcomeBack::Show(float awaySeconds, int64_t bricks, int64_t coins) {
    // The negated comparison also rejects a NaN time; exactly 60 seconds still shows.
    if (bricks <= 0 || !(awaySeconds >= kMinAway)) return;
    if (UIProc* ui = UIProc::Instance()) ui->ShowMessage(Text(bricks, coins));
}

}  // namespace vb

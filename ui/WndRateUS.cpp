/*
 * Ties a one-time gate to the rating: CanShow refuses once the key that onShowWnd stores exists,
 * and m_starsRate carries the last tapped star from onClickRate to onClickRateUS.
 */
#include "ui/WndRateUS.h"

#include "browser/Browser.h"
#include "game/Stats.h"
#include "scene/SceneObject.h"
#include "services/Analytics.h"
#include "services/CoreConfig.h"
#include "services/FunnelAnalytics.h"
#include "ui/Button.h"
#include "ui/Image.h"

namespace vb {

bool WndRateUS::CanShow(bool force) const {
    const Stats& stats = Stats::Instance();
    if (stats.HasParam(kShowedKey)) return false;
    if (force) return true;
    return stats.level() >= stats.GetRemoteInt(kRateLevelRemote, kRateLevelDefault);
}

void WndRateUS::onShowWnd() {
    // Saved at once: a player who kills the app on the rating window is not asked again.
    Stats::Instance().SetParam(kShowedKey, 1);
}

void WndRateUS::onClickRate(int num) {
    m_starsRate = num;
    if (SceneObject* stars = m_stars.get()) {
        const auto& children = stars->Children();
        for (size_t i = 0; i < children.size(); ++i) {
            Image* image = children[i]->GetComponent<Image>();
            if (!image) continue;
            // `num` counts from 1 and `i` from 0: with 3 tapped, children 0 to 2 light up and the
            // rest dim. Each tap repaints the whole row, so a lower second choice shows correctly.
            const bool lit = static_cast<int>(i) < num;
            image->SetColor(Rgba{1, 1, 1, lit ? 1.0f : kDimmedStarAlpha});
        }
    }
    // From here on the confirm button has a rating to send.
    if (Button* rate = m_btnRateUs.get()) rate->SetInteractable(true);
}

void WndRateUS::onClickRateUS() {
    Hide();
    // Fewer stars skip the store page but are still reported below.
    if (m_starsRate == kStoreStars) Browser::OpenURL(CoreConfig::GetMyURL());
    Analytics::SendEvent("RATE_WND_RATE_US", "level", Stats::Instance().level(), "stars", m_starsRate);
    FunnelAnalytics::SendEvent("click_rate_us", "stars", m_starsRate);
}

void WndRateUS::onClickClose() {
    Analytics::SendEvent("RATE_WND_CLICK_CLOSE", "level", Stats::Instance().level());
    Hide();
}

}  // namespace vb

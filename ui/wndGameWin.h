#pragma once
// The win window: a finished building is congratulated with a bonus in diamonds. The collect button pays
// it (and gives the rating window or an interstitial their turn); the double-reward button pays it twice
// for a rewarded video; from level 5 on, until used once, a button opens the game's social profile page.
// The payment flies into the HUD's diamond counter (CoinsFlyUI).
#include <functional>

#include "render/Animator.h"
#include "scene/Ref.h"
#include "scene/SceneObject.h"
#include "ui/CoinsFlyUI.h"
#include "ui/Text.h"
#include "ui/Window.h"

namespace vb {

// The adverts that may follow a collected reward, each answering whether it showed something.
struct WinAdverts {
    std::function<bool()> rateUs;
    std::function<bool()> interstitialAuto;
    std::function<bool(int seconds)> interstitialInterval;

    // The rating window, the ads facade's automatic interstitial and its interval interstitial.
    static WinAdverts Running();
};

class wndGameWin : public Window {
public:
    static constexpr const char* kTypeName = "wndGameWin";
    static constexpr int kBonus = 160;             // diamonds for a finished building
    static constexpr float kCheckInterval = 0.2f;  // seconds between two looks for a ready video
    static constexpr float kHideDelay = 0.25f;     // seconds the window stays up after a reward
    static constexpr int kSocialAfterLevel = 4;    // the social button shows above this level
    static constexpr int kIntervalAdLevel = 2;     // the level that tries the interval interstitial
    static constexpr int kIntervalAdSeconds = 30;
    static constexpr const char* kSocialPressedParam = "instagram_pressed";
    static constexpr const char* kSocialUrlSetting = "url_instargam";
    static constexpr const char* kTitleHead = "Building ";
    static constexpr const char* kTitleTail = "COMPLETED!";
    // The receiver of the bonus in the ledger: owed from the moment a building is completed, so a window
    // that never gets its turn, or is never collected, still pays it (at focus loss, quit or next start).
    static constexpr const char* kOwedTo = "win_bonus";

    Ref<CoinsFlyUI> m_coinsFly;
    Ref<SceneObject> m_btnGet;
    Ref<SceneObject> m_btnGetX2;
    Ref<Text> m_txtComplete;
    Ref<Text> m_txtName;  // the finished building's name, under the title
    Ref<Text> m_txtCoins;
    Ref<Text> m_txtX2;
    Ref<Animator> m_animatorX2;
    Ref<SceneObject> m_instagram;
    bool m_isBussy = false;      // a reward has been taken: further presses are ignored
    bool m_hasRewarded = false;  // the double-reward button was reset once since the window opened
    int m_bonus = 0;
    int m_level = 0;  // the number in the title

    template <typename V>
    void Visit(V& v) {
        v.Field("m_coinsFly", m_coinsFly);
        v.Field("m_btnGet", m_btnGet);
        v.Field("m_btnGetX2", m_btnGetX2);
        v.Field("m_txtComplete", m_txtComplete);
        v.Field("m_txtName", m_txtName);
        v.Field("m_txtCoins", m_txtCoins);
        v.Field("m_txtX2", m_txtX2);
        v.Field("m_animatorX2", m_animatorX2);
        v.Field("m_instagram", m_instagram);
    }

    // Opens the window of the running game for `level` once no other window is in the way.
    static void ShowWhenCan(int level);
    // The window of the running game (also while its object is switched off), or null.
    static wndGameWin* Instance();

    // The buttons.
    void onClickGet();
    void onClickGetX2();
    void onClickInstagram();
    // While open: the first time a rewarded video is ready, the double-reward button is reset.
    void Invokeupdate();

    static int CalculateBonus(int level) { return level * 100; }
    // Records the bonus of a completed building as owed (saved at once); the window pays what is owed.
    static void OweBonus();
    // Tries the adverts after a collected reward: the rating window; only when it did not open the
    // automatic interstitial; only when that showed nothing, on level 2 after the first day, the
    // interval interstitial.
    static void TryAdverts(const WinAdverts& adverts, int level, int daysFromStart);

    void OnCreated() override;
    void OnDestroyed() override;

protected:
    void onShowWnd() override;
    void onHideWnd() override;

private:
    // Flies `prize` with the owed bonus; when the bonus was paid meanwhile (the app was left), only
    // what `prize` adds to it.
    void Pay(int prize, const SceneObject* from);

    uint64_t m_owedId = 0;  // the ledger's record of the bonus this opening pays
};

}  // namespace vb

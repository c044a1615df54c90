#pragma once
// The car shop window of a car dealer: a row of cars for diamonds, and a free car for a rewarded video,
// won by a short slot-machine spin over the car buttons. A bought or won car is spawned by the dealer's
// car shop and counted there, so it comes back on the streets after a restart.
#include <cstdint>
#include <vector>

#include "render/Animator.h"
#include "scene/Ref.h"
#include "traffic/CarShop.h"
#include "ui/BtnCarShop.h"
#include "ui/Button.h"
#include "ui/Window.h"

namespace vb {

class SceneObject;
struct Owed;

class WndCarBuy : public InGameWindow {
public:
    static constexpr const char* kTypeName = "WndCarBuy";
    static constexpr const char* kCarPictures =
        "sprites/cars/";  // a car's picture is named after its template
    static constexpr const char* kFreeCarTimer = "rewarded_car";
    static constexpr const char* kPlacement = "car_shop";
    // The ledger's name for a won car that has not been spawned yet.
    static constexpr const char* kOwedKind = "free_car";
    static constexpr const char* kRefreshCall = "UpdateWnd";
    static constexpr float kRefreshDelay = 0.1f;  // seconds after opening, then every kRefreshRate
    static constexpr float kRefreshRate = 1.0f;
    // Positions 0 .. kAlwaysOnSale - 1 are on sale at once; the others once the dealer is fully upgraded.
    static constexpr int kAlwaysOnSale = 3;
    // The free-car spin: kSpinSteps highlights, the first kSpinFirstWait long and each one kSpinWaitStep
    // longer than the one before; then kBlinks switches of the won car's highlight and a last pause, all
    // kBlinkWait long (seconds).
    static constexpr int kSpinSteps = 8;
    static constexpr float kSpinFirstWait = 0.21f;
    static constexpr float kSpinWaitStep = 0.01f;
    static constexpr int kBlinks = 6;
    static constexpr float kBlinkWait = 0.2f;
    // After closing, the camera stays where the player looked (the new car) this long (seconds).
    static constexpr float kCloseFreezeCam = 4.0f;

    Ref<SceneObject> m_buttonsRoot;
    std::vector<Ref<BtnCarShop>> m_btnCarShop;  // found anew at every opening
    Ref<Button> m_btnFreeCar;
    Ref<CarShop> m_carShop;  // the shop of a dealer that has none of its own
    Ref<Animator> m_animatorFreeCar;
    float m_lastBuyTime = 0;
    int m_freeCarDelayTime = 30;  // seconds of the free-car timer
    bool m_isBussy = false;       // the free-car spin runs: no button works, the window stays open

    template <typename V>
    void Visit(V& v) {
        v.Field("m_buttonsRoot", m_buttonsRoot);
        v.Field("m_btnFreeCar", m_btnFreeCar);
        v.Field("m_carShop", m_carShop);
        v.Field("m_animatorFreeCar", m_animatorFreeCar);
        v.Field("m_freeCarDelayTime", m_freeCarDelayTime);
    }

    void CheckButtons();
    // Whether the car at `index` in the row is on sale at the tapped dealer.
    bool CanShowUpgradeButtons(int index) const;
    // Spends `price` diamonds and spawns car template `index`; nothing when the diamonds are short.
    void BuyCar(int index, int price);
    // A car button's press: bought when that car is on sale, affordable and no spin runs.
    void BuyFromButton(const BtnCarShop& button);
    // The free-car button (by-name message "OnClickRewardedSpawnCar").
    void OnClickRewardedSpawnCar();
    // The close button (by-name message "OnClickClose"); not while the spin runs.
    void OnClickClose();
    // The once-a-second refresh while the window is in use.
    void UpdateWnd() { CheckButtons(); }
    // The free-car spin: the highlights of `steps` (the last one is the won car), then the car recorded as
    // `owedId` is spawned.
    Task RandomButton(std::vector<int> steps, uint64_t owedId);
    void ButtonHighlight(int index);
    void ButtonHighlightEnable(int index, bool enable);
    // A random position in the row other than `prev` (the only one when the row has one car).
    int GetRandomButtonIndex(int prev) const;
    // A random position in the row; -1 when the row is empty.
    int RandomCar() const;

    // The shop that spawns this dealer's cars: the tapped dealer's own, else m_carShop.
    CarShop* ActiveShop() const;
    void ShowPictures();
    bool IsFreeCarReady() const;
    // The ledger's delivery: car template `owed.arg` from the shop at `owed.to`.
    static bool DeliverCar(const Owed& owed);

protected:
    void onShowWnd() override;
    void onHideWnd() override;

private:
    void OnFreeCarGranted();
    // After a car was spawned: the sound, the window closes.
    void AfterBuy();

    uint64_t m_owedCar = 0;  // the ledger's record of the car the running spin is for
};

}  // namespace vb

#include "ui/WndCarBuy.h"

#include <string>

#include "assets/AssetStore.h"
#include "game/Bank.h"
#include "game/Game.h"
#include "game/Ledger.h"
#include "game/Stats.h"
#include "log/Log.h"
#include "render/Animator.h"
#include "render/RenderAssets.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "services/ADs.h"
#include "services/Analytics.h"
#include "services/FunnelAnalytics.h"
#include "services/SoundsMan.h"
#include "traffic/CarShop.h"
#include "ui/BtnCarShop.h"
#include "ui/BuildClick.h"
#include "ui/Button.h"
#include "voxel/UpgradableBuilding.h"

namespace vb {

void WndCarBuy::ShowPictures() {
    // Each dealer sells cars of its own: every card shows the car this shop would deliver for it.
    const CarShop* shop = ActiveShop();
    for (const Ref<BtnCarShop>& ref : m_btnCarShop) {
        const BtnCarShop* btn = ref.get();
        Image* picture = btn ? btn->m_picture.get() : nullptr;
        if (!picture) continue;
        const TemplateRef* car =
            shop && btn->m_index >= 0 && btn->m_index < static_cast<int>(shop->m_cars.size())
                ? &shop->m_cars[static_cast<size_t>(btn->m_index)]
                : nullptr;
        const std::string path =
            car && !car->name.empty() ? std::string(kCarPictures) + car->name + ".png" : "";
        picture->Object().SetActive(!path.empty() && GetWorld().Service<AssetStore>().Exists(path));
        if (picture->Object().ActiveSelf()) picture->SetSprite(RenderAssets::Get().LoadSprite(path));
    }
}

void WndCarBuy::onShowWnd() {
    if (Game* game = Game::Instance()) game->SetCamBlockMoving(true);
    m_isBussy = false;
    m_btnCarShop.clear();
    if (SceneObject* root = m_buttonsRoot.get())
        for (const auto& child : root->Children())
            if (auto* btn = child->GetComponent<BtnCarShop>()) m_btnCarShop.push_back(btn);
    ShowPictures();
    if (Animator* anim = m_animatorFreeCar.get()) anim->Rebind();
    if (Button* free = m_btnFreeCar.get()) free->Object().SetLocalScale(Vec3(1));
    CheckButtons();
    CancelInvoke(kRefreshCall);
    InvokeRepeating(kRefreshCall, kRefreshDelay, kRefreshRate, [this] { UpdateWnd(); });
}

void WndCarBuy::onHideWnd() {
    // Closed during the spin (which stops with the window): the won car comes now.
    if (Ledger::Instance().Settle(m_owedCar)) SoundsMan::Play("spawn_car", 0);
    // Unblocked first: the camera shares one block flag with its freeze, so the other order would end
    // the freeze at once and fly the camera away from the new car.
    if (Game* game = Game::Instance()) {
        game->SetCamBlockMoving(false);
        game->FreezeCam(kCloseFreezeCam);
    }
}

void WndCarBuy::CheckButtons() {
    for (size_t i = 0; i < m_btnCarShop.size(); ++i) {
        BtnCarShop* btn = m_btnCarShop[i].get();
        if (!btn) continue;
        btn->SetData(this);
        if (Button* b = btn->GetButton())
            b->SetInteractable(Bank::IsHaveDiamond(btn->m_price) &&
                               CanShowUpgradeButtons(static_cast<int>(i)) && !m_isBussy);
    }
    if (Button* free = m_btnFreeCar.get()) free->SetInteractable(IsFreeCarReady());
}

bool WndCarBuy::IsFreeCarReady() const {
    // The timer keeps one video from paying for a string of free cars.
    return !m_isBussy && !m_btnCarShop.empty() && !Stats::Instance().HasTimer(kFreeCarTimer);
}

bool WndCarBuy::CanShowUpgradeButtons(int index) const {
    const SceneObject* sender = m_sender.get();
    const BuildClick* click = sender ? sender->GetComponent<BuildClick>() : nullptr;
    if (!click || index < kAlwaysOnSale) return true;
    return !click->IsHasUpgrades();
}

CarShop* WndCarBuy::ActiveShop() const {
    // One window serves every dealer of the city; each dealer's cars come from the shop on its building.
    if (const SceneObject* sender = m_sender.get())
        if (CarShop* own = sender->GetComponentInChildren<CarShop>()) return own;
    return m_carShop.get();
}

void WndCarBuy::BuyCar(int index, int price) {
    CarShop* shop = ActiveShop();
    if (!shop) {
        // Nothing could be delivered, so nothing is charged.
        LogError("ui", "{}: no car shop to spawn car {}", Object().Path(), index);
        return;
    }
    // A free car (price 0) is never refused, whatever the balance.
    if (price > 0 && !Bank::SpendDiamonds(price)) return;
    shop->SpawnCar(index);
    AfterBuy();
}

void WndCarBuy::AfterBuy() {
    m_lastBuyTime = GetWorld().Time().time();
    CheckButtons();
    Hide();
    SoundsMan::Play("spawn_car", 0);
}

bool WndCarBuy::DeliverCar(const Owed& owed) {
    SceneObject* target = owed.to.empty() ? nullptr : World::Current().Find(owed.to);
    CarShop* shop = target ? target->GetComponent<CarShop>() : nullptr;
    if (!shop) return false;
    shop->SpawnCar(owed.arg);
    return true;
}

void WndCarBuy::BuyFromButton(const BtnCarShop& button) {
    if (m_isBussy) return;
    for (size_t i = 0; i < m_btnCarShop.size(); ++i)
        if (m_btnCarShop[i].get() == &button && CanShowUpgradeButtons(static_cast<int>(i)))
            return BuyCar(button.m_index, button.m_price);
}

void WndCarBuy::OnClickClose() {
    if (!m_isBussy) Hide();
}

void WndCarBuy::OnClickRewardedSpawnCar() {
    if (!IsFreeCarReady()) return;
    Ref<WndCarBuy> self(this);
    // What the video is watched for, in case the window is gone when it ends: a car of this row from
    // this dealer.
    const CarShop* shop = ActiveShop();
    const std::string to = shop ? shop->Object().Path() : std::string();
    std::vector<int> cars;
    for (const Ref<BtnCarShop>& btn : m_btnCarShop)
        if (btn) cars.push_back(btn->m_index);
    ADs::ShowRewardedVideo([self, to, cars](int) {
        if (WndCarBuy* wnd = self.get()) return wnd->OnFreeCarGranted();
        if (cars.empty()) return;
        const int car =
            cars[static_cast<size_t>(World::Current().Rand().Range(0, static_cast<int>(cars.size())))];
        Ledger& ledger = Ledger::Instance();
        ledger.Settle(ledger.Owe({.kind = kOwedKind, .to = to, .arg = car}));
    });
}

void WndCarBuy::OnFreeCarGranted() {
    Analytics::SendEvent("REWARDED_OK", "placement", kPlacement);
    FunnelAnalytics::SendEvent("video_ads_watch", "ad_type", "rewarded", "placement", kPlacement);
    if (Button* free = m_btnFreeCar.get()) free->SetInteractable(false);
    Stats::Instance().SetTimer(kFreeCarTimer, m_freeCarDelayTime);
    const int first = RandomCar();
    const CarShop* shop = ActiveShop();
    if (first < 0 || !shop) {
        LogError("ui", "{}: no car buttons or no car shop for the free car", Object().Path());
        return;
    }
    // The spin is drawn now and the won car is owed from this moment: a window closed or an app left
    // during the spin still gets its car. Every step is drawn against the first position, so the won car
    // is never the one drawn first.
    std::vector<int> steps;
    for (int step = 0; step < kSpinSteps; ++step) steps.push_back(GetRandomButtonIndex(first));
    const BtnCarShop* prize = m_btnCarShop[static_cast<size_t>(steps.back())].get();
    const int car = prize ? prize->m_index : steps.back();
    m_owedCar = Ledger::Instance().Owe({.kind = kOwedKind, .to = shop->Object().Path(), .arg = car});
    // A window closed while the video played has no spin to show: the car comes at once.
    if (!IsVisible()) {
        if (Ledger::Instance().Settle(m_owedCar)) SoundsMan::Play("spawn_car", 0);
        return;
    }
    StartCoroutine(RandomButton(std::move(steps), m_owedCar));
}

Task WndCarBuy::RandomButton(std::vector<int> steps, uint64_t owedId) {
    m_isBussy = true;
    CheckButtons();
    for (size_t step = 0; step < steps.size(); ++step) {
        ButtonHighlight(steps[step]);
        co_await WaitSeconds{kSpinFirstWait + kSpinWaitStep * static_cast<float>(step)};
    }
    const int won = steps.empty() ? -1 : steps.back();
    for (int blink = 0; blink < kBlinks; ++blink) {
        ButtonHighlightEnable(won, blink % 2 == 0);
        co_await WaitSeconds{kBlinkWait};
    }
    co_await WaitSeconds{kBlinkWait};
    m_isBussy = false;
    // The car shown on the button the spin stopped at; when the app was left meanwhile it came then, and
    // the window only closes.
    if (Ledger::Instance().Settle(owedId))
        AfterBuy();
    else
        Hide();
    co_await NextFrame{};
}

void WndCarBuy::ButtonHighlight(int index) {
    for (const Ref<BtnCarShop>& btn : m_btnCarShop)
        if (btn) btn->EnableHighlight(false);
    ButtonHighlightEnable(index, true);
}

void WndCarBuy::ButtonHighlightEnable(int index, bool enable) {
    if (index < 0 || index >= static_cast<int>(m_btnCarShop.size())) return;
    if (BtnCarShop* btn = m_btnCarShop[static_cast<size_t>(index)].get()) btn->EnableHighlight(enable);
}

int WndCarBuy::GetRandomButtonIndex(int prev) const {
    const int count = static_cast<int>(m_btnCarShop.size());
    if (count < 2) return count - 1;
    int index = prev;
    while (index == prev) index = GetWorld().Rand().Range(0, count);
    return index;
}

int WndCarBuy::RandomCar() const {
    const int count = static_cast<int>(m_btnCarShop.size());
    return count > 0 ? GetWorld().Rand().Range(0, count) : -1;
}

}  // namespace vb

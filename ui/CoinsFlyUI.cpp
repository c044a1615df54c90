#include "ui/CoinsFlyUI.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <numbers>

#include "fx/EffectProc.h"
#include "fx/FxMove.h"
#include "fx/FxScale.h"
#include "game/Bank.h"
#include "game/TimerCall.h"
#include "log/Log.h"
#include "scene/World.h"
#include "scenefile/SceneFile.h"
#include "services/SoundsMan.h"
#include "services/Vibro.h"

namespace vb {
namespace {

// The shares in the air, by the id their timer carries. Class-wide on the running game, so a share is
// paid even when the flight's component is gone by then.
struct OwedPrizes : WorldService {
    struct Share {
        int amount;
        PrizeType type;
    };
    uint64_t nextId = 1;
    std::map<uint64_t, Share> owed;
};

OwedPrizes& Ledger() {
    return World::Current().Service<OwedPrizes>();
}

void PayShare(uint64_t id) {
    World* world = World::CurrentOrNull();
    OwedPrizes* ledger = world ? world->FindService<OwedPrizes>() : nullptr;
    if (!ledger) return;
    auto it = ledger->owed.find(id);
    if (it == ledger->owed.end()) return;  // paid already, when the app went away
    const OwedPrizes::Share share = it->second;
    ledger->owed.erase(it);
    CoinsFlyUI::FlyComplete(share.amount, share.type);
}

}  // namespace

std::vector<int> CoinsFlyUI::Shares(int currentAmount, int prize) {
    // Clamped as the purse's balance allows; the upper end never falls below 0, so a negative prize
    // pays nothing rather than taking from the purse.
    const int64_t hi = std::max<int64_t>(0, int64_t{prize} + currentAmount);
    const int share = prize / kPieces;  // truncated toward zero, like prize * 0.125
    int64_t remaining = prize;
    std::vector<int> shares;
    shares.reserve(kPieces);
    for (int i = 1; i <= kPieces; ++i) {
        const int64_t raw = i < kPieces ? share : remaining;
        const int clamped = static_cast<int>(std::clamp<int64_t>(raw, 0, hi));
        shares.push_back(clamped);
        remaining -= clamped;
    }
    return shares;
}

void CoinsFlyUI::FlyFx(PrizeType prizeType, const Vec3& startPos, int currentAmount, int prize) {
    CleanCoins();
    // A newer flight keeps its full time on screen.
    CancelInvoke("CleanCoins");
    Invoke("CleanCoins", kCleanAfter, [this] { CleanCoins(); });

    const bool diamond = prizeType == PrizeType::diamond;
    SceneObject* piece = diamond ? m_diamondObj.get() : m_coinObj.get();
    SceneObject* target = diamond ? m_diamondTarget.get() : m_coinsTarget.get();
    if (!piece) WarnOnce(diamond ? "m_diamondObj" : "m_coinObj");
    if (!target) WarnOnce(diamond ? "m_diamondTarget" : "m_coinsTarget");
    const bool show = piece && target;
    const Vec3 destination = target ? target->Position() : startPos;
    // Without a TimerCall in the scene a share could never arrive: it is paid at once instead.
    const TimerCall* timers = TimerCall::Instance();
    const bool timed = timers && timers->IsActiveAndEnabled();
    if (!timed) WarnOnce("TimerCall");

    Random& rand = GetWorld().Rand();
    const std::vector<int> shares = Shares(currentAmount, prize);
    for (int i = 1; i <= kPieces; ++i) {
        const float r = rand.Range(kBurstMin, kBurstMax);
        const float a =
            static_cast<float>(i) * std::numbers::pi_v<float> / 4 + rand.Range(-kAngleJitter, kAngleJitter);
        const Vec3 burst = startPos + Vec3(r * std::cos(a), r * std::sin(a), 0);
        const float t1 = rand.Range(kSpringMin, kSpringMax);
        const float t2 = rand.Range(kPauseMin, kPauseMax);
        const float t3 = rand.Range(kFlyMin, kFlyMax);

        float creditAfter = t1 + t3;
        if (show) {
            SceneObject* copy = Instantiate(*piece, &Object());
            if (copy) {
                copy->SetPosition(startPos);
                copy->SetLocalRotation(kQuatIdentity);
                copy->SetLocalScale(Vec3(0));
                copy->SetActive(true);
                m_spawnedObj.emplace_back(copy);
                EffectProc& fx = EffectProc::GetProc(*copy);
                fx.Add<FxMoveTo>(burst, false, t1, true);
                fx.Add<FxScale>(1.0f, 2.0f, t1, false);
                fx.Add<Effect>(t2);
                fx.Add<FxMoveTo>(destination, false, t3, true);
                fx.Add<FxScale>(2.0f, 2.0f, t3 - kShrink, false);
                fx.Add<FxScale>(2.0f, 0.0f, kShrink, false);
                // Shortly before the piece lands: the spring out and the flight in.
                creditAfter = fx.TotalTimeToEnd() - t1 - t2 - t3;
            }
        }

        const int share = shares[static_cast<size_t>(i - 1)];
        if (!timed) {
            FlyComplete(share, prizeType);
            continue;
        }
        OwedPrizes& ledger = Ledger();
        const uint64_t id = ledger.nextId++;
        ledger.owed[id] = {share, prizeType};
        TimerCall::RunLater([id] { PayShare(id); }, creditAfter);
    }
}

void CoinsFlyUI::CleanCoins() {
    for (const Ref<SceneObject>& piece : m_spawnedObj)
        if (SceneObject* o = piece.get()) GetWorld().Destroy(o);
    m_spawnedObj.clear();
}

void CoinsFlyUI::FlyComplete(int addPrize, PrizeType prizeType) {
    if (prizeType == PrizeType::diamond) {
        Bank::AddDiamonds(addPrize);
        SoundsMan::Play("spawn_diamond", 0);
    } else {
        Bank::AddCoin(addPrize);
        SoundsMan::Play("spawn_coin", 0);
    }
    Vibro::Light();
}

int CoinsFlyUI::Owed(PrizeType prizeType) {
    int sum = 0;
    for (const auto& [id, share] : Ledger().owed)
        if (share.type == prizeType) sum += share.amount;
    return sum;
}

void CoinsFlyUI::PayOwed() {
    World* world = World::CurrentOrNull();
    OwedPrizes* ledger = world ? world->FindService<OwedPrizes>() : nullptr;
    if (!ledger) return;
    // Taken out first: a payment's listeners may start another flight.
    std::map<uint64_t, OwedPrizes::Share> owed;
    owed.swap(ledger->owed);
    for (const auto& [id, share] : owed) FlyComplete(share.amount, share.type);
}

void CoinsFlyUI::OnCreated() {
    // Listens while it exists, also when its object is switched off: the shares belong to the game.
    GetWorld().Service<AppLifecycleHub>().Add(this);
}

void CoinsFlyUI::OnDestroyed() {
    GetWorld().Service<AppLifecycleHub>().Remove(this);
}

void CoinsFlyUI::OnFocus(bool focused) {
    // A phone may end an app in the background without a word: pay now what would land in a moment.
    if (!focused) PayOwed();
}

void CoinsFlyUI::WarnOnce(const char* what) {
    if (m_warned) return;
    m_warned = true;
    LogWarning("ui", "{}: no {} in the scene; the reward is paid without its flight", Object().Path(), what);
}

}  // namespace vb

#include "ui/CoinsFlyUI.h"

#include <algorithm>
#include <cstdint>
#include <numbers>

#include "fx/EffectProc.h"
#include "fx/FxMove.h"
#include "fx/FxScale.h"
#include "game/Bank.h"
#include "game/Ledger.h"
#include "game/TimerCall.h"
#include "log/Log.h"
#include "scene/World.h"
#include "scenefile/SceneFile.h"
#include "services/SoundsMan.h"
#include "services/Vibro.h"

namespace vb {
namespace {

Currency CurrencyOf(PrizeType type) {
    return type == PrizeType::diamond ? Currency::diamonds : Currency::coins;
}

// One piece lands: its share of the credit, with the sound and the vibration; nothing when the credit
// was paid already (the app went away meanwhile). The shares add up to the credit, which closes with the
// last of them to land.
void Land(uint64_t id, int share, PrizeType type) {
    World* world = World::CurrentOrNull();
    Ledger* ledger = world ? world->FindService<Ledger>() : nullptr;
    if (!ledger || !ledger->IsOpen(id)) return;
    ledger->PayPart(id, share);
    CoinsFlyUI::FlyComplete(type);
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

void CoinsFlyUI::FlyFx(PrizeType prizeType, const Vec3& startPos, int currentAmount, int prize,
                       uint64_t owedId) {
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
    Ledger& ledger = Ledger::Instance();
    int total = 0;
    for (int share : shares) total += share;
    if (ledger.IsOpen(owedId))
        ledger.SetDue(owedId, total);
    else
        owedId = ledger.Owe({.dueIn = CurrencyOf(prizeType), .due = total});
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
            Land(owedId, share, prizeType);
            continue;
        }
        TimerCall::RunLater([owedId, share, prizeType] { Land(owedId, share, prizeType); }, creditAfter);
    }
}

void CoinsFlyUI::CleanCoins() {
    for (const Ref<SceneObject>& piece : m_spawnedObj)
        if (SceneObject* o = piece.get()) GetWorld().Destroy(o);
    m_spawnedObj.clear();
}

void CoinsFlyUI::FlyComplete(PrizeType prizeType) {
    SoundsMan::Play(prizeType == PrizeType::diamond ? "spawn_diamond" : "spawn_coin", 0);
    Vibro::Light();
}

int CoinsFlyUI::Owed(PrizeType prizeType) {
    return Ledger::Instance().OwedIn(CurrencyOf(prizeType));
}

void CoinsFlyUI::WarnOnce(const char* what) {
    if (m_warned) return;
    m_warned = true;
    LogWarning("ui", "{}: no {} in the scene; the reward is paid without its flight", Object().Path(), what);
}

}  // namespace vb

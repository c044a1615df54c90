#include "ui/CoinSpawner.h"

#include <algorithm>

#include "fx/EffectProc.h"
#include "fx/FxMoveToTransformUI.h"
#include "fx/FxPlaySound.h"
#include "fx/FxScale.h"
#include "game/Ledger.h"
#include "game/TimerCall.h"
#include "log/Log.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"
#include "render/Camera.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "scenefile/SceneFile.h"
#include "ui/CoinsFlyUI.h"
#include "ui/UIProc.h"

namespace vb {
namespace {

// The HUD counter icon the pieces of `currency` fly to, owned by the coin-flight component on the window
// manager's object; without it the pieces shrink where they stand.
SceneObject* FlightTarget(Currency currency) {
    UIProc* ui = UIProc::Instance();
    const CoinsFlyUI* fly = ui ? ui->Object().GetComponent<CoinsFlyUI>() : nullptr;
    if (!fly) return nullptr;
    return currency == Currency::diamonds ? fly->GetDiamondObj() : fly->GetCoinsObj();
}

// The root scale a template gives its copies; 1 when the template does not set one.
Vec3 TemplateScale(const TemplateRef& ref) {
    if (!ref.tpl) return Vec3(1);
    const auto it = ref.tpl->json.find("scale");
    if (it == ref.tpl->json.end() || !it->is_array() || it->size() != 3) return Vec3(1);
    Vec3 s(1);
    for (int i = 0; i < 3; ++i)
        if ((*it)[i].is_number()) s[i] = (*it)[i].get<float>();
    return s;
}

}  // namespace

void CoinSpawner::Spawn(int coins, int money, Currency currency) {
    m_spawned.clear();
    auto burst = std::make_shared<std::vector<Ref<SceneObject>>>();
    StartCoroutine(CoinsShot(currency, kShotTime, coins, kShotDelay, burst));
    Ref<CoinSpawner> self(this);
    Ref<SceneObject> target(FlightTarget(currency));
    auto fly = [self, burst, target] {
        if (CoinSpawner* spawner = self.get()) spawner->StartFlight(burst, target.get());
    };
    // Owed from now on: a quit before the credit lands, or a building switched off mid-shower, still pays.
    const uint64_t owed = money > 0 ? Ledger::Instance().Owe({.dueIn = currency, .due = money}) : 0;
    auto credit = [owed] {
        if (Ledger* ledger = World::Current().FindService<Ledger>()) ledger->Settle(owed);
    };
    const TimerCall* timers = TimerCall::Instance();
    if (timers && timers->IsActiveAndEnabled()) {
        TimerCall::RunLater(fly, kFlyAfter);
        TimerCall::RunLater(credit, kCreditAfter);
        return;
    }
    // A scene without its deferred-call object must not swallow the payment: the spawner waits itself.
    LogWarning("ui", "CoinSpawner '{}': no TimerCall in the scene, the shower waits on the spawner",
               Object().Path());
    Invoke("CoinsFly", kFlyAfter, fly);
    Invoke("CoinsCredit", kCreditAfter, credit);
}

Task CoinSpawner::CoinsShot(Currency currency, float time, int amount, float delay, Burst burst) {
    co_await WaitSeconds{delay};
    EffectProc::GetProc(Object());
    const TemplateRef& tpl = currency == Currency::diamonds ? m_diamondTemplate : m_coinsTemplate;
    if (!tpl) {
        LogWarning("ui", "CoinSpawner '{}' has no {} template", Object().Path(),
                   currency == Currency::diamonds ? "diamond" : "coin");
        co_return;
    }
    const float interval = amount > 0 ? time / static_cast<float>(amount) : 0.0f;
    for (int i = 0; i < amount; ++i) {
        SceneObject* piece = Instantiate(tpl, &Object());
        if (piece) {
            Launch(*piece);
            m_spawned.emplace_back(piece);
            burst->emplace_back(piece);
        }
        co_await WaitSeconds{interval};
    }
}

void CoinSpawner::Launch(SceneObject& piece) {
    Random& rand = GetWorld().Rand();
    const Vec3 from = Object().Position();
    piece.SetPosition(from);
    if (Rigidbody* body = piece.GetComponent<Rigidbody>()) {
        Vec3 towardsCamera(0);
        if (const Camera* camera = Camera::Main()) {
            const Vec3 d = camera->Object().Position() - from;
            if (glm::dot(d, d) > 0) towardsCamera = glm::normalize(d);
        }
        body->m_velocity =
            towardsCamera * kTowardsCamera + Vec3(rand.Range(-2.0f, 2.0f), kUpwards, rand.Range(-4.0f, 4.0f));
        body->m_angularVelocity = {rand.Range(-10.0f, 10.0f), rand.Range(-15.0f, 15.0f),
                                   rand.Range(-20.0f, 20.0f)};
    }
    const Quat q(rand.Value(), rand.Value(), rand.Value(), rand.Value());
    piece.SetRotation(glm::dot(q, q) > 0 ? glm::normalize(q) : kQuatIdentity);
}

void CoinSpawner::StartFlight(const Burst& burst, SceneObject* target) {
    m_toFly = *burst;
    std::erase_if(m_spawned, [&](const Ref<SceneObject>& p) {
        return !p || std::find(burst->begin(), burst->end(), p) != burst->end();
    });
    burst->clear();
    DiamondsFly(target);
}

void CoinSpawner::DiamondsFly(SceneObject* target) {
    World& world = GetWorld();
    // The shrink starts from the coin template's size, for diamonds too.
    const Vec3 fromScale = TemplateScale(m_coinsTemplate);
    int i = 0;
    for (const Ref<SceneObject>& ref : m_toFly) {
        SceneObject* piece = ref.get();
        if (!piece || piece->IsDestroyed()) continue;
        // Off physics at once, so the flight alone moves the piece from now on.
        if (Rigidbody* body = piece->GetComponent<Rigidbody>()) {
            body->m_constantForce = Vec3(0);
            body->SetEnabled(false);
            world.Destroy(body);
        }
        std::vector<Collider*> colliders;
        piece->GetComponents(colliders);
        for (Collider* c : colliders) {
            c->SetEnabled(false);
            world.Destroy(c);
        }
        EffectProc& fx = EffectProc::GetProc(*piece);
        fx.Add<Effect>(static_cast<float>(i) * kFlightStagger, false);
        fx.Add<FxMoveToTransformUI>(target, kFlightTime, true);
        fx.Add<FxPlaySound>("spawn_coin", 0.02f, true);
        fx.Add<FxScale>(fromScale, Vec3(kFlightEndScale), kFlightTime, false);
        fx.Add<FxScaleTo>(Vec3(0), 0.01f);
        // The call lives on the piece's own runner, so it goes with the piece if the building goes first.
        Ref<SceneObject> doomed(piece);
        fx.Invoke("DestroyPiece", fx.TotalTimeToEnd(), [&world, doomed] {
            if (SceneObject* p = doomed.get()) world.Destroy(p);
        });
        ++i;
    }
    m_toFly.clear();
}

}  // namespace vb

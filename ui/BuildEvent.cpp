/*
 * Runs a timed event as a started flag paired with a stored timer. ActivateBuildEvent sets both,
 * and the repeating InvokeUpdate compares them: a set flag without a running timer means the event
 * is over and leads to EndOfBuildEvent. After a restart only the timer is left, so the first check
 * rebuilds the flag from it. ShowEventLook swaps the two sets of objects at either end.
 */
#include "ui/BuildEvent.h"

#include "crew/WalkersHeap.h"
#include "game/Game.h"
#include "game/Stats.h"
#include "log/Log.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "scenefile/SceneFile.h"
#include "services/Analytics.h"
#include "services/SoundsMan.h"
#include "ui/BuildClick.h"
#include "ui/CoinSpawner.h"

namespace vb {

void BuildEvent::GetPriceEventParam(Currency& priceCurrency, int& price, Currency& profitCurrency,
                                    int& profit) const {
    priceCurrency = m_priceCurrency;
    price = m_price;
    profitCurrency = m_profitCurrency;
    profit = m_profit;
}

std::string BuildEvent::TimerKey() const {
    return std::string(Stats::kTimerPrefix) + m_eventID;
}

void BuildEvent::MakeEventId() {
    // The scene path names the event the same way in every run, so its stored timer is found again.
    if (m_eventID.empty()) m_eventID = Object().Path() + kIdSuffix;
}

void BuildEvent::Start() {
    MakeEventId();
    if (!m_coinSpawner) m_coinSpawner = FindCoinSpawner();
    InvokeRepeating(kCheckCall, kFirstCheck, kCheckRate, [this] { InvokeUpdate(); });
}

void BuildEvent::InvokeUpdate() {
    Stats& stats = Stats::Instance();
    // Done once, at the first check. An event started before that already has its flag and timer,
    // so it is not resumed on top.
    if (!m_resumeChecked) {
        m_resumeChecked = true;
        if (!m_isEventStarted && stats.HasTimerExist(m_eventID)) ResumeStoredEvent();
    }
    // A resumed event whose time ran out meanwhile reaches this test in the same call, so it ends
    // at once.
    if (m_isEventStarted && !stats.HasTimer(m_eventID)) {
        m_isEventStarted = false;
        // An ended event leaves no timer behind, or the next start would take it up again.
        stats.KillParam(TimerKey());
        EndOfBuildEvent();
    }
}

// SpawnCoins(true) is left out on purpose of the resume path: an event that pays at its start was
// paid when it was activated.
void BuildEvent::ResumeStoredEvent() {
    LogInfo("ui", "build event '{}' resumes, {:.0f} s left", m_nameEvent,
            std::max(0.0f, Stats::Instance().GetTimer(m_eventID)));
    ShowEventLook(true);
    m_isEventStarted = true;
    // Must follow ShowEventLook, which starts the walkers only while this flag is still false.
    m_isWorkersInit = true;
}

void BuildEvent::ShowEventLook(bool eventLook) {
    for (const Ref<SceneObject>& o : m_notActiveEventObj)
        if (o) o->SetActive(!eventLook);
    for (const Ref<SceneObject>& o : m_activeEventObj) {
        if (!o) continue;
        o->SetActive(eventLook);
        if (eventLook && !m_isWorkersInit) EnableWalkers(o.get());
    }
}

void BuildEvent::ActivateBuildEvent() {
    MakeEventId();  // an event started in its first frame, before its object started
    ShowEventLook(true);
    SpawnCoins(true);
    SoundsMan::Play("build_event_start", 0);
    m_isEventStarted = true;
    m_isWorkersInit = true;
    Stats& stats = Stats::Instance();
    stats.SetTimer(m_eventID, m_eventTime);
    // The camera would otherwise glide back to the building site on its own while the event plays.
    if (Game* game = Game::Instance()) game->FreezeCam(static_cast<float>(m_eventTime) + kCamFreezeExtra);
    Analytics::SendEvent("BUILD_EVENT", "name", m_nameEvent, "level", stats.level() + 1);
}

void BuildEvent::EndOfBuildEvent() {
    SoundsMan::Play("build_event_finish", 0);
    SpawnCoins(false);
    ShowEventLook(false);
    // Confetti is optional; the sound, the profit and the return to the normal look are done by
    // now.
    if (!m_confettiTemplate) return;
    World& world = GetWorld();
    for (const Ref<SceneObject>& point : m_confettiPoints) {
        if (!point) continue;
        SceneObject* confetti = Instantiate(m_confettiTemplate, &Object());
        if (!confetti) continue;
        confetti->SetPosition(point->Position());
        confetti->SetRotation(kQuatIdentity);
        // The delayed call holds a reference, not a raw pointer, so a burst that is gone by then
        // is skipped.
        Ref<SceneObject> burst(confetti);
        Invoke("DestroyConfetti", kConfettiLife, [&world, burst] {
            if (SceneObject* c = burst.get()) world.Destroy(c);
        });
    }
}

void BuildEvent::SpawnCoins(bool isStart) {
    // ActivateBuildEvent passes true and EndOfBuildEvent false, so exactly one of the two matches
    // m_spawnOnStart and an event pays once.
    if (CoinSpawner* spawner = m_coinSpawner.get(); spawner && isStart == m_spawnOnStart)
        spawner->Spawn(kCoinPieces, m_profit, m_profitCurrency);
}

void BuildEvent::EnableWalkers(SceneObject* obj) {
    if (!obj) return;
    std::vector<WalkersHeap*> heaps;
    obj->GetComponentsInChildren(heaps);
    for (WalkersHeap* heap : heaps) heap->Execute();
}

CoinSpawner* BuildEvent::FindCoinSpawner() const {
    const SceneObject* o = &Object();
    // Levels 0 to 4 look at five objects at most. The search stops at the first BuildClick, even
    // if no spawner lies under it.
    for (int level = 0; o && level <= kSpawnerSearchLevels; ++level, o = o->Parent())
        if (o->GetComponent<BuildClick>()) return o->GetComponentInChildren<CoinSpawner>();
    return nullptr;
}

}  // namespace vb

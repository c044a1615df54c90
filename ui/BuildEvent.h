#pragma once
// A timed event on a finished building: bought in the event window, it switches the building to its event
// look for `m_eventTime` seconds, starts the pedestrians of the event objects (once per run), and pays its
// profit through the building's coin spawner, at the start or at the end. A check once a second notices
// the end.
//
// The running event's countdown is a stored timer named after the event's place in the scene, so an
// event that was running when the app closed carries on after the next start (and ends, paying its
// profit, at the first check when its time ran out meanwhile).
#include <string>
#include <vector>

#include "game/Bank.h"
#include "scene/Component.h"
#include "scene/Ref.h"
#include "scenefile/Fields.h"
#include "ui/CoinSpawner.h"

namespace vb {

class SceneObject;

class BuildEvent : public Component {
public:
    static constexpr const char* kTypeName = "BuildEvent";
    static constexpr const char* kIdSuffix = "_EVNT";
    static constexpr const char* kCheckCall = "InvokeUpdate";
    static constexpr float kFirstCheck = 0.5f;      // s after the object starts
    static constexpr float kCheckRate = 1.0f;       // s
    static constexpr int kCoinPieces = 8;           // pieces of the profit's shower
    static constexpr float kCamFreezeExtra = 3.0f;  // s the camera stays put after the event's time
    static constexpr float kConfettiLife = 10.0f;   // s
    // How far up from the event the click target (and under it the coin spawner) is looked for.
    static constexpr int kSpawnerSearchLevels = 4;

    std::string m_nameEvent;  // for analytics
    Currency m_priceCurrency = Currency::coins;
    int m_price = 100;
    Currency m_profitCurrency = Currency::coins;
    int m_profit = 100;
    int m_eventTime = 60;  // s
    TemplateRef m_confettiTemplate;
    bool m_spawnOnStart = false;     // the profit is paid at the start (true) or at the end (false)
    Ref<CoinSpawner> m_coinSpawner;  // when the scene leaves it empty, the one under the click target
    std::vector<Ref<SceneObject>> m_notActiveEventObj;  // the normal look
    std::vector<Ref<SceneObject>> m_activeEventObj;     // the event look
    std::vector<Ref<SceneObject>> m_confettiPoints;     // where confetti bursts at the end

    bool m_isEventStarted = false;
    bool m_isWorkersInit = false;  // the event objects' pedestrians were started (once per run)
    std::string m_eventID;         // the name of the event's timer

    template <typename V>
    void Visit(V& v) {
        v.Field("m_nameEvent", m_nameEvent);
        v.Field("m_priceCurrency", m_priceCurrency);
        v.Field("m_price", m_price);
        v.Field("m_profitCurrency", m_profitCurrency);
        v.Field("m_profit", m_profit);
        v.Field("m_eventTime", m_eventTime);
        v.Field("m_confettiTemplate", m_confettiTemplate);
        v.Field("m_spawnOnStart", m_spawnOnStart);
        v.Field("m_coinSpawner", m_coinSpawner);
        v.Field("m_notActiveEventObj", m_notActiveEventObj);
        v.Field("m_activeEventObj", m_activeEventObj);
        v.Field("m_confettiPoints", m_confettiPoints);
    }

    const std::string& EventName() const { return m_nameEvent; }
    bool IsEventStarded() const { return m_isEventStarted; }
    void GetPriceEventParam(Currency& priceCurrency, int& price, Currency& profitCurrency, int& profit) const;

    // Starts the event (the caller has paid); also the by-name message "ActivateBuildEvent".
    void ActivateBuildEvent();
    void EndOfBuildEvent();
    // Pays the profit when `isStart` is the moment the event pays at.
    void SpawnCoins(bool isStart);
    // Starts the pedestrians of every walker group in `obj` or below it.
    void EnableWalkers(SceneObject* obj);
    // The once-a-second check.
    void InvokeUpdate();
    // The first coin spawner under the nearest click target among this object and four ancestors; null
    // when there is none.
    CoinSpawner* FindCoinSpawner() const;
    // The stored key of the event's timer.
    std::string TimerKey() const;

    void Start() override;

private:
    void MakeEventId();
    void ShowEventLook(bool eventLook);
    // At the first check: takes up an event that was running when the app closed.
    void ResumeStoredEvent();

    bool m_resumeChecked = false;
};

}  // namespace vb

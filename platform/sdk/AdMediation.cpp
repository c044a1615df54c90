/*
 * Simulates an ad network on a timer queue. Schedule puts a task with a due time in the queue,
 * OnUpdate runs the due ones, and the tasks change state and tell the listeners through Notify. An
 * interstitial or rewarded unit goes through Load and then Show, which uses up its ready slot and
 * puts one advert on screen until FinishShow; a banner keeps itself going by scheduling its next
 * load. Loads succeed and banners are accepted only once the task set up by Initialize has run.
 */
#include "sdk/AdMediation.h"

#include <algorithm>

#include "log/Log.h"

namespace vb {

AdMediation& AdMediation::Instance() {
    return World::Current().Service<AdMediation>();
}

AdMediation::AdMediation() : m_world(World::Current()) {
    m_world.AddSystem(this);
}

AdMediation::~AdMediation() {
    m_world.RemoveSystem(this);
}

void AdMediation::SetSdkKey(std::string key) {
    m_key = std::move(key);
}

void AdMediation::Initialize() {
    // A call during or after initialisation does nothing. An empty key leaves both flags unset, so
    // a later call with a key still works.
    if (m_initializing || m_initialized) return;
    if (m_key.empty()) {
        LogError("ads", "ad network: initialised without an SDK key; it stays off");
        return;
    }
    m_initializing = true;
    Schedule(m_settings.initSeconds, [this] {
        // The flags change before the notice, so a listener can start loading from inside it.
        m_initializing = false;
        m_initialized = true;
        const std::string configuration =
            fmt::format("desktop network, adverts load in {:g} s, videos play {:g} s", m_settings.loadSeconds,
                        m_settings.rewardedSeconds);
        Notify([&](AdListener& l) { l.OnSdkInitialized(configuration); });
    });
}

void AdMediation::AddListener(AdListener* listener) {
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void AdMediation::RemoveListener(AdListener* listener) {
    // While a notice is being told the entry is only blanked, because erasing it would shift the
    // entries Notify is stepping through by index. The outermost Notify drops the blanks.
    std::replace(m_listeners.begin(), m_listeners.end(), listener, static_cast<AdListener*>(nullptr));
    if (m_notifyDepth == 0) std::erase(m_listeners, nullptr);
}

template <typename F>
void AdMediation::Notify(F&& tell) {
    ++m_notifyDepth;
    // A listener added while this notice is raised first hears the next one.
    const size_t count = m_listeners.size();
    for (size_t i = 0; i < count; ++i)
        if (AdListener* l = m_listeners[i]) tell(*l);
    if (--m_notifyDepth == 0) std::erase(m_listeners, nullptr);
}

double AdMediation::Now() const {
    return m_world.Time().realtimeSinceStartup();
}

uint64_t AdMediation::Schedule(double delay, std::function<void()> fn) {
    const uint64_t id = m_nextId++;
    // Negative delays count as 0. Ids rise with each call, which lets OnUpdate break ties in the
    // order of scheduling.
    m_pending.push_back({id, Now() + std::max(delay, 0.0), std::move(fn)});
    return id;
}

void AdMediation::Cancel(uint64_t id) {
    std::erase_if(m_pending, [id](const Pending& p) { return p.id == id; });
}

void AdMediation::OnUpdate() {
    const double now = Now();
    // What a notice schedules waits for the next frame, so nothing is told inside the call that caused it.
    const uint64_t limit = m_nextId;
    // Picks the earliest task anew each round, as the one just run may have added or cancelled
    // others. With tasks 4 and 7 due at 3 s and task 9 at 2 s, the order is 9, 4, 7.
    for (;;) {
        auto due = m_pending.end();
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
            if (it->id >= limit || it->at > now) continue;
            if (due == m_pending.end() || it->at < due->at || (it->at == due->at && it->id < due->id))
                due = it;
        }
        if (due == m_pending.end()) return;
        // Taken out of the queue before it runs: the task may schedule more and so move the
        // queue's storage.
        std::function<void()> fn = std::move(due->fn);
        m_pending.erase(due);
        fn();
    }
}

void AdMediation::FailNextLoads(AdFormat format, int count, int errorCode) {
    // Replaces what was left of an earlier script; a count of 0 or less clears it.
    m_failLoads[Index(format)] = {std::max(count, 0), errorCode};
}

void AdMediation::FailNextDisplay(AdFormat format, int errorCode) {
    m_failDisplay[Index(format)] = errorCode;
}

std::optional<int> AdMediation::NextLoadFailure(AdFormat format) {
    ScriptedFailure& scripted = m_failLoads[Index(format)];
    // Scripted failures come before chance and are used up one per load.
    if (scripted.count > 0) {
        --scripted.count;
        return scripted.errorCode;
    }
    if (m_settings.loadFailChance > 0 &&
        std::uniform_real_distribution<double>(0, 1)(m_rng) < m_settings.loadFailChance)
        return kErrorNoFill;
    return std::nullopt;
}

void AdMediation::Load(AdFormat format, const std::string& adUnitId) {
    SlotState& state = m_slots[Index(format)][adUnitId];
    // A slot that is loading or ready ignores the call, and no notice follows.
    if (state != SlotState::Empty) return;
    state = SlotState::Loading;
    ++m_loadsStarted[Index(format)];
    // The outcome is fixed when the load starts, so a failure scripted later hits a later load.
    // Before initialisation the load fails without delay and uses up no scripted failure.
    const std::optional<int> failure = m_initialized ? NextLoadFailure(format) : kErrorNotInitialized;
    Schedule(m_initialized ? m_settings.loadSeconds : 0, [this, format, adUnitId, failure] {
        // The slot is updated before the notice, so a listener may show or reload the unit at
        // once.
        m_slots[Index(format)][adUnitId] = failure ? SlotState::Empty : SlotState::Ready;
        const bool interstitial = format == AdFormat::Interstitial;
        Notify([&](AdListener& l) {
            if (failure && interstitial) l.OnInterstitialLoadFailed(adUnitId, *failure);
            if (failure && !interstitial) l.OnRewardedLoadFailed(adUnitId, *failure);
            if (!failure && interstitial) l.OnInterstitialLoaded(adUnitId);
            if (!failure && !interstitial) l.OnRewardedLoaded(adUnitId);
        });
    });
}

bool AdMediation::IsReady(AdFormat format, const std::string& adUnitId) const {
    const auto& slots = m_slots[Index(format)];
    const auto it = slots.find(adUnitId);
    // No advert starts while another covers the screen.
    return m_initialized && !m_onScreen && it != slots.end() && it->second == SlotState::Ready;
}

std::optional<AdFormat> AdMediation::ShowingFormat() const {
    if (!m_onScreen) return std::nullopt;
    return m_onScreen->format;
}

void AdMediation::Show(AdFormat format, const std::string& adUnitId) {
    const bool interstitial = format == AdFormat::Interstitial;
    const auto failToDisplay = [&](int code) {
        Schedule(0, [this, interstitial, adUnitId, code] {
            Notify([&](AdListener& l) {
                if (interstitial)
                    l.OnInterstitialDisplayFailed(adUnitId, code);
                else
                    l.OnRewardedDisplayFailed(adUnitId, code);
            });
        });
    };
    // IsReady is also false while an advert is up, so this test comes first to give the more exact
    // code. The unit's slot is left as it was.
    if (m_onScreen) return failToDisplay(kErrorAdOnScreen);
    if (!IsReady(format, adUnitId)) return failToDisplay(kErrorNotReady);
    m_slots[Index(format)][adUnitId] = SlotState::Empty;  // an advert plays once, or not at all
    if (std::optional<int>& scripted = m_failDisplay[Index(format)]) {
        const int code = *scripted;
        scripted.reset();
        return failToDisplay(code);
    }

    // Set at once, ahead of the displayed notice, so a second Show in the same frame is refused.
    m_onScreen = OnScreen{format, adUnitId, {}};
    Schedule(0, [this, interstitial, adUnitId] {
        Notify([&](AdListener& l) {
            if (interstitial)
                l.OnInterstitialDisplayed(adUnitId);
            else
                l.OnRewardedDisplayed(adUnitId);
        });
    });
    if (interstitial) {
        m_onScreen->pending.push_back(Schedule(m_settings.interstitialSeconds, [this] { FinishShow(); }));
        return;
    }
    // For example, with a 5 s video and a 1 s close, a show started at 10 s has its reward due at
    // 15 s and its hidden notice at 16 s. CloseEarly before the reward cancels this task, and the
    // reward with it.
    m_onScreen->pending.push_back(Schedule(m_settings.rewardedSeconds, [this, adUnitId] {
        // The close is due before the reward is told, so a listener that closes the video replaces it.
        m_onScreen->pending = {Schedule(m_settings.closeSeconds, [this] { FinishShow(); })};
        const AdReward reward = m_settings.reward;
        Notify([&](AdListener& l) { l.OnRewardedReceivedReward(adUnitId, reward); });
    }));
}

void AdMediation::FinishShow() {
    if (!m_onScreen) return;
    // Moved out and cleared before the notice, so that a listener told of the close can show the
    // next advert straight away.
    const OnScreen shown = std::move(*m_onScreen);
    m_onScreen.reset();
    Notify([&](AdListener& l) {
        if (shown.format == AdFormat::Interstitial)
            l.OnInterstitialHidden(shown.adUnitId);
        else
            l.OnRewardedHidden(shown.adUnitId);
    });
}

// Time until the advert's next step: for a rewarded video first the reward, then the close. In the
// example in Show it gives 3 s at time 12.
std::optional<double> AdMediation::SecondsToPlay() const {
    if (!m_onScreen) return std::nullopt;
    double next = 0;
    bool found = false;
    for (const Pending& p : m_pending)
        if (std::find(m_onScreen->pending.begin(), m_onScreen->pending.end(), p.id) !=
            m_onScreen->pending.end()) {
            next = found ? std::min(next, p.at) : p.at;
            found = true;
        }
    return found ? std::max(0.0, next - Now()) : 0.0;
}

void AdMediation::CloseEarly() {
    if (!m_onScreen) return;
    // Drops the advert's own tasks but not the displayed notice, which was scheduled earlier and
    // so is still told before the hidden one.
    for (uint64_t id : m_onScreen->pending) Cancel(id);
    m_onScreen->pending = {Schedule(0, [this] { FinishShow(); })};
}

void AdMediation::CreateBanner(const std::string& adUnitId, BannerPosition position) {
    if (!m_initialized) {
        LogWarning("ads", "ad network: a banner was created before the network was initialised; ignored");
        return;
    }
    auto [it, created] = m_banners.try_emplace(adUnitId);
    it->second.position = position;
    // For a unit that already has a banner the call only changes the position; it starts no second
    // load.
    if (created) LoadBanner(adUnitId, m_settings.loadSeconds);
}

void AdMediation::LoadBanner(const std::string& adUnitId, double delay) {
    const auto it = m_banners.find(adUnitId);
    if (it == m_banners.end()) return;
    ++m_loadsStarted[Index(AdFormat::Banner)];
    const std::optional<int> failure = NextLoadFailure(AdFormat::Banner);
    it->second.pending = Schedule(delay, [this, adUnitId, failure] {
        // Scheduled ahead of the notice, so a listener that destroys the banner there cancels the
        // refresh as well. A failed load is followed by a refresh too; with a period of 0 or less
        // the banner loads once.
        if (m_settings.bannerRefreshSeconds > 0) ScheduleRefresh(adUnitId);
        Notify([&](AdListener& l) {
            if (failure)
                l.OnBannerLoadFailed(adUnitId, *failure);
            else
                l.OnBannerLoaded(adUnitId);
        });
    });
}

void AdMediation::ScheduleRefresh(const std::string& adUnitId) {
    const auto it = m_banners.find(adUnitId);
    if (it == m_banners.end()) return;
    // A hidden banner does not refresh: it waits another round.
    it->second.pending = Schedule(m_settings.bannerRefreshSeconds, [this, adUnitId] {
        const auto banner = m_banners.find(adUnitId);
        if (banner == m_banners.end()) return;
        if (banner->second.visible)
            LoadBanner(adUnitId, m_settings.loadSeconds);
        else
            ScheduleRefresh(adUnitId);
    });
}

void AdMediation::ShowBanner(const std::string& adUnitId) {
    const auto it = m_banners.find(adUnitId);
    if (it != m_banners.end()) it->second.visible = true;
}

void AdMediation::HideBanner(const std::string& adUnitId) {
    const auto it = m_banners.find(adUnitId);
    if (it != m_banners.end()) it->second.visible = false;
}

void AdMediation::DestroyBanner(const std::string& adUnitId) {
    const auto it = m_banners.find(adUnitId);
    if (it == m_banners.end()) return;
    // A banner has one task waiting at a time, a load or a refresh, so cancelling it ends the
    // cycle.
    Cancel(it->second.pending);
    m_banners.erase(it);
}

bool AdMediation::IsBannerVisible(const std::string& adUnitId) const {
    const auto it = m_banners.find(adUnitId);
    return it != m_banners.end() && it->second.visible;
}

std::optional<BannerPosition> AdMediation::BannerPositionOf(const std::string& adUnitId) const {
    const auto it = m_banners.find(adUnitId);
    if (it == m_banners.end()) return std::nullopt;
    return it->second.position;
}

}  // namespace vb

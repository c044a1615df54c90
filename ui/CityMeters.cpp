/*
 * Refreshes two HUD labels on repeating timers rather than every frame. CityProgress recounts the
 * flow controller's list each time, while EventCountdown collects the events once at its start and
 * then reads their stored timers.
 */
#include "ui/CityMeters.h"

#include <fmt/format.h>

#include <cmath>
#include <optional>

#include "game/GameProc.h"
#include "game/Stats.h"
#include "scene/World.h"
#include "ui/BuildEvent.h"
#include "voxel/IVoxObject.h"

namespace vb {

void CityProgress::Start() {
    InvokeRepeating("Refresh", 0, kCheckInterval, [this] { Refresh(); });
}

void CityProgress::Refresh() {
    const GameProc* game = GameProc::Instance();
    Text* label = Object().GetComponent<Text>();
    if (!game || !label) return;
    int finished = 0, total = 0;
    // Empty entries count neither as finished nor in the total.
    for (const Ref<IVoxObject>& b : game->m_listObjs)
        if (const IVoxObject* vox = b.get()) {
            ++total;
            if (vox->IsCompleted()) ++finished;
        }
    std::string text = fmt::format("{} / {}", finished, total);
    if (label->GetText() != text) label->SetText(std::move(text));
}

void EventCountdown::Start() {
    if (SceneObject* plate = m_plate.get()) plate->SetActive(false);
    for (BuildEvent* event : GetWorld().FindObjectsOfType<BuildEvent>(/*includeInactive=*/true))
        m_events.emplace_back(event);
    InvokeRepeating("Refresh", 0, kCheckInterval, [this] { Refresh(); });
}

void EventCountdown::Refresh() {
    const Stats& stats = Stats::Instance();
    std::optional<float> left;
    for (const Ref<BuildEvent>& ref : m_events) {
        const BuildEvent* event = ref.get();
        if (!event || !event->IsEventStarded()) continue;
        // GetTimer takes the name without the prefix that TimerKey puts in front, so it is cut off
        // again.
        const std::string name = event->TimerKey().substr(std::string_view(Stats::kTimerPrefix).size());
        // A timer can run out before the event's own check clears its flag; the clamp then shows
        // 0:00, not a negative time.
        const float t = std::max(0.0f, stats.GetTimer(name));
        if (!left || t < *left) left = t;
    }
    if (SceneObject* plate = m_plate.get()) plate->SetActive(left.has_value());
    if (!left) return;
    // Rounded up, so 61.2 s left becomes 62 and reads 1:02, and 0:00 appears only once the time is
    // up.
    const int seconds = static_cast<int>(std::ceil(*left));
    if (Text* text = m_text.get()) text->SetText(fmt::format("Event: {}:{:02}", seconds / 60, seconds % 60));
}

}  // namespace vb

#pragma once
// Two small HUD readouts. `CityProgress` on a label shows how much of the city stands: finished buildings
// of all ("23 / 44"). `EventCountdown` shows the time left of a running build event on its label and
// switches its plate (m_plate) on only while one runs; with several, the one that ends first.
#include <vector>

#include "scene/Component.h"
#include "scene/Ref.h"
#include "scene/SceneObject.h"
#include "ui/Text.h"

namespace vb {

class BuildEvent;

class CityProgress : public Component {
public:
    static constexpr const char* kTypeName = "CityProgress";
    static constexpr float kCheckInterval = 0.5f;  // seconds

    void Start() override;

private:
    void Refresh();
};

class EventCountdown : public Component {
public:
    static constexpr const char* kTypeName = "EventCountdown";
    static constexpr float kCheckInterval = 0.25f;  // seconds: the shown second never lags by much

    Ref<SceneObject> m_plate;
    Ref<Text> m_text;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_plate", m_plate);
        v.Field("m_text", m_text);
    }

    void Start() override;

private:
    void Refresh();

    std::vector<Ref<BuildEvent>> m_events;  // the city's events, found once: the scene holds them all
};

}  // namespace vb

#pragma once
// First-run hints: three short lines that teach a newcomer, each shown once in the life of a save. Upgrade
// the crew, when an upgrade first becomes affordable; tap a finished building for its offers, when a
// building first shows an offer marker; the crosshair and star buttons, when one of them first appears. A
// hint waits while a window is open, stays up for a few seconds or until it is tapped, and is stored as
// shown the moment it appears, so a restart never repeats it.
#include <string>
#include <vector>

#include "scene/Component.h"
#include "scene/Ref.h"
#include "scene/SceneObject.h"
#include "ui/Text.h"

namespace vb {

class Hints : public Component {
public:
    static constexpr const char* kTypeName = "Hints";
    static constexpr float kCheckInterval = 1.0f;  // seconds between two looks at the city
    static constexpr float kShowSeconds = 7.0f;    // how long a hint stays up untapped

    // The hints in the order a newcomer meets them: the stored key and the line shown.
    struct Hint {
        const char* key;
        const char* text;
    };
    static constexpr Hint kCrew{"hint_crew", "Upgrade your crew: faster walkers, more workers, bigger loads"};
    static constexpr Hint kOffers{"hint_offers", "Tap a finished building to see what it offers"};
    static constexpr Hint kButtons{"hint_buttons",
                                   "The crosshair brings you back to the site, the star to an upgrade"};

    Ref<SceneObject> m_panel;  // the hint's plate, switched on while a hint shows
    Ref<Text> m_text;
    std::vector<Ref<SceneObject>> m_crewButtons;  // the crew upgrade buttons
    std::vector<Ref<SceneObject>> m_navButtons;   // the crosshair and star buttons

    template <typename V>
    void Visit(V& v) {
        v.Field("m_panel", m_panel);
        v.Field("m_text", m_text);
        v.Field("m_crewButtons", m_crewButtons);
        v.Field("m_navButtons", m_navButtons);
    }

    // A tap on the plate.
    void Dismiss();
    // The hint showing now, or null.
    const Hint* Showing() const { return m_showing; }

    void Start() override;

private:
    void Check();
    bool Due(const Hint& hint) const;
    void Show(const Hint& hint);

    const Hint* m_showing = nullptr;
};

}  // namespace vb

#pragma once
// The desktop ad network's advert on screen: a card over the whole interface while an interstitial or a
// rewarded video "plays", with what it is, the seconds left and a skip button (a skipped video grants
// nothing). The card takes every press, as a real advert does. Phones draw their network's own adverts.
#include "scene/Component.h"
#include "scene/Ref.h"

namespace vb {

class SceneObject;
class Text;

class AdScreen : public Component {
public:
    static constexpr const char* kTypeName = "AdScreen";

    Ref<SceneObject> m_card;  // switched on exactly while an advert plays
    Ref<Text> m_txtTitle;
    Ref<Text> m_txtTimer;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_card", m_card);
        v.Field("m_txtTitle", m_txtTitle);
        v.Field("m_txtTimer", m_txtTimer);
    }

    void Update() override;
    // The skip button (by-name message "Skip").
    void Skip();
};

}  // namespace vb

#pragma once
// The speed-booster panel: while it is shown its bar tells how much of the crew's speed booster is left,
// from full down to empty.
#include "scene/Ref.h"
#include "ui/Window.h"

namespace vb {

class Image;

class BoosterPanel : public Window {
public:
    static constexpr const char* kTypeName = "BoosterPanel";

    Ref<Image> m_fillImage;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_fillImage", m_fillImage);
    }

    // Runs only while the panel's object is active, that is while it is shown.
    void Update() override;
};

}  // namespace vb

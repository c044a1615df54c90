#include "ui/Button.h"

namespace vb {

void Button::Press() {
    // A listener may add listeners; call the ones present at the press.
    const auto listeners = m_listeners;
    for (const auto& fn : listeners) fn();
}

}  // namespace vb

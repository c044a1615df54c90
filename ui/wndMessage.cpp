/*
 * Shows one message; without a label the window still opens.
 */
#include "ui/wndMessage.h"

#include "ui/Text.h"

namespace vb {

void wndMessage::Show(const std::string& message) {
    Window::Show(true);
    if (Text* text = m_text.get()) text->SetText(message);
}

}  // namespace vb

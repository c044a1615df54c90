#pragma once
// The message box: one text and an OK button that closes it.
#include <string>

#include "scene/Ref.h"
#include "ui/Text.h"
#include "ui/Window.h"

namespace vb {

class wndMessage : public Window {
public:
    static constexpr const char* kTypeName = "wndMessage";

    Ref<Text> m_text;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_text", m_text);
    }

    // Shows the window with `message`.
    void Show(const std::string& message);
    // A literal would otherwise pick Show(bool).
    void Show(const char* message) { Show(std::string(message)); }
    using Window::Show;

    void onClickOK() { Hide(); }
};

}  // namespace vb

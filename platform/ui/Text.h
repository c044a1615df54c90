#pragma once
// A text label.
#include <string>

#include "scene/Component.h"

namespace vb {

class Text : public Component {
public:
    static constexpr const char* kTypeName = "Text";

    const std::string& GetText() const { return m_text; }
    void SetText(std::string text) { m_text = std::move(text); }

    template <typename V>
    void Visit(V& v) {
        v.Field("m_text", m_text);
    }

private:
    std::string m_text;
};

}  // namespace vb

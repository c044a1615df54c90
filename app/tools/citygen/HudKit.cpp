/*
 * Grows one JSON object per widget: the constructor writes the name and rectangle, and chained
 * calls append components to the same array and return the widget. Outline, AlsoCall, Unavailable
 * and NoRaycast append nothing. They search the array for a component that is already there and
 * edit it, so they must come after the call that made it and change nothing when it is absent. Add
 * stores a copy of the child's JSON, so a child has to be finished before it is added.
 */
#include "HudKit.h"

#include "HudSprites.h"

namespace vb::citygen {

namespace {
OJson Pair(float x, float y) {
    return OJson::array({Round3(x), Round3(y)});
}
}  // namespace

Widget::Widget(std::string name, Anchor a, float x, float y, float w, float h) {
    m_json["name"] = std::move(name);
    OJson rt = Comp("RectTransform");
    rt["m_anchorMin"] = Pair(a.minX, a.minY);
    rt["m_anchorMax"] = Pair(a.maxX, a.maxY);
    rt["m_pivot"] = Pair(a.pivotX, a.pivotY);
    // y grows upwards, so under a top anchor a negative y moves the widget down: kTop with y =
    // -200 puts its top edge 200 below the parent's.
    rt["m_anchoredPosition"] = Pair(x, y);
    // Under a stretched anchor this is a difference from the parent's size: -110 makes the widget
    // 110 narrower than its parent.
    rt["m_sizeDelta"] = Pair(w, h);
    m_json["components"] = OJson::array({rt});
}

Widget& Widget::Image(const std::string& sprite, const std::string& colour) {
    OJson img = Comp("Image");
    img["m_color"] = colour;
    if (!sprite.empty()) img["m_sprite"] = HudSpritePath(sprite);
    // Panels and pills are sliced: their round corners keep their size whatever the widget's size.
    if (const float border = HudSpriteBorder(sprite); border > 0) {
        img["m_type"] = 2;
        img["m_border"] = OJson::array({border, border, border, border});
    }
    return Component(img);
}

Widget& Widget::FilledImage(const std::string& sprite, const std::string& colour, float fill) {
    OJson img = Comp("Image");
    img["m_color"] = colour;
    if (!sprite.empty()) img["m_sprite"] = HudSpritePath(sprite);
    // No border is written here, even for the panel and the pill: the picture is filled up to
    // m_fillAmount instead of sliced.
    img["m_type"] = 1;
    img["m_fillMethod"] = 0;
    img["m_fillAmount"] = Round3(fill);
    return Component(img);
}

Widget& Widget::Label(const std::string& text, int size, Align align, const std::string& colour) {
    OJson t = Comp("Text");
    t["m_color"] = colour;
    // Text takes no presses, so a caption laid over a button does not block it.
    t["m_raycastTarget"] = false;
    t["m_text"] = text;
    t["m_font"] = kFont;
    t["m_fontSize"] = size;
    t["m_alignment"] = static_cast<int>(align);
    return Component(t);
}

Widget& Widget::Outline(const std::string& colour) {
    for (OJson& c : Components())
        if (c["type"] == "Text") c["m_outline"] = colour;
    return *this;
}

Widget& Widget::Button(const std::string& target, const std::string& method) {
    OJson b = Comp("Button");
    OJson call;
    call["m_target"] = target;
    call["m_method"] = method;
    b["m_onClick"] = OJson::array({call});
    return Component(b);
}

Widget& Widget::AlsoCall(const std::string& target, const std::string& method) {
    for (OJson& c : Components())
        if (c["type"] == "Button") {
            OJson call;
            call["m_target"] = target;
            call["m_method"] = method;
            c["m_onClick"].push_back(call);
        }
    return *this;
}

Widget& Widget::Caption(const std::string& toggle, const std::string& onText, const std::string& offText) {
    OJson c = Comp("ToggleCaption");
    c["m_toggle"] = toggle;
    c["m_onText"] = onText;
    c["m_offText"] = offText;
    return Component(c);
}

Widget& Widget::Unavailable() {
    for (OJson& c : Components())
        if (c["type"] == "Button") c["m_interactable"] = false;
    return *this;
}

Widget& Widget::Toggle(const std::string& target, const std::string& method, const std::string& checkmark) {
    OJson t = Comp("Toggle");
    t["m_graphic"] = checkmark;
    OJson call;
    call["m_target"] = target;
    call["m_method"] = method;
    t["m_onValueChanged"] = OJson::array({call});
    return Component(t);
}

Widget& Widget::Group() {
    return Component(Comp("CanvasGroup"));
}

Widget& Widget::Component(OJson c) {
    Components().push_back(std::move(c));
    return *this;
}

Widget& Widget::Inactive() {
    m_json["active"] = false;
    return *this;
}

Widget& Widget::NoRaycast() {
    for (OJson& c : Components())
        if (c["type"] == "Image") c["m_raycastTarget"] = false;
    return *this;
}

Widget& Widget::Add(Widget child) {
    // The "children" key first appears here, so a widget without children has none.
    m_json["children"].push_back(child.Json());
    return *this;
}

}  // namespace vb::citygen

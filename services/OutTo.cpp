/*
 * Static calls find the console registered with the current world and forward to it, so a line
 * written while there is none is lost, not queued. Write stores the line first and then redraws
 * the panel, but only if that channel is the one on show. The first line on a new channel also
 * clones a button for it. OnCreated registers the console and binds the template button, so it has
 * to run before the static calls reach anything.
 */
#include "services/OutTo.h"

#include <algorithm>

#include "log/Log.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "scenefile/SceneFile.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace vb {

namespace {
constexpr const char* kLogCategory = "console";
}

OutTo* OutTo::Instance() {
    World* world = World::CurrentOrNull();
    return world ? world->GetInstance<OutTo>() : nullptr;
}

void OutTo::Out(const std::string& str) {
    Out(0, str);
}

void OutTo::Out(int channel, const std::string& str) {
    if (OutTo* console = Instance()) console->Write(channel, str);
}

void OutTo::SelectChannel(int channel) {
    if (OutTo* console = Instance()) console->ShowChannel(channel);
}

void OutTo::Clear() {
    if (OutTo* console = Instance()) console->ClearPanel();
}

void OutTo::OnCreated() {
    GetWorld().SetInstance<OutTo>(this);
    if (!m_text)
        LogWarning(kLogCategory, "{}: OutTo has no text label (m_text); lines are kept but not shown",
                   Object().Path());
    if (!m_core)
        LogWarning(kLogCategory, "{}: OutTo has no panel (m_core); the show button does nothing",
                   Object().Path());
    ClearPanel();
    SceneObject* first = GetLastButton();
    if (first)
        SetBtnListener(first, 0);
    else
        LogWarning(kLogCategory, "{}: OutTo has no button template under m_buttons; channels get no buttons",
                   Object().Path());
    // Channel 0 is listed from the start because the template button already serves it; otherwise
    // its first line would make AddStr clone a second button for it.
    m_channels = {0};
}

void OutTo::OnDestroyed() {
    GetWorld().ClearInstance<OutTo>(this);
}

void OutTo::Write(int channel, const std::string& str) {
    if (channel < 0) {
        LogWarning(kLogCategory, "dropped a line for channel {}: channels are numbered from 0", channel);
        return;
    }
    AddStr(channel, str);
    if (channel == m_currChannel) ShowChannel(channel);
}

void OutTo::ShowChannel(int channel) {
    // A channel with no text yet can be selected too: GetStr checks the range and gives an empty
    // panel, and later lines on that channel then show at once.
    m_currChannel = channel;
    ShowText(GetStr(channel));
}

// Blanks the label but keeps the stored text, so the next line on the current channel brings its
// whole text back.
void OutTo::ClearPanel() {
    ShowText(std::string());
}

void OutTo::onClickShow() {
    if (SceneObject* core = m_core.get()) core->SetActive(!core->ActiveSelf());
}

void OutTo::AddStr(int channel, const std::string& str) {
    if (channel < 0) return;
    const auto index = static_cast<size_t>(channel);
    // Text is indexed by channel number: a first line on channel 5 grows an empty list to six
    // entries, yet m_channels gains just the 5 and one button is added.
    if (m_listStrings.size() <= index) m_listStrings.resize(index + 1);
    if (std::find(m_channels.begin(), m_channels.end(), channel) == m_channels.end()) {
        m_channels.push_back(channel);
        AddButton(channel);
    }
    m_listStrings[index] += str;
    m_listStrings[index] += '\n';
}

std::string OutTo::GetStr(int channel) const {
    if (channel < 0 || static_cast<size_t>(channel) >= m_listStrings.size()) return std::string();
    return m_listStrings[static_cast<size_t>(channel)];
}

SceneObject* OutTo::GetLastButton() const {
    SceneObject* row = m_buttons.get();
    if (!row || row->ChildCount() == 0) return nullptr;
    return row->Child(row->ChildCount() - 1);
}

void OutTo::AddButton(int channel) {
    SceneObject* last = GetLastButton();
    if (!last) return;  // reported when the console was created
    SceneObject* copy = Instantiate(*last, m_buttons.get());
    if (copy) SetBtnListener(copy, channel);
}

void OutTo::SetBtnListener(SceneObject* goBtn, int channel) {
    if (!goBtn) return;
    if (Button* button = goBtn->GetComponent<Button>()) {
        // A copy of another channel's button carries no listeners: they are not scene fields.
        button->RemoveAllListeners();
        // The listener captures the number alone and looks the console up when pressed, so it
        // holds no pointer to this console.
        button->AddListener([channel] { OutTo::SelectChannel(channel); });
    } else {
        LogWarning(kLogCategory, "{}: console button has no Button", goBtn->Path());
    }
    if (Text* label = goBtn->GetComponentInChildren<Text>(true)) label->SetText(std::to_string(channel));
}

void OutTo::ShowText(const std::string& text) {
    if (Text* label = m_text.get()) label->SetText(text);
}

}  // namespace vb

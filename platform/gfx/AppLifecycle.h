#pragma once
// The app's life as the game hears of it: focus lost and gained (also when the window is minimised or
// hidden), and quitting (which comes alone, without a focus loss before it: a listener treats it as
// leaving). The window's frame loop tells every listener of the running game; a listener (the game
// driver) adds itself when it goes live and removes itself when it goes. After the listeners, the frame
// loop saves the preference store, so a quit or a focus loss always leaves a consistent save.
#include <algorithm>
#include <vector>

#include "scene/World.h"

namespace vb {

class AppLifecycle {
public:
    virtual ~AppLifecycle() = default;
    virtual void OnFocus(bool focused) { (void)focused; }
    virtual void OnQuit() {}
};

class AppLifecycleHub : public WorldService {
public:
    static AppLifecycleHub& Get() { return World::Current().Service<AppLifecycleHub>(); }

    void Add(AppLifecycle* listener) {
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
            m_listeners.push_back(listener);
    }
    void Remove(AppLifecycle* listener) { std::erase(m_listeners, listener); }

    // A focus change that repeats the current state is not passed on.
    void NotifyFocus(bool focused) {
        if (focused == m_focused) return;
        m_focused = focused;
        for (AppLifecycle* l : Snapshot())
            if (Has(l)) l->OnFocus(focused);
    }
    void NotifyQuit() {
        for (AppLifecycle* l : Snapshot())
            if (Has(l)) l->OnQuit();
    }
    bool Focused() const { return m_focused; }

private:
    // Listeners may add or remove themselves (or others) while being told: one removed on the way is not
    // called any more.
    std::vector<AppLifecycle*> Snapshot() const { return m_listeners; }
    bool Has(AppLifecycle* l) const {
        return std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end();
    }

    std::vector<AppLifecycle*> m_listeners;
    bool m_focused = true;
};

}  // namespace vb

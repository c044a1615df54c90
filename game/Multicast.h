#pragma once
// A notice that any number of listeners subscribe to (the purse's change notices, the ads facade's
// shown/hidden notices). Listeners run in the order they subscribed; a listener may subscribe or
// unsubscribe anyone while the notice is being raised (a listener added then first runs on the next raise).
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace vb {

using SubscriptionId = uint64_t;

template <typename... Args>
class Multicast {
public:
    using Listener = std::function<void(Args...)>;

    SubscriptionId Subscribe(Listener fn) {
        if (!fn) return 0;
        m_listeners.push_back({m_nextId, std::move(fn)});
        return m_nextId++;
    }
    // Unknown or already removed ids are ignored.
    void Unsubscribe(SubscriptionId id) {
        for (auto& l : m_listeners)
            if (l.id == id && id != 0) {
                l.id = 0;
                l.fn = nullptr;
            }
        Compact();
    }
    void Clear() {
        for (auto& l : m_listeners) {
            l.id = 0;
            l.fn = nullptr;
        }
        Compact();
    }
    bool HasSubscribers() const {
        for (const auto& l : m_listeners)
            if (l.id != 0) return true;
        return false;
    }
    void Invoke(Args... args) {
        ++m_depth;
        const size_t n = m_listeners.size();
        for (size_t i = 0; i < n; ++i) {
            if (m_listeners[i].id == 0) continue;
            Listener fn = m_listeners[i].fn;  // the listener may unsubscribe itself
            fn(args...);
        }
        --m_depth;
        Compact();
    }

private:
    struct Entry {
        SubscriptionId id;
        Listener fn;
    };
    void Compact() {
        if (m_depth == 0) std::erase_if(m_listeners, [](const Entry& e) { return e.id == 0; });
    }

    std::vector<Entry> m_listeners;
    SubscriptionId m_nextId = 1;
    int m_depth = 0;
};

}  // namespace vb

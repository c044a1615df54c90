#include "physics/ContactTracker.h"

#include <algorithm>

#include "physics/Collider.h"
#include "scene/ComponentType.h"
#include "scene/SceneObject.h"

namespace vb {
namespace {

using Hook = void (Component::*)(const Contact&);

// A hook and whether a component type has its own (the rest would hear nothing anyway).
struct Listener {
    Hook hook;
    bool ComponentType::*listens;
};
constexpr Listener kBegin{&Component::OnContactBegin, &ComponentType::hasContactBegin};
constexpr Listener kStay{&Component::OnContactStay, &ComponentType::hasContactStay};
constexpr Listener kEnd{&Component::OnContactEnd, &ComponentType::hasContactEnd};

// Every component of the collider's object hears it, in component order. Components added by a handler
// wait for the next notice.
void Deliver(Collider& self, Collider& other, const Listener& listener) {
    const Contact contact{&self, &other, &other.Object()};
    const auto& components = self.Object().Components();
    const size_t count = components.size();
    for (size_t i = 0; i < count && i < components.size(); ++i) {
        Component* c = components[i].get();
        const ComponentType* type = c->Type();
        if (type && !(type->*listener.listens)) continue;
        (c->*listener.hook)(contact);
    }
}

}  // namespace

void ContactTracker::Add(uint32_t id, Collider& collider) {
    m_colliders[id] = &collider;
}

void ContactTracker::Remove(uint32_t id) {
    auto it = m_colliders.find(id);
    if (it == m_colliders.end()) return;
    Collider* leaving = it->second;
    m_colliders.erase(it);
    // Take the collider's pairs out first, so a handler that removes the other side ends nothing twice.
    struct Ending {
        ContactPair pair;
        Collider* other;
    };
    std::vector<Ending> endings;
    for (auto p = m_touching.begin(); p != m_touching.end();) {
        if (p->first != id && p->second != id) {
            ++p;
            continue;
        }
        const uint32_t otherId = p->first == id ? p->second : p->first;
        endings.push_back({*p, m_colliders.at(otherId)});
        p = m_touching.erase(p);
    }
    // The pointers stay good while notices go out: destruction waits for the end of the frame, and a
    // destroyed object's colliders leave before it is freed.
    for (const Ending& e : endings) {
        const bool leavingFirst = e.pair.first == id;
        Collider& a = leavingFirst ? *leaving : *e.other;
        Collider& b = leavingFirst ? *e.other : *leaving;
        Deliver(a, b, kEnd);
        // Leaving while the older side is still hearing the pair's Begin: the younger side never heard it.
        if (m_halfBegun != e.pair) Deliver(b, a, kEnd);
    }
}

void ContactTracker::Update(std::vector<ContactPair>& touching) {
    std::sort(touching.begin(), touching.end());
    touching.erase(std::unique(touching.begin(), touching.end()), touching.end());

    m_ends.clear();
    m_begins.clear();
    m_stays.clear();
    std::set_difference(m_touching.begin(), m_touching.end(), touching.begin(), touching.end(),
                        std::back_inserter(m_ends));
    std::set_difference(touching.begin(), touching.end(), m_touching.begin(), m_touching.end(),
                        std::back_inserter(m_begins));
    std::set_intersection(touching.begin(), touching.end(), m_touching.begin(), m_touching.end(),
                          std::back_inserter(m_stays));
    // Handlers may reach Remove (never Update), which leaves these lists alone.
    for (const ContactPair& p : m_ends)
        if (m_touching.erase(p)) Send(p, Notice::End);
    for (const ContactPair& p : m_begins)
        if (Has(p.first) && Has(p.second) && m_touching.insert(p).second) Send(p, Notice::Begin);
    for (const ContactPair& p : m_stays)
        if (m_touching.count(p)) Send(p, Notice::Stay);
}

void ContactTracker::Send(const ContactPair& pair, Notice notice) {
    Collider& a = *m_colliders.at(pair.first);
    Collider& b = *m_colliders.at(pair.second);
    const Listener& listener = notice == Notice::Begin ? kBegin : notice == Notice::Stay ? kStay : kEnd;
    if (notice == Notice::Begin) m_halfBegun = pair;
    Deliver(a, b, listener);
    m_halfBegun.reset();
    // The first side's handlers may have ended the pair by switching a collider off: the second side then
    // hears nothing more of it (after a stay it has heard the End already; after a begin, nothing at all).
    if (notice != Notice::End && !m_touching.count(pair)) return;
    Deliver(b, a, listener);
}

}  // namespace vb

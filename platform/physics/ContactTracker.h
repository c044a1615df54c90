#pragma once
// Which pairs of colliders are in contact, and the notices that go with changes. The tracker knows the
// colliders of the world by their creation ids; a pair is always written with the older collider first.
//
// Handlers may deactivate or destroy objects while notices go out, so every notice is checked against the
// current state just before it is sent: a pair that a leaving collider already ended gets no stay, and a
// pair with a collider that left gets no begin.
#include <cstdint>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace vb {

class Collider;

struct ContactPair {
    uint32_t first = 0;  // the older collider's id
    uint32_t second = 0;
    static ContactPair Of(uint32_t a, uint32_t b) { return a < b ? ContactPair{a, b} : ContactPair{b, a}; }
    friend auto operator<=>(const ContactPair&, const ContactPair&) = default;
};

class ContactTracker {
public:
    void Add(uint32_t id, Collider& collider);
    // Removes the collider and ends each of its contacts (End to both sides, at once).
    void Remove(uint32_t id);
    bool Has(uint32_t id) const { return m_colliders.count(id) != 0; }

    // After a physics step: the pairs touching now, in any order and possibly repeated (sorted in place).
    // Sends End, then Begin, then Stay notices.
    void Update(std::vector<ContactPair>& touching);

    size_t ContactCount() const { return m_touching.size(); }

private:
    enum class Notice { Begin, Stay, End };
    void Send(const ContactPair& pair, Notice notice);

    std::unordered_map<uint32_t, Collider*> m_colliders;
    std::set<ContactPair> m_touching;
    std::vector<ContactPair> m_ends, m_begins, m_stays;  // kept to reuse their memory
    std::optional<ContactPair> m_halfBegun;              // the pair whose Begin the older side is hearing now
};

}  // namespace vb

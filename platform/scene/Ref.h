#pragma once
// Weak references between scene objects and components: a reference to something destroyed reads as null.
#include <memory>
#include <type_traits>

namespace vb {

// Base of everything a Ref can point at. The token dies with the object.
class Trackable {
public:
    Trackable() = default;
    Trackable(const Trackable&) : Trackable() {}
    Trackable& operator=(const Trackable&) { return *this; }
    virtual ~Trackable() = default;

    std::weak_ptr<const int> LifeToken() const { return m_life; }

private:
    std::shared_ptr<const int> m_life = std::make_shared<const int>(0);
};

// A reference to a SceneObject, a Component type or an interface implemented by a component.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(T* target) { Set(target); }  // NOLINT: a Ref stands in for a pointer

    void Set(T* target) {
        m_ptr = target;
        m_life.reset();
        if (target) {
            const Trackable* t = dynamic_cast<const Trackable*>(target);
            if (t) m_life = t->LifeToken();
            else m_ptr = nullptr;
        }
    }
    T* get() const { return m_life.expired() ? nullptr : m_ptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    T* m_ptr = nullptr;
    std::weak_ptr<const int> m_life;
};

}  // namespace vb

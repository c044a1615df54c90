#pragma once
// The component types that scene files can name, with their field visitors and by-name messages.
#include <map>
#include <string>
#include <string_view>

#include "scene/ComponentType.h"
#include "scenefile/FieldIO.h"

namespace vb {

class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    // Registers T under T::kTypeName; its Visit (when it has one) loads, dumps and copies its fields.
    template <typename T>
    ComponentType& Register() {
        ComponentType& type = TypeOf<T>();
        if constexpr (Visitable<T>) {
            type.load = [](Component& c, FieldReader& r) { static_cast<T&>(c).Visit(r); };
            type.dump = [](Component& c, FieldWriter& w) { static_cast<T&>(c).Visit(w); };
        }
        m_types[type.name] = &type;
        return type;
    }
    // A by-name message T answers: SendMessage(name) calls (component.*M)().
    template <typename T, void (T::*M)()>
    void Message(std::string_view name) {
        TypeOf<T>().messages[std::string(name)] = [](Component& c) { (static_cast<T&>(c).*M)(); };
    }
    // A by-name message with a whole-number argument: SendMessage(name, n) calls (component.*M)(n).
    template <typename T, void (T::*M)(int)>
    void Message(std::string_view name) {
        TypeOf<T>().intMessages[std::string(name)] = [](Component& c, int n) { (static_cast<T&>(c).*M)(n); };
    }

    const ComponentType* Find(std::string_view name) const;

private:
    std::map<std::string, const ComponentType*, std::less<>> m_types;
};

}  // namespace vb

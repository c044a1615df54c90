#pragma once
// What the world knows of a component type: its name, how to make one, which hooks it overrides, its
// by-name messages and (once registered with the scene-file registry) how its fields load and dump.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "scene/Component.h"

namespace vb {

class FieldReader;
class FieldWriter;

struct ComponentType {
    std::string name;
    std::unique_ptr<Component> (*create)() = nullptr;
    bool hasUpdate = false;
    bool hasLateUpdate = false;
    // Which contact notices the type listens to; the others are not delivered to it at all.
    bool hasContactBegin = false;
    bool hasContactStay = false;
    bool hasContactEnd = false;
    // Filled in by the registry for types that have fields.
    void (*load)(Component&, FieldReader&) = nullptr;
    void (*dump)(Component&, FieldWriter&) = nullptr;
    std::map<std::string, void (*)(Component&), std::less<>> messages;
    // Messages that take one whole number (a star button passes its star count).
    std::map<std::string, void (*)(Component&, int), std::less<>> intMessages;
};

template <typename T>
concept NamedComponent = requires {
    T::kTypeName;
};

// The one type record of T. Whether T overrides Update, LateUpdate or a contact hook is read from the types
// of the member pointers, so components that never update or listen cost nothing per frame.
template <typename T>
ComponentType& TypeOf() {
    static_assert(std::is_base_of_v<Component, T>);
    static ComponentType type = [] {
        ComponentType t;
        if constexpr (NamedComponent<T>)
            t.name = T::kTypeName;
        else
            t.name = typeid(T).name();
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            t.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
        t.hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        t.hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
        using ContactHook = void (Component::*)(const Contact&);
        t.hasContactBegin = !std::is_same_v<decltype(&T::OnContactBegin), ContactHook>;
        t.hasContactStay = !std::is_same_v<decltype(&T::OnContactStay), ContactHook>;
        t.hasContactEnd = !std::is_same_v<decltype(&T::OnContactEnd), ContactHook>;
        return t;
    }();
    return type;
}

}  // namespace vb

/*
 * Holds one table of component types by name, shared by the whole process and created on first
 * use.
 */
#include "scenefile/ComponentRegistry.h"

namespace vb {

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    auto it = m_types.find(name);
    return it == m_types.end() ? nullptr : it->second;
}

}  // namespace vb

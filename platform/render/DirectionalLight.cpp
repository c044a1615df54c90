/*
 * Adds the light to RenderRegistry when enabled and removes it when disabled.
 */
#include "render/DirectionalLight.h"

#include "render/RenderRegistry.h"

namespace vb {

void DirectionalLight::OnEnabled() {
    RenderRegistry::Get().Add(this);
}
void DirectionalLight::OnDisabled() {
    RenderRegistry::Get().Remove(this);
}

}  // namespace vb

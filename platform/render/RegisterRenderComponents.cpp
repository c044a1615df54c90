/*
 * Hands each render component class to the one ComponentRegistry as a template argument; a new
 * render component needs its include and a line of its own here.
 */
#include "render/RegisterRenderComponents.h"

#include "render/Animator.h"
#include "render/Camera.h"
#include "render/DirectionalLight.h"
#include "render/MeshFilter.h"
#include "render/MeshRenderer.h"
#include "render/SpriteRenderer.h"
#include "scenefile/ComponentRegistry.h"

namespace vb {

void RegisterRenderComponents() {
    auto& registry = ComponentRegistry::Instance();
    registry.Register<Animator>();
    registry.Register<Camera>();
    registry.Register<DirectionalLight>();
    registry.Register<MeshFilter>();
    registry.Register<MeshRenderer>();
    registry.Register<SpriteRenderer>();
}

}  // namespace vb

#pragma once

namespace vb {

// Registers Animator, Camera, DirectionalLight, MeshFilter, MeshRenderer and SpriteRenderer with the scene
// files.
void RegisterRenderComponents();

}  // namespace vb

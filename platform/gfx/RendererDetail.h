#pragma once
// What the renderer's source files share: one queued draw and the tunables of the look.
#include "gfx/Renderer.h"
#include "gfx/ShaderLibrary.h"
#include "render/Material.h"

namespace vb {

// The look of the scene.
inline constexpr float kOcclusionHeight = 4.0f;      // scene units over which walls brighten from the street
inline constexpr float kOcclusionDarkest = 0.55f;    // light left at the foot of a wall
inline constexpr float kGroundAmbientShare = 0.55f;  // light bounced up from the ground, share of the sky's
inline constexpr float kHorizonWhiteness = 0.55f;    // how much paler than the zenith the horizon is
inline constexpr Rgba kPlainGroundColor{0.36f, 0.52f, 0.3f, 1.0f};  // grass
inline constexpr float kPlainGroundY = -0.02f;  // scene units: just under streets laid at y = 0
inline constexpr float kFogStartShare = 0.35f;  // of the far clip distance
inline constexpr float kFogEndShare = 0.95f;
inline constexpr float kOpaqueAlphaLimit = 0.999f;
inline constexpr Vec3 kDefaultSunTravel{-0.35f, -0.85f, 0.4f};  // when the scene has no light

struct Renderer::DrawItem {
    ProgramId program = ProgramId::Voxel;
    const Material* material = nullptr;
    GLuint texture = 0;
    GLuint vao = 0;
    size_t firstIndex = 0;
    size_t indexCount = 0;
    Mat4 model{1.0f};
    float distance = 0;       // from the eye: opaque items go front to back, blended ones back to front
    bool background = false;  // the ground: drawn after what stands on it, so most of it is never shaded
    bool twoSided = false;
};

// Faces wind so that (v1 - v0) x (v2 - v0) points out of the solid (the meshers' rule); seen through
// this engine's left-handed camera that is clockwise on screen. A material with "_Cull" 0 is drawn from
// both sides.
inline constexpr const char* kCullProperty = "_Cull";
inline bool DrawnFromBothSides(const Material& m) {
    return m.HasFloat(kCullProperty) && m.GetFloat(kCullProperty) == 0;
}

ProgramId ProgramFor(const Material& material);

}  // namespace vb

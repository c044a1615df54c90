#pragma once
// The GLSL ES 3.00 programs of the renderer. Sources come from the assets ("shaders/voxel.vert" ...) so
// they can be changed without a rebuild; a missing or broken asset falls back to the copy built into the
// program, with a log line.
#include <array>
#include <string>
#include <string_view>

#include "gfx/GlHandles.h"

namespace vb {

class AssetStore;
class ProgramCache;

enum class ProgramId { Voxel, Unlit, Sky, Ui };
inline constexpr size_t kProgramCount = 4;

// Uniform locations; -1 for those a program does not have (setting them does nothing).
struct ProgramUniforms {
    GLint model = -1, viewProj = -1, normalMatrix = -1, texture = -1, color = -1;
    GLint sunDirection = -1, sunColor = -1, skyAmbient = -1, groundAmbient = -1, occlusion = -1;
    GLint cameraPosition = -1, cameraForward = -1, fogColor = -1, fog = -1;
    GLint forward = -1, right = -1, up = -1, zenith = -1, horizon = -1, below = -1;
    GLint rows = -1, screenSize = -1;
};

struct Program {
    GlProgram gl;
    ProgramUniforms u;
    bool builtIn = false;  // the asset was missing or did not compile
};

class ShaderLibrary {
public:
    // Builds every program, from `cache` where it holds them (and stores there what it had to compile).
    // False, with `error`, only when a built-in program fails too (a driver that cannot run GLSL ES 3.00).
    bool Build(const AssetStore* assets, std::string& error, ProgramCache* cache = nullptr);
    const Program& Get(ProgramId id) const { return m_programs[static_cast<size_t>(id)]; }
    void Abandon();
    void Clear();

    // The built-in source of a shader file ("voxel.frag"), empty when there is none.
    static std::string_view BuiltInSource(std::string_view file);
    // Compiles and links; empty with `log` filled on failure. `retrievable`: its binary will be asked for.
    static GlProgram Link(const std::string& vertex, const std::string& fragment, std::string& log,
                          bool retrievable = false);

private:
    std::array<Program, kProgramCount> m_programs;
};

}  // namespace vb

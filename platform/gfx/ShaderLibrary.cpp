/*
 * Builds the renderer's programs and keeps each with its uniform locations, to be looked up by
 * ProgramId. For each one Build tries the sources from the assets, then the built-in pair, and
 * either pair comes from the cache if it can and is otherwise compiled and linked. Build needs a
 * current GL context and has to succeed before Get hands out usable programs. Driver messages
 * travel up through `log` into the log line or `error`.
 */
#include "gfx/ShaderLibrary.h"

#include <vector>

#include "assets/AssetStore.h"
#include "gfx/EmbeddedShaders.h"
#include "gfx/ProgramCache.h"
#include "log/Log.h"

namespace vb {

namespace {

constexpr const char* kShaderFolder = "shaders/";
// In the order of ProgramId, because Get uses the id as an index; each name is also the stem of
// the .vert and .frag files.
constexpr std::array<const char*, kProgramCount> kProgramNames = {"voxel", "unlit", "sky", "ui"};

GlShader Compile(GLenum stage, const std::string& source, std::string& log) {
    GlShader shader(glCreateShader(stage));
    const char* text = source.c_str();
    glShaderSource(shader.Get(), 1, &text, nullptr);
    glCompileShader(shader.Get());
    GLint ok = GL_FALSE;
    glGetShaderiv(shader.Get(), GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader.Get(), GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte, so the text is a valid, empty string even when the driver has no
    // message.
    std::vector<char> text2(static_cast<size_t>(length > 1 ? length : 1), '\0');
    glGetShaderInfoLog(shader.Get(), static_cast<GLsizei>(text2.size()), nullptr, text2.data());
    log = text2.data();
    return {};
}

// GL gives -1 for a name the linked program does not use, so one list serves all programs.
ProgramUniforms Locate(GLuint p) {
    ProgramUniforms u;
    const auto at = [p](const char* name) { return glGetUniformLocation(p, name); };
    u.model = at("u_model");
    u.viewProj = at("u_viewProj");
    u.normalMatrix = at("u_normalMatrix");
    u.texture = at("u_texture");
    u.color = at("u_color");
    u.sunDirection = at("u_sunDirection");
    u.sunColor = at("u_sunColor");
    u.skyAmbient = at("u_skyAmbient");
    u.groundAmbient = at("u_groundAmbient");
    u.occlusion = at("u_occlusion");
    u.cameraPosition = at("u_cameraPosition");
    u.cameraForward = at("u_cameraForward");
    u.fogColor = at("u_fogColor");
    u.fog = at("u_fog");
    u.forward = at("u_forward");
    u.right = at("u_right");
    u.up = at("u_up");
    u.zenith = at("u_zenith");
    u.horizon = at("u_horizon");
    u.below = at("u_below");
    u.rows = at("u_rows");
    u.screenSize = at("u_screenSize");
    return u;
}

}  // namespace

std::string_view ShaderLibrary::BuiltInSource(std::string_view file) {
    for (const EmbeddedShader& s : kEmbeddedShaders)
        if (file == s.name) return s.source;
    return {};
}

GlProgram ShaderLibrary::Link(const std::string& vertex, const std::string& fragment, std::string& log,
                              bool retrievable) {
    GlShader vs = Compile(GL_VERTEX_SHADER, vertex, log);
    if (!vs) return {};
    GlShader fs = Compile(GL_FRAGMENT_SHADER, fragment, log);
    if (!fs) return {};
    GlProgram p(glCreateProgram());
    glAttachShader(p.Get(), vs.Get());
    glAttachShader(p.Get(), fs.Get());
    // The hint counts only for a link that comes after it.
    if (retrievable) glProgramParameteri(p.Get(), GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(p.Get());
    GLint ok = GL_FALSE;
    glGetProgramiv(p.Get(), GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return p;
    GLint length = 0;
    glGetProgramiv(p.Get(), GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
    glGetProgramInfoLog(p.Get(), static_cast<GLsizei>(text.size()), nullptr, text.data());
    log = text.data();
    return {};
}

// Stops at the first program whose built-in sources fail too, leaving those after it as they were.
bool ShaderLibrary::Build(const AssetStore* assets, std::string& error, ProgramCache* cache) {
    const bool caching = cache && cache->Enabled();
    for (size_t i = 0; i < kProgramCount; ++i) {
        const std::string name = kProgramNames[i];
        // Only a program linked here is stored; one that came from the cache is returned at once.
        const auto obtain = [&](const std::string& vert, const std::string& frag, std::string& log) {
            if (caching)
                if (GlProgram stored = cache->Load(name, vert, frag)) return stored;
            GlProgram linked = Link(vert, frag, log, caching);
            if (linked && caching) cache->Store(name, vert, frag, linked.Get());
            return linked;
        };
        const std::string vertFile = name + ".vert", fragFile = name + ".frag";
        Program& p = m_programs[i];
        // Starts blank, so that `builtIn` and the locations of an earlier Build do not linger.
        p = Program{};
        std::string log;
        if (assets) {
            const std::string vert =
                assets->Exists(kShaderFolder + vertFile) ? assets->ReadText(kShaderFolder + vertFile) : "";
            const std::string frag =
                assets->Exists(kShaderFolder + fragFile) ? assets->ReadText(kShaderFolder + fragFile) : "";
            // The two stages are replaced as a pair: with only one asset file present, or one of
            // them empty, neither is used, so an asset's stage is never linked to a built-in one.
            if (vert.empty() || frag.empty())
                LogWarning("gfx", "shader {}{} or {} is missing: using the built-in one", kShaderFolder,
                           vertFile, fragFile);
            else if (p.gl = obtain(vert, frag, log); !p.gl)
                LogError("gfx", "shaders {}{} and {} do not build, using the built-in ones: {}",
                         kShaderFolder, vertFile, fragFile, log);
        }
        // Reached without assets, with a file missing, or after the asset pair failed to build.
        if (!p.gl) {
            p.builtIn = true;
            p.gl = obtain(std::string(BuiltInSource(vertFile)), std::string(BuiltInSource(fragFile)), log);
            if (!p.gl) {
                error = "the built-in shader " + name + " does not build on this driver: " + log;
                return false;
            }
        }
        p.u = Locate(p.gl.Get());
        // glUniform acts on the program in use, hence the switch. The sampler is set once to unit
        // 0, the unit DrawItems binds its textures on, and the program remembers it.
        glUseProgram(p.gl.Get());
        if (p.u.texture >= 0) glUniform1i(p.u.texture, 0);
    }
    glUseProgram(0);
    return true;
}

// Gives up the GL handles alone; locations and `builtIn` keep their values, whereas Clear resets
// the whole entry.
void ShaderLibrary::Abandon() {
    for (Program& p : m_programs) p.gl.Abandon();
}

void ShaderLibrary::Clear() {
    for (Program& p : m_programs) p = Program{};
}

}  // namespace vb

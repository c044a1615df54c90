// A stored program (little-endian):
//   "VBPROGB1"     8 bytes
//   key            u64: of the driver's strings and the program's two sources
//   format         u32: the driver's binary format
//   checksum       u64: of the binary
//   binary         the rest of the file
#include "gfx/ProgramCache.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "log/Log.h"

namespace vb {
namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'V', 'B', 'P', 'R', 'O', 'G', 'B', '1'};
constexpr size_t kHeader = sizeof kMagic + sizeof(uint64_t) + sizeof(uint32_t) + sizeof(uint64_t);
constexpr size_t kMaxBinary = 64u << 20;  // far beyond any real program; a bigger file is not ours

uint64_t Hash(std::string_view bytes, uint64_t h = 1469598103934665603ull) {
    for (const char c : bytes) h = (h ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    return h;
}

std::string GlText(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace

ProgramCache::ProgramCache(fs::path saveFolder) {
    if (saveFolder.empty()) return;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats < 1) return;
    m_folder = saveFolder / kFolder;
    m_driver = GlText(GL_VENDOR) + '\n' + GlText(GL_RENDERER) + '\n' + GlText(GL_VERSION);
    m_enabled = true;
}

fs::path ProgramCache::FileOf(std::string_view name) const {
    return m_folder / (std::string(name) + ".bin");
}

uint64_t ProgramCache::KeyOf(const std::string& vertex, const std::string& fragment) const {
    // Lengths go in too, so no two different pairs of sources run together into the same text.
    const std::string lengths = std::to_string(vertex.size()) + ':' + std::to_string(fragment.size());
    return Hash(fragment, Hash(vertex, Hash(lengths, Hash(m_driver))));
}

GlProgram ProgramCache::Load(std::string_view name, const std::string& vertex, const std::string& fragment) {
    if (!m_enabled) return {};
    std::ifstream in(FileOf(name), std::ios::binary);
    if (!in) return {};  // not stored yet
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    uint64_t key = 0, checksum = 0;
    uint32_t format = 0;
    const auto field = [&file](size_t at, auto& v) { std::memcpy(&v, file.data() + at, sizeof v); };
    const bool framed = file.size() > kHeader && file.size() - kHeader <= kMaxBinary &&
                        std::memcmp(file.data(), kMagic, sizeof kMagic) == 0;
    if (framed) {
        field(sizeof kMagic, key);
        field(sizeof kMagic + sizeof key, format);
        field(sizeof kMagic + sizeof key + sizeof format, checksum);
    }
    const std::string_view binary = framed ? std::string_view(file).substr(kHeader) : std::string_view();
    if (!framed || checksum != Hash(binary)) {
        LogWarning("gfx", "the stored program {} is damaged: it is compiled again", FileOf(name).string());
        return {};
    }
    // Another driver, or changed sources: compiled again and stored over it, as after an update.
    if (key != KeyOf(vertex, fragment)) return {};
    GlProgram p(glCreateProgram());
    glProgramBinary(p.Get(), format, binary.data(), static_cast<GLsizei>(binary.size()));
    GLint ok = GL_FALSE;
    glGetProgramiv(p.Get(), GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        while (glGetError() != GL_NO_ERROR) {
        }  // what the refusal raised is no concern of the next caller
        LogInfo("gfx", "the driver refused the stored program {}: it is compiled again",
                FileOf(name).string());
        return {};
    }
    return p;
}

void ProgramCache::Store(std::string_view name, const std::string& vertex, const std::string& fragment,
                         GLuint program) {
    if (!m_enabled) return;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || static_cast<size_t>(length) > kMaxBinary) return;
    std::string binary(static_cast<size_t>(length), '\0');
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &format, binary.data());
    if (written <= 0) return;
    binary.resize(static_cast<size_t>(written));

    std::string file(kMagic, sizeof kMagic);
    const auto put = [&file](const auto& v) { file.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(KeyOf(vertex, fragment));
    put(static_cast<uint32_t>(format));
    put(Hash(binary));
    file += binary;

    // Written beside and renamed over, so a reader finds the old file or the new one, never half of one.
    const fs::path target = FileOf(name), temporary = target.string() + ".new";
    std::error_code ec;
    fs::create_directories(m_folder, ec);
    bool ok = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        ok = out && out.write(file.data(), static_cast<std::streamsize>(file.size())) && out.flush();
    }
    ec.clear();
    if (ok) fs::rename(temporary, target, ec);
    if (!ok || ec) {
        fs::remove(temporary, ec);
        if (!m_warnedWrite)
            LogWarning("gfx", "cannot store compiled programs in {}: they are compiled at every start",
                       m_folder.string());
        m_warnedWrite = true;
    }
}

}  // namespace vb

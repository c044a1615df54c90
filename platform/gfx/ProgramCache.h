#pragma once
// Linked programs kept between runs. Compiling the renderer's GLSL is a few milliseconds of every start;
// where the driver offers program binaries, each program's binary is kept in a folder of its own in the
// save folder ("programs/voxel.bin"), under a digest of the driver's name and version and of the
// program's sources, with a checksum. A binary that is missing, was made by another driver or for other
// sources, is damaged or that the driver refuses is simply compiled again and stored anew; nothing about
// the cache can stop the game from drawing, and it never touches the save itself.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "gfx/GlHandles.h"

namespace vb {

class ProgramCache {
public:
    // No folder: nothing is read or written.
    explicit ProgramCache(std::filesystem::path saveFolder = {});

    // Whether binaries are read and written: a folder was given and the current context's driver offers
    // a binary format (browsers offer none).
    bool Enabled() const { return m_enabled; }
    // The program of `name` linked from these sources, when a good binary of it is stored; else empty.
    GlProgram Load(std::string_view name, const std::string& vertex, const std::string& fragment);
    // Keeps the binary of `program`, linked from these sources (linked with the retrievable hint).
    void Store(std::string_view name, const std::string& vertex, const std::string& fragment, GLuint program);

    std::filesystem::path FileOf(std::string_view name) const;
    static constexpr const char* kFolder = "programs";

private:
    uint64_t KeyOf(const std::string& vertex, const std::string& fragment) const;

    std::filesystem::path m_folder;
    std::string m_driver;  // vendor, renderer and version of the context
    bool m_enabled = false;
    bool m_warnedWrite = false;
};

}  // namespace vb

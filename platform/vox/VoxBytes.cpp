/*
 * Decodes chunk fields, checking the remaining length before the cursor moves over them. Failures
 * go through FailAt, which keeps only the first one. From then on the reads return false without
 * moving, so a run of reads can be tested once at its end.
 */
#include "vox/VoxBytes.h"

#include <fmt/format.h>

namespace vb {

std::string VoxError::Text() const {
    // An error at the chunk's own start gives that position once.
    if (offset == chunkOffset) return fmt::format("{} chunk at byte {}: {}", chunk, chunkOffset, what);
    return fmt::format("{} chunk at byte {}, byte {}: {}", chunk, chunkOffset, offset, what);
}

namespace voxbytes {

std::string ChunkName(const uint8_t* id) {
    std::string s(4, '?');
    for (int i = 0; i < 4; ++i)
        if (id[i] >= 0x20 && id[i] < 0x7f) s[i] = static_cast<char>(id[i]);
    return s;
}

bool ChunkReader::FailAt(size_t offset, std::string what) {
    if (!m_failed) {
        m_failed = true;
        m_error = VoxError{m_chunk, m_chunkOffset, offset, std::move(what)};
    }
    return false;
}

bool ChunkReader::Int32(int32_t& out, std::string_view what) {
    if (m_failed) return false;
    if (Remaining() < 4) return Fail(fmt::format("chunk ends before its {}", what));
    std::memcpy(&out, m_file + m_pos, 4);
    m_pos += 4;
    return true;
}

bool ChunkReader::Skip(size_t n, std::string_view what) {
    if (m_failed) return false;
    if (Remaining() < n)
        return Fail(fmt::format("{} needs {} bytes, the chunk has {} left", what, n, Remaining()));
    m_pos += n;
    return true;
}

bool ChunkReader::String(std::string_view& out, std::string_view what) {
    // Int32 moves past the length field, so its start is kept for the error messages.
    const size_t at = m_pos;
    int32_t len = 0;
    if (!Int32(len, what)) return false;
    if (len < 0) return FailAt(at, fmt::format("{} has a negative length ({})", what, len));
    if (static_cast<size_t>(len) > Remaining())
        return FailAt(at, fmt::format("{} claims {} bytes, the chunk has {} left", what, len, Remaining()));
    // The view points into the file buffer without copying, so it must not outlive that buffer.
    out = std::string_view(reinterpret_cast<const char*>(m_file + m_pos), static_cast<size_t>(len));
    m_pos += static_cast<size_t>(len);
    return true;
}

bool ChunkReader::Count(int32_t& out, size_t minItemBytes, std::string_view what, int32_t limit) {
    const size_t at = m_pos;
    // The count is stored before it is checked, so after a failure the caller must not use it.
    if (!Int32(out, what)) return false;
    if (out < 0) return FailAt(at, fmt::format("negative {} ({})", what, out));
    if (out > limit) return FailAt(at, fmt::format("{} {} is more than the {} allowed", what, out, limit));
    // The product is taken in 64 bits so it cannot wrap where size_t is 32 bits: 19 items of 4
    // bytes need 76, so 75 left is an error.
    if (static_cast<uint64_t>(out) * minItemBytes > Remaining())
        return FailAt(at, fmt::format("{} {} needs at least {} bytes, the chunk has {} left", what, out,
                                      static_cast<uint64_t>(out) * minItemBytes, Remaining()));
    return true;
}

}  // namespace voxbytes
}  // namespace vb

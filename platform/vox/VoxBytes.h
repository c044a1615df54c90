#pragma once
// Bounded little-endian reading inside one chunk, and appending for the writer. Internal to the .vox code.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "vox/VoxFile.h"

namespace vb::voxbytes {

static_assert(std::endian::native == std::endian::little, "the .vox layout is read in place");

// Four-character chunk id as text; bytes that are not printable show as '?'.
std::string ChunkName(const uint8_t* id);

// Reads the content of one chunk; every read is checked against the chunk's end and a failure keeps the
// first error (chunk name, chunk start, offending byte).
class ChunkReader {
public:
    ChunkReader(const uint8_t* fileStart, size_t begin, size_t end, std::string chunk)
        : m_file(fileStart), m_pos(begin), m_end(end), m_chunkOffset(begin - 12), m_chunk(std::move(chunk)) {}

    size_t Pos() const { return m_pos; }
    size_t Remaining() const { return m_end - m_pos; }
    const uint8_t* Here() const { return m_file + m_pos; }
    bool Failed() const { return m_failed; }
    const VoxError& Error() const { return m_error; }

    bool Fail(std::string what) { return FailAt(m_pos, std::move(what)); }
    bool FailAt(size_t offset, std::string what);

    bool Int32(int32_t& out, std::string_view what);
    bool Skip(size_t n, std::string_view what);
    // A string: int32 length then that many bytes.
    bool String(std::string_view& out, std::string_view what);
    // A count of items each at least `minItemBytes` long, checked against what is left of the chunk.
    bool Count(int32_t& out, size_t minItemBytes, std::string_view what, int32_t limit);

private:
    const uint8_t* m_file;
    size_t m_pos;
    size_t m_end;
    size_t m_chunkOffset;
    std::string m_chunk;
    bool m_failed = false;
    VoxError m_error;
};

class ByteSink {
public:
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        m_out.insert(m_out.end(), b, b + n);
    }
    void Int32(int32_t v) { Bytes(&v, 4); }
    void Id(const char* id) { Bytes(id, 4); }
    void String(std::string_view s) {
        Int32(static_cast<int32_t>(s.size()));
        Bytes(s.data(), s.size());
    }
    size_t Size() const { return m_out.size(); }
    void PatchInt32(size_t at, int32_t v) { std::memcpy(m_out.data() + at, &v, 4); }
    std::vector<uint8_t>& Data() { return m_out; }

private:
    std::vector<uint8_t> m_out;
};

}  // namespace vb::voxbytes

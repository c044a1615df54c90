#pragma once
// Plain little binary files of our own (baked atlases, baked navigation): values written as they lie in
// memory, read back front to back with every read bounds-checked, so a cut or damaged file is refused,
// never read past.

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace vb {

template <typename T>
void PutBytes(std::vector<uint8_t>& out, const T& v) {
    const size_t at = out.size();
    out.resize(at + sizeof(T));
    std::memcpy(out.data() + at, &v, sizeof(T));
}

class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
    template <typename T>
    bool Get(T& v) {
        if (m_bytes.size() - m_at < sizeof(T)) return false;
        std::memcpy(&v, m_bytes.data() + m_at, sizeof(T));
        m_at += sizeof(T);
        return true;
    }
    // The next n bytes, or nothing when fewer are left.
    std::span<const uint8_t> Take(size_t n) {
        if (m_bytes.size() - m_at < n) return {};
        const std::span<const uint8_t> out = m_bytes.subspan(m_at, n);
        m_at += n;
        return out;
    }
    bool AtEnd() const { return m_at == m_bytes.size(); }

private:
    std::span<const uint8_t> m_bytes;
    size_t m_at = 0;
};

}  // namespace vb

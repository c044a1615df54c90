#pragma once
// The numbers of the binary glTF container that the baked-mesh writer and reader share.
#include <cstdint>

namespace vb::glb {

inline constexpr uint32_t kMagic = 0x46546C67;  // "glTF"
inline constexpr uint32_t kVersion = 2;
inline constexpr uint32_t kChunkJson = 0x4E4F534A;  // "JSON"
inline constexpr uint32_t kChunkBin = 0x004E4942;   // "BIN\0"
inline constexpr uint32_t kHeaderSize = 12;
inline constexpr uint32_t kChunkHeaderSize = 8;

inline constexpr int kUnsignedByte = 5121;
inline constexpr int kUnsignedShort = 5123;
inline constexpr int kUnsignedInt = 5125;
inline constexpr int kFloat = 5126;
inline constexpr int kTriangles = 4;
inline constexpr int kArrayBuffer = 34962;
inline constexpr int kElementArrayBuffer = 34963;
inline constexpr int kNearest = 9728;
inline constexpr int kClampToEdge = 33071;

}  // namespace vb::glb

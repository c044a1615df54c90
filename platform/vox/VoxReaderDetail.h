#pragma once
// Pieces of the reader shared between its source files.
#include <cstddef>
#include <string_view>
#include <vector>

#include "vox/VoxBytes.h"
#include "vox/VoxFile.h"

namespace vb::voxread {

struct ParsedNode {
    int id = 0;
    size_t offset = 0;
    std::string_view chunk;  // "nTRN", "nGRP", "nSHP"
    VoxNode node;
};

bool ReadTransform(voxbytes::ChunkReader& in, ParsedNode& out);
bool ReadGroup(voxbytes::ChunkReader& in, ParsedNode& out);
bool ReadShape(voxbytes::ChunkReader& in, ParsedNode& out);
bool ReadLayer(voxbytes::ChunkReader& in, VoxLayer& out);

// Places the nodes by id and checks the graph: ids dense and unique, references of the right kind, node 0 a
// transform, every node reached from it exactly once.
bool ResolveSceneGraph(std::vector<ParsedNode>& parsed, VoxFile& file, VoxError& error);

}  // namespace vb::voxread

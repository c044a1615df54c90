#pragma once
// What one frame cost the GPU: the figures the benchmarks report and the tests check.
#include <cstdint>

namespace vb {

struct RenderStats {
    int drawCalls = 0;
    int64_t triangles = 0;
    int meshesDrawn = 0;      // renderers drawn on their own
    int meshesCulled = 0;     // renderers and batches outside the view
    int batchesDrawn = 0;     // merged batches drawn
    int mergedRenderers = 0;  // renderers that went into the merged batches this frame
    int sprites = 0;
};

}  // namespace vb

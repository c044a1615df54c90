// Filling a loader's grid from its voxel cache: at once, or as a timed sequence that reads a budget of
// bricks per frame so a building can load in the background while the game runs.
#include "log/Log.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "services/OutTo.h"
#include "voxel/VoxCacheCodec.h"
#include "voxel/VoxLoader.h"

namespace vb {

namespace {
constexpr const char* kLog = "voxel";
// A stored box beyond this on any axis (size or offset) is a broken description, not a building.
constexpr int kMaxBoxCoordinate = 1 << 16;  // cells
}  // namespace

struct VoxLoader::PendingLoad {
    VoxCache::ReadAsset reader;
    std::unique_ptr<VoxCacheDecoder> decoder;
    std::function<void()> done;
    SequenceHandle seq;
    uint64_t generation = 0;  // which load this is, so a stopped sequence never drives a newer one
};

VoxLoader::VoxLoader() = default;
VoxLoader::~VoxLoader() = default;

bool VoxLoader::BeginGrid(const std::string& what) {
    UpdatePosCore();
    m_currPoint = Vec3Int{0};
    m_unitsMap.reset();
    const Vec3Int n = m_cacheMapSize, o = m_cacheMapOffset;
    for (int i = 0; i < 3; ++i)
        if (n[i] > kMaxBoxCoordinate || o[i] > kMaxBoxCoordinate || o[i] < -kMaxBoxCoordinate) {
            LogError(kLog, "{}: the stored box (size {} {} {}, offset {} {} {}) is not a building's", what,
                     n.x, n.y, n.z, o.x, o.y, o.z);
            return false;
        }
    BrickGrid grid;
    // A box with a negative axis (an empty model's) has no cells and no rows.
    if (n.x >= 0 && n.y >= 0 && n.z >= 0 && !grid.Reset(n + Vec3Int{1})) {
        LogError(kLog, "{}: the stored box {} x {} x {} has more cells than a grid may hold", what, n.x + 1,
                 n.y + 1, n.z + 1);
        return false;
    }
    m_unitsMap = std::move(grid);
    return true;
}

bool VoxLoader::CheckCacheLoad(const VoxCacheDecoder& decoder, const std::string& name) {
    std::string why = decoder.Error();
    if (why.empty() && decoder.Bricks() != m_totalVoxels)
        why = "it holds " + std::to_string(decoder.Bricks()) + " bricks, the building has " +
              std::to_string(m_totalVoxels);
    if (why.empty()) return true;
    LogError(kLog, "{}: broken cache, {}; loading the model instead", name, why);
    OutTo::Out(name + ": broken cache, " + why);
    return false;
}

bool VoxLoader::LoadCache(bool threadLoad, std::function<void()> loadCompl) {
    OutTo::Out("Load - " + m_fileName + (threadLoad ? " - THREAD" : "  -> INLINE"));
    auto reader = VoxCache::LoadCache(m_fileName);
    if (!reader) return false;
    StopLoad();
    if (!threadLoad) return LoadCacheInline(*reader);
    if (!Object().ActiveInHierarchy()) {
        // An inactive object runs no timed sequences: load now, and report the end a frame later as usual.
        if (!LoadCacheInline(*reader)) LoadModel();
        Complete(std::move(loadCompl), true);
        return true;
    }
    const SequenceHandle seq = StartCoroutine(LoadCacheCoroutine(std::move(*reader), std::move(loadCompl)));
    if (m_pending) m_pending->seq = seq;
    return true;
}

bool VoxLoader::LoadCacheInline(VoxCache::ReadAsset& reader) {
    const std::string name = reader.Name();
    if (!BeginGrid(name)) {
        reader.Close();
        return false;
    }
    m_loadPoint = m_cacheMapSize + Vec3Int{1};
    VoxCacheDecoder decoder(reader.Bytes(), *m_unitsMap, m_cacheMapSize);
    decoder.Finish();
    reader.Close();
    if (!CheckCacheLoad(decoder, name)) {
        m_unitsMap.reset();
        return false;
    }
    return true;
}

Task VoxLoader::LoadCacheCoroutine(VoxCache::ReadAsset reader, std::function<void()> loadCompl) {
    OutTo::Out("\nCache START -> " + m_fileName);
    m_pending = std::make_unique<PendingLoad>();
    PendingLoad* self = m_pending.get();
    const uint64_t generation = self->generation = ++m_loadGeneration;
    self->reader = std::move(reader);
    self->done = std::move(loadCompl);
    LoadVoxels = 0;
    if (!BeginGrid(self->reader.Name())) {
        FinishLoad(true);
        co_return;
    }
    m_loadPoint = Vec3Int{0};
    self->decoder = std::make_unique<VoxCacheDecoder>(self->reader.Bytes(), *m_unitsMap, m_cacheMapSize);
    int spent = 0;
    CacheRun run;
    // Clear, a new load or the object switching off end the load from outside; then this stops here.
    while (m_pending && m_pending->generation == generation) {
        if (self->decoder->Next(run) != VoxCacheDecoder::Step::Run) {
            FinishLoad(!CheckCacheLoad(*self->decoder, self->reader.Name()));
            co_return;
        }
        // Layers below the one being read may now be handed out as bricks.
        m_loadPoint = Vec3Int(run.x, run.y, run.z);
        LoadVoxels += run.count;
        spent += run.count + 1;
        if (spent > m_asyncVoxLoad) {
            spent = 0;
            co_await EndOfFrame{};
        }
    }
}

void VoxLoader::FinishLoad(bool failed) {
    std::unique_ptr<PendingLoad> pending = std::move(m_pending);
    if (!pending) return;
    if (failed) {
        // The bricks handed out so far stay handed out when the model has the same box.
        const Vec3Int cursor = m_currPoint, size = m_cacheMapSize, offset = m_cacheMapOffset;
        m_unitsMap.reset();
        if (LoadModel() && size == m_cacheMapSize && offset == m_cacheMapOffset) m_currPoint = cursor;
    }
    pending->reader.Close();
    m_loadPoint = m_cacheMapSize + Vec3Int{1};
    OutTo::Out("Cache CLOSE -> " + m_fileName);
    Complete(std::move(pending->done), false);
}

void VoxLoader::Complete(std::function<void()> done, bool later) {
    if (!done) return;
    // Later means at the next frame's delayed calls: never inside the caller's own loop, never at teardown.
    if (later)
        GetWorld().Sequences().Invoke(nullptr, "", 0.0, -1.0, std::move(done));
    else
        done();
}

void VoxLoader::StopLoad() {
    std::unique_ptr<PendingLoad> pending = std::move(m_pending);
    if (!pending) return;
    if (pending->seq.Valid()) StopCoroutine(pending->seq);
    // The load counts as ended: whoever waits for it (the background chain) goes on.
    Complete(std::move(pending->done), true);
}

void VoxLoader::OnDisabled() {
    // A building switched off in the middle of a background load (its sequence stops with it) finishes the
    // load at once rather than staying half loaded.
    if (!m_pending || !m_pending->decoder) return;
    PendingLoad* p = m_pending.get();
    if (p->seq.Valid()) StopCoroutine(p->seq);
    p->seq = {};
    const auto before = p->decoder->Bricks();
    p->decoder->Finish();
    LoadVoxels += static_cast<int>(p->decoder->Bricks() - before);
    std::function<void()> done = std::move(p->done);
    FinishLoad(!CheckCacheLoad(*p->decoder, p->reader.Name()));
    Complete(std::move(done), true);
}

}  // namespace vb

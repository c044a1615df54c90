// Loading a scene of 1000 objects with 3 components each, and one frame of it with nothing to do.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <memory>
#include <string>

#include "scene/World.h"
#include "scenefile/ComponentRegistry.h"
#include "scenefile/SceneFile.h"

namespace vb {
namespace {

constexpr int kObjects = 1000;

// Plain data components with the kinds of fields the city's components carry.
struct BenchMarker : Component {
    static constexpr const char* kTypeName = "BenchMarker";
    int m_index = 0;
    float m_speed = 0;
    Vec3 m_offset{0};
    template <typename V>
    void Visit(V& v) {
        v.Field("m_index", m_index);
        v.Field("m_speed", m_speed);
        v.Field("m_offset", m_offset);
    }
};
struct BenchLabel : Component {
    static constexpr const char* kTypeName = "BenchLabel";
    std::string m_label;
    bool m_on = false;
    template <typename V>
    void Visit(V& v) {
        v.Field("m_label", m_label);
        v.Field("m_on", m_on);
    }
};
struct BenchLink : Component {
    static constexpr const char* kTypeName = "BenchLink";
    Ref<SceneObject> m_next;
    template <typename V>
    void Visit(V& v) {
        v.Field("m_next", m_next);
    }
};
// The same link, with an (empty) per-frame update.
struct BenchUpdater : BenchLink {
    // Hides the inherited name, so this type registers under its own, while the link field still
    // comes through the inherited Visit.
    static constexpr const char* kTypeName = "BenchUpdater";
    void Update() override {}
};

// Builds the scene text with `linkType` as each object's third component; the name must be one
// that Register adds. Objects stand in rows of 40 and link in a ring: object 41 is at [1, 0, 1]
// and points to o42, and object 999 points back to o0. Most links therefore name an object that
// comes later in the text.
std::string MakeScene(const char* linkType) {
    std::string s = R"({"objects": [)";
    for (int i = 0; i < kObjects; ++i) {
        if (i) s += ",";
        // Doubled braces are fmt's escape for a literal brace in the JSON; single ones hold the
        // numbered arguments.
        s += fmt::format(
            R"({{"name": "o{0}", "position": [{1}, 0, {2}], "rotation": [0, 90, 0], "components": [)"
            R"({{"type": "BenchMarker", "m_index": {0}, "m_speed": 2.5, "m_offset": [0, 1, 0]}}, )"
            R"({{"type": "BenchLabel", "m_label": "o{0}", "m_on": true}}, )"
            R"({{"type": "{3}", "m_next": "#o{4}"}}]}})",
            i, i % 40, i / 40, linkType, (i + 1) % kObjects);
    }
    s += "]}";
    return s;
}

// Runs at the start of every benchmark function, so the same types are registered repeatedly
// within one process.
void Register() {
    ComponentRegistry& r = ComponentRegistry::Instance();
    r.Register<BenchMarker>();
    r.Register<BenchLabel>();
    r.Register<BenchLink>();
    r.Register<BenchUpdater>();
}

// The scene text is made once, before the loop. Only LoadSceneText lies between the two clock
// readings, so creating and destroying the world stay out of the reported time.
void BM_LoadScene1000x3(benchmark::State& state) {
    Register();
    const std::string scene = MakeScene("BenchLink");
    for (auto _ : state) {
        auto world = std::make_unique<World>();
        const auto start = std::chrono::steady_clock::now();
        const LoadResult r = LoadSceneText(*world, scene, "bench.json");
        const auto end = std::chrono::steady_clock::now();
        if (!r.ok) state.SkipWithError("scene did not load");
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        // Torn down after the clock has stopped.
        world.reset();
    }
}
BENCHMARK(BM_LoadScene1000x3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Loading and the first frame happen before the timed loop, which then repeats a frame on one
// unchanged world.
void IdleFrame(benchmark::State& state, const char* linkType) {
    Register();
    World world;
    if (!LoadSceneText(world, MakeScene(linkType), "bench.json").ok) {
        state.SkipWithError("scene did not load");
        return;
    }
    world.Frame(1.0f / 60);  // the first frame runs the Start hooks
    for (auto _ : state) world.Frame(1.0f / 60);
}
void BM_IdleFrame1000x3(benchmark::State& state) {
    IdleFrame(state, "BenchLink");
}
// Differs from the plain idle frame only in the link type, so the gap between the two results is
// the cost of calling 1000 empty updates.
void BM_IdleFrame1000x3With1000Updaters(benchmark::State& state) {
    IdleFrame(state, "BenchUpdater");
}
BENCHMARK(BM_IdleFrame1000x3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleFrame1000x3With1000Updaters)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vb

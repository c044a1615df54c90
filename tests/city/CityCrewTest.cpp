// A crew of ten on the shipped city: the workers wait their turn in files at the truck instead of standing
// inside its body, spread over places of their own at the site, still finish a hub whichever member they
// touch, and a fast crew is never left off the walkable ground when a building is finished around it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ShippedCity.h"
#include "crew/Truck.h"
#include "crew/Worker.h"
#include "crew/WorkersHeap.h"
#include "game/GameProc.h"
#include "game/Stats.h"
#include "log/Log.h"
#include "navigation/NavAgent.h"
#include "physics/BoxCollider.h"
#include "prefs/PrefStore.h"
#include "render/Mesh.h"
#include "render/MeshFilter.h"
#include "scene/SceneObject.h"
#include "voxel/IVoxObject.h"

namespace vb::test {
namespace {

constexpr int kCrew = 10;
constexpr float kClose = 1.0f;  // units between two workers' centres: shoulder to shoulder

// Writes the save of a player at `finished` buildings with a crew of ten at speed level `speed`.
void WriteCrewStage(const TempFolder& save, int finished, int bricksLeft, int speed) {
    ShippedCity::WriteStage(save.Path(), finished, bricksLeft);
    World first;
    PrefStore::Instance().Open(save.Path());
    Stats::Instance().SetWorkers(kCrew);
    Stats::Instance().SetSpeed(speed);
    PrefStore::Instance().Save();
}

// Whether a point lies inside the truck's body as the player sees it (its model's box), from above.
bool InsideBody(const SceneObject& truck, const Vec3& point) {
    SceneObject* body = truck.FindChild("body");
    MeshFilter* filter = body ? body->GetComponent<MeshFilter>() : nullptr;
    if (!filter || !filter->GetMesh()) return false;
    const Bounds box = filter->GetMesh()->GetBounds();
    const Vec3 local = body->InverseTransformPoint(point) - box.center;
    return std::abs(local.x) < box.extents.x && std::abs(local.z) < box.extents.z;
}

struct CrewWatch {
    long workerFrames = 0, insideTruck = 0;
    long pairs = 0, closePairs = 0;
    std::vector<Vec3> deliveries;  // where each delivery was made
    int bricks = 0;

    double InsideShare() const { return Share(insideTruck, workerFrames); }
    double CloseShare() const { return Share(closePairs, pairs); }
    // Root mean square distance of the deliveries from their centre: how far over the site they spread.
    float DeliverySpread() const {
        if (deliveries.empty()) return 0;
        Vec3 centre(0);
        for (const Vec3& d : deliveries) centre += d / static_cast<float>(deliveries.size());
        float sum = 0;
        for (const Vec3& d : deliveries) sum += glm::dot(d - centre, d - centre);
        return std::sqrt(sum / static_cast<float>(deliveries.size()));
    }

private:
    static double Share(long part, long whole) {
        return whole ? static_cast<double>(part) / static_cast<double>(whole) : 0;
    }
};

CrewWatch Watch(int finished, int bricksLeft, int speed, float seconds) {
    TempFolder save;
    WriteCrewStage(save, finished, bricksLeft, speed);
    ShippedCity city(save.Path());
    EXPECT_TRUE(city.Loaded());
    city.Frames(1);
    WorkersHeap& crew = *WorkersHeap::Instance();
    const std::vector<Ref<Worker>>& workers = crew.m_workers;
    EXPECT_EQ(workers.size(), static_cast<size_t>(kCrew));
    const SceneObject& truck = crew.m_truck->Object();
    IVoxObject* building = crew.m_curVoxObj.get();
    const int bricksBefore = building ? building->GetVoxels() : 0;
    std::vector<WorkerState> was(workers.size(), WorkerState::none);
    CrewWatch watch;
    for (int frame = 0; frame < static_cast<int>(seconds / ShippedCity::kFrame); ++frame) {
        city.Frames(1);
        for (size_t i = 0; i < workers.size(); ++i) {
            const Vec3 p = workers[i]->Object().Position();
            ++watch.workerFrames;
            watch.insideTruck += InsideBody(truck, p);
            for (size_t j = i + 1; j < workers.size(); ++j, ++watch.pairs)
                watch.closePairs += glm::distance(p, workers[j]->Object().Position()) < kClose;
            const WorkerState now = workers[i]->m_workerState;
            if (was[i] == WorkerState::MoveToObj && now == WorkerState::MoveBack)
                watch.deliveries.push_back(p);
            was[i] = now;
        }
    }
    watch.bricks = building ? building->GetVoxels() - bricksBefore : 0;
    return watch;
}

struct CrewCase {
    const char* name;
    int finished, bricksLeft, speed;
    float seconds;
    double mostClose;   // share of the pairs that may stand shoulder to shoulder
    int leastBricks;    // the building gets at least these in the time
    float leastSpread;  // units: the deliveries spread at least this far over the site
};

// A crew heading for spots inside the truck and for random points of the site spent 15 %, 21 % and 38 % of
// its worker-frames inside the truck's body in these cases, 5 %, 1 % and 3 % of its pairs shoulder to
// shoulder, and delivered within 2.3 units of the centre of its deliveries at the house.
TEST(CityCrew, WaitsInFilesBesideTheTruckAndSpreadsOverTheSite) {
    const CrewCase cases[] = {
        // The house, number 12: its long side 1.75 units from the truck's.
        {"working", 11, 0, 2, 120, 0.03, 150, 2.5f},
        // The fire station at speed 9, the way an active player has it by then.
        {"fast", 14, 0, 9, 60, 0.03, 150, 0},
        // A cottage finished after 40 bricks, then the crew parked round the truck: ten in a ring round
        // it stand closer than ten stacked inside it did.
        {"parked", 4, 40, 6, 60, 0.05, 40, 0},
    };
    for (const CrewCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CrewWatch watch = Watch(c.finished, c.bricksLeft, c.speed, c.seconds);
        EXPECT_LT(watch.InsideShare(), 0.005);
        EXPECT_LT(watch.CloseShare(), c.mostClose);
        EXPECT_GE(watch.bricks, c.leastBricks);
        EXPECT_GE(watch.DeliverySpread(), c.leastSpread);
    }
}

// A crew at speed 20 used to coast deep into a building when it turned back from it, and a worker caught
// inside the building when it was finished stood off the walkable ground for good, one warning per trip.
TEST(CityCrewFast, NoWorkerIsLeftOffTheWalkableGroundWhenABuildingIsFinished) {
    TempFolder save;
    WriteCrewStage(save, 26, 60, 20);  // the office, number 27, 60 bricks short
    ShippedCity city(save.Path());
    ASSERT_TRUE(city.Loaded());
    int offMesh = 0;
    const int sink = Log::AddSink([&](const LogLine& line) {
        if (line.text.find("off the navigation mesh") != std::string::npos) ++offMesh;
    });
    city.Frames(1);
    IVoxObject* office = WorkersHeap::Instance()->m_curVoxObj.get();
    ASSERT_NE(office, nullptr);
    for (int s = 0; s < 60 && !office->IsCompleted(); ++s) city.Run(1);
    ASSERT_TRUE(office->IsCompleted());
    city.Run(5);  // the crew walks back to the truck and parks
    Log::RemoveSink(sink);
    for (const Ref<Worker>& w : WorkersHeap::Instance()->m_workers)
        EXPECT_TRUE(w->m_meshAgent->isOnNavMesh());
    EXPECT_EQ(offMesh, 0);
}

// The stall, number 2, is a hub of two stands side by side; workers at their places touch a member
// before the hub's own box, and the hub must still learn that member is done.
TEST(CityCrewHub, AHubIsFinishedWhicheverMemberTheWorkersTouch) {
    TempFolder save;
    WriteCrewStage(save, 1, 0, 4);
    ShippedCity city(save.Path());
    ASSERT_TRUE(city.Loaded());
    city.Frames(1);
    IVoxObject* stall = WorkersHeap::Instance()->m_curVoxObj.get();
    ASSERT_NE(stall, nullptr);
    ASSERT_EQ(stall->Object().Name(), "b01_stall");
    for (int s = 0; s < 120 && !stall->IsCompleted(); ++s) city.Run(1);
    EXPECT_TRUE(stall->IsCompleted());
    EXPECT_EQ(stall->GetVoxels(), stall->GetTotalVoxels());
}

}  // namespace
}  // namespace vb::test

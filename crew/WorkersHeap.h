#pragma once
// The one crew of the scene. It creates the workers next to the truck, sends them to the building the
// flow controller hands it, parks them when there is nothing to build, keeps their walking speed in step
// with the speed upgrade and the speed booster, and coordinates them with the truck: whenever a building
// is started the whole crew stops, follows the truck to the new site after a second, and goes back to work
// once the truck has arrived.
#include <vector>

#include "crew/TruckQueue.h"
#include "math/Math.h"
#include "navigation/NavTypes.h"
#include "scene/Component.h"
#include "scene/Ref.h"
#include "scenefile/Fields.h"
#include "time/Coroutine.h"

namespace vb {

class IVoxObject;
class Truck;
class Worker;

class WorkersHeap : public Component {
public:
    static constexpr const char* kTypeName = "WorkersHeap";
    static constexpr float kSpeedBase = 3.0f;        // walking speed at speed level 0 (units per second)
    static constexpr float kMaxBooster = 3.0f;       // the booster never holds more than this (seconds)
    static constexpr float kTruckStartDelay = 1.0f;  // the crew waits this long before following the truck
    static constexpr float kParkDelay = 0.2f;        // a finished building parks the crew this much later
    static constexpr float kGatherSpeed = 5.0f;      // speed while gathering behind the truck (units/s)
    static constexpr float kSpawnStep = 1.5f;        // a new worker stands this far from the truck (units)
    static constexpr float kSpawnScatter = 2.0f;     // spread of workers started along the path (units)
    static constexpr float kParkScatter = 3.0f;      // spread of workers created parked (units)

    WorkersHeap();
    ~WorkersHeap() override;

    Ref<Truck> m_truck;
    TemplateRef m_workerPref;
    std::vector<Ref<Worker>> m_workers;
    Ref<IVoxObject> m_curVoxObj;
    bool m_stopBuilding = false;
    float m_incSpeed = 0;  // seconds of speed booster left

    // The line of workers waiting at the truck for their box.
    TruckQueue& Line() { return m_line; }

    template <typename V>
    void Visit(V& v) {
        v.Field("m_truck", m_truck);
        v.Field("m_workerPref", m_workerPref);
    }

    // The crew of the running game, or null.
    static WorkersHeap* Instance();
    // Stats.speed + 3.
    static float WorkerSpeed();
    // The booster's remaining share, 0 to 1.
    float IncSpeed() const { return m_incSpeed / kMaxBooster; }

    void StartBuilding(IVoxObject* voxObject);
    void StopBuilding();
    void UpgradeSpeed(int speedlvl);
    void UpgradeWorkers(int workerslvl);
    void UpgradeStrength(int strengthlvl);
    void IncreaseSpeed(float f);

    Task OnTruckStartMove(float delay);
    void OnTruckIsStopped();
    void ChangeWorkerTarget(Worker* worker);
    void OnBuildingTrigger(Worker* worker);

    void OnCreated() override;
    void Update() override;

    static float CalculateSpeed(int lvl) { return static_cast<float>(lvl) + kSpeedBase; }

private:
    std::vector<Ref<Worker>>& SpawnWorkers(int amount);
    Worker* SpawnWorker();
    void ChangeSpawnPoint(IVoxObject* vo);
    void MoveToSpawnPoint();
    void SetWorkerPos(Worker& worker, const NavPath& path);
    Vec3 GetPosBetweenPoints(const NavPath& path);
    void ResetSpeed(float speed);
    void SaveTruck();
    void LoadTruck();
    Vec3 TruckPos() const;

    TruckQueue m_line;
};

}  // namespace vb

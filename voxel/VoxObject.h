#pragma once
// The ordinary building: one voxel model, one VoxLoader and one box collider on the same object. Deliveries
// take bricks from the loader in brick order and turn them into small mesh parts that drop into place; the
// laid-brick count is kept in the preference store under the building's identifier so that progress
// survives restarts; on completion the brick meshes give way to the finished form, the building becomes a
// navigation obstacle and its completion reactions run.
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "scene/Ref.h"
#include "voxel/IVoxObject.h"
#include "voxel/VoxUnit.h"

namespace vb {

class BoxCollider;
class VoxLoader;

class VoxObject : public IVoxObject {
public:
    static constexpr const char* kTypeName = "VoxObject";
    // From this player level on, mesh parts are made for every second delivery (halves the scene objects).
    static constexpr int kBatchFromLevel = 16;
    // Parts made this long after the app started drop into place; earlier ones (the restore) just appear.
    static constexpr double kDropInAfter = 3.0;  // seconds of real time since start
    static constexpr float kDropHeight = 0.5f;   // scene units above its place a new part starts from
    static constexpr float kDropTime = 0.1f;     // seconds
    // Progress is written to storage at most this often; completion is always written.
    static constexpr float kSaveInterval = 1.0f;  // seconds of unscaled time
    // The obstacle is a little smaller than the collider, so paths may still hug the building.
    static constexpr float kObstacleScale = 0.9f;

    // Authored per building.
    std::string m_guid;  // unique across the city: the preference key of the laid-brick count
    Ref<SceneObject> m_spawnPoint;
    float m_addBrickFactor = 1.0f;

    // Running state.
    bool m_loading = false;  // a grid load was started (background or at once); never reset
    bool m_buildingInProcess = false;
    Ref<SceneObject> m_meshBuilds;  // "MESH_PARTS", the container of the mesh parts
    int m_voxCounter = 0;
    int m_meshCounter = 0;
    std::vector<VoxUnit> units;  // laid, waiting for a mesh part
    float m_lastSave = 0;        // unscaled time of the last progress save

    template <typename V>
    void Visit(V& v) {
        v.Field("m_guid", m_guid);
        v.Field("m_spawnPoint", m_spawnPoint);
        v.Field("m_addBrickFactor", m_addBrickFactor);
    }

    void OnCreated() override;

    // The stored laid-brick count (read from the store on every call).
    int SavedBricks() const;
    bool IsCompleted() const override;
    bool BuildingInProcess() const override { return m_buildingInProcess; }
    void StartBuild() override;
    int AddBrick(int count) override;
    bool Load() override;
    Vec3 GetPointOutsideCollider(const Vec3& truckPos) override;
    Vec3 GetRandomPos() override;
    Bounds GetFootprint() override;
    SceneObject* GetSpawnPoint() const override;
    std::string GetObjGUID() const override { return m_guid; }
    int GetTotalVoxels() const override;
    int GetVoxels() const override { return m_voxCounter; }
    bool LoadCache(std::function<void()> loadCompl) override;
    void Command(const std::string& cmd) override;
    void OnSaveBrick() override;

    void SaveBricks(int vCount, bool force);
    void BuildComplete();
    // Runs the completion reactions of the building: ExecuteComplited when it was found complete at
    // start-up (`completed`), else Execute.
    void EnableAdditionalFunc(bool completed);
    void MakeObstacle();

    // A mesh part for a batch of bricks: an object "mesh_" with the building's material; null when empty.
    SceneObject* CreateMeshObj(std::span<const VoxUnit> list);

    VoxLoader* Loader() const;
    BoxCollider* Collider() const;

private:
    // Lays up to `n` bricks in brick order, makes a mesh part when due, saves or completes; the count laid.
    int LayBricks(int n);
    void ShowFinishedForm();
    void WarnWithoutGuid() const;

    mutable Ref<VoxLoader> m_voxLoader;
    mutable Ref<BoxCollider> m_collider;
    bool m_completed = false;  // this building has shown its finished form and run its reactions
    mutable bool m_warnedGuid = false;
    bool m_warnedNoGrid = false;  // the "no bricks" error is said once
};

}  // namespace vb

#pragma once
// A building made of several member buildings (the buildings on its direct children, in child order) that
// are built side by side: each delivery goes to a random unfinished member, and the hub is complete when
// the last member is. Finished members leave the member list, so the progress the hub reports restarts
// from the remaining members each time one is finished.
#include <functional>
#include <string>
#include <vector>

#include "scene/Ref.h"
#include "voxel/IVoxObject.h"

namespace vb {

class BoxCollider;

class VoxObjectHub : public IVoxObject {
public:
    static constexpr const char* kTypeName = "VoxObjectHub";
    static constexpr int kConsoleChannel = 8;

    std::vector<Ref<IVoxObject>> m_list;  // the members not completed yet, in child order
    Ref<BoxCollider> m_collider;          // the hub's own collider
    bool m_inited = false;
    std::function<void()> m_loadComplAction;  // the background loader's callback

    void OnCreated() override;

    // Builds the member list, once.
    void Init();
    // The scene-start step, once: Init, and the loaders of the members that are not complete are cleared.
    // Runs before the first restore (Load calls it too, so a hub that nobody prepared still restores right).
    void Prepare();

    bool IsCompleted() const override { return m_inited && Remaining().empty(); }
    bool BuildingInProcess() const override;
    void StartBuild() override;
    int AddBrick(int count) override;
    void OnSaveBrick() override;
    bool Load() override;
    Vec3 GetPointOutsideCollider(const Vec3& truckPos) override;
    Vec3 GetRandomPos() override;
    Bounds GetFootprint() override;
    SceneObject* GetSpawnPoint() const override;
    int GetTotalVoxels() const override;
    int GetVoxels() const override;
    bool LoadCache(std::function<void()> loadCompl) override;
    void Command(const std::string& cmd) override;

    // A member finished its background load: the next one starts, or the hub's load is over.
    void onLoadCompl();

private:
    // The members still in the list (members whose object was destroyed drop out).
    std::vector<IVoxObject*> Remaining() const;
    // Starts the background load of the first member that has not started one; false when none did.
    bool StartNextMember();
    BoxCollider* Collider();

    bool m_prepared = false;
    bool m_loadStarted = false;  // a background load of the members was started (never reset)
};

}  // namespace vb

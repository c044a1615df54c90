// The templates and singletons the game builds its moving parts from, checked for what the game asks of
// them: a worker that can walk and be recognised by the truck, a truck with boxes on its bed, cars with a
// front point and the "Car" tag, pedestrians, the camera, the sounds the game plays.
#include <set>

#include "ValidateContext.h"
#include "assets/AssetStore.h"
#include "audio/AudioSource.h"
#include "audio/Wav.h"
#include "camera/CameraController.h"
#include "crew/Truck.h"
#include "crew/Walker.h"
#include "crew/WalkersHeap.h"
#include "crew/Worker.h"
#include "crew/WorkersHeap.h"
#include "navigation/NavAgent.h"
#include "physics/Collider.h"
#include "physics/Rigidbody.h"
#include "render/Camera.h"
#include "scene/SceneObject.h"
#include "scenefile/SceneFile.h"
#include "services/SoundsMan.h"
#include "traffic/Car.h"
#include "traffic/CarShop.h"
#include "traffic/CarSpawner.h"
#include "traffic/Crossroad.h"
#include "voxel/SpawnObject.h"
#include "voxel/VoxLoader.h"

namespace vb::validate {
namespace {

// The sounds the game plays by name.
constexpr const char* kSounds[] = {"build_start",   "build_complete",    "4pok",
                                   "build_upgrade", "build_event_start", "build_event_finish",
                                   "spawn_coin",    "spawn_diamond",     "spawn_car"};

// Each referenced template once, built under an inactive holder so that none of its parts starts.
class TemplateCheck {
public:
    explicit TemplateCheck(Context& cx) : m_cx(cx), m_holder(cx.world.CreateObject("validate_templates")) {
        // Switched off before anything is built under it, so each template is inactive from its
        // first moment.
        m_holder.SetActive(false);
    }
    // The built templates hang under the holder and go with it, so a pointer from Build must not
    // outlive this object. The flush carries the destruction out at once instead of leaving it
    // queued in the world.
    ~TemplateCheck() { m_cx.world.Destroy(&m_holder), m_cx.world.FlushDestroyed(); }
    // A copy would share the holder and destroy it a second time.
    TemplateCheck(const TemplateCheck&) = delete;
    TemplateCheck& operator=(const TemplateCheck&) = delete;

    // The template's root, or null (reported) when the reference is empty; null without a report for one
    // already checked.
    SceneObject* Build(const TemplateRef& ref, const std::string& where, const std::string& field) {
        // Two faults end here: a reference with no name at all, and a name that leads to no
        // template. The message quotes the name only in the second case.
        if (!ref) {
            m_cx.Problem(where, field,
                         ref.name.empty() ? "no template" : fmt::format("no template '{}'", ref.name));
            return nullptr;
        }
        // insert gives false in second when the name is already in the set. The name goes in
        // before the build, so a template that fails to build is reported for its first reference
        // only. With "a" in slots 0 and 2, slot 0 does the work and slot 2 gets null.
        if (!m_seen.insert(ref.name).second) return nullptr;
        SceneObject* o = Instantiate(ref, &m_holder);
        if (!o) {
            m_cx.Problem(where, field, fmt::format("template '{}' could not be built", ref.name));
            return nullptr;
        }
        std::vector<VoxLoader*> loaders;
        // The flag asks for inactive parts as well; everything under the holder is inactive.
        o->GetComponentsInChildren(loaders, true);
        // The "@" prefix marks a template's name, telling these messages from those that begin
        // with a scene path.
        CheckLoaders(m_cx, loaders, fmt::format("@{}: ", ref.name));
        return o;
    }

private:
    Context& m_cx;
    SceneObject& m_holder;
    // Names asked for so far, including those that failed to build.
    std::set<std::string> m_seen;
};

// A moving body reports contacts only with a rigid body (or as a trigger) and a collider on its root.
void CheckBody(Context& cx, const SceneObject& o, const std::string& where, const char* what) {
    // The two tests are independent: a root lacking both parts yields two problems.
    if (!o.GetComponent<Collider>())
        cx.Problem(where, "Collider", fmt::format("{} has no collider on its root", what));
    if (!o.GetComponent<Rigidbody>())
        cx.Problem(where, "Rigidbody", fmt::format("{} has no rigid body: no contacts", what));
}

// Faults in the crew's own fields are filed under its scene path, faults inside the worker
// template under "@name".
void CheckWorker(Context& cx, TemplateCheck& tc, const WorkersHeap& crew) {
    const std::string where = crew.Object().Path();
    // Reported here because CheckTruck leaves silently when there is no truck.
    if (!crew.m_truck) cx.Problem(where, "WorkersHeap.m_truck", "the crew has no truck");
    SceneObject* w = tc.Build(crew.m_workerPref, where, "WorkersHeap.m_workerPref");
    // Null needs no message: Build has reported the fault, or the template was checked before.
    if (!w) return;
    const std::string tpl = fmt::format("@{}", crew.m_workerPref.name);
    const Worker* worker = w->GetComponent<Worker>();
    // Reports and leaves in one statement, since the checks below read the worker's fields.
    if (!worker) return cx.Problem(tpl, "Worker", "the worker template has no Worker on its root");
    // Either source of an agent will do, the wired field or a component on the root; it is a
    // problem only when both are missing.
    if (!worker->m_meshAgent && !w->GetComponent<NavAgent>())
        cx.Problem(tpl, "Worker.m_meshAgent", "no navigation agent");
    if (!worker->m_curBox) cx.Problem(tpl, "Worker.m_curBox", "no box to carry");
    if (!w->CompareTag(Worker::kTag))
        cx.Problem(tpl, "tag", "not tagged \"Worker\": the truck would not know it");
    CheckBody(cx, *w, tpl, "the worker");
}

// The truck stands in the scene and is not built from a template, so it is checked in place and
// reported by its scene path.
void CheckTruck(Context& cx, const WorkersHeap& crew) {
    const Truck* truck = crew.m_truck.get();
    if (!truck) return;
    const std::string where = truck->Object().Path();
    // The boxes are counted as children of the bed, so the count may be asked for only once the
    // bed is known to exist.
    if (!truck->m_boxRoot)
        cx.Problem(where, "Truck.m_boxRoot", "no bed of boxes");
    else if (truck->m_boxRoot->ChildCount() == 0)
        cx.Problem(where, "Truck.m_boxRoot", "the bed holds no box");
    CheckBody(cx, truck->Object(), where, "the truck");
}

// The where and field arguments name the place that refers to the template; they are used if it
// cannot be built. What is wrong inside it is filed under "@name".
void CheckCar(Context& cx, TemplateCheck& tc, const TemplateRef& ref, const std::string& where,
              const std::string& field) {
    SceneObject* o = tc.Build(ref, where, field);
    if (!o) return;
    const std::string tpl = fmt::format("@{}", ref.name);
    const Car* car = o->GetComponent<Car>();
    if (!car) return cx.Problem(tpl, "Car", "a car template without a Car on its root");
    if (!car->m_front) cx.Problem(tpl, "Car.m_front", "no front point: the car cannot see what is ahead");
    if (!o->CompareTag("Car")) cx.Problem(tpl, "tag", "not tagged \"Car\": other cars would drive into it");
    CheckBody(cx, *o, tpl, "the car");
}

void CheckShops(Context& cx, TemplateCheck& tc) {
    // Shops that are switched off are checked too.
    for (CarShop* shop : cx.world.FindObjectsOfType<CarShop>(true)) {
        const std::string where = shop->Object().Path();
        if (!shop->m_spawnPoint)
            cx.Problem(where, "CarShop.m_spawnPoint", "no crossroad for bought cars");
        else if (shop->m_spawnPoint->GetCrossroadWaysCount() == 0)
            cx.Problem(where, "CarShop.m_spawnPoint", "the crossroad has no way out (\"CarShop Way Error\")");
        if (shop->m_cars.empty()) cx.Problem(where, "CarShop.m_cars", "sells no car");
        // A slot with neither template nor name is passed over as unfilled. A slot whose name
        // leads nowhere still goes to CheckCar, so that Build reports it, for example as
        // CarShop.m_cars[1] for the second slot.
        for (size_t i = 0; i < shop->m_cars.size(); ++i)
            if (shop->m_cars[i] || !shop->m_cars[i].name.empty())
                CheckCar(cx, tc, shop->m_cars[i], where, fmt::format("CarShop.m_cars[{}]", i));
    }
    for (CarSpawner* sp : cx.world.FindObjectsOfType<CarSpawner>(true))
        if (sp->m_spawnPoints.empty())
            cx.Problem(sp->Object().Path(), "CarSpawner.m_spawnPoints",
                       "no crossroad to register its cars on");
}

void CheckWalkers(Context& cx, TemplateCheck& tc) {
    for (WalkersHeap* heap : cx.world.FindObjectsOfType<WalkersHeap>(true)) {
        const std::string where = heap->Object().Path();
        // The path's points are its children, and one point alone gives nowhere to walk to.
        if (!heap->m_path)
            cx.Problem(where, "WalkersHeap.m_path", "no path");
        else if (heap->m_path->ChildCount() < 2)
            cx.Problem(
                where, "WalkersHeap.m_path",
                fmt::format("a path needs at least two points, it has {}", heap->m_path->ChildCount()));
        if (heap->m_walkersPref.empty())
            cx.Problem(where, "WalkersHeap.m_walkersPref", "no pedestrian to make");
        if (heap->m_amount < 1) cx.Problem(where, "WalkersHeap.m_amount", "makes nobody");
        // Written as a negated comparison so that a NaN speed is reported along with zero and
        // negative ones.
        if (!(heap->m_speed > 0)) cx.Problem(where, "WalkersHeap.m_speed", "pedestrians that do not move");
        // Unlike the shops' car slots, an empty slot here is not skipped: Build reports it.
        for (size_t i = 0; i < heap->m_walkersPref.size(); ++i) {
            SceneObject* o =
                tc.Build(heap->m_walkersPref[i], where, fmt::format("WalkersHeap.m_walkersPref[{}]", i));
            if (o && !o->GetComponent<Walker>())
                cx.Problem(fmt::format("@{}", heap->m_walkersPref[i].name), "Walker",
                           "a pedestrian template without a Walker on its root");
        }
    }
    // No particular component is asked of these templates; being built and having their voxel
    // loaders checked in Build is the whole test.
    for (SpawnObject* sp : cx.world.FindObjectsOfType<SpawnObject>(true))
        tc.Build(sp->m_object, sp->Object().Path(), "SpawnObject.m_object");
}

void CheckCameraAndSounds(Context& cx) {
    const CameraController* rig = FindAny<CameraController>(cx.world);
    // With no rig there is no object to name, so the place is left empty. The second branch needs
    // both the wired object and a Camera component on it.
    if (!rig)
        cx.Problem("", "CameraController", "no camera rig");
    else if (!rig->m_camera || !rig->m_camera->GetComponent<Camera>())
        cx.Problem(rig->Object().Path(), "CameraController.m_camera", "no camera");
    if (!cx.world.FindWithTag("MainCamera"))
        cx.Problem("", "tag", "no object tagged \"MainCamera\": taps would find no camera");

    const SoundsMan* sounds = FindAny<SoundsMan>(cx.world);
    // Leaves the function, so a check that does not depend on the sound player belongs above this
    // line.
    if (!sounds) return cx.Problem("", "SoundsMan", "no sound player: the game is silent");
    const AssetStore& assets = cx.world.Service<AssetStore>();
    // Each sound is a child of the player's object, found by name, with an AudioSource on it. The
    // first fault ends the work on that sound, so it gives at most one problem.
    for (const char* name : kSounds) {
        const SceneObject* child = sounds->Object().FindChild(name);
        const AudioSource* src = child ? child->GetComponent<AudioSource>() : nullptr;
        const std::string where = fmt::format("{}/{}", sounds->Object().Path(), name);
        if (!src) {
            cx.Problem(where, "AudioSource", fmt::format("no sound \"{}\"", name));
            continue;
        }
        if (!assets.Exists(src->m_clip.path)) {
            cx.Problem(where, "AudioSource.m_clip", fmt::format("no clip '{}'", src->m_clip.path));
            continue;
        }
        // The clip is read and parsed in full, so a file that exists but is no usable WAV is
        // reported with the parser's own message.
        const WavResult wav = ParseWav(assets.Read(src->m_clip.path));
        if (!wav.ok())
            cx.Problem(where, "AudioSource.m_clip", fmt::format("'{}': {}", src->m_clip.path, wav.error));
    }
}

}  // namespace

void CheckTemplates(Context& cx) {
    // Shared by the checks below, so a template referred to from several places is built once; the
    // built objects are removed when this function returns.
    TemplateCheck tc(cx);
    const WorkersHeap* crew = FindAny<WorkersHeap>(cx.world);
    if (!crew) {
        cx.Problem("", "WorkersHeap", "no crew: nobody builds");
    } else {
        CheckWorker(cx, tc, *crew);
        CheckTruck(cx, *crew);
    }
    CheckShops(cx, tc);
    CheckWalkers(cx, tc);
    CheckCameraAndSounds(cx);
}

}  // namespace vb::validate

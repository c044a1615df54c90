#include "Templates.h"

#include <fmt/format.h>

#include <cmath>

#include "CarSprites.h"
#include "CityPlan.h"
#include "Props.h"

namespace vb::citygen {
namespace {

// Physics and navigation sizes of the moving things (units).
constexpr float kWorkerHeight = 2.0f;
constexpr float kWorkerRadius = 0.35f;
constexpr float kWorkerStartSpeed = 4.0f;     // the crew sets the real speed; this is the level-1 value
constexpr float kWorkerAcceleration = 24.0f;  // units/s²: workers start and stop briskly
constexpr float kWorkerFigureHeight = 2.75f;  // units: eleven cells of the worker's model
constexpr float kLaneOffset = 1.0f;           // cars and the truck ride this far right of the centre line
// How far the truck's collider reaches past its body (units): beyond the walkable ground's edge round the
// standing truck (the agent radius, plus what the mesh's outline may stray), less half a worker's width.
constexpr float kTruckReach = 0.4f;

OJson Kinematic() {
    OJson c = Comp("Rigidbody");
    c["m_isKinematic"] = true;
    c["m_useGravity"] = false;
    return c;
}

OJson Box(Vec3 centre, Vec3 size, bool trigger = false) {
    OJson c = Comp("BoxCollider");
    c["m_center"] = Vec(centre.x, centre.y, centre.z);
    c["m_size"] = Vec(size.x, size.y, size.z);
    if (trigger) c["m_isTrigger"] = true;
    return c;
}

OJson Child(const std::string& name, Vec3 pos) {
    OJson o;
    o["name"] = name;
    o["position"] = Vec(pos.x, pos.y, pos.z);
    return o;
}

// A template whose only content is one visible model, centred on its root.
OJson MeshTemplate(const std::string& name, const ModelInfo& m) {
    OJson t;
    t["name"] = name;
    t["children"] = OJson::array({MeshObjectJson(m, "body")});
    return t;
}

// A burst of flakes, each thrown up and out on its own body, spinning as it falls back.
OJson ConfettiTemplate(Output& out, const std::string& name) {
    constexpr int kFlakes = 24;
    constexpr float kGoldenTurn = 2.39996f;  // radians: the flakes spread evenly round the circle
    std::vector<ModelInfo> colours;
    for (int c = 0; c < kConfettiColours; ++c) {
        const PropModel flake = MakeConfettiFlake(c);
        colours.push_back(out.AddModel(flake.name, flake.model, flake.voxSize));
    }
    OJson t;
    t["name"] = name;
    t["children"] = OJson::array();
    for (int k = 0; k < kFlakes; ++k) {
        const float angle = kGoldenTurn * static_cast<float>(k);
        const float side = 2.5f + static_cast<float>(k % 4);       // units/s sideways
        const float up = 7.0f + static_cast<float>(k % 5) * 1.2f;  // units/s upwards
        OJson body = Comp("Rigidbody");
        body["m_mass"] = 0.02;
        body["m_velocity"] = Vec(std::cos(angle) * side, up, std::sin(angle) * side);
        body["m_angularVelocity"] = Vec(4.0f + static_cast<float>(k % 3), static_cast<float>(k % 7), 3.0f);
        OJson collider = Comp("SphereCollider");
        collider["m_radius"] = 0.15;
        OJson flake = Child(fmt::format("flake_{:02}", k + 1), {0, 0, 0});
        flake["components"] = OJson::array({body, collider});
        flake["children"] =
            OJson::array({MeshObjectJson(colours[static_cast<size_t>(k % kConfettiColours)], "body")});
        t["children"].push_back(flake);
    }
    return t;
}

OJson WorkerTemplate(Output& out) {
    const ModelInfo body = out.AddModel("worker", MakeWorker().model, MakeWorker().voxSize);
    const ModelInfo box = out.AddModel("worker_box", MakeWorkerBox().model, MakeWorkerBox().voxSize);
    OJson t;
    t["name"] = "worker";
    t["tag"] = "Worker";
    OJson worker = Comp("Worker");
    worker["m_animator"] = "#.";
    worker["m_boxPos"] = "#./carry";
    worker["m_meshAgent"] = "#.";
    worker["m_curBox"] = "#./carry/box";
    OJson agent = Comp("NavAgent");
    agent["m_speed"] = kWorkerStartSpeed;
    agent["m_acceleration"] = kWorkerAcceleration;
    agent["m_angularSpeed"] = 720;
    agent["m_stoppingDistance"] = 0.1;
    agent["m_radius"] = kWorkerRadius;
    agent["m_height"] = kWorkerHeight;
    t["components"] =
        OJson::array({worker, agent, Box({0, kWorkerHeight / 2, 0}, {0.8f, kWorkerHeight, 0.8f}), Kinematic(),
                      Comp("Animator")});
    // The box rides on the head: from above, where the camera looks from, a box in the arms hides behind
    // the worker's own shoulders.
    OJson carry = Child("carry", {0, kWorkerFigureHeight, 0.05f});
    OJson boxObj = MeshObjectJson(box, "box");
    boxObj["active"] = false;
    carry["children"] = OJson::array({boxObj});
    t["children"] = OJson::array({MeshObjectJson(body, "body"), carry});
    return t;
}

OJson TruckTemplate(Output& out) {
    const PropModel truck = MakeTruck();
    const ModelInfo body = out.AddModel("truck", truck.model, truck.voxSize);
    const ModelInfo box = out.AddModel("truck_box", MakeTruckBox().model, MakeTruckBox().voxSize);
    const float w = static_cast<float>(body.sizeX) * body.voxSize,
                h = static_cast<float>(body.sizeY) * body.voxSize;
    const float len = static_cast<float>(body.sizeZ) * body.voxSize;
    OJson t;
    t["name"] = "truck";
    OJson tr = Comp("Truck");
    tr["m_boxRoot"] = "#./bed";
    // While it stands, the body is a hole in the walkable ground, so workers walk round the truck and
    // never through it. Its collider reaches past the body, further than the ground's edge can lie from
    // it, so a worker standing at that edge touches the truck and gets its box.
    OJson obstacle = Comp("NavMeshObstacle");
    obstacle["m_center"] = Vec(kLaneOffset, h / 2, 0);
    obstacle["m_size"] = Vec(w, h, len);
    t["components"] =
        OJson::array({tr, Box({kLaneOffset, h / 2, 0}, {w + 2 * kTruckReach, h, len + 2 * kTruckReach}),
                      Kinematic(), obstacle});
    OJson bodyObj = MeshObjectJson(body, "body");
    bodyObj["position"][0] = Round3(bodyObj["position"][0].get<double>() + kLaneOffset);
    // Six boxes on the bed, two across and three along; the bed's floor is three cells up.
    OJson bed = Child("bed", {kLaneOffset, 3 * body.voxSize, -len / 2});
    OJson boxes = OJson::array();
    for (int k = 0; k < 6; ++k) {
        OJson b = Child(fmt::format("box_{}", k + 1),
                        {(k % 2 == 0 ? -0.6f : 0.6f), 0, 1.0f + 1.05f * static_cast<float>(k / 2)});
        b["children"] = OJson::array({MeshObjectJson(box, "body")});
        boxes.push_back(b);
    }
    bed["children"] = boxes;
    t["children"] = OJson::array({bodyObj, bed});
    return t;
}

OJson CarTemplate(const ModelInfo& body) {
    const float h = static_cast<float>(body.sizeY) * body.voxSize,
                len = static_cast<float>(body.sizeZ) * body.voxSize;
    OJson t;
    t["name"] = "car";
    t["tag"] = "Car";
    OJson car = Comp("Car");
    car["m_front"] = "#./front";
    t["components"] = OJson::array({car, Box({kLaneOffset, h / 2, 0}, {1.6f, h, len}), Kinematic()});
    OJson bodyObj = MeshObjectJson(body, "body");
    bodyObj["position"][0] = Round3(bodyObj["position"][0].get<double>() + kLaneOffset);
    t["children"] = OJson::array({bodyObj, Child("front", {kLaneOffset, h / 2, len / 2 + 0.1f})});
    return t;
}

OJson PedestrianTemplate(const ModelInfo& body) {
    OJson t;
    t["name"] = "pedestrian";
    OJson walker = Comp("Walker");
    walker["m_animator"] = "#.";
    t["components"] = OJson::array({walker, Comp("Animator")});
    t["children"] = OJson::array({MeshObjectJson(body, "body")});
    return t;
}

OJson TemplatesFile(OJson templates) {
    OJson f;
    f["templates"] = std::move(templates);
    return f;
}

}  // namespace

TemplateNames MakeTemplates(Output& out, Random& rng, const std::vector<int>& usedJunctions) {
    TemplateNames names;
    {
        OJson t;
        t[names.worker] = WorkerTemplate(out);
        t[names.truck] = TruckTemplate(out);
        out.AddText("templates/crew.json", JsonText(TemplatesFile(t)));
        names.files.push_back("templates/crew.json");
    }
    {
        OJson t;
        for (int i = 0; i < kCarModels; ++i) {
            const PropModel car = MakeCar(i);
            const ModelInfo m = out.AddModel(car.name, car.model, car.voxSize);
            const std::string name = fmt::format("Car_{:02}", i + 1);
            t[name] = CarTemplate(m);
            AddCarSprite(out, name, car.model);
            names.cars.push_back(name);
            names.carLength[i] = static_cast<float>(m.sizeZ) * m.voxSize;
        }
        out.AddText("templates/cars.json", JsonText(TemplatesFile(t)));
        names.files.push_back("templates/cars.json");
    }
    {
        OJson t;
        for (int i = 0; i < kPedestrianModels; ++i) {
            const PropModel p = MakePedestrian(i);
            const std::string name = fmt::format("Pedestrian_{:02}", i + 1);
            t[name] = PedestrianTemplate(out.AddModel(p.name, p.model, p.voxSize));
            names.pedestrians.push_back(name);
        }
        out.AddText("templates/people.json", JsonText(TemplatesFile(t)));
        names.files.push_back("templates/people.json");
    }
    {
        OJson t;
        auto simple = [&](const std::string& name, const PropModel& p) {
            t[name] = MeshTemplate(name, out.AddModel(p.name, p.model, p.voxSize));
        };
        simple(names.coin, MakeCoin());
        t[names.coin]["components"] =
            OJson::array({{{"type", "Rotator"}, {"m_axis", 1}, {"RotationSpeed", 180}}});
        simple(names.diamond, MakeDiamond());
        t[names.diamond]["components"] =
            OJson::array({{{"type", "Rotator"}, {"m_axis", 1}, {"RotationSpeed", 120}}});
        for (const auto& [piece, base] :
             {std::pair{names.coinPiece, names.coin}, {names.diamondPiece, names.diamond}}) {
            OJson body = {{"type", "Rigidbody"}, {"m_mass", 0.1}};
            OJson collider = {{"type", "SphereCollider"}, {"m_radius", 0.4}};
            t[piece] = {
                {"template", "@" + base}, {"name", piece}, {"components", OJson::array({body, collider})}};
        }
        simple(names.upgradeMarker, MakeUpgradeMarker());
        simple(names.offerMarker, MakeOfferMarker());
        for (const std::string& m : {names.upgradeMarker, names.offerMarker})
            t[m]["components"] = OJson::array({{{"type", "Billboard"}}});
        simple(names.roadTile, MakeRoadTile(kRoadTileCells, true));
        simple(names.stubTile, MakeRoadTile(12, false));
        simple(names.lamp, MakeLamp());
        simple(names.parking, MakeParkingBay());
        for (int v = 0; v < 3; ++v) {
            const std::string name = fmt::format("Tree_{:02}", v + 1);
            simple(name, MakeStreetTree(v));
            names.trees.push_back(name);
        }
        for (int mask : usedJunctions) {
            if (mask <= 0 || mask > 15 || !names.junctions[mask].empty()) continue;
            names.junctions[mask] = fmt::format("Junction_{:02}", mask);
            simple(names.junctions[mask], MakeJunction(mask, fmt::format("junction_{:02}", mask)));
        }
        simple(names.ground, MakeGroundTile(rng));
        simple(names.balloons, MakeBalloons());
        t[names.confetti] = ConfettiTemplate(out, names.confetti);
        out.AddText("templates/props.json", JsonText(TemplatesFile(t)));
        names.files.push_back("templates/props.json");
    }
    return names;
}

}  // namespace vb::citygen

#pragma once
// What a building is called ("Kiosk", "Town hall"): authored on the building's object, read by the HUD
// under "Building N" and by the win window under its title. `BuildingTitle` sits on a HUD label and keeps
// it showing the name of the building the crew is on.
#include <string>

#include "scene/Component.h"
#include "scene/Ref.h"
#include "ui/Text.h"

namespace vb {

class SceneObject;

class BuildingName : public Component {
public:
    static constexpr const char* kTypeName = "BuildingName";

    std::string m_title;

    template <typename V>
    void Visit(V& v) {
        v.Field("m_title", m_title);
    }

    // The name of the building on `building`, or empty when it has none.
    static std::string Of(const SceneObject* building);
    // The name of the building at 1-based position `level` of the flow controller's list, or empty.
    static std::string OfLevel(int level);
};

class BuildingTitle : public Component {
public:
    static constexpr const char* kTypeName = "BuildingTitle";

    void OnCreated() override;
    void Update() override;

private:
    Ref<Text> m_label;
    // The building last shown and its name component, as of the building's tree stamp: looked up again
    // only when the crew moves on or the building's object changes shape.
    Ref<SceneObject> m_building;
    uint64_t m_buildingStamp = 0;
    Ref<BuildingName> m_name;
};

}  // namespace vb

/*
 * Loads scenes written as JSON text into a World and checks the objects, references, template
 * instances and error messages that come out. Signpost is the component under test: it is
 * registered under its type name, and its Visit ties JSON keys to members. In the texts, "#a/b"
 * names an object by its path from the scene's top, "#./b" starts at the object holding the
 * reference, and "@Name" names a template. Failures are looked for in the captured log as well as
 * in the LoadResult.
 */
#include <gtest/gtest.h>

#include "log/Log.h"
#include "scene/World.h"
#include "scenefile/ComponentRegistry.h"
#include "scenefile/SceneFile.h"

namespace vb {
namespace {

// A plain struct with its own Visit, so a list of objects can be read element by element,
// references included. Errors inside it carry the index, as in m_lanes[0].speed.
struct Lane {
    float speed = 1;
    Ref<SceneObject> target;
    template <typename V>
    void Visit(V& v) {
        v.Field("speed", speed);
        v.Field("target", target);
    }
};

// Covers the kinds of field a scene can fill: numbers, a flag, text, a vector, a colour,
// references to an object and to a component, a list of structs and a template.
struct Signpost : Component {
    static constexpr const char* kTypeName = "Signpost";
    int m_count = 0;
    float m_speed = 0;
    bool m_on = false;
    std::string m_label;
    Vec3 m_offset{0};
    Rgba m_color;
    Ref<SceneObject> m_next;
    Ref<Signpost> m_peer;
    std::vector<Lane> m_lanes;
    TemplateRef m_spawn;
    // Not passed to Visit, so it is no key in a scene; it only counts the Ping messages received.
    int m_seen = 0;
    template <typename V>
    void Visit(V& v) {
        // The string is both the key in the JSON and the name shown in errors. A key that is not
        // visited here, such as the misspelt m_cuont below, is reported as an unknown field.
        v.Field("m_count", m_count);
        v.Field("m_speed", m_speed);
        v.Field("m_on", m_on);
        v.Field("m_label", m_label);
        v.Field("m_offset", m_offset);
        v.Field("m_color", m_color);
        v.Field("m_next", m_next);
        v.Field("m_peer", m_peer);
        v.Field("m_lanes", m_lanes);
        v.Field("m_spawn", m_spawn);
    }
    void Ping() { ++m_seen; }
};

class SceneFileTest : public ::testing::Test {
protected:
    // Runs before each test while the registry is a single shared instance, so registering the
    // same type and message again has to be harmless.
    void SetUp() override {
        ComponentRegistry::Instance().Register<Signpost>();
        // Ties the text "Ping" to the method, which lets SendMessage reach it by name.
        ComponentRegistry::Instance().Message<Signpost, &Signpost::Ping>("Ping");
    }
    World world;
};

// Signposts a and b point at each other, and a comes first, so its references name an object
// further down the text; they can only be resolved once the objects exist. The instance "parked"
// overrides m_speed and leaves the rest to the template.
constexpr const char* kScene = R"({
  "templates": {
    "Car": { "name": "car", "tag": "Car", "components": [ { "type": "Signpost", "m_count": 4, "m_next": "#./wheel" } ],
             "children": [ { "name": "wheel" } ] }
  },
  "objects": [
    { "name": "streets", "children": [
        { "name": "a", "position": [1, 2, 3], "rotation": [0, 90, 0],
          "components": [ { "type": "Signpost", "m_count": 3, "m_speed": 2.5, "m_on": true, "m_label": "north",
                            "m_offset": [0, 1, 0], "m_color": "#ff8000", "m_next": "#streets/b",
                            "m_peer": "#streets/b", "m_lanes": [ { "speed": 4, "target": "#streets/a" } ],
                            "m_spawn": "@Car" } ] },
        { "name": "b", "components": [ { "type": "Signpost", "m_peer": "#streets/a" } ] }
    ] },
    { "template": "@Car", "name": "parked", "components": [ { "type": "Signpost", "m_speed": 9 } ] }
  ]
})";

TEST_F(SceneFileTest, LoadsFieldsReferencesAndTemplateInstances) {
    LoadResult r = LoadSceneText(world, kScene, "city.json");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    SceneObject* a = world.Find("streets/a");
    SceneObject* b = world.Find("streets/b");
    ASSERT_TRUE(a && b);
    auto* s = a->GetComponent<Signpost>();
    EXPECT_EQ(s->m_count, 3);
    EXPECT_FLOAT_EQ(s->m_speed, 2.5f);
    EXPECT_TRUE(s->m_on);
    EXPECT_EQ(s->m_label, "north");
    // The green part of #ff8000 is 0x80, which is 128 of 255.
    EXPECT_FLOAT_EQ(s->m_color.g, 128 / 255.0f);
    EXPECT_EQ(s->m_next.get(), b);
    // The text names an object, but the field is a Ref<Signpost>, so it resolves to that object's
    // component.
    EXPECT_EQ(s->m_peer.get(), b->GetComponent<Signpost>());
    EXPECT_EQ(b->GetComponent<Signpost>()->m_peer.get(), s);
    ASSERT_EQ(s->m_lanes.size(), 1u);
    EXPECT_EQ(s->m_lanes[0].target.get(), a);
    // A turn of 90 degrees about y carries forward from +z to +x.
    EXPECT_NEAR(a->Forward().x, 1, 1e-5);

    SceneObject* parked = world.Find("parked");
    ASSERT_TRUE(parked);
    auto* p = parked->GetComponent<Signpost>();
    EXPECT_EQ(parked->Components().size(), 1u);  // overridden, not doubled
    // The 4 comes from the template and the 9 below from the instance, so overriding one field
    // keeps the others.
    EXPECT_EQ(p->m_count, 4);
    EXPECT_FLOAT_EQ(p->m_speed, 9);
    // "#./wheel" is resolved for each instance, so parked points at its own wheel and the car made
    // below at another.
    EXPECT_EQ(p->m_next.get(), parked->FindChild("wheel"));
    EXPECT_EQ(parked->Tag(), "Car");

    SceneObject* car = Instantiate(s->m_spawn, a);
    ASSERT_TRUE(car);
    EXPECT_EQ(car->GetComponent<Signpost>()->m_next.get(), car->FindChild("wheel"));
    EXPECT_TRUE(car->ActiveInHierarchy());
}

TEST_F(SceneFileTest, CopiesPointInsideTheCopyAndOutsideAsBefore) {
    ASSERT_TRUE(LoadSceneText(world, kScene, "city.json").ok);
    SceneObject* parked = world.Find("parked");
    // The template leaves m_peer empty; setting it by hand gives the original one reference that
    // leads out of its own tree, next to m_next, which stays inside.
    parked->GetComponent<Signpost>()->m_peer.Set(world.Find("streets/b")->GetComponent<Signpost>());
    SceneObject* copy = Instantiate(*parked, nullptr);
    ASSERT_TRUE(copy);
    auto* c = copy->GetComponent<Signpost>();
    // The wheel was copied too, so the reference moves to the new wheel. Signpost b was not
    // copied, so m_peer still means the same component.
    EXPECT_EQ(c->m_next.get(), copy->FindChild("wheel"));
    EXPECT_EQ(c->m_peer.get(), world.Find("streets/b")->GetComponent<Signpost>());
    EXPECT_FLOAT_EQ(c->m_speed, 9);
}

TEST_F(SceneFileTest, MessagesNeedNoReceiver) {
    ASSERT_TRUE(LoadSceneText(world, kScene, "city.json").ok);
    world.Find("streets/a")->SendMessage("Ping");
    // "streets" has no components, so nobody hears this one. The count of 1 also shows that a
    // message is not handed down to children.
    world.Find("streets")->SendMessage("Ping");
    EXPECT_EQ(world.Find("streets/a")->GetComponent<Signpost>()->m_seen, 1);
}

TEST_F(SceneFileTest, ErrorsNameFileObjectAndField) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Each expected text need only occur in the log. The full form is file, object path, then
    // component and field; a nameless child appears by its index, as in a/#0, and a template as
    // @Car. That template is never instantiated, so its fields are checked even when unused. As
    // for size, 1e400 is beyond a double, while 1e39 fits a double but not a float, whose limit is
    // about 3.4e38.
    const Case cases[] = {
        {R"({"objects": [{"name": "x", "components": [{"type": "Signpost", "m_count": "three"}]}]})",
         "bad.json: x: Signpost.m_count: expected a whole number"},
        {R"({"objects": [{"name": "x", "components": [{"type": "Signpost", "m_cuont": 3}]}]})",
         "bad.json: x: Signpost.m_cuont: unknown field"},
        {R"({"objects": [{"name": "x", "components": [{"type": "Nope"}]}]})",
         "unknown component type 'Nope'"},
        {R"({"objects": [{"name": "x", "components": [{"type": "Signpost", "m_next": "#missing/obj"}]}]})",
         "bad.json: x: Signpost.m_next: no object at '#missing/obj'"},
        {R"({"objects": [{"name": "x", "components": [{"type": "Signpost", "m_peer": "#x/y"}]}]})",
         "no object at '#x/y'"},
        {R"({"objects": [{"name": "x", "children": [{"name": "y", "components": [{"type": "Signpost", "m_lanes": [{"speed": true}]}]}]}]})",
         "bad.json: x/y: Signpost.m_lanes[0].speed: expected a number"},
        {R"({"objects": [{"template": "@Ghost"}]})", "no template 'Ghost'"},
        {R"({"templates": {"Loop": {"template": "@Loop"}}, "objects": [{"template": "@Loop"}]})",
         "contains itself"},
        {R"({"objects": [{"name": "x", "components": [)", "malformed JSON"},
        {R"({"objects": [{"name": "x", "position": [1, 2]}]})",
         "x: object.position: expected a list of 3 numbers"},
        // Numbers too big for their field: past any number, past a float, in a list, in a template.
        {R"({"objects": [{"name": "x", "components": [{"type": "Signpost", "m_speed": 1e400}]}]})",
         "bad.json: x: Signpost.m_speed: number too big for its field"},
        {R"({"objects": [{"name": "a", "children": [{"components": [{"type": "Signpost", "m_count": -1e999}]}]}]})",
         "bad.json: a/#0: Signpost.m_count: number too big for its field"},
        {R"({"objects": [{"name": "x", "components": [{"type": "Signpost", "m_speed": 1e300}]}]})",
         "bad.json: x: Signpost.m_speed: number too big for its field"},
        {R"({"objects": [{"name": "x", "components": [{"type": "Signpost", "m_offset": [0, 1e39, 0]}]}]})",
         "bad.json: x: Signpost.m_offset: number too big for its field"},
        {R"({"templates": {"Car": {"name": "car", "components": [{"type": "Signpost", "m_speed": 2e400}]}}})",
         "bad.json: @Car: Signpost.m_speed: number too big for its field"},
    };
    for (const Case& c : cases) {
        // A new world per case keeps objects from an earlier text out of the path lookups.
        World w;
        LogCapture capture;
        LoadResult r = LoadSceneText(w, c.text, "bad.json");
        EXPECT_FALSE(r.ok) << c.text;
        EXPECT_TRUE(capture.Contains(c.expected))
            << c.text << "\n  got: " << (r.errors.empty() ? "" : r.errors[0]);
    }
}

// Copying a template and writing a scene out recurse, so nesting is bounded where the file is read.
TEST_F(SceneFileTest, DeepNestingIsAnErrorNotACrash) {
    std::string deepTemplate = R"({"templates": {"Tower": )";
    // Each floor opens an object and a list, so 5000 floors nest 10000 levels. The second loop
    // closes as many, which keeps the JSON well formed and leaves depth as the only complaint.
    for (int i = 0; i < 5000; ++i) deepTemplate += R"({"name": "floor", "children": [)";
    deepTemplate += "{}";
    for (int i = 0; i < 5000; ++i) deepTemplate += "]}";
    deepTemplate += R"(}, "objects": [{"template": "@Tower"}]})";
    // Here the depth sits in a plain value instead of in children, so a limit on object nesting
    // alone would not catch it.
    const std::string deepList =
        R"({"objects": [{"name": "x", "tag": )" + std::string(100000, '[') + std::string(100000, ']') + "}]}";
    for (const std::string& text : std::vector<std::string>{deepTemplate, deepList}) {
        World w;
        LogCapture capture;
        const LoadResult r = LoadSceneText(w, text, "deep.json");
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(capture.Contains("nested too deeply")) << (r.errors.empty() ? "" : r.errors[0]);
    }
}

TEST_F(SceneFileTest, ManyReferencesResolveAcrossALargeScene) {
    // Enough absolute references that the loader indexes the scene's paths.
    Json objects = Json::array();
    for (int i = 0; i < 200; ++i) {
        // The signs form a ring: s7 points to s8, and the modulo sends s199 back to s0. Almost
        // every reference therefore looks ahead in the text.
        Json sign = {{"type", "Signpost"}, {"m_next", "#row/s" + std::to_string((i + 1) % 200)}};
        objects.push_back({{"name", "s" + std::to_string(i)}, {"components", Json::array({sign})}});
    }
    Json doc = {{"objects", Json::array({{{"name", "row"}, {"children", objects}}})}};
    // The one reference without a target. Exactly one error then shows that the 200 others
    // resolved, and that a bad reference does not undo the good ones.
    doc["objects"].push_back(
        {{"name", "tail"}, {"components", Json::array({{{"type", "Signpost"}, {"m_next", "#row/none"}}})}});
    LogCapture capture;
    LoadResult r = LoadSceneText(world, doc.dump(), "big.json");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errors.size(), 1u);
    EXPECT_TRUE(capture.Contains("big.json: tail: Signpost.m_next: no object at '#row/none'"));
    EXPECT_EQ(world.Find("row/s7")->GetComponent<Signpost>()->m_next.get(), world.Find("row/s8"));
    EXPECT_EQ(world.Find("row/s199")->GetComponent<Signpost>()->m_next.get(), world.Find("row/s0"));
}

TEST_F(SceneFileTest, DumpRoundTrips) {
    ASSERT_TRUE(LoadSceneText(world, kScene, "city.json").ok);
    Json dumped = DumpObject(*world.Find("streets"));
    World other;
    Json doc = Json::parse(kScene);
    // Only the objects are replaced. The templates stay, so that "@Car" in the dumped m_spawn
    // still has something to name.
    doc["objects"] = Json::array({dumped});
    LoadResult r = LoadSceneText(other, doc.dump(), "dump.json");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    // Looked up in the second world, so the values can only have come through the dump.
    auto* s = other.Find("streets/a")->GetComponent<Signpost>();
    EXPECT_EQ(s->m_label, "north");
    EXPECT_EQ(s->m_next.get(), other.Find("streets/b"));
}

}  // namespace
}  // namespace vb

// Where the workers deliver at a site: each its own place along the edge of the footprint that faces the
// truck, just inside it.
#include <gtest/gtest.h>

#include <cmath>

#include "crew/SitePlaces.h"

namespace vb::test {
namespace {

const Bounds kSite = Bounds::FromMinMax({-2, 0, -1.5f}, {2, 6, 1.5f});  // 4 wide, 3 deep

float InsideBy(const Vec3& p) {
    return std::min(kSite.extents.x - std::abs(p.x), kSite.extents.z - std::abs(p.z));
}

TEST(SitePlaces, EveryWorkerHasItsOwnPlaceOnTheEdgeFacingTheTruck) {
    struct Case {
        const char* name;
        Vec3 truck;
        int count;
        Vec3 facing;  // the direction from the site to the truck
    };
    const Case cases[] = {
        {"alone in front", {0, 0, -10}, 1, {0, 0, -1}},
        {"five in front", {0, 0, -10}, 5, {0, 0, -1}},
        {"ten to the right", {12, 0, 1}, 10, {1, 0, 0}},
        {"three at a corner", {-9, 0, 9}, 3, {-0.7f, 0, 0.7f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vec3> places;
        for (int i = 0; i < c.count; ++i) places.push_back(SitePlace(kSite, c.truck, i, c.count));
        for (size_t i = 0; i < places.size(); ++i) {
            const Vec3& p = places[i];
            EXPECT_FLOAT_EQ(p.y, 0);  // on the ground
            // Just inside the edge: walking there always ends in touching the building.
            EXPECT_NEAR(InsideBy(p), 0.25f, 1e-4f);
            // On the side towards the truck, never the far half.
            EXPECT_GT(glm::dot(Vec3(p.x, 0, p.z), c.facing), 0);
            // Each its own: ten on a small site still stand apart.
            for (size_t j = 0; j < i; ++j) EXPECT_GT(glm::distance(p, places[j]), 0.4f);
        }
    }
    // Alone, a worker goes to the point of the edge straight towards the truck.
    const Vec3 alone = SitePlace(kSite, {0, 0, -10}, 0, 1);
    EXPECT_NEAR(alone.x, 0, 1e-4f);
    EXPECT_NEAR(alone.z, -1.25f, 1e-4f);
    // A site without a body gives its centre.
    EXPECT_EQ(SitePlace(Bounds{{3, 0, 4}, Vec3(0)}, {0, 0, 0}, 2, 5), Vec3(3, 0, 4));
}

}  // namespace
}  // namespace vb::test

// Reduce motion: the camera cuts to where it would have flown, in the frame it is sent there.
#include "CameraFixture.h"
#include "game/Accessibility.h"

namespace vb::camtest {
namespace {

TEST(ReduceMotion, TheReturnIsACutInsteadOfAFlight) {
    for (const bool reduce : {false, true}) {
        CameraRig s(/*storedZoom=*/90.0f);
        Accessibility::SetReduceMotion(reduce);
        s.ctl->MoveBack(true);
        s.Step();
        const bool arrived = glm::distance(s.rig->Position(), s.ReturnPlace()) < 1e-3f &&
                             std::abs(s.CameraDistance() - 90.0f) < 1e-3f;
        EXPECT_EQ(arrived, reduce) << (reduce ? "a cut lands at once" : "a flight takes its time");
        s.Wait(kMoveToTime + 0.1f);
        ExpectNear(s.rig->Position(), s.ReturnPlace(), 1e-3f);
    }
}

}  // namespace
}  // namespace vb::camtest

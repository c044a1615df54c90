// The rig's way back to the current building: after a release, 8 s after a zoom step, forced and unforced
// returns, freezes, the stored zoom, and whether the building is in view.
#include <gtest/gtest.h>

#include <functional>

#include "CameraFixture.h"
#include "camera/CameraZoom.h"
#include "log/Log.h"

namespace vb::camtest {
namespace {

// Each test builds its own CameraRig, starts a move, return or freeze through injected touches or
// direct controller calls, and steps the world by whole frames before comparing positions.
// ReturnPlace(), the building at (60, 0, 40) plus the camera offset, gives (60, 0, 30), while a
// rig that stayed put is still exactly at the origin. The controller asks the fixture's callbacks
// for the current building and open windows, so changing target or windowOpen after construction
// takes effect at the next return.
const Vec2 kCentre{540, 960};
constexpr float kSettle = kMoveToTime + 0.1f;  // s: long enough for any glide of the rig or the camera

// Brackets the 2 s delay: the first wait is 122 frames, short of the 128 that arm the return, and
// the second adds 45. The total of 167 covers the delay and the 32-frame glide with 7 frames to
// spare.
TEST(CameraReturn, GlidesBackAfterTheReleaseDelay) {
    CameraRig s;
    s.Tap(kCentre);
    EXPECT_FALSE(s.ctl->IsClicked());
    s.Wait(kDelayBeforeMoveBack - 0.1f);
    EXPECT_EQ(s.rig->Position(), kVec3Zero);
    s.Wait(0.1f + kSettle);
    ExpectNear(s.rig->Position(), s.ReturnPlace(), 1e-3f);
}

TEST(CameraReturn, APressStopsTheGlideWhereItIs) {
    CameraRig s;
    s.ctl->MoveTo(s.building);
    s.Wait(kMoveToTime / 2);
    // The finger stays down to the end, so no release can schedule a return of its own and blur
    // the result.
    s.input->InjectTouchBegan(0, kCentre);
    s.Step();
    const Vec3 stopped = s.rig->Position();
    // Proves the glide was under way; otherwise a rig that never left the origin would pass the
    // checks below.
    EXPECT_GT(glm::length(stopped), 1.0f);
    s.Wait(kSettle);
    EXPECT_EQ(s.rig->Position(), stopped);
    // The press also dropped the 8 s return that the move had armed.
    s.Wait(CameraController::kMoveBackTimer);
    EXPECT_EQ(s.rig->Position(), stopped);
}

TEST(CameraReturn, EightSecondsAfterAZoomStep) {
    struct Case {
        const char* name;
        std::function<void(CameraRig&)> zoom;
    };
    const Case cases[] = {
        {"wheel", [](CameraRig& s) { s.input->InjectWheel(1.0f); }},
        {"pinch, fingers held",
         [](CameraRig& s) {
             // Both fingers must be down for a frame before one moves, so this case steps once
             // itself. The gap then grows from 200 to 253 px, far beyond the 3 px that still count
             // as holding still.
             s.input->InjectTouchBegan(0, {400, 900});
             s.input->InjectTouchBegan(1, {600, 900});
             s.Step();
             s.input->InjectTouchMoved(1, {653, 900});
         }},
    };
    for (const Case& c : cases) {
        CameraRig s;
        c.zoom(s);
        s.Step();
        const float zoomed = s.ctl->Zoom();
        // Without a real change here, finding 62 again after the return would prove nothing.
        EXPECT_NE(zoomed, 62) << c.name;
        s.Wait(CameraController::kMoveBackTimer - 0.1f);
        EXPECT_EQ(s.rig->Position(), kVec3Zero) << c.name;
        EXPECT_FLOAT_EQ(s.ctl->Zoom(), zoomed) << c.name;
        s.Wait(0.1f + kSettle);
        ExpectNear(s.rig->Position(), s.ReturnPlace(), 1e-3f, c.name);
        EXPECT_FLOAT_EQ(s.ctl->Zoom(), 62) << c.name;
        // Zoom() gives the new value as soon as a zoom is ordered, while CameraDistance() measures
        // where the camera really is, so both are checked.
        EXPECT_NEAR(s.CameraDistance(), 62, 1e-3f) << c.name;
    }
}

enum class Op { MoveBack, MoveBackForced, Timed };

// From zoom 100 with the rig at the origin, one return; did the rig move, did the zoom go back to 62?
TEST(CameraReturn, ForcedAndUnforcedReturns) {
    // Rows fill these fields by position: four conditions set up before the return, then the two
    // expected outcomes.
    struct Case {
        const char* name;
        Op op;
        bool block;
        bool dontReturn;
        bool window;
        bool noBuilding;
        bool moves;
        bool zooms;
    };
    // Forcing overrides both the block and m_dontReturn, which otherwise stop the move and the
    // zoom alike. An open window holds back only the zoom of a timed return, and having no
    // building cancels only the move.
    const Case cases[] = {
        {"return", Op::MoveBack, false, false, false, false, true, true},
        {"blocked", Op::MoveBack, true, false, false, false, false, false},
        {"not returning", Op::MoveBack, false, true, false, false, false, false},
        {"blocked, forced", Op::MoveBackForced, true, false, false, false, true, true},
        {"not returning, forced", Op::MoveBackForced, false, true, false, false, true, true},
        {"window open", Op::MoveBack, false, false, true, false, true, true},
        {"everything built", Op::MoveBackForced, false, false, false, true, false, true},
        {"timed", Op::Timed, false, false, false, false, true, true},
        {"timed, window open: glides, keeps the zoom", Op::Timed, false, false, true, false, true, false},
        {"timed, blocked", Op::Timed, true, false, false, false, false, false},
        {"timed, not returning", Op::Timed, false, true, false, false, false, false},
        {"timed, everything built", Op::Timed, false, false, false, true, false, true},
    };
    for (const Case& c : cases) {
        CameraRig s;
        s.ctl->MoveZoom(100, false, false, true);
        s.Wait(kSettle);
        // Drops calls still scheduled after the setup zoom, so that only the operation chosen
        // below can bring the rig back.
        s.ctl->CancelInvoke();
        s.ctl->SetCamBlockMoving(c.block);
        s.ctl->m_dontReturn = c.dontReturn;
        s.windowOpen = c.window;
        if (c.noBuilding) s.target = nullptr;
        switch (c.op) {
            case Op::MoveBack:
                s.ctl->MoveBack(false);
                break;
            case Op::MoveBackForced:
                s.ctl->MoveBack(true);
                break;
            case Op::Timed:
                // Calls the timed return's handler directly instead of waiting for its timer.
                s.ctl->MoveBackToTarget();
                break;
        }
        s.Wait(kSettle);
        ExpectNear(s.rig->Position(), c.moves ? s.ReturnPlace() : kVec3Zero, 1e-3f, c.name);
        EXPECT_FLOAT_EQ(s.ctl->Zoom(), c.zooms ? 62 : 100) << c.name;
        EXPECT_NEAR(s.CameraDistance(), c.zooms ? 62 : 100, 1e-3f) << c.name;
    }
}

TEST(CameraReturn, ABlockedTimedReturnWaitsForTheBlockToLift) {
    CameraRig s;
    s.ctl->SetCamBlockMoving(true);
    s.Tap(kCentre);
    s.Wait(3 * kDelayBeforeMoveBack);
    EXPECT_EQ(s.rig->Position(), kVec3Zero);
    // After 6 s the 2 s return has come due and been refused, yet a call is still pending: a
    // blocked return re-arms itself rather than being lost. That pending call, not a new touch,
    // moves the rig once the block lifts.
    EXPECT_TRUE(s.ctl->IsInvoking(CameraController::kMoveBackCall));
    s.ctl->SetCamBlockMoving(false);
    s.Wait(kDelayBeforeMoveBack + kSettle);
    ExpectNear(s.rig->Position(), s.ReturnPlace(), 1e-3f);
}

TEST(CameraFreeze, APressDuringAFreezeKeepsTheBlock) {
    struct Case {
        const char* name;
        bool pressDuringFreeze;
        bool blockedAfter;
    };
    const Case cases[] = {{"left alone", false, false}, {"pressed", true, true}};
    for (const Case& c : cases) {
        CameraRig s;
        s.ctl->FreezeCamTime(4);
        s.Wait(1);
        if (c.pressDuringFreeze) s.Tap(kCentre);
        // Runs well past the 4 s freeze, so a block that remains can only mean that the tap
        // cancelled the unfreeze.
        s.Wait(10);
        EXPECT_EQ(s.ctl->IsBlockMoving(), c.blockedAfter) << c.name;
        EXPECT_EQ(s.rig->Position(), kVec3Zero) << c.name;
    }
}

TEST(CameraFreeze, ADragEndsTheFreeze) {
    CameraRig s;
    s.ctl->FreezeCamTime(4);
    s.Tap(kCentre);  // cancels the timed unfreeze
    s.input->InjectTouchBegan(0, kCentre);
    s.Step();
    s.input->InjectTouchMoved(0, kCentre + Vec2(0, -40));
    s.Step();
    EXPECT_FALSE(s.ctl->IsBlockMoving());
    s.input->InjectTouchEnded(0);
    s.Step();
    // The arrival also shows that the block is gone, since a blocked rig would refuse this
    // unforced return.
    s.Wait(kDelayBeforeMoveBack + kSettle);
    ExpectNear(s.rig->Position(), s.ReturnPlace(), 1e-3f);
}

TEST(CameraZoomReaction, StoresTheZoomAndAppliesItUnlessAWindowIsOpen) {
    struct Case {
        const char* name;
        float offset;
        bool window;
        float applied;
    };
    const Case cases[] = {
        {"farther", 120, false, 120},
        {"below the floor is applied as 30", 20, false, 30},
        {"window open", 60, true, 62},
    };
    for (const Case& c : cases) {
        CameraRig s;
        s.windowOpen = c.window;
        auto& reaction = s.building->AddComponent<CameraZoom>();
        reaction.m_offset = c.offset;
        reaction.ExecuteComplited();  // found complete at start-up: no zoom
        EXPECT_FLOAT_EQ(s.StoredZoom(), 62) << c.name;
        reaction.Execute();
        s.Wait(kSettle);
        // The stored value is the raw offset: 20 is saved as 20 although the rig applies 30, and
        // 60 is saved even when an open window keeps the rig at 62.
        EXPECT_FLOAT_EQ(s.StoredZoom(), c.offset) << c.name;
        EXPECT_FLOAT_EQ(s.ctl->Zoom(), c.applied) << c.name;
        EXPECT_NEAR(s.CameraDistance(), c.applied, 1e-3f) << c.name;
    }
}

TEST(CameraView, IsInRangeAroundTheFramedPoint) {
    struct Case {
        const char* name;
        Vec3 offsetFromFramed;
        bool inRange;
    };
    const Case cases[] = {
        {"framed", {0, 0, 0}, true},
        {"just inside", {14.9f, 0, 0}, true},
        {"just outside", {0, 0, -15.1f}, false},
        {"far", {100, 0, 100}, false},
    };
    CameraRig s;
    s.ctl->SetStartPos(s.building);
    ExpectNear(s.rig->Position(), s.ReturnPlace(), 1e-4f);
    EXPECT_FALSE(s.ctl->IsInRange(nullptr));
    SceneObject& other = s.world.CreateObject("other");
    for (const Case& c : cases) {
        // Offsets count from the building, not from the rig 10 units nearer in z. At -15.1 the
        // object lies at z 24.9, only 5.1 from the rig, yet must be out of range.
        other.SetPosition(kBuildingPos + c.offsetFromFramed);
        EXPECT_EQ(s.ctl->IsInRange(&other), c.inRange) << c.name;
    }
}

// A scene whose game tells the rig nothing (no flow controller, no window manager): returns still zoom
// back, the rig stays where it is, and each missing link is named in the log once, not at every return.
TEST(CameraReturn, WithoutAGameToAskTheRigSaysSoOnceAndOnlyZooms) {
    LogCapture log;
    CameraRig s(100);
    CameraContext& context = CameraContext::Get();
    // Cleared after construction because the fixture's constructor installs its own callbacks.
    context.SetCurrentTarget(nullptr);
    context.SetWindowOpen(nullptr);
    s.ctl->MoveZoom(80, false, false, true);
    s.Wait(kZoomDuration + kFrame);
    // Six returns, alternating unforced and timed, give each message ample chance to repeat; the
    // first already restores the stored zoom of 100 from 80.
    for (int i = 0; i < 3; ++i) {
        s.ctl->MoveBack(false);
        s.Wait(kSettle);
        s.ctl->MoveBackToTarget();
        s.Wait(kSettle);
    }
    EXPECT_EQ(s.rig->Position(), kVec3Zero);
    EXPECT_NEAR(s.CameraDistance(), 100, 1e-3f);
    int building = 0, windows = 0;
    for (const LogCapture::Entry& e : log.Lines()) {
        if (e.category != "camera") continue;
        building += e.text.find("current building") != std::string::npos;
        windows += e.text.find("open windows") != std::string::npos;
    }
    EXPECT_EQ(building, 1);
    EXPECT_EQ(windows, 1);
}

}  // namespace
}  // namespace vb::camtest

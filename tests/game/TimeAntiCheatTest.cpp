#include <gtest/gtest.h>

#include "SaveFixture.h"
#include "game/DateTime.h"
#include "game/TimeAntiCheat.h"
#include "log/Log.h"
#include "prefs/PrefStore.h"

namespace vb {
namespace {
using test::FakeClock;
using test::GameRun;
using test::TempFolder;

TEST(DateTimeTest, OneTextFormWithWholeSeconds) {
    const DateTime t = AddSeconds(MakeDateTime(2026, 12, 23, 14, 5, 9), 0.75);
    EXPECT_EQ(FormatDateTime(t), "2026-12-23T14:05:09");
    EXPECT_EQ(FormatDate(t), "2026-12-23");
    EXPECT_EQ(ParseDateTime("2026-12-23T14:05:09"), WholeSeconds(t));
    EXPECT_EQ(ParseDate("2026-12-23"), StartOfDay(t));
    EXPECT_EQ(ParseDateTime("2028-02-29T23:59:59"), MakeDateTime(2028, 2, 29, 23, 59, 59));
}

TEST(DateTimeTest, TextThatIsNotADateTimeParsesAsNothing) {
    for (const char* text :
         {"", "2026-12-23", "2026-12-23 14:05:09", "2026-12-23T14:05:9", "2026-12-23T14:05:09Z",
          "2026-12-23T14:05:09.5", "2026-02-30T10:00:00", "2027-02-29T10:00:00", "2026-13-01T10:00:00",
          "2026-12-23T24:00:00", "2026-12-23T23:60:00", "2026-12-23T23:59:60", "0000-01-01T00:00:00",
          "2026-1a-23T14:05:09", "+026-12-23T14:05:09", "23/12/2026 14:05:09"})
        EXPECT_FALSE(ParseDateTime(text)) << text;
    for (const char* text : {"", "2026-12-23T00:00:00", "2026-02-30", "26-12-23", "2026-12-3 "})
        EXPECT_FALSE(ParseDate(text)) << text;
}

TEST(TimeAntiCheatTest, TrustedTimeHoldsWhenTheClockIsSetBackDuringARun) {
    FakeClock clock;
    GameRun run({}, &clock);
    TimeAntiCheat& guard = TimeAntiCheat::Instance();
    const DateTime start = guard.TimeNow();
    EXPECT_EQ(start, clock.now);
    EXPECT_EQ(guard.Status(), "clock ok");

    clock.Advance(-3600);
    EXPECT_EQ(guard.TimeNow(), start) << "an hour back does not rewind the game";
    EXPECT_EQ(guard.Status(), "clock behind by 3600 s");
    clock.Advance(10);
    EXPECT_EQ(guard.TimeNow(), AddSeconds(start, 10)) << "and time runs on from where it stood";
    clock.Advance(7200);  // set forward: accepted as it is
    EXPECT_EQ(guard.TimeNow(), AddSeconds(start, 7210));
    EXPECT_DOUBLE_EQ(guard.OffsetSeconds(), 3600);
}

TEST(TimeAntiCheatTest, TrustedTimeDoesNotGoBackAcrossARestart) {
    TempFolder dir;
    FakeClock clock;
    DateTime lastRun;
    {
        GameRun run(dir.Path(), &clock);
        clock.Advance(500);
        lastRun = TimeAntiCheat::Instance().TimeNow();
        PrefStore::Instance().Save();
    }
    clock.Advance(-86400);  // the player sets the clock a day back and restarts
    {
        GameRun run(dir.Path(), &clock);
        TimeAntiCheat& guard = TimeAntiCheat::Instance();
        EXPECT_GE(guard.TimeNow(), WholeSeconds(lastRun));
        EXPECT_NE(guard.Status(), "clock ok");
        clock.Advance(60);
        EXPECT_GE(SecondsBetween(WholeSeconds(lastRun), guard.TimeNow()), 60);
        PrefStore::Instance().Save();
    }
    clock.Advance(2 * 86400);  // later runs with a clock ahead of everything stored follow the clock
    GameRun run(dir.Path(), &clock);
    EXPECT_EQ(TimeAntiCheat::Instance().TimeNow(), clock.now);
    EXPECT_EQ(TimeAntiCheat::Instance().Status(), "clock ok");
}

// When summer time ends the local clock repeats an hour; that is no clock set back, within a run or across
// a restart. A clock really set back is still held, and the stored local form stays as it was.
TEST(TimeAntiCheatTest, TheEndOfSummerTimeIsNotAClockSetBack) {
    FakeClock clock;
    clock.now = MakeDateTime(2026, 10, 25, 2, 50, 0);
    clock.utcOffset = 7200;
    {
        GameRun run({}, &clock);
        TimeAntiCheat& guard = TimeAntiCheat::Instance();
        guard.SetDeviceClock(clock.Fn(), clock.Utc());
        EXPECT_EQ(guard.TimeNow(), clock.now);
        clock.Advance(600);      // 03:00 summer time ...
        clock.ShiftZone(-3600);  // ... is 02:00 winter time
        EXPECT_EQ(guard.TimeNow(), MakeDateTime(2026, 10, 25, 2, 0, 0));
        EXPECT_EQ(guard.Status(), "clock ok");
        clock.Advance(60);
        EXPECT_EQ(guard.TimeNow(), MakeDateTime(2026, 10, 25, 2, 1, 0));
        EXPECT_EQ(PrefStore::Instance().GetString(TimeAntiCheat::kLastTrustedKey), "2026-10-25T02:01:00");
    }

    // Across a restart: the last run ended at 02:55 summer time, the next starts at 02:10 winter time.
    TempFolder dir;
    clock.now = MakeDateTime(2026, 10, 25, 2, 55, 0);
    clock.utcOffset = 7200;
    {
        GameRun run(dir.Path(), &clock);
        TimeAntiCheat::Instance().SetDeviceClock(clock.Fn(), clock.Utc());
        TimeAntiCheat::Instance().TimeNow();
        PrefStore::Instance().Save();
    }
    clock.ShiftZone(-3600);
    clock.Advance(15 * 60);
    {
        GameRun run(dir.Path(), &clock);
        TimeAntiCheat::Instance().SetDeviceClock(clock.Fn(), clock.Utc());
        EXPECT_EQ(TimeAntiCheat::Instance().TimeNow(), MakeDateTime(2026, 10, 25, 2, 10, 0));
        EXPECT_EQ(TimeAntiCheat::Instance().Status(), "clock ok");
        PrefStore::Instance().Save();
    }
    // Set back for real, the moment goes back too: the trusted time holds.
    clock.Advance(-7200);
    GameRun run(dir.Path(), &clock);
    TimeAntiCheat::Instance().SetDeviceClock(clock.Fn(), clock.Utc());
    EXPECT_EQ(TimeAntiCheat::Instance().TimeNow(), MakeDateTime(2026, 10, 25, 2, 10, 0));
    EXPECT_EQ(TimeAntiCheat::Instance().Status(), "clock behind by 7200 s");
}

TEST(TimeAntiCheatTest, UnreadableStoredTimeIsIgnoredAndLogged) {
    FakeClock clock;
    GameRun run({}, &clock);
    PrefStore::Instance().SetString(TimeAntiCheat::kLastTrustedKey, "yesterday-ish");
    LogCapture log;
    EXPECT_EQ(TimeAntiCheat::Instance().TimeNow(), clock.now);
    EXPECT_TRUE(log.Contains("not a date-time"));
    EXPECT_EQ(PrefStore::Instance().GetString(TimeAntiCheat::kLastTrustedKey), FormatDateTime(clock.now));
}

}  // namespace
}  // namespace vb

// pelmoctl plugging and unplugging the emulated mouse that other programs
// share through its state file.

#include <gtest/gtest.h>

#include "PelmoctlFixture.h"

namespace pelmo::test {
namespace {

// Each call goes through mouse(), so a check made after a run sees the counters as that run left
// them in the shared state, not as an earlier run did.
class PelmoctlPlug : public PelmoctlFixture {
protected:
    emulator::MouseFaults faults() const { return mouse().faults; }
};

TEST_F(PelmoctlPlug, UnplugAndPlugChangeTheSharedMouse)
{
    ASSERT_EQ(run({"unplug"}).status, 0);
    EXPECT_EQ(faults().unplugged, 1);
    ProgramOutcome info = run({"info"});
    EXPECT_EQ(info.status, 1);
    EXPECT_EQ(info.out, "mouse: not found\n");

    ASSERT_EQ(run({"plug", "--not-ready", "3"}).status, 0);
    EXPECT_EQ(faults().unplugged, 0);
    EXPECT_EQ(faults().notReadyVersionReads, 3u);
    info = run({"info"});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out, "mouse: found\nfirmware: not ready\nprofile: 1\n"); // 0xCCCC is no version
    // The info run used up one of the three not-ready version reads: 3 - 1 = 2 are left for the
    // runs that follow.
    EXPECT_EQ(faults().notReadyVersionReads, 2u);
}

TEST_F(PelmoctlPlug, RefusesARealMouseAndBadCounts)
{
    const ProgramOutcome real = run({"unplug"}, false);
    EXPECT_EQ(real.status, 2);
    EXPECT_NE(real.err.find("--emulate"), std::string::npos) << real.err;
    // A negative count, a word, an empty count and one too large for a count are each refused with
    // exit 1, naming the option.
    for (const char* count : {"-1", "x", "", "99999999999"}) {
        const ProgramOutcome bad = run({"plug", "--not-ready", count});
        EXPECT_EQ(bad.status, 1) << count;
        EXPECT_NE(bad.err.find("--not-ready"), std::string::npos) << bad.err;
    }
    // --not-ready belongs to plug alone; given to unplug it is a usage error, exit 2.
    EXPECT_EQ(run({"unplug", "--not-ready", "2"}).status, 2);
}

} // namespace
} // namespace pelmo::test

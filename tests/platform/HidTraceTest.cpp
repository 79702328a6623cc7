#include "platform/hid/HidTrace.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ScopedVariable.h"
#include "TemporaryFolder.h"
#include "platform/hid/HidContext.h"

namespace pelmo::platform {
namespace {

using test::ScopedVariable;

TEST(HidTrace, ATraceFileThatCannotBeWrittenIsNamedWithTheReason)
{
    test::TemporaryFolder folder;
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {folder.file("missing/trace.log"), "No such file or directory"},
        {folder.path(), "Is a directory"},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.path);
        const std::string expected = "cannot write the protocol trace to " + bad.path + ": " + bad.reason;
        EXPECT_EQ(HidTrace::problemWith(bad.path), expected);
        EXPECT_EQ(HidTrace(bad.path).problem(), expected + "; tracing is off");
    }
    EXPECT_FALSE(HidTrace::problemWith(folder.file("trace.log")));
    EXPECT_TRUE(std::filesystem::exists(folder.file("trace.log")));
    EXPECT_FALSE(HidTrace::problemWith("/dev/null"));
    EXPECT_EQ(HidTrace(folder.file("trace.log")).problem(), "");
}

TEST(HidTrace, ALibraryTraceThatCannotBeWrittenBecomesTheStandingDiagnostic)
{
    test::TemporaryFolder folder;
    ScopedVariable device("PELMO_DEVICE", "emulated");
    ScopedVariable trace("PELMO_TRACE", folder.file("missing/trace.log"));
    auto context = HidContext::fromEnvironment();
    const std::string expected = "cannot write the protocol trace to " + folder.file("missing/trace.log")
        + ": No such file or directory; tracing is off";
    EXPECT_EQ(context->lastDiagnostic(), expected);
    // Opening clears the diagnostic, but this problem lasts as long as the context.
    context->clearDiagnostic();
    EXPECT_EQ(context->lastDiagnostic(), expected);
    context->diagnose("no Pelmo mouse (USB 251f:1002) is connected");
    EXPECT_EQ(context->lastDiagnostic(), "no Pelmo mouse (USB 251f:1002) is connected");
}

} // namespace
} // namespace pelmo::platform

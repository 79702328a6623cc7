/*
 * Tests how HidTrace checks the file it is asked to trace to. problemWith gives a message naming
 * the path and the reason, or nothing when the file can be written. A HidTrace built on a bad path
 * reports the same message with "; tracing is off" added. Symbolic links, FIFOs and devices are
 * refused by their type, and a newly made trace can be read and written by its owner only.
 * HidContext keeps such a problem as a diagnostic that outlasts clearDiagnostic.
 */
#include "platform/hid/HidTrace.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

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
        // A path under a missing folder fails with ENOENT's text, and a folder fails with
        // EISDIR's.
        EXPECT_EQ(HidTrace::problemWith(bad.path), expected);
        EXPECT_EQ(HidTrace(bad.path).problem(), expected + "; tracing is off");
    }
    // problemWith creates the file it checks, as the next line shows.
    EXPECT_FALSE(HidTrace::problemWith(folder.file("trace.log")));
    EXPECT_TRUE(std::filesystem::exists(folder.file("trace.log")));
    EXPECT_EQ(HidTrace(folder.file("trace.log")).problem(), "");
}

TEST(HidTrace, OnlyARegularFileNamedItselfIsATraceAndANewOneIsItsOwnersOnly)
{
    test::TemporaryFolder folder;
    const std::string target = folder.file("elsewhere"), link = folder.file("link.log"),
                      fifo = folder.file("fifo.log"), readFifo = folder.file("read.fifo");
    // The link's target is never created, so only following the link could make the file.
    std::filesystem::create_symlink(target, link);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(readFifo.c_str(), 0600), 0);
    // A FIFO someone reads would be opened; it is no trace either.
    const int reader = ::open(readFifo.c_str(), O_RDONLY | O_NONBLOCK);
    // O_NONBLOCK lets the read end open without a writer. While it stays open, a write open of
    // readFifo would succeed, so its refusal rests on its type alone.
    ASSERT_GE(reader, 0);
    const struct {
        std::string path;
        const char* reason;
    } refused[] = {
        {link, "it is a symbolic link; name the file itself"},
        {fifo, "it is a FIFO, not a regular file"},
        {readFifo, "it is a FIFO, not a regular file"},
        {"/dev/null", "it is a device, not a regular file"},
    };
    for (const auto& bad : refused) {
        SCOPED_TRACE(bad.path);
        const std::string expected = "cannot write the protocol trace to " + bad.path + ": " + bad.reason;
        EXPECT_EQ(HidTrace::problemWith(bad.path), expected);
        EXPECT_EQ(HidTrace(bad.path).problem(), expected + "; tracing is off");
    }
    ::close(reader);
    // The link led nowhere, and still does.
    EXPECT_FALSE(std::filesystem::exists(target));

    {
        // Destroying the trace at the end of this block closes the file before its mode is
        // checked.
        HidTrace trace(folder.file("new.log"));
        trace.line("OPEN x");
    }
    struct stat info {};
    ASSERT_EQ(::stat(folder.file("new.log").c_str(), &info), 0);
    // 0600 means only the owner may read or write.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(HidTrace, ALibraryTraceThatCannotBeWrittenBecomesTheStandingDiagnostic)
{
    test::TemporaryFolder folder;
    ScopedVariable device("PELMO_DEVICE", "emulated");
    ScopedVariable trace("PELMO_TRACE", folder.file("missing/trace.log"));
    // PELMO_DEVICE=emulated with a trace under a missing folder gives a context whose trace cannot
    // be written.
    auto context = HidContext::fromEnvironment();
    const std::string expected = "cannot write the protocol trace to " + folder.file("missing/trace.log")
        + ": No such file or directory; tracing is off";
    EXPECT_EQ(context->lastDiagnostic(), expected);
    // Opening clears the diagnostic, but this problem lasts as long as the context.
    context->clearDiagnostic();
    EXPECT_EQ(context->lastDiagnostic(), expected);
    // A new diagnosis still replaces the standing one.
    context->diagnose("no Pelmo mouse (USB 251f:1002) is connected");
    EXPECT_EQ(context->lastDiagnostic(), "no Pelmo mouse (USB 251f:1002) is connected");
}

} // namespace
} // namespace pelmo::platform

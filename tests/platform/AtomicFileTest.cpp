/*
 * Runs the file helpers against a real temporary folder: writeFileAtomically replacing a file as a
 * whole, readWholeFile reading up to a byte limit, notARegularFile explaining refusals and
 * sameFile comparing two names. The writes are checked for what happens to permissions, links,
 * FIFOs, devices, /dev/fd names, read-only files and names at the length limit. After each failure
 * the folder's entry count shows that no work file stayed behind. Durability::Unsynced is passed
 * where only the content matters, and the other calls take the default durability.
 */
#include "platform/files/AtomicFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "TemporaryFolder.h"

namespace pelmo::platform {
namespace {

// Turns a brace list into a vector, so expectations can be compared with what readWholeFile
// returns.
std::vector<std::uint8_t> bytes(std::initializer_list<std::uint8_t> list)
{
    return list;
}

// lstat reports a link itself, not its target; a missing path gives 0, which carries no file type
// bits, so every S_IS check on it is false.
mode_t modeOf(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

// Counts the folder's entries, so a leftover work file shows up as one more than expected.
std::size_t entriesIn(const std::string& folder)
{
    auto entries = std::filesystem::directory_iterator(folder);
    return static_cast<std::size_t>(std::distance(begin(entries), end(entries)));
}

TEST(AtomicFile, ReadingGivesTheWholeFileUpToTheLimitWhateverSizeTheFileClaims)
{
    test::TemporaryFolder folder;
    std::vector<std::uint8_t> large(200001);
    // The i * 7 pattern makes a shifted or truncated read differ from the expected prefix.
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<std::uint8_t>(i * 7);
    const std::string path = folder.file("large");
    ASSERT_TRUE(writeFileAtomically(path, large, nullptr, Durability::Unsynced));

    // A limit above the size or equal to it gives the whole file, 100000 gives the first 100000
    // bytes, and 0 still gives a result, only an empty one.
    const struct {
        std::size_t limit;
        std::size_t expected;
    } cases[] = {{64u << 20, large.size()}, {large.size(), large.size()}, {100000, 100000}, {0, 0}};
    for (const auto& c : cases) {
        const auto read = readWholeFile(path, c.limit);
        ASSERT_TRUE(read) << c.limit;
        EXPECT_EQ(*read, std::vector<std::uint8_t>(large.begin(), large.begin() + static_cast<long>(c.expected)))
            << c.limit;
    }

    // A file that claims to be empty while it has content, as /proc's do.
    const auto status = readWholeFile("/proc/self/status");
    ASSERT_TRUE(status);
    // The content must be read even though the file's reported size is zero.
    EXPECT_NE(std::string(status->begin(), status->end()).find("Name:"), std::string::npos);
}

TEST(AtomicFile, ReplacesTheWholeFileAndKeepsItsPermissions)
{
    test::TemporaryFolder folder;
    const std::string path = folder.file("AllProfile");
    ASSERT_TRUE(writeFileAtomically(path, bytes({1, 2, 3, 4, 5})));
    ::chmod(path.c_str(), 0600);
    ASSERT_TRUE(writeFileAtomically(path, bytes({9, 8})));
    EXPECT_EQ(readWholeFile(path), bytes({9, 8}));

    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The replacement keeps the 0600 set on the file it replaced.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(entriesIn(folder.path()), 1u); // no temporary file left behind

    // Writing no bytes leaves an existing, empty file.
    ASSERT_TRUE(writeFileAtomically(path, {}, nullptr, Durability::Unsynced));
    EXPECT_EQ(readWholeFile(path), bytes({}));
}

TEST(AtomicFile, AFailedWriteLeavesTheOldFileAndNoDebris)
{
    test::TemporaryFolder folder;
    // A folder standing where the file should go: the final rename fails.
    const std::string blocked = folder.file("profile");
    // The folder is not empty, so removing it first and then renaming would not work either; it
    // must survive untouched.
    std::filesystem::create_directory(blocked);
    std::filesystem::create_directory(blocked + "/inside");
    std::string error;
    EXPECT_FALSE(writeFileAtomically(blocked, bytes({1}), &error));
    EXPECT_NE(error.find(blocked), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(blocked + "/inside"));
    // One entry, the blocking folder itself: nothing else stayed behind.
    EXPECT_EQ(entriesIn(folder.path()), 1u);

    // A folder that does not exist: nothing can be created.
    EXPECT_FALSE(writeFileAtomically(folder.file("missing/AllProfile"), bytes({1}), &error));
    EXPECT_NE(error.find("missing"), std::string::npos);
}

TEST(AtomicFile, EveryNameLinuxAllowsCanBeWrittenAndAFailureLeavesNoDebris)
{
    test::TemporaryFolder folder;
    // 255 bytes is the longest name a Linux file system takes, in bytes
    // whatever the characters.
    std::string accented;
    // Each pair of bytes is one character, so 126 pairs make 252 bytes, and "zrm" brings the name
    // to 255.
    while (accented.size() < 252)
        accented += "\xC3\xA9"; // e with acute accent
    accented += "zrm";
    // All three names are 255 bytes: plain letters, two-byte characters, and 251 letters followed
    // by a four-byte extension.
    const std::string names[] = {std::string(255, 'n'), accented, std::string(251, 'p') + ".zrp"};
    std::size_t written = 0;
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        ASSERT_EQ(name.size(), 255u);
        const std::string path = folder.file(name);
        std::string error;
        ASSERT_TRUE(writeFileAtomically(path, bytes({1, 2, 3}), &error)) << error;
        ASSERT_TRUE(writeFileAtomically(path, bytes({4, 5}), &error)) << error;
        EXPECT_EQ(readWholeFile(path), bytes({4, 5}));
        // Each name adds exactly one entry, even after being written twice.
        EXPECT_EQ(entriesIn(folder.path()), ++written);
    }

    // One byte more is refused, and the refusal leaves nothing behind.
    std::string error;
    // 256 bytes goes past the limit, and the error carries the system's own message for a name
    // that is too long.
    EXPECT_FALSE(writeFileAtomically(folder.file(std::string(256, 'n')), bytes({1}), &error));
    EXPECT_NE(error.find(std::strerror(ENAMETOOLONG)), std::string::npos) << error;
    EXPECT_EQ(entriesIn(folder.path()), written);

    // A write cut short (here by a file size limit) keeps the long-named file
    // it was to replace.
    const std::string kept = folder.file(names[0]);
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // 16 bytes is far below the 4096 bytes written, so the write is cut short.
    small.rlim_cur = 16;
    // Ignoring SIGXFSZ keeps the process alive when the limit is hit, so the write fails with
    // EFBIG instead.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool cutShort = writeFileAtomically(kept, std::vector<std::uint8_t>(4096, 9), &error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(cutShort);
    EXPECT_NE(error.find(std::strerror(EFBIG)), std::string::npos) << error;
    // The previous two bytes are still there and no partial file was left.
    EXPECT_EQ(readWholeFile(kept), bytes({4, 5}));
    EXPECT_EQ(entriesIn(folder.path()), written);
}

TEST(AtomicFile, ReadingStopsAtTheLimitAndReportsAMissingFile)
{
    test::TemporaryFolder folder;
    // A missing file gives no result at all, not an empty one.
    EXPECT_FALSE(readWholeFile(folder.file("absent")));
    std::vector<std::uint8_t> big(200000, 7);
    ASSERT_TRUE(writeFileAtomically(folder.file("big"), big));
    EXPECT_EQ(readWholeFile(folder.file("big"))->size(), big.size());
    // The limit cuts the read at exactly 1000 bytes.
    EXPECT_EQ(readWholeFile(folder.file("big"), 1000)->size(), 1000u);
}

TEST(AtomicFile, OnlyRegularFilesAreReadAndAFifoIsRefusedWithoutWaitingForAWriter)
{
    test::TemporaryFolder folder;
    const std::string fifo = folder.file("fifo"), subfolder = folder.file("folder");
    // Nobody ever opens this FIFO for writing, so a reader that waited for one would hang the
    // test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(subfolder);
    const struct {
        std::string path;
        const char* kind;
    } refused[] = {{fifo, "is a FIFO"}, {subfolder, "is a folder"}, {"/dev/zero", "is a device"}};
    for (const auto& input : refused) {
        EXPECT_FALSE(readWholeFile(input.path)) << input.path;
        const auto why = notARegularFile(input.path);
        ASSERT_TRUE(why) << input.path;
        // The reason is the path, what kind of thing it is, and ", not a regular file".
        EXPECT_EQ(*why, input.path + " " + input.kind + ", not a regular file");
    }

    ASSERT_TRUE(writeFileAtomically(folder.file("plain"), bytes({1})));
    std::filesystem::create_symlink(folder.file("plain"), folder.file("link"));
    // A link to a regular file is followed and read, and is not a reason for refusal.
    EXPECT_EQ(readWholeFile(folder.file("link")), bytes({1}));
    EXPECT_FALSE(notARegularFile(folder.file("link")));
    // A missing path gives no reason either; only something that exists and is not a regular file
    // does.
    EXPECT_FALSE(notARegularFile(folder.file("absent")));
}

TEST(AtomicFile, OnlyARegularFileOrANewNameIsReplacedAndALinkKeepsPointingAtTheNewFile)
{
    test::TemporaryFolder folder;
    const std::string file = folder.file("AllProfile"), link = folder.file("link"), dangling = folder.file("dangling");
    ASSERT_TRUE(writeFileAtomically(file, bytes({1, 2, 3})));
    ::chmod(file.c_str(), 0640);
    std::filesystem::create_symlink(file, link);
    std::filesystem::create_symlink(folder.file("nowhere"), dangling);
    const std::string socketPath = folder.file("socket");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    // A bound socket leaves a socket file at socketPath for the write to meet.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    // Through the link: the file it points to takes the bytes and keeps its
    // permissions, the link stays a link.
    std::string error;
    ASSERT_TRUE(writeFileAtomically(link, bytes({7}), &error)) << error;
    EXPECT_TRUE(S_ISLNK(modeOf(link)));
    EXPECT_EQ(readWholeFile(file), bytes({7}));
    // The target keeps 0640, while the link itself is left as a link.
    EXPECT_EQ(modeOf(file) & 07777, 0640u);

    const struct {
        std::string path;
        std::string reason;
        mode_t kind;
    } refused[] = {
        {dangling, "it is a link to a file that does not exist", S_IFLNK},
        {socketPath, "it is a socket, not a regular file", S_IFSOCK},
        {folder.path(), "it is a folder, not a regular file", S_IFDIR},
    };
    for (const auto& target : refused) {
        SCOPED_TRACE(target.path);
        EXPECT_FALSE(writeFileAtomically(target.path, bytes({9}), &error));
        EXPECT_EQ(error, "cannot write " + target.path + ": " + target.reason);
        EXPECT_EQ(modeOf(target.path) & S_IFMT, target.kind);
    }
    // Writing through the dangling link must not create the file it points to.
    EXPECT_FALSE(std::filesystem::exists(folder.file("nowhere")));
    ::close(listener);
}

TEST(AtomicFile, AFifoOrACharacterDeviceIsWrittenThroughNotReplaced)
{
    test::TemporaryFolder folder;
    const std::string fifo = folder.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The devices are reached through links of the test's own, so that a
    // writer that replaces what it is given never touches /dev.
    const std::string null = folder.file("null"), full = folder.file("full");
    std::filesystem::create_symlink("/dev/null", null);
    std::filesystem::create_symlink("/dev/full", full);

    // Nobody reads the FIFO: refused at once, not waited on.
    std::string error;
    // Without a reader the write is refused at once instead of waiting.
    EXPECT_FALSE(writeFileAtomically(fifo, bytes({1, 2}), &error));
    EXPECT_EQ(error, "cannot write " + fifo + ": it is a FIFO that no program reads from");

    // A reader at the other end gets the bytes.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(writeFileAtomically(fifo, bytes({1, 2}), &error)) << error;
    std::uint8_t got[4] = {};
    // Both bytes come through in order, and afterwards the FIFO is still a FIFO.
    EXPECT_EQ(::read(reader, got, sizeof got), 2);
    EXPECT_EQ(got[1], 2);
    ::close(reader);
    EXPECT_TRUE(S_ISFIFO(modeOf(fifo)));

    EXPECT_TRUE(writeFileAtomically(null, bytes({1}), &error)) << error;
    // /dev/full refuses every write with ENOSPC, and the error carries that message.
    EXPECT_FALSE(writeFileAtomically(full, bytes({1}), &error));
    EXPECT_EQ(error, "cannot write " + full + ": " + std::strerror(ENOSPC));
    for (const std::string& link : {null, full})
        EXPECT_TRUE(S_ISLNK(modeOf(link))) << link;
    // The FIFO and the two links, and nothing more.
    EXPECT_EQ(entriesIn(folder.path()), 3u);
}

TEST(AtomicFile, AFileThisProcessHasOpenThroughProcIsAppendedToAsItsOpenerAsked)
{
    test::TemporaryFolder folder;
    const std::string log = folder.file("log");
    ASSERT_TRUE(writeFileAtomically(log, bytes({1, 2})));
    // Opened for appending, so writes through /dev/fd land after the existing bytes.
    const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    const std::string throughProc = "/dev/fd/" + std::to_string(fd);
    std::string error;
    EXPECT_TRUE(writeFileAtomically(throughProc, bytes({3}), &error)) << error;
    ::close(fd);
    // The existing two bytes are kept and the new one is appended.
    EXPECT_EQ(readWholeFile(log), bytes({1, 2, 3}));
}

TEST(AtomicFile, ANewFileIsItsOwnersOnlyUnlessMeantForEveryoneAndAReadOnlyFileIsKept)
{
    test::TemporaryFolder folder;
    const std::string settings = folder.file("Macros"), picture = folder.file("picture.png");
    ASSERT_TRUE(writeFileAtomically(settings, bytes({1})));
    // NewFileAccess::Everyone asks for a file others may read too.
    ASSERT_TRUE(writeFileAtomically(picture, bytes({1}), nullptr, Durability::Unsynced, NewFileAccess::Everyone));
    EXPECT_EQ(modeOf(settings) & 07777, 0600u);
    // A new file defaults to 0600; the Everyone one gets 0644.
    EXPECT_EQ(modeOf(picture) & 07777, 0644u);

    // A file its owner made read-only is not replaced, by root neither.
    ::chmod(settings.c_str(), 0444);
    std::string error;
    // The 0444 file is refused with an explanation of how to allow the replacement.
    EXPECT_FALSE(writeFileAtomically(settings, bytes({2}), &error));
    EXPECT_EQ(error, "cannot write " + settings + ": the file is read-only; make it writable to let it be replaced");
    EXPECT_EQ(readWholeFile(settings), bytes({1}));
    // The two files, and no work file from the refused write.
    EXPECT_EQ(entriesIn(folder.path()), 2u);
}

TEST(AtomicFile, TwoNamesAreTheSameFileByDeviceAndInodeWhateverTheirSpelling)
{
    test::TemporaryFolder folder;
    const std::string file = folder.file("p.zrp"), other = folder.file("q.zrp");
    ASSERT_TRUE(writeFileAtomically(file, bytes({1})));
    ASSERT_TRUE(writeFileAtomically(other, bytes({1})));
    std::filesystem::create_symlink(file, folder.file("link.zrp"));
    std::filesystem::create_hard_link(file, folder.file("hard.zrp"));
    // The same file must be recognised through its own name, a path with "/./", a symbolic link
    // and a hard link; a different file and a missing one must not.
    const struct {
        std::string second;
        bool same;
    } cases[] = {
        {file, true},
        {folder.path() + "/./p.zrp", true},
        {folder.file("link.zrp"), true},
        {folder.file("hard.zrp"), true},
        {other, false},
        {folder.file("absent.zrp"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sameFile(file, c.second), c.same) << c.second;
}

} // namespace
} // namespace pelmo::platform

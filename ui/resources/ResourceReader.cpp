/*
 * Reads a named resource's bytes from one of three sources, chosen by read: an entry of the layout
 * module when a type is given, otherwise an item of the skin archive when one is set, otherwise a
 * file under the skin folder. Each reader returns a ResourceBytes holding either the bytes or an
 * error, refuses empty data and checks the caller's size limit before copying. errorText turns
 * each error into its message.
 */
#include "ui/resources/ResourceReader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/Prefault.h"
#include "ui/resources/UIResources.h"
#include "ui/resources/ZipArchive.h"

namespace pelmo::ui {

namespace {

// Skin folders and names written for Windows use "\"; Linux needs "/".
std::string filePath(std::string_view name)
{
    std::string path = UIResources::GetSkinFolder() + std::string(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

ResourceBytes readFile(const std::string& path, std::size_t limit)
{
    ResourceBytes result;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    // Only regular files are read; a directory or device at the path gives CannotOpen, and the
    // descriptor is closed on every early return.
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        result.error = ResourceError::CannotOpen;
        return result;
    }
    // The limit is checked against the reported size before any memory is reserved.
    std::size_t size = static_cast<std::size_t>(status.st_size);
    if (size == 0)
        result.error = ResourceError::Empty;
    else if (size > limit)
        result.error = ResourceError::TooLarge;
    if (result.error != ResourceError::None) {
        ::close(fd);
        return result;
    }
    result.bytes.reserve(size);
    platform::prefaultForWriting(result.bytes.data(), size);
    result.bytes.resize(size);
    std::size_t done = 0;
    while (done < size) {
        ssize_t got = ::read(fd, result.bytes.data() + done, size - done);
        // A read interrupted by a signal is retried rather than treated as a failure.
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the file ended early, for instance because it shrank after fstat.
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    // A short read yields no partial bytes, only CannotRead.
    if (done != size) {
        result.bytes.clear();
        result.error = ResourceError::CannotRead;
    }
    return result;
}

ResourceBytes readModuleResource(std::string_view name, std::string_view type, std::size_t limit)
{
    ResourceBytes result;
    const ResourceModule* module = UIResources::GetLayoutModule();
    // The name is a resource id written in decimal.
    long id = 0;
    std::size_t digits = 0;
    // Accumulation stops once the id reaches 0x10000: "70000" stops at 70000 and is refused below;
    // trailing non-digits, as in "12ab", are ignored and give id 12.
    while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits])) && id < 0x10000)
        id = id * 10 + (name[digits++] - '0');
    const ResourceEntry* entry = module && digits > 0 && id < 0x10000 ? module->find(static_cast<int>(id), type) : nullptr;
    if (!entry)
        result.error = ResourceError::CannotOpen;
    else if (entry->bytes.empty())
        result.error = ResourceError::Empty;
    else if (entry->bytes.size() > limit)
        result.error = ResourceError::TooLarge;
    else
        result.bytes.assign(entry->bytes.begin(), entry->bytes.end());
    return result;
}

ResourceBytes readArchiveItem(std::string_view name, std::size_t limit)
{
    ResourceBytes result;
    // The whole archive is read again on every call, under the archive limit rather than the item
    // limit.
    ResourceBytes archiveBytes = readFile(filePath(UIResources::GetSkinArchive()), ResourceReader::archiveLimit);
    std::optional<ZipArchive> archive;
    if (archiveBytes)
        archive = ZipArchive::open(std::move(archiveBytes.bytes));
    if (!archive) {
        result.error = ResourceError::CannotOpen;
        return result;
    }
    // Items are named with "/" inside an archive.
    std::string itemName(name);
    std::replace(itemName.begin(), itemName.end(), '\\', '/');
    // Each extraction status maps to one ResourceError; Ok leaves the error at None with the
    // item's bytes in place.
    switch (archive->extract(itemName, limit, result.bytes)) {
    case ZipArchive::Status::Ok:
        break;
    case ZipArchive::Status::NotFound:
        result.error = ResourceError::NotInArchive;
        break;
    case ZipArchive::Status::Empty:
        result.error = ResourceError::Empty;
        break;
    case ZipArchive::Status::TooLarge:
        result.error = ResourceError::TooLarge;
        break;
    case ZipArchive::Status::Failed:
        result.error = ResourceError::CannotUnzip;
        break;
    }
    return result;
}

} // namespace

ResourceBytes ResourceReader::read(std::string_view name, std::string_view type, std::size_t limit)
{
    // A resource type takes precedence: the module is searched even when a skin archive is set.
    if (!type.empty())
        return readModuleResource(name, type, limit);
    if (UIResources::GetSkinArchive().empty())
        return readFile(filePath(name), limit);
    return readArchiveItem(name, limit);
}

std::string_view ResourceReader::errorText(ResourceError error)
{
    switch (error) {
    case ResourceError::None:
        return "";
    case ResourceError::CannotOpen:
        return "Error opening file";
    case ResourceError::Empty:
        return "File is empty";
    case ResourceError::TooLarge:
        return "File too large";
    case ResourceError::CannotRead:
        return "Could not read file";
    case ResourceError::NotInArchive:
        return "Could not find ziped file";
    case ResourceError::CannotUnzip:
        return "Could not unzip file";
    }
    // Reached only for a value outside the enumerators, which gets an empty message.
    return "";
}

} // namespace pelmo::ui

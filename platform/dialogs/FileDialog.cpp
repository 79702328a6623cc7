/*
 * Pattern matching and path building for file requests, shared by every chooser.
 */
#include "platform/dialogs/FileDialog.h"

#include <filesystem>
#include <fnmatch.h>

namespace pelmo::platform {

bool FileFilter::matches(std::string_view fileName) const
{
    const std::string candidate(fileName);
    for (const std::string& pattern : patterns)
        if (::fnmatch(pattern.c_str(), candidate.c_str(), FNM_PERIOD) == 0)
            return true;
    return false;
}

std::string FileRequest::startPath() const
{
    std::error_code failure;
    std::filesystem::path start = std::filesystem::absolute(folder.empty() ? "." : folder, failure);
    if (failure)
        start = folder;
    std::string path = start.lexically_normal().string();
    // With folder "a/../b" and working folder /home/u this gives "/home/u/b/", then the name.
    if (path.empty() || path.back() != '/')
        path.push_back('/');
    return path + fileName;
}

std::string FileRequest::withDefaultExtension(const std::string& path) const
{
    if (defaultExtension.empty())
        return path;
    const std::size_t slash = path.rfind('/');
    const std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    // A path ending in '/', or a name with any dot, even ".rc", stays unchanged.
    if (name.empty() || name.find('.') != std::string_view::npos)
        return path;
    return path + "." + defaultExtension;
}

} // namespace pelmo::platform

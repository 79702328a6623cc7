/*
 * Wraps dlopen, dlsym and dlclose. load() turns a design-style name into a Linux file name, tries
 * it in the program's library folder and then by name alone, and hands the handle to an object
 * whose destructor closes it.
 */
#include "platform/system/SharedLibrary.h"

#include <dlfcn.h>

#include "platform/system/InstallLayout.h"

namespace pelmo::platform {

SharedLibrary::SharedLibrary(void* handle, std::string path)
    : handle_(handle)
    , path_(std::move(path))
{
}

// The constructor is private and only load calls it, with a handle dlopen returned.
SharedLibrary::~SharedLibrary()
{
    ::dlclose(handle_);
}

std::string SharedLibrary::linuxFileName(std::string_view name)
{
    std::string file(name);
    if (file.find('/') != std::string::npos)
        return file;
    // A name must have something before ".dll" to count: "x.dll" becomes "x.so", ".dll" alone
    // stays.
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".dll") == 0)
        file = file.substr(0, file.size() - 4) + ".so";
    if (!file.starts_with("lib"))
        file = "lib" + file;
    return file;
}

std::unique_ptr<SharedLibrary> SharedLibrary::load(std::string_view name, std::string* error)
{
    const std::string file = linuxFileName(name);
    std::string candidates[2] = {file, file};
    // A bare file name is tried first in the library folder; the second candidate leaves the
    // search to dlopen's own path.
    if (file.find('/') == std::string::npos)
        candidates[0] = InstallLayout::current().libraryFolder() + file;

    std::string reasons;
    for (const std::string& candidate : candidates) {
        // RTLD_NOW resolves every symbol at load, so missing dependencies fail here rather than at
        // a later call; RTLD_LOCAL keeps the library's symbols out of later loads.
        if (void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL))
            return std::unique_ptr<SharedLibrary>(new SharedLibrary(handle, candidate));
        // dlerror is read after each failed attempt, and the reasons are joined with "; ".
        if (const char* reason = ::dlerror()) {
            if (!reasons.empty())
                reasons += "; ";
            reasons += reason;
        }
    }
    if (error)
        *error = reasons;
    return nullptr;
}

void* SharedLibrary::symbol(const char* name) const
{
    return ::dlsym(handle_, name);
}

} // namespace pelmo::platform

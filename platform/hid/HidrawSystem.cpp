/*
 * Passes open and ioctl straight to the system calls; a subclass overriding them answers in the
 * driver's place.
 */
#include "platform/hid/HidrawSystem.h"

#include <fcntl.h>
#include <sys/ioctl.h>

namespace pelmo::platform {

int HidrawSystem::open(const char* path, int flags)
{
    return ::open(path, flags);
}

int HidrawSystem::ioctl(int fd, unsigned long request, void* argument)
{
    return ::ioctl(fd, request, argument);
}

std::shared_ptr<HidrawSystem> HidrawSystem::kernel()
{
    // Built once, on first call, and shared by every caller.
    static const auto system = std::make_shared<HidrawSystem>();
    return system;
}

} // namespace pelmo::platform

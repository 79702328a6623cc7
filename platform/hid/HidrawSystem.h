#pragma once

#include <memory>

namespace pelmo::platform {

// The calls the hidraw backend makes on a node that the kernel's hidraw
// driver answers: opening it and its ioctls. The kernel's own by default; a
// test stands a fake device in for the driver, so the backend's real
// enumeration, locking, ioctl and error code run without a mouse. Closing
// and locking stay with the kernel: the descriptors are real.
class HidrawSystem {
public:
    virtual ~HidrawSystem() = default;

    // As ::open: a descriptor, or -1 with errno set.
    virtual int open(const char* path, int flags);
    // As ::ioctl: the driver's result, or -1 with errno set.
    virtual int ioctl(int fd, unsigned long request, void* argument);

    static std::shared_ptr<HidrawSystem> kernel();
};

} // namespace pelmo::platform

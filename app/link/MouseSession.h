#pragma once

namespace pelmo::app {

class DeviceLibrary;

// One open bracket of the mouse: the constructor opens the mouse's
// configuration interface and the destructor closes it again, so no handle
// outlives the operation that opened it. The library keeps one interface for
// the whole process, so sessions never nest, and a session lives on the one
// thread that runs the operation.
class MouseSession {
public:
    explicit MouseSession(const DeviceLibrary& library);
    ~MouseSession();
    MouseSession(const MouseSession&) = delete;
    MouseSession& operator=(const MouseSession&) = delete;

    // The commands may be sent only while this is true.
    [[nodiscard]] bool opened() const { return opened_; }
    const DeviceLibrary& library() const { return library_; }

private:
    const DeviceLibrary& library_;
    bool opened_;
};

} // namespace pelmo::app

#pragma once

#include <string>
#include <string_view>

namespace pelmo::platform {

// Keeps a program to one running instance per user session: an advisory
// lock (flock) on a file, normally "<program>.lock" in the session folder.
// The lock belongs to this object's open file: a second object, in this
// process or another, cannot take it while the first holds it. It goes when
// the object is released or destroyed and when the process ends, however it
// ends, and never passes to programs the process starts.
class SingleInstance {
public:
    enum class [[nodiscard]] Result { Acquired, HeldElsewhere, Failed };

    explicit SingleInstance(std::string lockFile);
    // The lock of `program` in this user's session folder. When that folder
    // cannot be used (or the name is no plain file name), tryAcquire fails
    // and says why.
    static SingleInstance forSession(std::string_view program);
    ~SingleInstance();
    SingleInstance(SingleInstance&& other) noexcept;
    SingleInstance& operator=(SingleInstance&& other) noexcept;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock without waiting. Acquired also when this object holds
    // it already; HeldElsewhere when another instance holds it; Failed, with
    // `error` set, when the lock file cannot be opened.
    Result tryAcquire(std::string* error = nullptr);
    [[nodiscard]] bool held() const { return fd_ >= 0; }
    void release();
    const std::string& lockFile() const { return lockFile_; }

private:
    SingleInstance(std::string lockFile, std::string problem);

    std::string lockFile_;
    // Why there is no usable lock file, when there is none.
    std::string problem_;
    int fd_ = -1;
};

} // namespace pelmo::platform

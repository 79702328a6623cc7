// Finding, opening and closing the mouse's configuration interface, and the
// two raw feature-report exports.

#include "device/HidTransport.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <optional>

#include "device/DeviceContext.h"
#include "pelmo_api.h"
#include "platform/debug/DebugOutput.h"

namespace pelmo::device {

namespace {

// The process-wide configuration interface; null while closed. It belongs
// to the context it was opened through.
std::unique_ptr<platform::HidHandle> featureHandle;

// What the latest open came to, for Get_open_state, which a caller may ask
// from another thread than the one that opened.
std::atomic<int> openState{PELMO_OPEN_NOT_FOUND};

int openStateOf(platform::HidOpenFailure failure)
{
    switch (failure) {
    case platform::HidOpenFailure::NoFailure:
        return PELMO_OPEN_OPENED;
    case platform::HidOpenFailure::NotPermitted:
        return PELMO_OPEN_NOT_PERMITTED;
    case platform::HidOpenFailure::Busy:
        return PELMO_OPEN_BUSY;
    case platform::HidOpenFailure::Gone:
        return PELMO_OPEN_GONE;
    case platform::HidOpenFailure::WrongDevice:
        return PELMO_OPEN_WRONG_DEVICE;
    case platform::HidOpenFailure::Other:
        break;
    }
    return PELMO_OPEN_FAILED;
}

} // namespace

[[nodiscard]] bool isConfigurationInterface(const platform::HidInterfaceInfo& info)
{
    return info.vendorId == kMouseVendorId && info.productId == kMouseProductId
        && info.hasCollection(kConfigurationCollection);
}

[[nodiscard]] bool sendFeature(const std::uint8_t* report, std::size_t length)
{
    return featureHandle && hidContext().setFeature(*featureHandle, report, length);
}

[[nodiscard]] bool receiveFeature(std::uint8_t* report, std::size_t length)
{
    return featureHandle && hidContext().getFeature(*featureHandle, report, length);
}

void closeFeatureInterface()
{
    if (featureHandle)
        hidContext().close(featureHandle);
}

namespace {

// A node that says whose it is must say it is the mouse's: the number the
// enumeration listed may have gone to another device since.
bool isTheMouse(const platform::HidHandle& handle)
{
    const std::optional<platform::HidDeviceId> id = handle.deviceId();
    return !id || *id == platform::HidDeviceId{kMouseVendorId, kMouseProductId};
}

std::string formatDeviceMismatch(const std::string& path, platform::HidDeviceId id)
{
    char ids[16];
    std::snprintf(ids, sizeof ids, "%04x:%04x", id.vendorId, id.productId);
    return path + " belongs to another device (USB " + ids
        + ") by the time it was opened: the mouse was probably unplugged; plug it in and try again";
}

int openConfigurationInterface()
{
    platform::HidContext& context = hidContext();
    context.clearDiagnostic();

    // Opening again while open replaces the interface; closing the old one
    // first keeps its descriptor from leaking.
    closeFeatureInterface();

    // The first failure among the listed interfaces is the one reported.
    std::optional<platform::HidOpenFailure> firstFailure;
    std::string firstReason;
    for (const platform::HidInterfaceInfo& info : context.enumerate()) {
        if (!isConfigurationInterface(info))
            continue;
        platform::HidOpenFailure failure = platform::HidOpenFailure::NoFailure;
        auto handle = context.open(info.path, &failure);
        if (handle && !isTheMouse(*handle)) {
            const platform::HidDeviceId id = *handle->deviceId();
            context.close(handle);
            context.diagnose(formatDeviceMismatch(info.path, id));
            failure = platform::HidOpenFailure::WrongDevice;
        }
        if (handle) {
            platform::debugOutput("OpenFeatureDevice Success");
            featureHandle = std::move(handle);
            context.clearDiagnostic();
            openState = PELMO_OPEN_OPENED;
            return 1;
        }
        if (!firstFailure) {
            firstFailure = failure;
            firstReason = context.lastDiagnostic();
        }
    }
    if (!firstFailure) {
        context.diagnose("no Pelmo mouse (USB 251f:1002) is connected");
        openState = PELMO_OPEN_NOT_FOUND;
    } else {
        if (context.lastDiagnostic() != firstReason)
            context.diagnose(std::move(firstReason));
        openState = openStateOf(*firstFailure);
    }
    return 0;
}

} // namespace

} // namespace pelmo::device

using namespace pelmo::device;

extern "C" {

PELMO_API int Open_ZR_device(void)
{
    return openConfigurationInterface();
}

PELMO_API int Open_FeatureDevice(void) __attribute__((alias("Open_ZR_device")));

PELMO_API int Close_ZR_device(void)
{
    closeFeatureInterface();
    return 1;
}

PELMO_API int Close_FeatureDevice(void) __attribute__((alias("Close_ZR_device")));

PELMO_API int SetFeature(unsigned char* report, unsigned int length)
{
    if (report == nullptr || length == 0)
        return 0;
    return sendFeature(report, length) ? 1 : 0;
}

PELMO_API int GetFeature(unsigned char* report, unsigned int length)
{
    if (report == nullptr || length == 0)
        return 0;
    return receiveFeature(report, length) ? 1 : 0;
}

PELMO_API int Get_open_state(void)
{
    return openState;
}

PELMO_API int Get_last_diagnostic(char* buffer, int size)
{
    const std::string& line = hidContext().lastDiagnostic();
    if (buffer != nullptr && size > 0) {
        std::size_t copied = std::min(line.size(), static_cast<std::size_t>(size - 1));
        std::memcpy(buffer, line.data(), copied);
        buffer[copied] = '\0';
    }
    return static_cast<int>(line.size());
}

} // extern "C"

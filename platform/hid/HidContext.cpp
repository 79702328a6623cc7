/*
 * Routes the device library's HID work through one owned backend, clock and optional trace, so
 * opens, closes, transfers and pauses each leave a trace line and failures leave a diagnostic. The
 * static factories read the environment: PELMO_DEVICE picks the emulated or hidraw backend, and a
 * trace reporting a problem is dropped with its reason kept as the standing diagnostic. Transfers
 * ask the handle first and trace only afterwards; a failure's reason replaces the last diagnostic,
 * or the standing one returns.
 */
#include "platform/hid/HidContext.h"

#include <cstdlib>
#include <string_view>

#include "platform/debug/DebugOutput.h"
#include "platform/hid/EmulatedHidBackend.h"
#include "platform/hid/HidrawBackend.h"

namespace pelmo::platform {

HidContext::HidContext(std::unique_ptr<HidBackend> backend, std::unique_ptr<Clock> clock,
                       std::unique_ptr<HidTrace> trace)
    : backend_(std::move(backend))
    , clock_(std::move(clock))
    , trace_(std::move(trace))
{
}

std::unique_ptr<HidBackend> HidContext::backendFromEnvironment()
{
    std::unique_ptr<HidBackend> backend;
    const char* device = std::getenv("PELMO_DEVICE");
    // An unset PELMO_DEVICE reads as empty and falls through to hidraw without a warning.
    std::string_view selection = device ? device : "";
    if (selection == "emulated") {
        backend = std::make_unique<EmulatedHidBackend>();
    } else if (selection.starts_with("emulated:")) {
        // Nine is the length of "emulated:", so "emulated:/tmp/m.state" keeps "/tmp/m.state" as
        // the state file.
        backend = std::make_unique<EmulatedHidBackend>(std::string(selection.substr(9)));
    } else {
        if (!selection.empty() && selection != "hidraw")
            debugOutput("PELMO_DEVICE=" + std::string(selection) + " is not known; using hidraw");
        // Another sysfs root and device folder stand a tree of fixture
        // nodes in for the system's, as the backend's own tests do.
        const char* sysfsRoot = std::getenv("PELMO_HIDRAW_SYSFS");
        const char* deviceRoot = std::getenv("PELMO_HIDRAW_DEV");
        // A variable set to an empty string counts as unset and keeps the system's folder.
        backend = std::make_unique<HidrawBackend>(sysfsRoot && *sysfsRoot ? sysfsRoot : "/sys/class/hidraw",
                                                  deviceRoot && *deviceRoot ? deviceRoot : "/dev");
    }
    return backend;
}

std::unique_ptr<HidContext> HidContext::fromEnvironment()
{
    std::unique_ptr<HidBackend> backend = backendFromEnvironment();

    // A trace that cannot be written stays off, and its reason stays the
    // diagnostic for as long as the context lives.
    std::unique_ptr<HidTrace> trace = HidTrace::fromEnvironment();
    std::string traceProblem;
    if (trace && !trace->problem().empty()) {
        // The problem is copied out before the reset destroys the trace that holds it.
        traceProblem = trace->problem();
        trace.reset();
    }

    // The real clock backs the protocol pauses here; another clock comes only through the
    // constructor.
    auto context = std::make_unique<HidContext>(std::move(backend), std::make_unique<RealClock>(), std::move(trace));
    if (!traceProblem.empty())
        context->setStandingDiagnostic(traceProblem);
    return context;
}

std::vector<HidInterfaceInfo> HidContext::enumerate()
{
    return backend_->enumerate();
}

std::unique_ptr<HidHandle> HidContext::open(const std::string& path, HidOpenFailure* failure)
{
    HidOpenError error;
    std::unique_ptr<HidHandle> handle = backend_->open(path, error);
    // The failure is written on both paths, so a caller's earlier value never survives a
    // successful open.
    if (failure)
        *failure = handle ? HidOpenFailure::NoFailure : error.kind;
    if (!handle) {
        // For example "FAIL OPEN /dev/hidraw3 EACCES"; with errorNumber 0 the line ends at the
        // path.
        trace("FAIL OPEN " + path + (error.errorNumber != 0 ? " " + errnoName(error.errorNumber) : std::string()));
        // An empty message leaves the previous diagnostic in place.
        if (!error.message.empty())
            diagnose(error.message);
        return nullptr;
    }
    trace("OPEN " + path);
    return handle;
}

void HidContext::close(std::unique_ptr<HidHandle>& handle)
{
    // Closing an empty handle writes no CLOSE line.
    if (!handle)
        return;
    // The handle is destroyed first, so CLOSE follows the release of the node.
    handle.reset();
    trace("CLOSE");
}

bool HidContext::setFeature(HidHandle& handle, const std::uint8_t* report, std::size_t length)
{
    if (!handle.setFeature(report, length)) {
        traceFailure("SET", handle, length);
        return false;
    }
    // Only a transfer that moved the whole report is traced with its bytes; for GET these are what
    // the device returned.
    if (trace_)
        trace_->transfer("SET", report, length);
    return true;
}

bool HidContext::getFeature(HidHandle& handle, std::uint8_t* report, std::size_t length)
{
    if (!handle.getFeature(report, length)) {
        traceFailure("GET", handle, length);
        return false;
    }
    if (trace_)
        trace_->transfer("GET", report, length);
    return true;
}

void HidContext::traceFailure(std::string_view verb, const HidHandle& handle, std::size_t length)
{
    // "FAIL GET 1041 EPIPE", or "FAIL GET 1041 SHORT 64" for a report that
    // moved only in part.
    std::string line = "FAIL " + std::string(verb) + " " + std::to_string(length);
    // A short count is checked before the errno, so a partial transfer is reported as SHORT.
    if (const long moved = handle.failureByteCount(); moved >= 0)
        line += " SHORT " + std::to_string(moved);
    else if (const int errorNumber = handle.failureErrorNumber(); errorNumber != 0)
        line += " " + errnoName(errorNumber);
    trace(line);
    // A failure without a known cause leaves no reason behind, so a reason
    // from an earlier transfer is never taken for this one's.
    if (std::string reason = handle.failureReason(); !reason.empty())
        diagnose(std::move(reason));
    else
        clearDiagnostic();
}

void HidContext::sleepMs(std::uint32_t milliseconds)
{
    // The pause is traced before it is taken, so the line is written before the sleep.
    if (trace_)
        trace_->pause(milliseconds);
    clock_->sleepMs(milliseconds);
}

void HidContext::setStandingDiagnostic(std::string line)
{
    // The line is copied before it is moved into diagnose, so both fields end up holding it.
    standingDiagnostic_ = line;
    diagnose(std::move(line));
}

void HidContext::diagnose(std::string line)
{
    debugOutput(line);
    lastDiagnostic_ = std::move(line);
}

void HidContext::trace(std::string_view line)
{
    if (trace_)
        trace_->line(line);
}

} // namespace pelmo::platform

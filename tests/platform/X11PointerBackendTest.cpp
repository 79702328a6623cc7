/*
 * Tests X11PointerBackend, which writes and reads PointerValues over an X display. DriverStandIn
 * opens its own connection to the same Xvfb and sets the XInput2 properties a driver would create
 * (product ids and a libinput acceleration speed) on XTEST slave pointers. The backend then sees
 * those devices as if a driver ran them. The tests check that only the device carrying the ids the
 * backend looks for gets its libinput speed changed, that the core pointer acceleration is used
 * when there is no such device, and which settings the backend accepts.
 */
#include "platform/session/X11PointerBackend.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "XvfbServer.h"

namespace pelmo::platform {
namespace {

// A connection of the test's own that plays the part of the input driver:
// it gives XTEST pointer devices the properties the libinput and evdev
// drivers create, and reads them back.
class DriverStandIn {
public:
    // XCloseDisplay closes the connection with the object; a failed open leaves a null pointer,
    // which get() returns.
    explicit DriverStandIn(const std::string& display) : display_(XOpenDisplay(display.c_str()), XCloseDisplay) {}
    Display* get() const { return display_.get(); }

    // The slave pointer named `name`; 0 when there is none.
    int device(const std::string& name) const
    {
        // If several slave pointers have the name, the last one listed wins.
        int count = 0, id = 0;
        XIDeviceInfo* devices = XIQueryDevice(get(), XIAllDevices, &count);
        for (int i = 0; i < count; ++i)
            if (devices[i].use == XISlavePointer && name == devices[i].name)
                id = devices[i].deviceid;
        XIFreeDeviceInfo(devices);
        return id;
    }

    // A second master pointer brings a second XTEST slave pointer with it.
    int addSecondPointer()
    {
        // Adding a master named "other" makes the server create "other XTEST pointer" with it, a
        // second device to tell apart from the mouse.
        XIAddMasterInfo add{};
        add.type = XIAddMaster;
        add.name = const_cast<char*>("other");
        add.send_core = True;
        add.enable = True;
        XIChangeHierarchy(get(), reinterpret_cast<XIAnyHierarchyChangeInfo*>(&add), 1);
        // The new hierarchy must reach the server before the device is looked up.
        XSync(get(), False);
        return device("other XTEST pointer");
    }

    void giveIds(int device, long vendor, long product)
    {
        // XInput2 passes format 32 items as 32-bit values.
        std::int32_t ids[2] = {static_cast<std::int32_t>(vendor), static_cast<std::int32_t>(product)};
        // Two format-32 items: vendor first, then product.
        XIChangeProperty(get(), device, XInternAtom(get(), "Device Product ID", False), XA_INTEGER, 32,
                         XIPropModeReplace, reinterpret_cast<unsigned char*>(ids), 2);
        XSync(get(), False);
    }

    void giveAccel(int device, float value)
    {
        // The float's bit pattern is copied into a 32-bit integer, the form in which a FLOAT
        // property is stored as a format-32 item.
        std::int32_t raw = 0;
        std::memcpy(&raw, &value, sizeof value);
        XIChangeProperty(get(), device, XInternAtom(get(), "libinput Accel Speed", False),
                         XInternAtom(get(), "FLOAT", False), 32, XIPropModeReplace,
                         reinterpret_cast<unsigned char*>(&raw), 1);
        XSync(get(), False);
    }

    std::optional<float> accel(int device) const
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, remaining = 0;
        unsigned char* data = nullptr;
        std::optional<float> value;
        // Reads one item of any type; a missing property gives no items, so the result stays
        // empty.
        if (XIGetProperty(get(), device, XInternAtom(get(), "libinput Accel Speed", False), 0, 1, False,
                          AnyPropertyType, &type, &format, &items, &remaining, &data)
                == Success
            && items == 1) {
            float f = 0;
            std::memcpy(&f, data, sizeof f);
            value = f;
        }
        if (data)
            XFree(data);
        return value;
    }

    int coreNumerator() const
    {
        int numerator = 0, denominator = 0, threshold = 0;
        XGetPointerControl(get(), &numerator, &denominator, &threshold);
        return numerator;
    }

private:
    std::unique_ptr<Display, int (*)(Display*)> display_;
};

TEST(X11PointerBackend, SetsTheLibinputSpeedOfTheMousesOwnDevicesOnlyAndReadsItBack)
{
    test::XvfbServer server;
    ASSERT_TRUE(server.running()) << "Xvfb did not start";
    DriverStandIn driver(server.display());
    ASSERT_TRUE(driver.get());
    const int mouse = driver.device("Virtual core XTEST pointer");
    const int touchpad = driver.addSecondPointer();
    ASSERT_NE(mouse, 0);
    ASSERT_NE(touchpad, 0);
    // Mouse and touchpad share a product number but differ in vendor, so matching on the product
    // alone would also catch the touchpad.
    driver.giveIds(mouse, 0x251f, 0x1002);
    driver.giveAccel(mouse, 0.0f);
    driver.giveIds(touchpad, 0x06cb, 0x1002); // another maker's device with the same product number
    driver.giveAccel(touchpad, 0.25f);

    X11PointerBackend backend(server.display());
    std::string error;
    // Both pairs in this test, speed 16 with 0.6 and speed 2 with -0.8, fit speed = 10 + 10 x
    // accel.
    ASSERT_TRUE(backend.write({600, 2, 16}, error)) << error;
    EXPECT_FLOAT_EQ(driver.accel(mouse).value_or(-5), 0.6f);
    EXPECT_FLOAT_EQ(driver.accel(touchpad).value_or(-5), 0.25f);
    // libinput ignores the core acceleration, so it is left as it was.
    EXPECT_EQ(driver.coreNumerator(), 2);

    driver.giveAccel(mouse, -0.8f); // as the desktop might have set it
    // The first two fields are preset and come back unchanged; only pointerSpeed is taken from the
    // device.
    PointerValues read{700, 5, 10};
    backend.read(read);
    EXPECT_EQ(read, (PointerValues{700, 5, 2}));
}

TEST(X11PointerBackend, FallsBackToTheCoreAccelerationWhereTheMouseHasNoLibinputDevice)
{
    test::XvfbServer server;
    ASSERT_TRUE(server.running()) << "Xvfb did not start";
    DriverStandIn driver(server.display());
    const int mouse = driver.device("Virtual core XTEST pointer");
    const struct {
        const char* what;
        bool ids;
    } cases[] = {
        {"the mouse not plugged in", false},
        {"the mouse run by the evdev driver", true},
    };
    // The speed changes each round (12, then 16), so the core numerator check cannot pass on the
    // value left by the round before.
    std::uint32_t speed = 12;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The second case gives the mouse its ids but no libinput Accel Speed property, as under
        // evdev.
        if (c.ids)
            driver.giveIds(mouse, 0x251f, 0x1002);
        // A new backend each round, so it finds the devices as they are now.
        X11PointerBackend backend(server.display());
        std::string error;
        ASSERT_TRUE(backend.write({600, 2, speed}, error)) << error;
        EXPECT_EQ(driver.coreNumerator(), static_cast<int>(speed));
        EXPECT_FALSE(driver.accel(mouse));
        PointerValues read{};
        backend.read(read);
        // With no libinput speed to read, pointerSpeed keeps its default.
        EXPECT_EQ(read.pointerSpeed, PointerValues{}.pointerSpeed); // nothing of the mouse's to read
        speed += 4;
    }
}

TEST(X11PointerBackend, TakesOnlyThePointerSpeedAndNamesAnUnreachableDisplay)
{
    // Nothing listens on :4711 here; whyNot gives nothing for the one supported setting and a
    // reason for the others.
    X11PointerBackend backend(":4711");
    EXPECT_FALSE(backend.whyNot(PointerSetting::PointerSpeed));
    EXPECT_TRUE(backend.whyNot(PointerSetting::DoubleClickTime));
    EXPECT_TRUE(backend.whyNot(PointerSetting::WheelLines));
    std::string error;
    // The failed write names the display it could not reach.
    EXPECT_FALSE(backend.write({600, 2, 16}, error));
    EXPECT_NE(error.find(":4711"), std::string::npos) << error;
}

} // namespace
} // namespace pelmo::platform

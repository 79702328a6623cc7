/* pelmo_api: the device library of the Pelmo mouse (USB 251f:1002).
 *
 * Only this library talks to the mouse. Every call is a C function that
 * returns a result and writes its outputs only on success; nothing allocated
 * crosses the boundary and the library never calls back. Open the interface
 * with Open_ZR_device, run commands, and close it with Close_ZR_device; never
 * run two commands at once. */
#ifndef PELMO_API_H
#define PELMO_API_H

#include <stdint.h>

#if defined(PELMO_API_BUILDING)
#define PELMO_API __attribute__((visibility("default")))
#else
#define PELMO_API
#endif

#ifdef __cplusplus
#include <cstddef>

/* The one-byte result of every command. */
enum class [[nodiscard]] ApiResult : uint8_t {
    Ok = 1,             /* carried out; outputs written */
    Rejected = 2,       /* refused before any transfer (bad argument, too many macro events) */
    TransferFailed = 3, /* a feature transfer failed, or no interface is open */
    DeviceError = 255,  /* the mouse answered with a status other than success */
};
#define PELMO_RESULT ApiResult
extern "C" {
#else
typedef uint8_t ApiResult;
#define PELMO_RESULT ApiResult
#endif

#pragma pack(push, 1)

/* One macro event as the program hands it to Write_profile. Read_profile
 * returns `code` and `delay` with their bytes in wire order and `direction`
 * with the wire's +1; the program undoes that. */
typedef struct DeviceMacroEvent {
    uint8_t kind;      /* 0x01 key, 0x10 mouse button, 0x11 wheel */
    uint8_t zero1;
    uint16_t code;     /* HID usage, button mask 1/2/4/8/16, or wheel 1 / 0xFF */
    uint8_t direction; /* written: 0 press, 1 release; read: 1 press, 2 release */
    uint8_t zero5[3];
    uint32_t delay;    /* milliseconds after the event; 24 bits travel */
} DeviceMacroEvent;

#define PELMO_MAX_MACRO_EVENTS 128

typedef struct DeviceMacro {
    uint16_t eventCount; /* 0..128 */
    uint8_t zero2[6];
    DeviceMacroEvent events[PELMO_MAX_MACRO_EVENTS];
} DeviceMacro;

/* One button entry; bytes 0-6 travel to the mouse, byte 7 does not. */
typedef struct DeviceButton {
    uint8_t kind;            /* 3 = play the macro of the matching slot */
    uint8_t value;           /* argument of the kind; the playback option for kind 3 */
    uint16_t macroAddress;   /* kind 3: image offset of the first event minus 20 (set by Write_profile) */
    uint16_t macroEventCount; /* kind 3: number of events (set by Write_profile) */
    uint8_t macroNumber;     /* kind 3: the program's 1-based macro number */
    uint8_t unused;
} DeviceButton;

#define PELMO_BUTTON_ENTRIES 13

/* The record exchanged with Read_profile and Write_profile. */
typedef struct DeviceProfile {
    uint8_t profileNumber;  /* 0-4; Write_profile's target */
    uint8_t enabled;
    uint8_t reserved2[2];
    uint16_t imageSize;     /* 2048 */
    uint8_t reserved6[2];
    uint8_t reportRateCode; /* 1 = 1000 Hz, 2 = 500, 3 = 250, 5 = 125 */
    uint8_t powerSaving;    /* seconds: 0, 60, 120 */
    uint8_t reserved10[4];
    uint8_t reserved14[2];
    uint8_t opticalDpi[4];  /* DPI / 400 */
    uint8_t duvoDpi[4];     /* DPI / 400 */
    uint8_t laserDpi[8];    /* X then Y per level, DPI / 90 */
    uint8_t angleSnapping;  /* 0-9 */
    uint8_t liftOff;
    DeviceButton buttons[PELMO_BUTTON_ENTRIES]; /* 0-10 the buttons, 11 wheel up, 12 wheel down */
    uint8_t reserved138[2];
    DeviceMacro macros[PELMO_BUTTON_ENTRIES];   /* slot k: the macro of button entry k */
} DeviceProfile;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(DeviceMacroEvent) == 12);
static_assert(offsetof(DeviceMacroEvent, code) == 2);
static_assert(offsetof(DeviceMacroEvent, direction) == 4);
static_assert(offsetof(DeviceMacroEvent, delay) == 8);
static_assert(sizeof(DeviceMacro) == 1544);
static_assert(offsetof(DeviceMacro, events) == 8);
static_assert(sizeof(DeviceButton) == 8);
static_assert(offsetof(DeviceButton, macroAddress) == 2);
static_assert(offsetof(DeviceButton, macroEventCount) == 4);
static_assert(offsetof(DeviceButton, macroNumber) == 6);
static_assert(sizeof(DeviceProfile) == 20212);
static_assert(offsetof(DeviceProfile, imageSize) == 4);
static_assert(offsetof(DeviceProfile, reportRateCode) == 8);
static_assert(offsetof(DeviceProfile, powerSaving) == 9);
static_assert(offsetof(DeviceProfile, reserved14) == 14);
static_assert(offsetof(DeviceProfile, opticalDpi) == 16);
static_assert(offsetof(DeviceProfile, duvoDpi) == 20);
static_assert(offsetof(DeviceProfile, laserDpi) == 24);
static_assert(offsetof(DeviceProfile, angleSnapping) == 32);
static_assert(offsetof(DeviceProfile, liftOff) == 33);
static_assert(offsetof(DeviceProfile, buttons) == 34);
static_assert(offsetof(DeviceProfile, reserved138) == 138);
static_assert(offsetof(DeviceProfile, macros) == 140);
#endif

/* Transport. Open returns 1 when the mouse's configuration interface was
 * opened, else 0; Close always returns 1. SetFeature and GetFeature move one
 * feature report (byte 0 = report id, the length includes it) and return 1 on
 * success, 0 on failure or when nothing is open. */
PELMO_API int Open_ZR_device(void);
PELMO_API int Open_FeatureDevice(void);
PELMO_API int Close_ZR_device(void);
PELMO_API int Close_FeatureDevice(void);
PELMO_API int SetFeature(unsigned char* report, unsigned int length);
PELMO_API int GetFeature(unsigned char* report, unsigned int length);

/* What the last Open_ZR_device came to, for a caller that tells the user
 * more than "not found"; PELMO_OPEN_NOT_FOUND before the first. */
#define PELMO_OPEN_NOT_FOUND 0     /* no mouse is connected */
#define PELMO_OPEN_OPENED 1
#define PELMO_OPEN_NOT_PERMITTED 2 /* connected, but this user may not open it (no udev rule, not at the seat) */
#define PELMO_OPEN_BUSY 3          /* another program kept it longer than the open waits */
#define PELMO_OPEN_GONE 4          /* unplugged while it was being opened */
#define PELMO_OPEN_WRONG_DEVICE 5  /* its node belonged to another device when opened */
#define PELMO_OPEN_FAILED 6        /* connected, but it could not be opened for another reason */
PELMO_API int Get_open_state(void);

/* Why the last Open_ZR_device found no usable mouse, as one line (for
 * example a node that exists but may not be opened, with the fix), or why a
 * transfer since then failed when the cause is known. Otherwise it names a
 * problem the library works around, such as a PELMO_TRACE file that cannot be
 * written. Copies at most size - 1 bytes and a terminating zero; returns the
 * full length, 0 when there is nothing to say. */
PELMO_API int Get_last_diagnostic(char* buffer, int size);

/* Commands. */
PELMO_API PELMO_RESULT Get_fw_info(uint16_t* version, uint8_t* infoA, uint8_t* infoB);
PELMO_API PELMO_RESULT Get_fw_version(uint16_t* version);
PELMO_API PELMO_RESULT Get_current_profile_id(uint8_t* profile);
PELMO_API PELMO_RESULT Set_current_profile_id(int profile);
PELMO_API PELMO_RESULT Set_LED_black_out(void);
PELMO_API PELMO_RESULT Set_LED_black_out_off(void);
PELMO_API PELMO_RESULT Set_driver_control(int mode);
PELMO_API PELMO_RESULT Read_flash_block(int block, uint8_t* destination);
PELMO_API PELMO_RESULT Get_squal(void);
PELMO_API PELMO_RESULT Get_squal_avg(void);
PELMO_API PELMO_RESULT Get_profile_state(void);

/* Profile transfer. */
PELMO_API PELMO_RESULT Read_profile(int profile, DeviceProfile* record);
PELMO_API PELMO_RESULT Write_profile(int ignored, DeviceProfile* record);

/* Device monitor. While it runs, a thread of the library keeps a list of the
 * mouse's configuration interfaces and tells the client of each arrival
 * (wParam 1) and removal (wParam 0); lParam is the interface's device number,
 * counted from 1. After any removal the next arrival is number 1 again.
 * Notices are queued and delivered from the monitor thread, never from inside
 * these calls. Opening a running monitor returns 1 and changes nothing. While
 * the system sleeps (logind's PrepareForSleep, where a system bus exists;
 * libsystemd is loaded at run time) arrivals are ignored.
 *
 * Open_DevMonitor: each notice is an X11 client message to `window` (an X11
 * window id) of type PELMO_DEVICE_NOTICE, format 32, data.l = { message,
 * wParam, lParam }, sent over the library's own display connection ($DISPLAY);
 * libX11 is loaded at run time. `value` is kept for the caller only. Returns 1
 * when the monitor runs, 0 when libX11, the display or the monitor cannot be
 * had.
 *
 * Open_DevMonitor_callback: each notice is a call of `notice` on the monitor
 * thread, with `context` and `message` as given. Returns 1 when the monitor
 * runs.
 *
 * Close_DevMonitor: announces the removal of every listed interface, waits
 * until the notices are delivered and the thread has ended, and returns 1;
 * it stops either form, and does nothing more when no monitor runs. Called
 * from inside a notice it does not wait: the thread ends after the removal
 * notices, and the next open or close waits for that end.
 *
 * Opening and closing may come from any thread, also at once; an open while
 * a monitor runs keeps the monitor and its first client. */
PELMO_API int Open_DevMonitor(uint32_t window, uint32_t value, uint32_t message);
PELMO_API int Open_DevMonitor_callback(void (*notice)(void* context, uint32_t message, uint32_t wParam,
                                                     uint32_t lParam),
                                       void* context, uint32_t message);
PELMO_API int Close_DevMonitor(void);

#ifdef __cplusplus
}
#endif

#endif

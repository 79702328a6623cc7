/*
 * Connects to an X server and acts as the native window layer: each WindowHandle gets one X
 * window, and two maps (handle to NativeWindow, X window id to handle) are kept in step. Frames
 * are copied into a per-window XImage and put on screen, through shared memory when the probe at
 * open succeeds. pumpEvents reads queued events, and Impl::handle turns them into calls on the
 * attached WindowSystem and its input router. waitForEvents polls the X connection, a self-pipe
 * that wakeUp writes to, and any watched descriptors. The CLIPBOARD selection is owned and
 * answered through a hidden window, and reading another owner's text blocks for up to one second.
 */
#include "platform/x11/X11Display.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/graphics/Utf8.h"
#include "platform/window/FdWatchSet.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowSystem.h"
#include "platform/x11/X11InstanceNotice.h"
#include "platform/x11/X11KeyMap.h"
#include "platform/x11/X11OpenFailure.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

// X.h names a query class CursorShape; the layer's enum of that name is meant here.
#undef CursorShape

namespace pelmo::platform {

namespace {

// Motif's window-manager hints: the one way to ask any window manager for
// no decorations.
struct MotifHints {
    unsigned long flags;
    unsigned long functions;
    unsigned long decorations;
    long inputMode;
    unsigned long status;
};
// Bit saying the decorations field is valid; with decorations left at 0 it asks the window manager
// for none.
constexpr unsigned long motifHintsDecorations = 2;

// Events every window selects: exposure, keys, buttons, motion, crossing, focus and structure
// (map, unmap, configure), all read in Impl::handle.
constexpr long eventMask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                           PointerMotionMask | EnterWindowMask | LeaveWindowMask | FocusChangeMask |
                           StructureNotifyMask;
// Events a pointer grab from captureNative reports to the grabbing window.
constexpr unsigned pointerMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                                 LeaveWindowMask;

// Set while a request that may fail is checked (shared memory attach).
bool requestFailed = false;
// Installed only around the probe's attach; it records the failure and returns, so the Xlib
// default handler, which ends the process, is never reached.
int noteFailure(Display*, XErrorEvent*)
{
    requestFailed = true;
    return 0;
}

// Maps a layer shape to its cursor-font glyph; a value outside the switch falls back to the arrow.
unsigned cursorGlyph(CursorShape shape)
{
    switch (shape) {
    case CursorShape::Arrow: return XC_left_ptr;
    case CursorShape::Hand: return XC_hand2;
    case CursorShape::IBeam: return XC_xterm;
    case CursorShape::Wait: return XC_watch;
    case CursorShape::Cross: return XC_crosshair;
    case CursorShape::SizeAll: return XC_fleur;
    case CursorShape::SizeWE: return XC_sb_h_double_arrow;
    case CursorShape::SizeNS: return XC_sb_v_double_arrow;
    case CursorShape::SizeNWSE: return XC_bottom_right_corner;
    case CursorShape::SizeNESW: return XC_bottom_left_corner;
    case CursorShape::No: return XC_X_cursor;
    }
    return XC_left_ptr;
}

} // namespace

// One X window with the image its pixels travel in.
struct NativeWindow {
    // 0 until createNative sets it; destroyNative uses it to erase the byXid entry.
    Window window = 0;
    GC gc = nullptr;
    // Kept across frames while the window size stays the same, then rebuilt by imageFor.
    XImage* image = nullptr;
    // Valid only while `shared` is true; releaseImage uses it to detach and unmap the segment.
    XShmSegmentInfo shm{};
    bool shared = false;
    // Last known rectangle in root coordinates, set by moveNative and by ConfigureNotify.
    Rect rect;
    // Set only by MapNotify and cleared by UnmapNotify or a hide, so it tells whether the server
    // has mapped the window yet.
    bool mapped = false;
    // A focus asked for before the window was mapped; the MapNotify handler applies it once and
    // clears it.
    bool focusWhenMapped = false;
    // The request number of the last frame put over the whole window. An
    // exposure the server reported before handling that request is already
    // repaired by it.
    unsigned long wholeFrameRequest = 0;
    // The window's input context, through which keys become text in any
    // script (and an input method composes it); none without an input method.
    XIC inputContext = nullptr;
};

// All state behind X11Display, tied to one Display connection, which every member below needs.
struct X11Display::Impl {
    Display* display = nullptr;
    int screen = 0;
    Window root = 0;
    Visual* visual = nullptr;
    // Placeholder until open reads the screen's default depth.
    int depth = 24;
    bool shapeExtension = false;
    bool sharedMemory = false;
    // Self-pipe read end: waitForEvents polls it and drains it. Both ends stay -1 when pipe2
    // fails, and wakeUp then does nothing.
    int wakeRead = -1;
    int wakeWrite = -1;
    FdWatchSet watches;
    WindowSystem* system = nullptr;
    // Kept in step with byXid by createNative and destroyNative, so an event's window id leads
    // back to the same entry.
    std::map<WindowHandle, NativeWindow> windows;
    std::map<Window, WindowHandle> byXid;
    // One cursor per shape, created on first use, shared by all windows and freed in the
    // destructor.
    std::map<CursorShape, Cursor> cursors;
    // Atoms interned once in open and compared against the atoms in events and properties.
    Atom wmProtocols = 0;
    Atom wmDelete = 0;
    Atom motifHints = 0;
    Atom netWmName = 0;
    Atom utf8String = 0;
    Atom netWorkArea = 0;
    Atom netWindowType = 0;
    Atom typeDialog = 0;
    Atom typeNormal = 0;
    Atom typePopupMenu = 0;
    Atom instanceNotice = 0;
    // The CLIPBOARD selection: an unmapped window of ours owns it and
    // receives the answers of other owners; the text we offer; the time of
    // the last user input, which selection requests should carry.
    Window clipboardWindow = 0;
    // The selection that setClipboardText claims and clipboardText reads.
    Atom clipboardAtom = 0;
    Atom targetsAtom = 0;
    Atom textAtom = 0;
    Atom incrAtom = 0;
    // Property on clipboardWindow into which other owners write their answer.
    Atom transferAtom = 0;
    std::string clipboard;
    // Starts as CurrentTime; key and button events update it, and both claiming and requesting the
    // selection carry it.
    Time lastInputTime = CurrentTime;
    XIM inputMethod = nullptr;

    // Input contexts, images and cursors need the connection, so they are released before
    // XCloseDisplay. The X windows themselves go with the connection.
    ~Impl()
    {
        for (auto& [handle, native] : windows) {
            releaseImage(native);
            if (native.inputContext)
                XDestroyIC(native.inputContext);
        }
        if (inputMethod)
            XCloseIM(inputMethod);
        for (auto& entry : cursors)
            XFreeCursor(display, entry.second);
        if (display)
            XCloseDisplay(display);
        if (wakeRead >= 0)
            ::close(wakeRead);
        if (wakeWrite >= 0)
            ::close(wakeWrite);
    }

    // Null for an unknown handle. The pointer stays valid until that map entry is erased, since
    // std::map does not move its nodes.
    NativeWindow* find(WindowHandle handle)
    {
        auto found = windows.find(handle);
        return found == windows.end() ? nullptr : &found->second;
    }

    // NoWindow for windows that are not ours, such as the root or another client's window.
    WindowHandle handleOf(Window window) const
    {
        auto found = byXid.find(window);
        return found == byXid.end() ? NoWindow : found->second;
    }

    // No-op when no image exists. Afterwards the window has no image, so the next imageFor builds
    // a fresh one.
    void releaseImage(NativeWindow& native)
    {
        if (!native.image)
            return;
        // The server detaches before the segment is unmapped on this side; the segment was marked
        // for removal when created, so it goes once both sides detach.
        if (native.shared) {
            XShmDetach(display, &native.shm);
            XDestroyImage(native.image);
            shmdt(native.shm.shmaddr);
        } else {
            XDestroyImage(native.image);  // frees the pixel buffer too
        }
        native.image = nullptr;
        native.shared = false;
    }

    // The image matches the window's size; made again when that changes.
    XImage* imageFor(NativeWindow& native)
    {
        // An empty rect still gets a 1x1 image, matching the 1x1 minimum the X window is created
        // with.
        const int width = std::max(1, native.rect.width());
        const int height = std::max(1, native.rect.height());
        if (native.image && native.image->width == width && native.image->height == height)
            return native.image;
        releaseImage(native);
        if (sharedMemory) {
            XImage* image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                                            &native.shm, static_cast<unsigned>(width), static_cast<unsigned>(height));
            // Frames are copied four bytes per pixel, so shared images are used only when the
            // server's format has 32 bits per pixel.
            if (image && image->bits_per_pixel == 32) {
                // Sized from the server's row stride: for an 800x600 window with 3200 bytes per
                // line, 3200 * 600 = 1,920,000 bytes.
                native.shm.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * height,
                                          IPC_CREAT | 0600);
                if (native.shm.shmid >= 0) {
                    native.shm.shmaddr = static_cast<char*>(shmat(native.shm.shmid, nullptr, 0));
                    image->data = native.shm.shmaddr;
                    native.shm.readOnly = False;
                    XShmAttach(display, &native.shm);
                    // Waits until the server has handled the attach before the segment is marked
                    // for removal.
                    XSync(display, False);
                    shmctl(native.shm.shmid, IPC_RMID, nullptr);  // gone once both sides detach
                    native.image = image;
                    native.shared = true;
                    return image;
                }
            }
            if (image)
                XDestroyImage(image);
        }
        // Fallback for a failed or disabled shared path: a zeroed buffer with rows of exactly
        // width * 4 bytes, matching the stride given to XCreateImage.
        const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
        char* data = static_cast<char*>(std::calloc(bytes, 1));
        native.image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, data,
                                    static_cast<unsigned>(width), static_cast<unsigned>(height), 32, width * 4);
        // Declares the buffer's little-endian 0x00RRGGBB layout, so XPutImage converts it for a
        // server of another byte order. When XCreateImage fails, the buffer is freed and null is
        // returned.
        if (native.image)
            native.image->byte_order = LSBFirst;
        else
            std::free(data);
        return native.image;
    }

    // The extension can be announced yet unusable, for instance by a server that cannot see this
    // host's segments. A 4096-byte test segment is really attached, and any error is caught by
    // noteFailure.
    bool probeSharedMemory()
    {
        if (!XShmQueryExtension(display))
            return false;
        XShmSegmentInfo info{};
        info.shmid = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
        if (info.shmid < 0)
            return false;
        info.shmaddr = static_cast<char*>(shmat(info.shmid, nullptr, 0));
        info.readOnly = False;
        // Cleared first, so only an error from this attach can set it.
        requestFailed = false;
        XErrorHandler previous = XSetErrorHandler(noteFailure);
        XShmAttach(display, &info);
        // Forces the round trip while noteFailure is installed, so an error from the attach is
        // reported to it and not to the previous handler.
        XSync(display, False);
        XSetErrorHandler(previous);
        const bool works = !requestFailed;
        if (works)
            XShmDetach(display, &info);
        // Makes sure the server has handled the detach before the segment is unmapped below.
        XSync(display, False);
        shmdt(info.shmaddr);
        shmctl(info.shmid, IPC_RMID, nullptr);
        // The image byte order must be ours, as frames are copied as they are.
        return works && XImageByteOrder(display) == LSBFirst;
    }

    void handle(XEvent& event);
    void handleKey(XKeyEvent& event, bool pressed);
    void handleSelection(XEvent& event);
    // Characters typed beyond the one a key message carries (an input
    // method's text, a key without a virtual-key code) reach the focus
    // window as WM_CHAR.
    void postCharacters(const std::u32string& characters);
    bool requestSelection(Atom target, std::string& text);
};

// Reached only through open, which builds the Impl first.
X11Display::X11Display(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

X11Display::~X11Display() = default;

// Returns null, with `error` set when it is given, if the server cannot be opened. An empty name
// passes null, so Xlib takes $DISPLAY.
std::unique_ptr<X11Display> X11Display::open(const std::string& name, std::string* error)
{
    auto impl = std::make_unique<Impl>();
    impl->display = XOpenDisplay(name.empty() ? nullptr : name.c_str());
    if (!impl->display) {
        if (error)
            *error = x11OpenFailure(name);
        return nullptr;
    }
    Display* display = impl->display;
    impl->screen = XDefaultScreen(display);
    impl->root = XRootWindow(display, impl->screen);
    impl->visual = XDefaultVisual(display, impl->screen);
    impl->depth = XDefaultDepth(display, impl->screen);
    int eventBase = 0;
    int errorBase = 0;
    // Only decides whether setShapeNative does anything; the event and error bases are not kept.
    impl->shapeExtension = XShapeQueryExtension(display, &eventBase, &errorBase);
    // Frames are 32-bit 0x00RRGGBB pixels; other visuals take XPutImage's
    // conversion.
    impl->sharedMemory = impl->depth >= 24 && impl->probeSharedMemory();
    // Non-blocking, so wakeUp never blocks on a full pipe and the drain loop in waitForEvents ends
    // once the pipe is empty.
    int pipeFds[2];
    if (::pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) == 0) {
        impl->wakeRead = pipeFds[0];
        impl->wakeWrite = pipeFds[1];
    }
    impl->wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
    impl->wmDelete = XInternAtom(display, "WM_DELETE_WINDOW", False);
    impl->motifHints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    impl->netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    impl->utf8String = XInternAtom(display, "UTF8_STRING", False);
    impl->netWorkArea = XInternAtom(display, "_NET_WORKAREA", False);
    impl->netWindowType = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    impl->typeDialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    impl->typeNormal = XInternAtom(display, "_NET_WM_WINDOW_TYPE_NORMAL", False);
    impl->typePopupMenu = XInternAtom(display, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);
    impl->instanceNotice = XInternAtom(display, X11InstanceNotice::atomName, False);
    impl->clipboardAtom = XInternAtom(display, "CLIPBOARD", False);
    impl->targetsAtom = XInternAtom(display, "TARGETS", False);
    impl->textAtom = XInternAtom(display, "TEXT", False);
    impl->incrAtom = XInternAtom(display, "INCR", False);
    impl->transferAtom = XInternAtom(display, "PELMO_CLIPBOARD", False);
    // Never mapped and never listed in `windows`; it exists only to own CLIPBOARD and receive
    // selection events, which handle routes to handleSelection.
    impl->clipboardWindow = XCreateSimpleWindow(display, impl->root, -10, -10, 1, 1, 0, 0, 0);
    // The input method the user's XMODIFIERS names, else the built-in one
    // (which still gives the text of every keyboard layout).
    XSetLocaleModifiers("");
    // May stay null after both tries; windows then get no input context, and keys give text only
    // through XLookupString.
    impl->inputMethod = XOpenIM(display, nullptr, nullptr, nullptr);
    if (!impl->inputMethod) {
        XSetLocaleModifiers("@im=none");
        impl->inputMethod = XOpenIM(display, nullptr, nullptr, nullptr);
    }
    return std::unique_ptr<X11Display>(new X11Display(std::move(impl)));
}

// Must come before pumpEvents and before present triggers any event handling, because Impl::handle
// uses `system` without checking it.
void X11Display::attach(WindowSystem& system) { impl_->system = &system; }

bool X11Display::hasShape() const { return impl_->shapeExtension; }

bool X11Display::usesSharedMemory() const { return impl_->sharedMemory; }

Rect X11Display::screenRect() const
{
    // The default screen's full size in pixels, from the origin.
    return Rect{0, 0, XDisplayWidth(impl_->display, impl_->screen), XDisplayHeight(impl_->display, impl_->screen)};
}

// Falls back to the whole screen when _NET_WORKAREA is absent, shorter than four values or empty.
Rect X11Display::workArea() const
{
    // A window manager publishes the area its panels leave free.
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Rect area = screenRect();
    // Reads only the first four CARDINALs: x, y, width and height of the first desktop's area.
    if (XGetWindowProperty(impl_->display, impl_->root, impl_->netWorkArea, 0, 4, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
        if (format == 32 && count >= 4) {
            // Xlib hands format-32 property data back as an array of long, whatever the size of
            // long.
            const auto* values = reinterpret_cast<const long*>(data);
            // Turns x, y, width and height into edges: 0, 32, 1920, 1048 becomes left 0, top 32,
            // right 1920, bottom 1080.
            const Rect published{static_cast<int>(values[0]), static_cast<int>(values[1]),
                                 static_cast<int>(values[0] + values[2]), static_cast<int>(values[1] + values[3])};
            if (!published.isEmpty())
                area = published;
        }
        XFree(data);
    }
    return area;
}

// A monotonic clock with an unspecified epoch, so only differences between two readings mean
// anything.
std::uint64_t X11Display::nowMs() const
{
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void X11Display::createNative(WindowHandle handle, const NativeWindowInfo& info)
{
    Display* display = impl_->display;
    XSetWindowAttributes attributes{};
    // No background, so the server does not clear exposed parts to a colour before a frame
    // arrives.
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    attributes.event_mask = eventMask;
    // Transient windows (popups) bypass the window manager, which then neither decorates, places
    // nor focuses them.
    attributes.override_redirect = info.transient ? True : False;
    attributes.colormap = XDefaultColormap(display, impl_->screen);
    NativeWindow native;
    native.rect = info.rect;
    native.window = XCreateWindow(display, impl_->root, info.rect.left, info.rect.top,
                                  static_cast<unsigned>(std::max(1, info.rect.width())),
                                  static_cast<unsigned>(std::max(1, info.rect.height())), 0, impl_->depth,
                                  InputOutput, impl_->visual,
                                  CWBackPixmap | CWBorderPixel | CWEventMask | CWOverrideRedirect | CWColormap,
                                  &attributes);
    native.gc = XCreateGC(display, native.window, 0, nullptr);
    // Without an input method, inputContext stays null and handleKey skips Xutf8LookupString.
    if (impl_->inputMethod) {
        // Root style: the input method draws no preedit or status inside our window.
        native.inputContext = XCreateIC(impl_->inputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                                        XNClientWindow, native.window, XNFocusWindow, native.window, nullptr);
        long filterEvents = 0;
        // Adds the events the input method needs to filter, on top of our own mask.
        if (native.inputContext && !XGetICValues(native.inputContext, XNFilterEvents, &filterEvents, nullptr))
            XSelectInput(display, native.window, eventMask | filterEvents);
    }

    XClassHint classHint{};
    // XClassHint takes non-const char pointers, so writable strings are kept for the duration of
    // XSetClassHint.
    std::string resourceName = "pelmo";
    std::string resourceClass = info.className;
    classHint.res_name = resourceName.data();
    classHint.res_class = resourceClass.data();
    XSetClassHint(display, native.window, &classHint);
    XWMHints hints{};
    // Tells the window manager that the window accepts keyboard focus.
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(display, native.window, &hints);
    // Turns the close button into a WM_DELETE_WINDOW ClientMessage, which handle passes on as
    // nativeCloseRequested.
    XSetWMProtocols(display, native.window, &impl_->wmDelete, 1);
    // Every window of the program draws its own frame, or none.
    MotifHints motif{motifHintsDecorations, 0, 0, 0, 0};
    // Five longs, the length of MotifHints, stored as a format-32 property whose type is the same
    // atom.
    XChangeProperty(display, native.window, impl_->motifHints, impl_->motifHints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&motif), 5);
    // Transient windows are popup menus, windows with an owner are dialogs, all others are normal.
    Atom type = info.transient ? impl_->typePopupMenu : info.owner != NoWindow ? impl_->typeDialog : impl_->typeNormal;
    XChangeProperty(display, native.window, impl_->netWindowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
    // Skipped when the owner handle is unknown or NoWindow.
    if (NativeWindow* owner = impl_->find(info.owner))
        XSetTransientForHint(display, native.window, owner->window);
    // Both maps must be filled before setTitleNative below, which finds the window by its handle.
    impl_->byXid[native.window] = handle;
    impl_->windows[handle] = native;
    setTitleNative(handle, info.title);
}

void X11Display::destroyNative(WindowHandle handle)
{
    NativeWindow* native = impl_->find(handle);
    if (!native)
        return;
    // The image and input context are released before the window they belong to is destroyed.
    impl_->releaseImage(*native);
    if (native->inputContext)
        XDestroyIC(native->inputContext);
    XFreeGC(impl_->display, native->gc);
    XDestroyWindow(impl_->display, native->window);
    XFlush(impl_->display);
    // Runs before windows.erase, which would free the entry that `native` points into.
    impl_->byXid.erase(native->window);
    impl_->windows.erase(handle);
}

void X11Display::showNative(WindowHandle handle, bool visible, bool activate)
{
    NativeWindow* native = impl_->find(handle);
    if (!native)
        return;
    if (visible) {
        native->focusWhenMapped = activate;
        // `mapped` is set only when MapNotify arrives, so a focusNative in between still defers.
        // Hiding clears it at once.
        XMapRaised(impl_->display, native->window);
    } else {
        XUnmapWindow(impl_->display, native->window);
        native->mapped = false;
    }
    XFlush(impl_->display);
}

void X11Display::moveNative(WindowHandle handle, const Rect& rect)
{
    NativeWindow* native = impl_->find(handle);
    if (!native)
        return;
    // Stored first, so the ConfigureNotify this causes matches native->rect and is not reported
    // back as a move.
    native->rect = rect;
    // X rejects zero-sized windows, so each side is at least 1.
    XMoveResizeWindow(impl_->display, native->window, rect.left, rect.top,
                      static_cast<unsigned>(std::max(1, rect.width())), static_cast<unsigned>(std::max(1, rect.height())));
    XFlush(impl_->display);
}

void X11Display::restackNative(const std::vector<WindowHandle>& topToBottom)
{
    // Handles without a window are skipped. For [A, B, C], A is raised to the top, then B is
    // placed under A and C under B.
    std::vector<Window> stack;
    for (WindowHandle handle : topToBottom)
        if (NativeWindow* native = impl_->find(handle))
            stack.push_back(native->window);
    if (stack.empty())
        return;
    XRaiseWindow(impl_->display, stack.front());
    XRestackWindows(impl_->display, stack.data(), static_cast<int>(stack.size()));
    XFlush(impl_->display);
}

void X11Display::setTitleNative(WindowHandle handle, const std::string& title)
{
    NativeWindow* native = impl_->find(handle);
    if (!native)
        return;
    // WM_NAME for window managers that read only it; the UTF-8 _NET_WM_NAME carries the full text.
    XStoreName(impl_->display, native->window, title.c_str());
    XChangeProperty(impl_->display, native->window, impl_->netWmName, impl_->utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
}

void X11Display::setShapeNative(WindowHandle handle, const Region* outline)
{
    NativeWindow* native = impl_->find(handle);
    if (!native || !impl_->shapeExtension)
        return;
    if (!outline) {
        // A null outline removes the shape, so the window is rectangular again. Without the Shape
        // extension the call does nothing.
        XShapeCombineMask(impl_->display, native->window, ShapeBounding, 0, 0, None, ShapeSet);
    } else {
        // Outline rectangles are in window coordinates and narrowed to the 16-bit fields of
        // XRectangle.
        std::vector<XRectangle> rects;
        rects.reserve(outline->rects().size());
        for (const Rect& rect : outline->rects())
            rects.push_back(XRectangle{static_cast<short>(rect.left), static_cast<short>(rect.top),
                                       static_cast<unsigned short>(rect.width()),
                                       static_cast<unsigned short>(rect.height())});
        XShapeCombineRectangles(impl_->display, native->window, ShapeBounding, 0, 0, rects.data(),
                                static_cast<int>(rects.size()), ShapeSet, Unsorted);
    }
    XFlush(impl_->display);
}

void X11Display::present(WindowHandle handle, const Surface& frame, const Rect& area)
{
    NativeWindow* native = impl_->find(handle);
    if (!native)
        return;
    // Null only when no image could be made; the frame is then dropped.
    XImage* image = impl_->imageFor(*native);
    if (!image)
        return;
    // `area` is clipped to both the image and the frame: with an 800x600 image, a 1024x768 frame
    // and area {700,500,900,700}, {700,500,800,600} is copied.
    const Rect clipped = area.intersected(Rect{0, 0, std::min(image->width, frame.width()),
                                               std::min(image->height, frame.height())});
    // Rows are copied four bytes per pixel into the image at its own stride, which can differ from
    // width * 4 in shared images.
    if (clipped.isEmpty())
        return;
    for (int y = clipped.top; y < clipped.bottom; ++y)
        std::memcpy(image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line + clipped.left * 4,
                    frame.row(y) + clipped.left, static_cast<std::size_t>(clipped.width()) * 4);
    const auto width = static_cast<unsigned>(clipped.width());
    const auto height = static_cast<unsigned>(clipped.height());
    // Recorded only for a put covering the whole window; handle then skips exposures the server
    // sent before this request.
    if (clipped == Rect{0, 0, image->width, image->height})
        native->wholeFrameRequest = NextRequest(impl_->display);
    // With shared memory only the rectangle's coordinates travel, and False asks for no completion
    // event.
    if (native->shared)
        XShmPutImage(impl_->display, native->window, native->gc, image, clipped.left, clipped.top, clipped.left,
                     clipped.top, width, height, False);
    else
        XPutImage(impl_->display, native->window, native->gc, image, clipped.left, clipped.top, clipped.left,
                  clipped.top, width, height);
    XFlush(impl_->display);
}

void X11Display::setCursorNative(WindowHandle handle, CursorShape shape)
{
    NativeWindow* native = impl_->find(handle);
    if (!native)
        return;
    // operator[] inserts an empty Cursor for a new shape, so the font cursor is created only on
    // first use.
    Cursor& cursor = impl_->cursors[shape];
    if (!cursor)
        cursor = XCreateFontCursor(impl_->display, cursorGlyph(shape));
    XDefineCursor(impl_->display, native->window, cursor);
    // Shown now: a busy window may not wait for events again until its
    // work is done.
    XFlush(impl_->display);
}

void X11Display::focusNative(WindowHandle handle)
{
    NativeWindow* native = impl_->find(handle);
    if (!native)
        return;
    // Focusing an unmapped window fails in X, so the request waits for MapNotify.
    if (!native->mapped) {
        native->focusWhenMapped = true;
        return;
    }
    // RevertToParent makes the focus fall to the parent if this window is later unmapped.
    XSetInputFocus(impl_->display, native->window, RevertToParent, CurrentTime);
    XFlush(impl_->display);
}

// An unknown handle, such as NoWindow, ends the grab. owner_events True lets our other windows
// still receive their own pointer events during the grab.
void X11Display::captureNative(WindowHandle handle)
{
    if (NativeWindow* native = impl_->find(handle))
        XGrabPointer(impl_->display, native->window, True, pointerMask, GrabModeAsync, GrabModeAsync, None, None,
                     CurrentTime);
    else
        XUngrabPointer(impl_->display, CurrentTime);
    XFlush(impl_->display);
}

void X11Display::pumpEvents()
{
    // Watched descriptors found ready by the last poll are served before the X queue.
    impl_->watches.dispatchPending();
    // XPending flushes output and reads whatever the socket holds, so every queued event is
    // handled before returning.
    while (XPending(impl_->display)) {
        XEvent event;
        XNextEvent(impl_->display, &event);
        // An input method takes the keys it composes with.
        if (XFilterEvent(&event, None))
            continue;
        // Only events the input method did not take reach handle.
        impl_->handle(event);
    }
}

void X11Display::waitForEvents(int timeoutMs)
{
    // Requests still buffered are sent before sleeping, and events already read into Xlib's queue
    // would not wake poll, so those make it return at once.
    XFlush(impl_->display);
    if (XPending(impl_->display))
        return;
    // timeoutMs goes straight to poll: a negative value waits without limit, and 0 only checks.
    std::vector<pollfd> fds{{XConnectionNumber(impl_->display), POLLIN, 0}};
    if (impl_->wakeRead >= 0)
        fds.push_back(pollfd{impl_->wakeRead, POLLIN, 0});
    impl_->watches.appendTo(fds);
    if (::poll(fds.data(), fds.size(), timeoutMs) <= 0)
        return;
    // Empties the wake pipe so that earlier wakeUp calls do not end the next wait at once. X
    // events are left for pumpEvents.
    char drain[64];
    while (impl_->wakeRead >= 0 && ::read(impl_->wakeRead, drain, sizeof drain) > 0) {
    }
    // Hands the poll results to the watch set, which pumpEvents serves through dispatchPending.
    impl_->watches.dispatchReady(fds);
}

void X11Display::watchFd(int fd, std::function<void()> callback) { impl_->watches.watch(fd, std::move(callback)); }

void X11Display::unwatchFd(int fd) { impl_->watches.unwatch(fd); }

// Writes one byte to end a waitForEvents sleep. On a full pipe the write fails, but the bytes
// already waiting will wake it anyway.
void X11Display::wakeUp()
{
    if (impl_->wakeWrite >= 0) {
        const char byte = 1;
        [[maybe_unused]] ssize_t written = ::write(impl_->wakeWrite, &byte, 1);
    }
}

// 0 for an unknown handle.
unsigned long X11Display::nativeWindow(WindowHandle handle) const
{
    NativeWindow* native = impl_->find(handle);
    return native ? native->window : 0;
}

bool X11Display::isMapped(WindowHandle handle) const
{
    const NativeWindow* native = impl_->find(handle);
    return native && native->mapped;
}

// A round trip: returns once the server has handled every request sent so far.
void X11Display::sync() { XSync(impl_->display, False); }

std::string X11Display::displayName() const { return DisplayString(impl_->display); }

// Empty when nobody owns CLIPBOARD. Our own text is returned directly: requestSelection waits only
// for SelectionNotify, so our own SelectionRequest would stay unanswered and the wait would time
// out.
std::string X11Display::clipboardText()
{
    Impl& x = *impl_;
    const Window owner = XGetSelectionOwner(x.display, x.clipboardAtom);
    if (owner == None)
        return {};
    if (owner == x.clipboardWindow)
        return x.clipboard;
    std::string text;
    // UTF8_STRING is tried first; STRING is a fallback for owners that offer only Latin-1.
    if (!x.requestSelection(x.utf8String, text))
        x.requestSelection(XA_STRING, text);
    return text;
}

// The text is stored before ownership is claimed, so a request that follows at once finds it. The
// claim carries the last input time.
void X11Display::setClipboardText(const std::string& text)
{
    impl_->clipboard = text;
    XSetSelectionOwner(impl_->display, impl_->clipboardAtom, impl_->clipboardWindow, impl_->lastInputTime);
    XFlush(impl_->display);
}

namespace {

// Bytes below 0x80 stay as they are, the rest become two bytes: 0xE9 gives C3 A9.
std::string latin1ToUtf8(const unsigned char* data, unsigned long count)
{
    std::string text;
    for (unsigned long i = 0; i < count; ++i) {
        const unsigned char c = data[i];
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

// STRING is Latin-1: characters beyond it become "?".
std::string utf8ToLatin1(const std::string& utf8)
{
    std::string text;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // Sequence length from the lead byte; a stray continuation byte counts as 1.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // Only leads C2 and C3 encode U+0080 to U+00FF: C3 A9 gives ((0xC3 & 3) << 6) | 0x29 =
        // 0xE9. Everything else becomes "?" and its whole sequence is skipped.
        if (length == 2 && i + 1 < utf8.size() && lead <= 0xC3)
            text += static_cast<char>(((lead & 0x03) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
        else
            text += length == 1 && lead < 0x80 ? static_cast<char>(lead) : '?';
        i += length;
    }
    return text;
}

} // namespace

// Asks the owner of CLIPBOARD for its text as `target` and waits a
// bounded time for the answer; other events stay queued meanwhile. Large
// transfers in pieces (INCR) are not taken: a clipboard for one-line text
// boxes does not need them.
bool X11Display::Impl::requestSelection(Atom target, std::string& text)
{
    // Deleting the property first keeps an answer left over from an earlier request from being
    // read as this one.
    XDeleteProperty(display, clipboardWindow, transferAtom);
    XConvertSelection(display, clipboardAtom, target, transferAtom, clipboardWindow, lastInputTime);
    XFlush(display);
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + seconds(1);
    XEvent event;
    // Takes only the SelectionNotify for clipboardWindow out of the queue; any other event stays
    // queued for pumpEvents.
    while (!XCheckTypedWindowEvent(display, clipboardWindow, SelectionNotify, &event)) {
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0)
            return false;
        // Sleeps on the socket for the time left, then reads what arrived into Xlib's queue, so
        // the check above can find it.
        pollfd fd{XConnectionNumber(display), POLLIN, 0};
        ::poll(&fd, 1, static_cast<int>(left));
        XEventsQueued(display, QueuedAfterReading);
    }
    // None is the owner's refusal of this target.
    if (event.xselection.property == None)
        return false;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // The length is counted in 32-bit units, so up to 64 MiB is read, and True deletes the
    // property after reading, which tells the owner the data was taken.
    const bool read = XGetWindowProperty(display, clipboardWindow, transferAtom, 0, 0x1000000, True, AnyPropertyType,
                                         &type, &format, &count, &after, &data) == Success;
    bool taken = false;
    // Only 8-bit text is taken; an INCR answer, which would announce a transfer in pieces, is
    // refused.
    if (read && data && format == 8 && type != incrAtom) {
        text = type == XA_STRING ? latin1ToUtf8(data, count) : std::string(reinterpret_cast<char*>(data), count);
        taken = true;
    }
    if (data)
        XFree(data);
    return taken;
}

// Another client asks for the clipboard we own, or took it over.
void X11Display::Impl::handleSelection(XEvent& event)
{
    // SelectionClear means another client took CLIPBOARD, so our copy is dropped.
    if (event.type == SelectionClear) {
        if (event.xselectionclear.selection == clipboardAtom)
            clipboard.clear();
        return;
    }
    if (event.type != SelectionRequest)
        return;
    const XSelectionRequestEvent& request = event.xselectionrequest;
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = request.display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None;
    // Clients from before ICCCM 2 name no property: the target is used.
    const Atom property = request.property != None ? request.property : request.target;
    // Largest property a single request can carry, in bytes with room for the request header:
    // 65535 units gives 262140 - 256 = 261884 bytes. XExtendedMaxRequestSize is 0 without
    // BIG-REQUESTS, so max picks the plain limit.
    const long maxBytes = std::max(XExtendedMaxRequestSize(display), XMaxRequestSize(display)) * 4 - 256;
    // The property stays None, which refuses the request, for another selection, a time when we
    // are not the owner, an unknown target or text too long.
    if (request.selection == clipboardAtom && request.owner == clipboardWindow) {
        if (request.target == targetsAtom) {
            // The targets we can convert to, the answer to a TARGETS request.
            Atom targets[] = {targetsAtom, utf8String, textAtom, XA_STRING};
            XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(targets), 4);
            reply.property = property;
        } else if (request.target == utf8String || request.target == textAtom || request.target == XA_STRING) {
            // TEXT and UTF8_STRING both get the UTF-8 text, typed UTF8_STRING; only STRING is
            // converted to Latin-1.
            const std::string data = request.target == XA_STRING ? utf8ToLatin1(clipboard) : clipboard;
            if (static_cast<long>(data.size()) < maxBytes) {
                XChangeProperty(display, request.requestor, property,
                                request.target == XA_STRING ? XA_STRING : utf8String, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
                reply.property = property;
            }
        }
    }
    // Every request gets a SelectionNotify, with the property None when refused, so the requestor
    // never waits for nothing. An empty mask delivers it to the client that created the requestor
    // window.
    XSendEvent(display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(display);
}

// Returns a blank surface of screen size when the root cannot be read. Each pixel keeps its low 24
// bits as RGB and is made opaque.
Surface X11Display::grabScreen()
{
    const Rect screen = screenRect();
    Surface result(screen.width(), screen.height());
    XImage* image = XGetImage(impl_->display, impl_->root, 0, 0, static_cast<unsigned>(screen.width()),
                              static_cast<unsigned>(screen.height()), AllPlanes, ZPixmap);
    if (!image)
        return result;
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x)
            result.setPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
    XDestroyImage(image);
    return result;
}

void X11Display::Impl::handleKey(XKeyEvent& event, bool pressed)
{
    // X repeats a held key as release and press with one time stamp; the
    // layer wants a run of presses, as the desktop protocol has it.
    if (!pressed && XEventsQueued(display, QueuedAfterReading)) {
        // A release with a press of the same key and time stamp queued right behind it is dropped,
        // so only the repeated press is reported.
        XEvent next;
        XPeekEvent(display, &next);
        if (next.type == KeyPress && next.xkey.time == event.time && next.xkey.keycode == event.keycode)
            return;
    }
    // Releases update it too, except for the repeat releases dropped above.
    lastInputTime = event.time;
    char text[16] = {};
    KeySym looked = NoSymbol;
    // Text and keysym with modifiers applied, in Latin-1 when the locale has no wider set.
    const int length = XLookupString(&event, text, sizeof text, &looked, nullptr);
    // The key's first two levels in the layout active for this press.
    const unsigned group = XkbGroupForCoreState(event.state);
    // Levels 0 and 1 of the key in the active group; if the first is missing, the core lookups
    // below give the same two levels.
    KeySym unshifted = XkbKeycodeToKeysym(display, static_cast<KeyCode>(event.keycode), static_cast<int>(group), 0);
    KeySym shifted = XkbKeycodeToKeysym(display, static_cast<KeyCode>(event.keycode), static_cast<int>(group), 1);
    if (unshifted == NoSymbol) {
        unshifted = XLookupKeysym(&event, 0);
        shifted = XLookupKeysym(&event, 1);
    }
    char32_t character = 0;
    // Only presses carry a character. A single byte is taken except DEL; next, keysyms 0x20 to
    // 0xFF equal their Latin-1 code points; then Unicode keysyms drop their 0x01000000 mark, so
    // 0x0100263A gives U+263A.
    if (pressed) {
        if (length == 1 && static_cast<unsigned char>(text[0]) != 0x7F)
            character = static_cast<unsigned char>(text[0]);
        else if (looked >= 0x20 && looked <= 0xFF)
            character = static_cast<char32_t>(looked);
        else if ((looked & 0xFF000000) == 0x01000000)
            character = static_cast<char32_t>(looked & 0xFFFFFF);
    }
    // The input context knows the text of every layout (Cyrillic, Greek
    // ...) and of the input method; the first character rides on the key
    // message, the rest follow it.
    std::u32string more;
    // Taken from the input context as UTF-8, this text overrides `character` whenever it gives
    // any.
    const NativeWindow* native = find(handleOf(event.window));
    if (pressed && native && native->inputContext) {
        std::string typed(64, '\0');
        KeySym ignored = NoSymbol;
        Status status = 0;
        int bytes = Xutf8LookupString(native->inputContext, &event, typed.data(), static_cast<int>(typed.size()),
                                      &ignored, &status);
        // On overflow the call returns the size it needs, so the buffer is resized and the lookup
        // repeated.
        if (status == XBufferOverflow) {
            typed.resize(static_cast<std::size_t>(bytes));
            bytes = Xutf8LookupString(native->inputContext, &event, typed.data(), static_cast<int>(typed.size()),
                                      &ignored, &status);
        }
        // The first decoded character rides on the key message (DEL becomes 0); the rest stay in
        // `more` and follow as WM_CHAR.
        if ((status == XLookupChars || status == XLookupBoth) && bytes > 0) {
            typed.resize(static_cast<std::size_t>(bytes));
            for (std::size_t offset = 0; offset < typed.size();)
                more += Utf8::next(typed, offset);
            character = more.front() != 0x7F ? more.front() : 0;
            more.erase(0, 1);
        }
    }
    // The virtual-key code comes from the keycode, the two levels and the keysym looked up with
    // modifiers.
    std::optional<X11KeyMap::Key> key = X11KeyMap::fromKeyPress(event.keycode, unshifted, shifted, looked);
    if (!key) {
        // A key without a virtual-key code (or an input method's commit)
        // still types.
        if (character != 0)
            more.insert(more.begin(), character);
        // With no virtual-key code, even the main character is posted as WM_CHAR.
        postCharacters(more);
        return;
    }
    // A key is reported to the window with the focus, which need not be the
    // one under the pointer: naming it would tell the pointer's window it
    // was left (a menu row would lose its hover and take it again).
    if (const Point at{event.x_root, event.y_root}; at != system->input().pointer())
        system->input().pointerMoved(at);
    // X keycodes start at 8; the scan code passed is the keycode less 8, and 0 for anything lower.
    system->input().keyChanged(key->virtualKey, pressed, key->extended, character,
                               event.keycode >= 8 ? event.keycode - 8 : 0);
    postCharacters(more);
}

// Sent to the focus window, else to the active window; with neither, the characters are dropped.
// Empty input posts nothing.
void X11Display::Impl::postCharacters(const std::u32string& characters)
{
    WindowHandle to = system->focus();
    if (to == NoWindow)
        to = system->activeWindow();
    if (to == NoWindow)
        return;
    for (char32_t character : characters)
        system->postMessage(to, WM_CHAR, static_cast<WParam>(character), 1);
}

// MappingNotify comes first because it names no window of ours.
void X11Display::Impl::handle(XEvent& event)
{
    // The keyboard's layout changed: keys are looked up in the new one.
    if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
        return;
    }
    // Selection events for the hidden clipboard window go to handleSelection before the lookup
    // below, which would not find that window.
    if (event.xany.window == clipboardWindow && clipboardWindow != 0) {
        handleSelection(event);
        return;
    }
    const WindowHandle handle = handleOf(event.xany.window);
    NativeWindow* native = find(handle);
    // Events for windows that are not ours, or that were already destroyed, are dropped.
    if (!native)
        return;
    InputRouter& input = system->input();
    switch (event.type) {
    case Expose:
        // Mapping a window exposes all of it, and the first frame, put after
        // the map request, usually reaches the server before we read that
        // exposure: presenting it again would show the frame twice.
        if (event.xexpose.serial < native->wholeFrameRequest)
            break;
        // Turns the exposure's x, y, width and height into edges: x 10, y 20, width 30, height 40
        // gives {10, 20, 40, 60}.
        system->representArea(handle, Rect{event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                                           event.xexpose.y + event.xexpose.height});
        break;
    // Applies a focus requested before the map, and clears it so it is applied once only.
    case MapNotify:
        native->mapped = true;
        if (std::exchange(native->focusWhenMapped, false))
            XSetInputFocus(display, native->window, RevertToParent, CurrentTime);
        break;
    case UnmapNotify:
        native->mapped = false;
        break;
    case ConfigureNotify: {
        int x = event.xconfigure.x;
        int y = event.xconfigure.y;
        // A real event reports the position relative to the parent, which under a reparenting
        // window manager is its frame, so it is translated to root coordinates. Synthetic events
        // from the window manager and override-redirect windows already give root positions.
        if (!event.xconfigure.send_event && !event.xconfigure.override_redirect) {
            Window child = 0;
            XTranslateCoordinates(display, native->window, root, 0, 0, &x, &y, &child);
        }
        // ConfigureNotify gives position and size; the Rect takes edges.
        const Rect rect{x, y, x + event.xconfigure.width, y + event.xconfigure.height};
        // A window created from an empty rect was made 1 wide. That report is ignored so the empty
        // rect is not replaced: rect {0,0,0,0} and a reported width of 1 stay as they are.
        if (rect != native->rect && !(native->rect.isEmpty() && rect.width() == 1)) {
            native->rect = rect;
            system->nativeMoved(handle, rect);
        }
        break;
    }
    // Queued motion for this window is taken out, and only the last position is reported.
    case MotionNotify: {
        // Only the latest position of a burst matters.
        while (XCheckTypedWindowEvent(display, event.xany.window, MotionNotify, &event)) {
        }
        // Root coordinates with the window's handle; entering a window reports it the same way.
        input.pointerMoved(Point{event.xmotion.x_root, event.xmotion.y_root}, handle);
        break;
    }
    case EnterNotify:
        input.pointerMoved(Point{event.xcrossing.x_root, event.xcrossing.y_root}, handle);
        break;
    // Crossings caused by grabs and ungrabs are ignored; a normal leave reports the position with
    // no window.
    case LeaveNotify:
        if (event.xcrossing.mode == NotifyNormal)
            input.pointerMoved(Point{event.xcrossing.x_root, event.xcrossing.y_root});
        break;
    case ButtonPress:
    case ButtonRelease: {
        const bool pressed = event.type == ButtonPress;
        lastInputTime = event.xbutton.time;
        const Point at{event.xbutton.x_root, event.xbutton.y_root};
        if (at != input.pointer())
            input.pointerMoved(at, handle);
        // Buttons 4 and 5 are wheel steps, counted on the press only; 8 and 9 are the side
        // buttons.
        switch (event.xbutton.button) {
        case Button1: input.buttonChanged(MouseButton::Left, pressed); break;
        case Button2: input.buttonChanged(MouseButton::Middle, pressed); break;
        case Button3: input.buttonChanged(MouseButton::Right, pressed); break;
        case Button4:
            if (pressed)
                input.wheelTurned(WHEEL_DELTA);
            break;
        case Button5:
            if (pressed)
                input.wheelTurned(-WHEEL_DELTA);
            break;
        case 8: input.buttonChanged(MouseButton::X1, pressed); break;
        case 9: input.buttonChanged(MouseButton::X2, pressed); break;
        default: break;
        }
        break;
    }
    case KeyPress:
    case KeyRelease:
        handleKey(event.xkey, event.type == KeyPress);
        break;
    // A grab-related focus change only moves the input context's focus.
    case FocusIn:
        if (native->inputContext)
            XSetICFocus(native->inputContext);
        if (event.xfocus.mode == NotifyNormal && system->activeWindow() != handle) {
            // The focus given to an earlier window can arrive after a later
            // window took it: only the window that holds the focus now
            // becomes active, or two windows would hand it back and forth.
            // A window activated while still unmapped (a menu opened as the
            // last one closed) takes the focus once it is mapped: until then
            // the server still names the earlier one.
            if (const NativeWindow* active = find(system->activeWindow()); active && active->focusWhenMapped)
                break;
            // Asks the server who holds the focus now, so a late FocusIn for a window that already
            // lost it does not make that window active.
            Window focused = 0;
            int revert = 0;
            XGetInputFocus(display, &focused, &revert);
            if (focused == native->window)
                system->setActiveWindow(handle);
        }
        break;
    case FocusOut:
        if (native->inputContext)
            XUnsetICFocus(native->inputContext);
        // NotifyInferior means the focus went to a child of the window. Deactivation is reported
        // only when the focus now sits outside all our windows.
        if (event.xfocus.mode == NotifyNormal && event.xfocus.detail != NotifyInferior) {
            Window focused = 0;
            int revert = 0;
            XGetInputFocus(display, &focused, &revert);
            // handleOf gives NoWindow for None, the root or another client's window.
            if (handleOf(focused) == NoWindow)
                system->nativeDeactivated();
        }
        break;
    case ClientMessage:
        // The instance notice becomes a posted message; otherwise data.l[0] names the
        // window-manager protocol, and only WM_DELETE_WINDOW is acted on.
        if (event.xclient.message_type == instanceNotice)
            system->postMessage(handle, X11InstanceNotice::message, 0, 0);
        else if (static_cast<Atom>(event.xclient.data.l[0]) == wmDelete)
            system->nativeCloseRequested(handle);
        break;
    default:
        break;
    }
}

} // namespace pelmo::platform

#pragma once

#include <string>

namespace pelmo::test {

// Synthetic input for tests against a real X server, sent through the XTest
// extension from a connection of its own, as a user's devices would send it
// (and as xdotool does). The program under test never links XTest.
class XTestInput {
public:
    explicit XTestInput(const std::string& display);
    ~XTestInput();
    XTestInput(const XTestInput&) = delete;
    XTestInput& operator=(const XTestInput&) = delete;

    // False when the server cannot be reached or lacks the extension; every
    // call below then fails.
    bool ready() const;

    bool motion(int x, int y);
    bool button(unsigned button, bool pressed);
    // A key by the virtual-key code the window layer uses.
    bool key(unsigned virtualKey, bool pressed);
    // Press and release.
    bool click(int x, int y, unsigned button = 1);
    bool tap(unsigned virtualKey);
    // Press and release the key that carries the keysym, for keys that more
    // than one virtual key names (the keypad's 7 is also its Home).
    bool tapKeysym(unsigned long keysym);

private:
    struct Connection;
    Connection* connection_ = nullptr;
};

} // namespace pelmo::test

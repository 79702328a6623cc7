#pragma once

#include <optional>
#include <span>

namespace pelmo::platform {

// The one table from X11 keysyms to the virtual-key codes the UI framework
// and the key table use. Keys are looked up by their unshifted keysym, so
// "1" and "!" are both the key 0x31; keypad keys by the keysym Num Lock gives
// them. Left- and right-hand modifiers keep their side (VK_LSHIFT ...), and
// the keys a PC keyboard sends with an extended scan code are marked so.
class X11KeyMap {
public:
    struct Entry {
        unsigned long keysym;
        unsigned virtualKey;
        bool extended;
    };
    struct Key {
        unsigned virtualKey = 0;
        bool extended = false;
    };

    [[nodiscard]] static std::optional<Key> fromKeysym(unsigned long keysym);
    // A key the user pressed, as the server reports it: its keycode, the
    // keysyms of its first two levels in the active layout, and the keysym
    // the press produced with the modifiers held (NoSymbol when not known).
    // Letters and digits are the key's label in any layout; the keypad
    // follows Num Lock; keys the keysyms do not name (the letters of
    // non-Latin layouts, national punctuation) are taken by their place on
    // the keyboard. The one mapping for key messages and raw input alike.
    [[nodiscard]] static std::optional<Key> fromKeyPress(unsigned keycode, unsigned long unshifted, unsigned long shifted,
                                           unsigned long produced = 0);
    // The first keysym that gives the virtual key (for synthetic input).
    [[nodiscard]] static std::optional<unsigned long> keysymFor(unsigned virtualKey);
    [[nodiscard]] static bool isKeypad(unsigned long keysym);
    static std::span<const Entry> entries();
};

} // namespace pelmo::platform

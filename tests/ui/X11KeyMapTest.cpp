/*
 * Tests X11KeyMap's translation from X keysyms and key presses to virtual-key codes with an
 * extended flag. The first test checks that each code in the key table comes from some entry. It
 * also checks that keysymFor and fromKeysym round-trip each code, up to the side of a modifier.
 * The second test checks that single keysyms keep the side of a modifier and the keypad/main-block
 * extended flag, and ignore letter case. The third test checks fromKeyPress on US, German, French
 * and Russian layouts. The results follow the label for letters and digits and the key's place for
 * other symbols, and there is no key when neither is known.
 */
#include <gtest/gtest.h>

#include <X11/X.h>
#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include "platform/window/WindowMessages.h"
#include "platform/x11/X11KeyMap.h"

using namespace pelmo::platform;

namespace {

// The virtual-key codes of every key the program can assign, record or send.
constexpr unsigned keyTableCodes[] = {
    0x08, 0x09, 0x0D, 0x10, 0x11, 0x12, 0x13, 0x14, 0x1B, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28,
    0x29, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x41, 0x42,
    0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52, 0x53, 0x54,
    0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68,
    0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A,
    0x7B, 0x90, 0x91, 0xC0, 0xDB, 0xDD, 0xDC, 0xBD, 0xBB, 0xDE, 0xBA, 0xBF, 0xBE, 0xBC,
};

// The generic modifier codes arrive as their left- or right-hand codes.
unsigned generic(unsigned code)
{
    switch (code) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return code;
    }
}

} // namespace

TEST(X11KeyMap, EveryKeyOfTheKeyTableIsReachableFromSomeKeysym)
{
    // A change to the table's length fails to compile until the count is updated.
    static_assert(std::size(keyTableCodes) == 104);
    for (unsigned code : keyTableCodes) {
        bool reachable = false;
        for (const X11KeyMap::Entry& entry : X11KeyMap::entries())
            reachable = reachable || generic(entry.virtualKey) == code;
        EXPECT_TRUE(reachable) << std::hex << code;
        // keysymFor must give a keysym for the code, and fromKeysym of that keysym must lead back
        // to it.
        ASSERT_TRUE(X11KeyMap::keysymFor(code).has_value()) << std::hex << code;
        EXPECT_EQ(generic(X11KeyMap::fromKeysym(*X11KeyMap::keysymFor(code))->virtualKey), code);
    }
}

TEST(X11KeyMap, KeysKeepTheirSideTheirExtendedFlagAndIgnoreShift)
{
    struct Case {
        unsigned long keysym;
        unsigned virtualKey;
        bool extended;
    } cases[] = {
        {XK_Control_R, VK_RCONTROL, true}, {XK_Shift_L, VK_LSHIFT, false}, {XK_KP_Enter, VK_RETURN, true},
        {XK_Return, VK_RETURN, false},     {XK_Q, 0x51, false},             {XK_KP_Home, VK_HOME, false},
        {XK_Home, VK_HOME, true},          {XK_KP_7, 0x67, false},
    };
    // Together the cases show that Enter and Home differ only in the extended flag: keypad Enter
    // and main-block Home are extended, and the other two are not.
    for (const Case& c : cases) {
        const auto key = X11KeyMap::fromKeysym(c.keysym);
        ASSERT_TRUE(key.has_value()) << c.keysym;
        EXPECT_EQ(key->virtualKey, c.virtualKey) << c.keysym;
        EXPECT_EQ(key->extended, c.extended) << c.keysym;
    }
    // A keysym with no entry gives no key rather than a zero code.
    EXPECT_FALSE(X11KeyMap::fromKeysym(XK_VoidSymbol).has_value());
}

// Presses as the server reports them on US, German, French and Russian
// keyboards: keycode, the key's unshifted and shifted keysyms, and what the
// press produced.
TEST(X11KeyMap, APressIsTheKeysLabelForLettersAndDigitsInEveryLayout)
{
    struct Case {
        const char* what;
        unsigned keycode;
        unsigned long unshifted;
        unsigned long shifted;
        unsigned long produced;
        unsigned virtualKey;  // 0: no key
        bool extended;
    } cases[] = {
        {"US A", 38, XK_a, XK_A, XK_a, 0x41, false},
        {"US 1", 10, XK_1, XK_exclam, XK_1, 0x31, false},
        {"US minus", 20, XK_minus, XK_underscore, XK_minus, 0xBD, false},
        {"German Z (the US Y place)", 29, XK_z, XK_Z, XK_z, 0x5A, false},
        {"German Y (the US Z place)", 52, XK_y, XK_Y, XK_y, 0x59, false},
        {"German 1", 10, XK_1, XK_exclam, XK_1, 0x31, false},
        {"German sharp s, by its place", 20, XK_ssharp, XK_question, XK_ssharp, 0xBD, false},
        {"German u umlaut, by its place", 34, XK_udiaeresis, XK_Udiaeresis, XK_udiaeresis, 0xDB, false},
        {"French A (the US Q place)", 24, XK_a, XK_A, XK_a, 0x41, false},
        {"French M (the US semicolon place)", 47, XK_m, XK_M, XK_m, 0x4D, false},
        {"French 1 on the shifted level", 10, XK_ampersand, XK_1, XK_ampersand, 0x31, false},
        {"French 0 on the shifted level", 19, XK_agrave, XK_0, XK_agrave, 0x30, false},
        {"French comma (the US M place)", 58, XK_comma, XK_question, XK_comma, 0xBC, false},
        {"Russian short i, by its place", 24, XK_Cyrillic_shorti, XK_Cyrillic_SHORTI, XK_Cyrillic_shorti, 0x51, false},
        {"right Ctrl", 105, XK_Control_R, XK_Control_R, XK_Control_R, VK_RCONTROL, true},
        {"left Shift", 50, XK_Shift_L, XK_Shift_L, XK_Shift_L, VK_LSHIFT, false},
        {"right Shift", 62, XK_Shift_R, XK_Shift_R, XK_Shift_R, VK_RSHIFT, false},
        {"right Alt", 108, XK_Alt_R, XK_Meta_R, XK_Alt_R, VK_RMENU, true},
        {"AltGr", 108, XK_ISO_Level3_Shift, XK_Multi_key, XK_ISO_Level3_Shift, VK_RMENU, true},
        {"left Super", 133, XK_Super_L, XK_Super_L, XK_Super_L, 0x5B, true},
        {"right Super", 134, XK_Super_R, XK_Super_R, XK_Super_R, 0x5C, true},
        {"keypad 1 with Num Lock", 87, XK_KP_End, XK_KP_1, XK_KP_1, 0x61, false},
        {"keypad 1 without Num Lock", 87, XK_KP_End, XK_KP_1, XK_KP_End, VK_END, false},
        {"keypad divide", 106, XK_KP_Divide, XK_KP_Divide, XK_KP_Divide, 0x6F, true},
        {"F12", 96, XK_F12, XK_F12, XK_F12, 0x7B, false},
        {"F13", 191, XK_F13, XK_F13, XK_F13, 0x7C, false},
        {"F24", 202, XK_F24, XK_F24, XK_F24, 0x87, false},
        {"play", 172, XF86XK_AudioPlay, XF86XK_AudioPause, XF86XK_AudioPlay, 0xB3, true},
        {"browser back", 166, XF86XK_Back, XF86XK_Back, XF86XK_Back, 0xA6, true},
        {"a key without a symbol or a place", 93, NoSymbol, NoSymbol, NoSymbol, 0, false},
        {"the key beside left Shift", 94, XK_less, XK_greater, XK_less, 0xE2, false},
    };
    for (const Case& c : cases) {
        // The produced keysym decides between the key's levels. For example, keypad 1 gives the
        // digit code with Num Lock on and End with it off, though both calls share keycode 87.
        const auto key = X11KeyMap::fromKeyPress(c.keycode, c.unshifted, c.shifted, c.produced);
        // A zero code marks a press that must give no key, as for keycode 93 with NoSymbol on
        // every level.
        if (c.virtualKey == 0) {
            EXPECT_FALSE(key.has_value()) << c.what;
            continue;
        }
        ASSERT_TRUE(key.has_value()) << c.what;
        // Letters follow their label: the German Z and Y swap codes against their places. Other
        // symbols take their place: German sharp s at keycode 20 gets the US minus code.
        EXPECT_EQ(key->virtualKey, c.virtualKey) << c.what;
        EXPECT_EQ(key->extended, c.extended) << c.what;
    }
}

// One input event as the game sees it, free of SDL. Positions are in viewport
// (render-buffer) pixels; controls convert them to their own units through their
// global transform. Touch arrives as touch events and, through our one emulation,
// as left-button mouse events marked `from_touch`.
#pragma once

#include "engine/geom/vec2.h"

#include <cstdint>

namespace qm {

enum class InputKind : std::uint8_t {
    MouseButton, // press or release of a button; wheel notches are presses of the wheel "buttons"
    MouseMotion,
    Key,
    ScreenTouch, // finger down or up
    ScreenDrag,  // finger moved
};

enum class MouseButton : std::uint8_t { None, Left, Right, Middle, WheelUp, WheelDown, WheelLeft, WheelRight };

// Button mask bits for `button_mask`.
inline constexpr int MOUSE_MASK_LEFT = 1;
inline constexpr int MOUSE_MASK_RIGHT = 2;
inline constexpr int MOUSE_MASK_MIDDLE = 4;

// clang-format off
enum class Key : std::uint16_t {
    Unknown,
    Escape, Enter, KpEnter, Space, Tab, Backspace, Delete,
    Left, Right, Up, Down, Home, End, PageUp, PageDown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Shift, Ctrl, Alt,
};
// clang-format on

struct InputEvent {
    InputKind kind = InputKind::MouseMotion;

    // Pointer and touch events: viewport pixels.
    Vec2 position;
    Vec2 relative; // motion and drag: change since the previous event
    MouseButton button = MouseButton::None;
    bool pressed = false;    // button, key, touch: down (true) or up (false)
    int button_mask = 0;     // buttons held after this event
    bool from_touch = false; // a mouse event made by the touch emulation
    bool double_click = false;
    int finger = 0; // touch events: finger index

    // Key events.
    Key key = Key::Unknown;
    bool echo = false; // an auto-repeat of a held key
    bool ctrl = false, shift = false, alt = false;

    bool is_mouse() const { return kind == InputKind::MouseButton || kind == InputKind::MouseMotion; }
    bool is_pointer() const { return is_mouse() || kind == InputKind::ScreenTouch || kind == InputKind::ScreenDrag; }
    bool is_left_press() const { return kind == InputKind::MouseButton && button == MouseButton::Left && pressed; }
    bool is_left_release() const { return kind == InputKind::MouseButton && button == MouseButton::Left && !pressed; }
    bool is_key_press(Key k) const { return kind == InputKind::Key && pressed && !echo && key == k; }
    // The cancel action: Escape, pressed, not a repeat.
    bool is_cancel() const { return is_key_press(Key::Escape); }
    // Enter, keypad Enter or Space pressed: activates a focused button.
    bool is_accept() const
    {
        return kind == InputKind::Key && pressed && (key == Key::Enter || key == Key::KpEnter || key == Key::Space);
    }
};

// System notifications that go to the host, not through the control tree.
enum class SystemEvent : std::uint8_t {
    CloseRequest, // window close: interceptable, the game saves first
    GoBack,       // the phone's back request
    Pause,        // the application goes to the background
    Resume,
    FocusIn,
    FocusOut,
    DpiChanged,
    DisplayChanged, // monitors added, removed or moved
};

} // namespace qm

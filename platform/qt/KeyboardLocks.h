// The keyboard's lock states (Caps, Num, Scroll), where the window system tells them.
#pragma once

#include <optional>

struct KeyboardLockStates {
    bool capsLock = false;
    bool numLock = false;
    bool scrollLock = false;
};

// The current lock states from the X server's keyboard indicators; nothing
// where they cannot be known (no X11 connection, e.g. offscreen or Wayland).
std::optional<KeyboardLockStates> QueryKeyboardLocks();

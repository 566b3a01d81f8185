#include "KeyboardLocks.h"

#include <QGuiApplication>

// X11's headers define macros (None, Bool, Status...) that clash with Qt's
// names, so they come after every Qt header.
#include <X11/XKBlib.h>

std::optional<KeyboardLockStates> QueryKeyboardLocks()
{
    auto* app = qGuiApp;
    if (!app)
        return std::nullopt;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display())
        return std::nullopt;
    unsigned int state = 0;
    if (XkbGetIndicatorState(x11->display(), XkbUseCoreKbd, &state) != Success)
        return std::nullopt;
    KeyboardLockStates locks;
    locks.capsLock = (state & 0x1u) != 0;
    locks.numLock = (state & 0x2u) != 0;
    locks.scrollLock = (state & 0x4u) != 0;
    return locks;
}

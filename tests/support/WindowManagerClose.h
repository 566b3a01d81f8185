// The close request of a window manager (a window's close box, Alt+F4) as the
// platform plugin hands it to Qt, for window tests under any platform.
#pragma once

#include <QWindow>

// Qt's own entry for events from the window system. Its header is private to
// Qt, but the function is exported from Qt GUI; declaring the one function a
// test needs spares the tests the private headers. Unlike QWidget::close,
// a request that comes in this way is dropped by Qt for a window a modal
// window blocks, as a real close box is.
class QWindowSystemInterface
{
public:
    struct AsynchronousDelivery {};
    template <typename Delivery>
    static bool handleCloseEvent(QWindow* window);
};

// Queues a window manager's close request for `window`; the event loop
// delivers it as it would one from the window manager.
inline void RequestCloseAsWindowManager(QWindow* window)
{
    QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(window);
}

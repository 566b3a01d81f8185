// Whether the window system Qt would start on can be reached, asked before
// the application object exists: Qt aborts the process when it cannot.
#pragma once

#include <QString>

#include <optional>

// Nothing when a display can be opened (or the platform chosen needs none,
// such as offscreen); otherwise why not, in a few words ("DISPLAY and
// WAYLAND_DISPLAY are not set", "no X server answers at :5").
std::optional<QString> WhyNoDisplay();

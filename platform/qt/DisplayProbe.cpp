#include "DisplayProbe.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>

#include <sys/stat.h>

// After Qt's headers: X11's macros clash with them.
#include <X11/Xlib.h>

namespace {

QString Env(const char* name)
{
    return qEnvironmentVariable(name);
}

// Opens a connection to the X server as Qt's xcb plugin would, and closes it.
bool XServerAnswers(const QString& display)
{
    Display* connection = XOpenDisplay(display.toLocal8Bit().constData());
    if (!connection)
        return false;
    XCloseDisplay(connection);
    return true;
}

bool WaylandPluginInstalled()
{
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty();
}

// The compositor's socket, where WAYLAND_DISPLAY names it.
bool WaylandSocketThere(const QString& name)
{
    const QString path = name.startsWith(QLatin1Char('/'))
                             ? name
                             : Env("XDG_RUNTIME_DIR") + QLatin1Char('/') + name;
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISSOCK(st.st_mode);
}

} // namespace

std::optional<QString> WhyNoDisplay()
{
    // A platform named by the user that is neither X nor Wayland (offscreen,
    // vnc, eglfs...) is Qt's to judge; only the display servers are probed.
    const QString chosen = Env("QT_QPA_PLATFORM").section(QLatin1Char(':'), 0, 0).section(QLatin1Char(';'), 0, 0);
    const bool anyServer = chosen.isEmpty();
    if (!anyServer && chosen != QLatin1String("xcb") && !chosen.startsWith(QLatin1String("wayland")))
        return std::nullopt;

    const QString x = Env("DISPLAY");
    const QString wayland = Env("WAYLAND_DISPLAY");
    if ((anyServer || chosen.startsWith(QLatin1String("wayland"))) && !wayland.isEmpty()
        && WaylandSocketThere(wayland) && WaylandPluginInstalled())
        return std::nullopt;
    if ((anyServer || chosen == QLatin1String("xcb")) && !x.isEmpty() && XServerAnswers(x))
        return std::nullopt;

    if (chosen == QLatin1String("xcb"))
        return x.isEmpty() ? QStringLiteral("DISPLAY is not set") : QStringLiteral("no X server answers at %1").arg(x);
    if (!chosen.isEmpty())
        return wayland.isEmpty() ? QStringLiteral("WAYLAND_DISPLAY is not set")
                                 : QStringLiteral("no Wayland compositor answers at %1").arg(wayland);
    if (x.isEmpty() && wayland.isEmpty())
        return QStringLiteral("DISPLAY and WAYLAND_DISPLAY are not set");
    if (!x.isEmpty())
        return QStringLiteral("no X server answers at %1").arg(x);
    if (WaylandSocketThere(wayland) && !WaylandPluginInstalled())
        return QStringLiteral("Qt's Wayland plugin is not installed (package qt6-wayland)");
    return QStringLiteral("no Wayland compositor answers at %1").arg(wayland);
}

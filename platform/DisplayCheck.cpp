/*
 * Tries the display servers the toolkit might use by making one real connection to each and
 * dropping it again. CheckDisplay settles where the platform names come from, then asks a
 * DisplayLook about them in turn, which reads the same command line and environment. A look that
 * fails adds its reason to the caller's list and goes on to no other server by itself.
 * NoDisplayMessage later joins those reasons into the text for the user, so their order is the
 * order of the looks.
 */
#include "platform/DisplayCheck.h"

#include "platform/PlatformPlugins.h"

#include <QDir>
#include <QFile>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// The value the command line gives one of the toolkit's own options ("-name value", or with two
// dashes); empty when it is not given. Nothing after "--" is an option.
QString ToolkitOptionValue(const QStringList& arguments, const QString& name) {
    // Stops one short of the end so that arguments[i + 1] exists: an option in last place, with no
    // value after it, counts as not given. The first match wins.
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--"))
            break;
        if (argument == QLatin1Char('-') + name || argument == QLatin1String("--") + name)
            return arguments[i + 1];
    }
    return QString();
}

// Whether the X server named accepts a connection, as the toolkit's X11 platform makes one.
bool XServerAnswers(const QString& display) {
    const QByteArray name = display.toLocal8Bit();
    // xcb gives back a connection object even when connecting failed, with the error kept inside
    // it. So the error is asked for separately, and the object is released in both cases.
    xcb_connection_t* connection = xcb_connect(name.constData(), nullptr);
    const bool answers = connection && xcb_connection_has_error(connection) == 0;
    if (connection)
        xcb_disconnect(connection);
    return answers;
}

// Whether a compositor listens on the Wayland socket at path.
bool WaylandAnswers(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for its closing zero, which the zeroed address supplies. With a
    // sun_path of 108 bytes, 107 bytes still fit and 108 are refused, before the copy below could
    // run past the field.
    if (bytes.isEmpty() || size_t(bytes.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Connecting is the whole test: a socket file left behind by a compositor that has ended still
    // exists, but refuses the connection.
    const bool answers = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answers;
}

class DisplayLook {
public:
    DisplayLook(const QStringList& arguments, const QProcessEnvironment& environment)
        : m_environment(environment) {
        // The option goes before the environment, and DISPLAY is read only when the option gave
        // nothing.
        m_display = ToolkitOptionValue(arguments, QStringLiteral("display"));
        if (m_display.isEmpty())
            m_display = environment.value(QStringLiteral("DISPLAY"));
    }

    // Adds one clause to tried for a failure and nothing for a success, as Wayland does; callers
    // rely on this to build the message.
    bool X11(QStringList& tried) const {
        if (m_display.isEmpty()) {
            tried << QStringLiteral("DISPLAY is not set");
            return false;
        }
        if (XServerAnswers(m_display))
            return true;
        tried << QStringLiteral("no X server answers at DISPLAY=%1").arg(m_display);
        return false;
    }

    bool Wayland(QStringList& tried) const {
        const QString name = m_environment.value(QStringLiteral("WAYLAND_DISPLAY"));
        if (name.isEmpty()) {
            tried << QStringLiteral("WAYLAND_DISPLAY is not set");
            return false;
        }
        QString path = name;
        // A bare name is looked up in the runtime folder: wayland-0 with
        // XDG_RUNTIME_DIR=/run/user/1000 gives /run/user/1000/wayland-0. An absolute path is used
        // as it stands and needs no XDG_RUNTIME_DIR.
        if (!QDir::isAbsolutePath(name)) {
            const QString runtime = m_environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
            if (runtime.isEmpty()) {
                tried << QStringLiteral("WAYLAND_DISPLAY=%1 is set but XDG_RUNTIME_DIR is not").arg(name);
                return false;
            }
            path = runtime + QLatin1Char('/') + name;
        }
        if (WaylandAnswers(path))
            return true;
        tried << QStringLiteral("no Wayland compositor answers at %1").arg(path);
        return false;
    }

    bool WaylandSession() const {
        return m_environment.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland");
    }

private:
    // A reference, not a copy: the environment must outlive this object, as CheckDisplay's
    // parameter does.
    const QProcessEnvironment& m_environment;
    QString m_display;
};

} // namespace

DisplayCheck CheckDisplay(const QStringList& arguments, const QProcessEnvironment& environment) {
    DisplayCheck check;
    const DisplayLook look(arguments, environment);
    QString platforms = ToolkitOptionValue(arguments, QStringLiteral("platform"));
    QString namedBy = QStringLiteral("-platform");
    if (platforms.trimmed().isEmpty()) {
        platforms = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
        namedBy = QStringLiteral("QT_QPA_PLATFORM");
    }
    if (platforms.trimmed().isEmpty()) {
        // The order matters: Wayland is tried only after X11 failed, and only in a session that
        // calls itself Wayland. Elsewhere the reasons therefore say nothing of Wayland.
        // displayMissing keeps its default here, as no platform was named that could be unknown.
        check.reachable = look.X11(check.tried) || (look.WaylandSession() && look.Wayland(check.tried));
        if (!check.reachable)
            check.tried << QStringLiteral("QT_QPA_PLATFORM is not set");
        return check;
    }
    // A name the toolkit has no plug-in for ends it as a missing display does: the platforms it
    // has are looked up once a name is given.
    const PlatformPlugins installed =
        FindPlatformPlugins(ToolkitOptionValue(arguments, QStringLiteral("platformpluginpath")), environment);
    bool displayMissing = false;
    // The toolkit takes the first platform of the list that starts.
    for (const QString& entry : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Options are cut off for the comparison: "XCB:opt" gives the name XCB and the kind xcb.
        // The name keeps its spelling for the plug-in look-up and the message.
        const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed();
        const QString kind = name.toLower();
        if (kind == QLatin1String("xcb"))
            check.reachable = look.X11(check.tried);
        else if (kind.startsWith(QLatin1String("wayland")))
            check.reachable = look.Wayland(check.tried);
        else
            check.reachable = !name.isEmpty(); // a platform that needs no desktop server
        // Taken before the plug-in check below, which clears reachable too: a server that answered
        // but whose platform has no plug-in must not be reported as a missing display.
        displayMissing = displayMissing || !check.reachable;
        if (check.reachable && !installed.Has(name)) {
            check.reachable = false;
            check.unknown << name;
            check.tried << QStringLiteral("there is no platform %1 here").arg(name);
        }
        // One usable entry is enough, so what earlier entries of the list left behind is dropped:
        // with "xcb;offscreen" and no X server, an installed offscreen still succeeds.
        if (check.reachable) {
            check.tried.clear();
            check.unknown.clear();
            return check;
        }
    }
    // Goes first so that the reasons open with the setting they come from, such as
    // "QT_QPA_PLATFORM is xcb".
    check.tried.prepend(QStringLiteral("%1 is %2").arg(namedBy, platforms));
    check.displayMissing = displayMissing;
    if (!check.unknown.isEmpty()) {
        check.platforms = installed.names;
        check.platformFolders = installed.folders;
    }
    return check;
}

QString NoDisplayMessage(const QString& program, const DisplayCheck& check) {
    QString message = check.displayMissing
                          ? QStringLiteral("%1: no display found to show the window on (%2).\n")
                          : QStringLiteral("%1: no platform of that name to show the window on (%2).\n");
    // Both values go in with one call, which replaces in a single pass: a "%1" or "%2" inside a
    // reason, which can quote the user's own settings, is not taken for a place to fill.
    message = message.arg(program, check.tried.join(QStringLiteral("; ")));
    if (!check.unknown.isEmpty()) {
        if (check.platforms.isEmpty())
            message += QStringLiteral("No platform plug-in was found in %1.\n")
                           .arg(check.platformFolders.join(QStringLiteral(", ")));
        else
            message += QStringLiteral("The platforms there are: %1.\n")
                           .arg(check.platforms.join(QStringLiteral(", ")));
    }
    // A single arg call fills every %1 of the text, so each example line shows the program's name.
    return message +
           QStringLiteral("Start it in a desktop session, or say which display it is to use:\n"
                          "  DISPLAY=:0 %1                 the X server of display :0 (XWayland too)\n"
                          "  QT_QPA_PLATFORM=xcb %1        in a Wayland desktop, through XWayland\n"
                          "  QT_QPA_PLATFORM=offscreen %1  no screen at all (nothing is shown)\n")
               .arg(program);
}

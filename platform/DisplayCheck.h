#pragma once
// Whether the program can reach a display before the toolkit tries to: the toolkit ends the
// process at once (an abort, with advice to reinstall it) when its platform cannot connect, so the
// program looks first and, where none is there, says what is missing and how to start it.
//
// The platform is the one the toolkit is told to use: "-platform NAME" on the command line, else
// QT_QPA_PLATFORM, each a list of names separated by ';' (options after ':'). An X11 platform
// ("xcb") needs the X server that DISPLAY (or "-display NAME") names to accept a connection; a
// Wayland platform needs the compositor's socket (WAYLAND_DISPLAY, under XDG_RUNTIME_DIR unless it
// is a path); any other platform (offscreen, minimal, vnc, a framebuffer) needs no desktop server.
// Every platform named must also be one the toolkit has a plug-in for, else it would end the same
// way: the message then names the platforms there are.
// Where none is named, an X server must be reachable, or a Wayland compositor in a session that
// says it is a Wayland session (XDG_SESSION_TYPE), as the toolkit picks its platform from that.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct DisplayCheck {
    bool reachable = false;
    // What was looked at and why it failed, one clause each ("DISPLAY is not set"); empty when
    // reachable.
    QStringList tried;
    // Whether a display server was among what was missing; else only the platforms named were.
    bool displayMissing = true;
    // The platforms named that the toolkit has no plug-in for, and then the platforms it has and
    // the folders looked in for them.
    QStringList unknown;
    QStringList platforms;
    QStringList platformFolders;
};

// arguments: the command line as given, the program's own name first.
DisplayCheck CheckDisplay(const QStringList& arguments, const QProcessEnvironment& environment);

// The message for a display that cannot be reached: what was tried and how to start the program.
QString NoDisplayMessage(const QString& program, const DisplayCheck& check);

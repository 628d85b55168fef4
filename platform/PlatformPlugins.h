#pragma once
// The window-system platforms the toolkit can start with here: those of the platform plug-ins in
// the folders it looks in, and those built into the program. A plug-in names the platforms it
// starts in its metadata ("Keys"), which is read without loading the library.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct PlatformPlugins {
    // Each platform once, sorted.
    QStringList names;
    // The folders looked in, each once, in the order the toolkit takes them.
    QStringList folders;

    // Whether the platform of that name is among them (a name as "-platform" or QT_QPA_PLATFORM
    // gives it, without the options after its ':').
    bool Has(const QString& name) const;
};

// pluginPathOption: the value of the toolkit's "-platformpluginpath" option, empty when not given.
PlatformPlugins FindPlatformPlugins(const QString& pluginPathOption, const QProcessEnvironment& environment);

/*
 * Collects the names of the platforms the toolkit could start with by reading plug-in metadata.
 * The search folders are put together first, in the toolkit's order and without repeats; then the
 * libraries in them and the plug-ins linked into the program add their keys to one list. That list
 * is sorted and freed of duplicates only at the end, so the helpers may append freely.
 */
#include "platform/PlatformPlugins.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QLibraryInfo>
#include <QPluginLoader>

namespace {

// The interface a platform plug-in declares, up to its version number.
constexpr QLatin1String kPlatformInterface("org.qt-project.Qt.QPA.QPlatformIntegrationFactoryInterface");

// A missing "MetaData" or "Keys" reads as an empty array, so a file that is no plug-in adds
// nothing.
void AddKeys(const QJsonObject& metaData, QStringList& names) {
    for (const QJsonValue& key :
         metaData.value(QLatin1String("MetaData")).toObject().value(QLatin1String("Keys")).toArray())
        if (const QString name = key.toString(); !name.isEmpty())
            names << name;
}

// Folders are compared in their cleaned form, so "/a/b/" and "/a/b" count once and the earlier
// place in the order is kept.
void AddFolder(const QString& folder, QStringList& folders) {
    const QString clean = QDir::cleanPath(folder);
    if (!folder.isEmpty() && !folders.contains(clean))
        folders << clean;
}

// The toolkit's search for platform plug-ins: the folder named on the command line and by
// QT_QPA_PLATFORM_PLUGIN_PATH, then the "platforms" folder of each plug-in folder (those of
// QT_PLUGIN_PATH, the toolkit's own, the program's own folder).
QStringList PlatformFolders(const QString& pluginPathOption, const QProcessEnvironment& environment) {
    QStringList folders;
    AddFolder(pluginPathOption, folders);
    const QChar separator = QDir::listSeparator();
    for (const QString& folder : environment.value(QStringLiteral("QT_QPA_PLATFORM_PLUGIN_PATH"))
                                     .split(separator, Qt::SkipEmptyParts))
        AddFolder(folder, folders);
    QStringList pluginFolders =
        environment.value(QStringLiteral("QT_PLUGIN_PATH")).split(separator, Qt::SkipEmptyParts);
    pluginFolders << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    // The link is resolved to the real program file; the result is empty when that fails, and the
    // check below then keeps "/platforms" in the root out of the search.
    pluginFolders << QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    for (const QString& folder : pluginFolders)
        if (!folder.isEmpty())
            AddFolder(folder + QStringLiteral("/platforms"), folders);
    return folders;
}

} // namespace

bool PlatformPlugins::Has(const QString& name) const {
    return names.contains(name.trimmed(), Qt::CaseInsensitive);
}

PlatformPlugins FindPlatformPlugins(const QString& pluginPathOption, const QProcessEnvironment& environment) {
    PlatformPlugins found;
    found.folders = PlatformFolders(pluginPathOption, environment);
    for (const QString& folder : found.folders)
        for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Readable, QDir::Name))
            if (QLibrary::isLibrary(file.fileName()))
                AddKeys(QPluginLoader(file.absoluteFilePath()).metaData(), found.names);
    // Built-in plug-ins of every kind are listed together, so the interface has to be checked
    // here; the prefix match accepts whatever version number follows.
    for (const QStaticPlugin& plugin : QPluginLoader::staticPlugins()) {
        const QJsonObject metaData = plugin.metaData();
        if (metaData.value(QLatin1String("IID")).toString().startsWith(kPlatformInterface))
            AddKeys(metaData, found.names);
    }
    found.names.sort();
    found.names.removeDuplicates();
    return found;
}

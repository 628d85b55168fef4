#pragma once
// A shipped language file's texts by id, read as the program reads them from the build's data
// folder: what a teacher who chose that language sees.

#include "BuildPaths.h"
#include "services/Translation.h"

#include <QDir>
#include <QString>

inline CTranslation ShippedLanguage(const QString& code) {
    CTranslation shipped;
    shipped.Reset();
    const QDir folder(QStringLiteral(ZK_BUILD_DATA_DIR) + QStringLiteral("/language"));
    for (const QString& name : folder.entryList({QStringLiteral("*.xml")}, QDir::Files))
        ReadLanguageFile(folder.filePath(name), code, shipped);
    return shipped;
}

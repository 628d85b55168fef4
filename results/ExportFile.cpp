#include "results/ExportFile.h"

bool SaveAndOpenExport(const QString&, const QString&, const QString&,
                       const std::function<bool(const QString&, QString*)>&) {
    return false;
}

/*
 * ReadTextFile returns 0 and leaves the caller's string as it was.
 */
#include "results/RegistrationDoc.h"

void CRegistrationDoc::RegisterCommands() {}
void CRegistrationDoc::ShowColumnMenu(int, int, int) {}
qint64 CRegistrationDoc::ReadTextFile(const QString&, QString&) {
    return 0;
}

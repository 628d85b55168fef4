#pragma once
// The web engine behind the program's browser, loaded the first time a window shows a web page.
// The engine is large (its own libraries and helper processes): a teacher who never opens a web
// page never pays for it. Until it is needed the program links nothing of it; the module that
// holds the engine's browser (app/webengine/) lies beside the program, or in the installed
// library folder, and is loaded by name. A module that cannot be loaded leaves the plain browser.

#include <QString>

class CExplorer1;
class QWidget;

// What the engine needs before the QApplication exists: the shared GL contexts, and no sandbox
// when running as root (the engine's sandbox cannot start there). True when the sandbox was
// switched off, which the caller logs.
bool PrepareWebEngine();
// Makes every browser the program opens from now on a web engine one, loading the module when the
// first browser is made.
void InstallWebEngineExplorer();
// Where the module is looked for: beside the program (a build folder), then in the installed
// library folder.
QStringList WebEngineModuleCandidates();
// True once the module was loaded.
bool IsWebEngineLoaded();

#pragma once
// The program's browser on Qt WebEngine, linked only into the program itself (the core library and
// the tests of the other folders keep the plain browser). Pages run in an off-the-record profile;
// permission requests, new windows, the engine's own downloads and every navigation that is not
// http or https are refused, and each navigation is offered to the explorer's beforeNavigate first
// (so ".zkf" links go to the program's own download).

class QWidget;
class CExplorer1;

// A web engine browser inside the parent.
CExplorer1* CreateWebEngineExplorer(QWidget* parent);
// Makes every browser the program opens from now on a web engine one. Call before the
// QApplication exists: it also sets what the engine needs then (shared GL contexts; without a
// sandbox only when running as root, as the engine's sandbox cannot start there). True when the
// sandbox was switched off, which the caller logs.
bool PrepareWebEngine();
void InstallWebEngineExplorer();

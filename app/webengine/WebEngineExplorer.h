#pragma once
// The program's browser on Qt WebEngine. It is built as a module of its own that the program loads
// the first time a window shows a web page (app/WebEngineLoader.h), so that a start links and runs
// nothing of the engine; only this module and its own test link it. Pages run in an
// off-the-record profile; permission requests, new windows, the engine's own downloads and every
// navigation that is not http or https are refused, and each navigation is offered to the
// explorer's beforeNavigate first (so ".zkf" links go to the program's own download). The page's
// tooltips are shown as the text they hold.

class QWidget;
class CExplorer1;

// A web engine browser inside the parent.
CExplorer1* CreateWebEngineExplorer(QWidget* parent);
// The module's entry, looked up by name when the module is loaded: the same, under the C name
// "zk_create_web_engine_explorer".

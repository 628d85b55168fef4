#pragma once
// What a document is handed by the template that makes it, and keeps for its life: the hosts of
// the main window the template came from (or a test's own), the numbering its new names count on
// from, and the application's session engine, tile clipboard and list of living activities.
//
// Whoever hands them keeps them alive while its documents live. The main window shares its hosts
// with the documents made with them (keptAlive), so that a document its window outlives, or one
// closing while the window's children go, finds them answering as without a window. A list of
// living activities that goes first lets go of its documents.

#include "document/DocHost.h"

#include <memory>

class CDocFormatHost;
class CDocInputHost;
class CDocObjectHost;
class CLiveDocuments;
class CSession;
class CTileClipboard;

struct CDocHosts {
    CDocumentHost& document;
    CDocFormatHost& format;
    CDocInputHost& input;
    CDocObjectHost& object;
    // The numbers the titles of new documents and the names of their temporary files count on
    // from, shared by every document made with these hosts.
    CDocumentHost::Numbering& numbering;
    // The tile that Copy and Cut keep for Paste Tile, one for every document made with these.
    CTileClipboard& tileClipboard;
    // The activities alive with these hosts: an activity joins it when it is made.
    CLiveDocuments& liveDocuments;
    // The application's session engine, which the document takes part in; null without one.
    CSession* session = nullptr;
    // Shared with the owner of the hosts above, for as long as a document made with them lives;
    // null where their owner outlives its documents by itself.
    std::shared_ptr<const void> keptAlive;
};

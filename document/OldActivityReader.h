#pragma once
// The readers of the activity layouts that earlier versions wrote: "ZEPHKORADATA010",
// "ZEPHKORADATA009" with its twin "ZKF009", and "ZEPHKORADATA008". They store every page as a
// fixed grid of cell records instead of a tile list, and an older wizard settings record. Only
// the first page becomes a page of today (document/OldWallConversion.h); a quiz takes one
// question from every page. These layouts are read, never written.
//
// Every count is checked against the bytes left and the layouts' own limits before anything
// loops over it; damage fails the archive, and the activity stream reports it as a damaged file.

#include "document/ActivityStream.h"

#include <QString>

// True for the four tags of the older layouts.
bool IsOlderActivityTag(const QString& tag);

// Reads the layout that tag names (the tag itself was read) into content: the header, the
// settings record, the pages and the media files, then converts the pages; the 010 layout goes on
// with its sounds, the 009 and 008 layouts with the activity id. The converted pages are made
// only from pages and media read whole; a failure after them keeps them.
void ReadOlderActivity(const QString& tag, CArchive& ar, ActivityContent& content, ActivityStreamHost& host);

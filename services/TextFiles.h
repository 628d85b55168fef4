#pragma once
// Text files: UTF-8, and UTF-16 little-endian without a byte-order mark. Text 140 when the file
// cannot be created; a write that fails or is cut short is reported too and answers false. Both
// write beside the target and rename, so an earlier file survives a failed write.

#include <QString>

bool SaveTextFileUtf8(const QString& path, const QString& text);
bool SaveTextFileUnicode(const QString& path, const QString& text);

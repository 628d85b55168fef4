#pragma once
// minizip's file callbacks over an open QIODevice: the "file name" minizip is given is the device
// itself, so archives are read from and written to files, save files and buffers alike.

#include <QString>
#include <ioapi.h>

zlib_filefunc64_def ZipDeviceFunctions();

// Why an entry unpacked through minizip is refused once it is closed, or empty when it is sound:
// the same words whether it was unpacked whole or streamed. `closed` is what closing the entry
// returned; a checksum is judged first, then an entry that ended before its announced size.
QString UnpackedEntryProblem(bool checksumMatches, bool whole, int closed);

// What the program's readers take of a zip entry: stored or deflated, never encrypted.
constexpr uLong kZipMethodStored = 0;
constexpr uLong kZipFlagEncrypted = 0x0001;

// Gives the reason when one is asked for, and false: a reader's refusal in one line.
bool RefuseWith(QString* reason, const QString& why);

#pragma once
// The firmware images of the colour receiver and its handsets. They come with the hardware, not
// with the program: two Intel HEX files, "handset.hex" and "receiver.hex", in the data folder's
// "firmware" folder. A manifest may be put beside them ("manifest.json") that gives each file's
// SHA-256 and the receiver image's version:
//
//   { "handset.hex":  { "sha256": "<64 hex digits>" },
//     "receiver.hex": { "sha256": "<64 hex digits>", "version": "2.10" } }
//
// An image is trusted only when every record of it is well formed with a right checksum, its
// end-of-file record is there and it holds data inside its window, and, when the manifest is
// there, its file matches the manifest. Nothing is written to a device on any other image.

#include "platform/Types.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

// Both images are 32 KB, indexed by address; bytes no record wrote stay 0xFF.
constexpr int kFirmwareImageSize = 32768;
using CFirmwareImage = std::array<BYTE, kFirmwareImageSize>;

// What the colour receiver's update is doing: waiting for the handsets, programming the receiver,
// or programming the handsets.
enum class FirmwareUpdateMode {
    Waiting = 0,
    ProgrammingReceiver = 1,
    ProgrammingHandsets = 2,
};

// Why an update may not go ahead, or Passed. The text of each is DescribeFirmwareCheck's.
enum class FirmwareCheck {
    Passed,
    FilesMissing,         // a HEX file is not there (or cannot be read)
    ManifestInvalid,      // a manifest that is there is unreadable, not the JSON, or lacks a hash or version
    HashMismatch,         // a file's SHA-256 differs from its manifest's
    BadRecord,            // a HEX record is malformed (digits, length, an address beyond 64 KB)
    RecordChecksum,       // a HEX record's checksum is wrong
    EndRecordMissing,     // the end-of-file record never came
    EmptyImage,           // no data inside the image's window
    ReceiverNotConfirmed, // the current receiver is not the colour receiver that confirmed its mode
    ReceiverVersionUnknown, // the receiver has not reported its firmware version
};

// The outcome of reading one HEX text.
struct CHexParseResult {
    FirmwareCheck check = FirmwareCheck::Passed;
    int line = 0; // 1-based line of a bad record, 0 when none
};

// Reads an Intel HEX text into a 32 KB image: the image is filled with 0xFF, then every data
// record from base up to 0x7FFF is stored (a record starting below base, or from 0x8000, is
// ignored; one running past 0x7FFF is cut there) and end becomes the address after the highest
// byte stored (base when none). A line that contains "X" ends the text, as does the end-of-file
// record. Lines that are not records (not starting with ':') are skipped. The image holds what
// was read even when the result is a refusal.
CHexParseResult ParseHexImage(const QString& text, int base, int& end, CFirmwareImage& image);

// The firmware folder: the data folder's "firmware".
QString GetFirmwareFolder();

// The two files as read and matched with their manifest.
struct CFirmwareFiles {
    QByteArray handsetHex;
    QByteArray receiverHex;
    uint32_t receiverVersion = 0; // 0x00MMmm00, from the manifest; 0 without one
    bool hasManifest = false;
    FirmwareCheck check = FirmwareCheck::FilesMissing;
    QString detail; // which file or line
};

// Reads the files and, when there is one, the manifest, and compares the hashes; check tells the
// outcome.
CFirmwareFiles ReadFirmwareFiles();

// Every check of the images alone (files, manifest, hashes, records, end record, data in the
// window); why gets the reason of a refusal. Used before the update is offered or allowed.
FirmwareCheck CheckFirmwareImages(QString* why = nullptr);

// A sentence naming the check, for the log (in English, with the file and line the log adds).
QString DescribeFirmwareCheck(FirmwareCheck check);

// What the teacher reads when the check refuses an update, from the language file: for the files,
// the reason and the folder they belong in; for the receiver, what to do about it. Empty for Passed.
QString FirmwareCheckMessage(FirmwareCheck check);

// Texts the teacher reads when an update stops after it began.
constexpr int kTextFirmwareReceiverNotConnected = 1967;
constexpr int kTextFirmwareReceiverStoppedAnswering = 1968;
constexpr int kTextFirmwareVersionUnknown = 1969;

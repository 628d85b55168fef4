// The firmware update of the colour receiver and its handsets: the images read from the data
// folder and checked against their manifest, the receiver programmed packet by packet against its
// acknowledgements, the handset image broadcast in a loop, and the handsets' firmware screens.
// Every wait is a step of the session's poll tick measured on the clock, so the main thread never
// sits in one.

#include "handsets/Firmware.h"

#include "handsets/KV2Receiver.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "services/Log.h"
#include "services/TextHelpers.h"
#include "session/Chip.h"
#include "session/Interactive.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// First address past the image window: ParseHexImage takes data only below it, so 0x7FFF is the
// last byte that can be stored.
constexpr int kImageWindowEnd = 0x8000;
// Far beyond any HEX text of a 32 KB image: a larger file is not read.
constexpr qint64 kMaxFirmwareFileBytes = 4 * 1024 * 1024;
// Time between the reset that sends the receiver into its loader and the first data packet,
// measured from m_stageTime in stage 1 of ProgramReceiverStep.
constexpr uint32_t kReceiverResetSettleMs = 20;
// The countdown screens of the handsets go out before the receiver enters its loader; they get
// at most this long.
constexpr uint32_t kScreensDrainMs = 1000;
// The writer is allowed this many handset packets ahead before a step is skipped.
constexpr size_t kMaxPendingFirmwareReports = 40;

// Value of one hex digit in either case, so 'B' and 'b' both give 11. Anything else gives -1,
// which the callers test before they use the value.
int HexDigit(QChar c) {
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// A SHA-256 hash is 32 bytes, hence 64 hex digits. A manifest entry that is missing reads as an
// empty text and fails on the length.
bool IsSha256Hex(const QString& text) {
    if (text.size() != 64)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return HexDigit(c) >= 0; });
}

// "major.minor" with both 0..255, as 0x00MMmm00; 0 when it is not that.
uint32_t ParseVersion(const QString& text) {
    // "2.10" gives 2 << 16 | 10 << 8 = 0x020A00, so versions compare correctly as plain numbers:
    // 2.10 is above 2.9 (0x020900). The minor is a whole number and not a decimal fraction. "0.0"
    // is refused because 0 is the answer for a text that is no version.
    const QStringList parts = text.split('.');
    if (parts.size() != 2)
        return 0;
    bool okMajor = false, okMinor = false;
    const int major = parts[0].toInt(&okMajor);
    const int minor = parts[1].toInt(&okMinor);
    if (!okMajor || !okMinor || major < 0 || major > 255 || minor < 0 || minor > 255 || (major | minor) == 0)
        return 0;
    return (uint32_t(major) << 16) | (uint32_t(minor) << 8);
}

// The size is checked before anything is read, so an oversized file costs no memory. False covers
// both a file that does not open and one that is too large, and bytes is then left as it was.
bool ReadSmallFile(const QString& path, QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFirmwareFileBytes)
        return false;
    bytes = file.readAll();
    return true;
}

QString Hex(uint32_t value) {
    return QString::number(value, 16);
}

} // namespace

// --- the images ---

CHexParseResult ParseHexImage(const QString& text, int base, int& end, CFirmwareImage& image) {
    // Addresses that no record covers stay 0xFF, which is also what pads the last 32-byte packet
    // of either image. After a refusal the image and end can hold the records read so far, so a
    // caller must discard both, as LoadFirmwareImages does.
    image.fill(0xFF);
    end = base;
    CHexParseResult result;
    QString normalised = text;
    // The pairs are replaced before the single returns; the other way round each CR LF would
    // become two breaks and the line number reported for a refusal would be about twice the real
    // one.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalised.replace('\r', '\n');
    const QStringList lines = normalised.split('\n');
    bool endRecord = false;
    for (int number = 1; number <= lines.size() && !endRecord; ++number) {
        const QString line = lines[number - 1].trimmed();
        if (line.contains('X'))
            break;
        // Blank lines and any text that does not start a record are skipped, but they still count
        // towards the line number of a refusal.
        if (!line.startsWith(':'))
            continue;
        // Records the reason and the line, counted from 1, and hands the result back so that a
        // check can refuse and return in one statement.
        auto refuse = [&result, number](FirmwareCheck check) {
            result.check = check;
            result.line = number;
            return result;
        };
        // Count, address (2), type, data, checksum: every pair a byte.
        const int digits = int(line.size()) - 1;
        // Ten digits are the five bytes a record has without data. The even count also guarantees
        // that line[at + 1] exists for every pair read below.
        if (digits < 10 || digits % 2 != 0)
            return refuse(FirmwareCheck::BadRecord);
        std::vector<int> bytes;
        bytes.reserve(size_t(digits / 2));
        for (int at = 1; at < line.size(); at += 2) {
            const int high = HexDigit(line[at]);
            const int low = HexDigit(line[at + 1]);
            if (high < 0 || low < 0)
                return refuse(FirmwareCheck::BadRecord);
            bytes.push_back(high * 16 + low);
        }
        const int count = bytes[0];
        // The count byte covers the data alone; the other five are the count itself, two address
        // bytes, the type and the checksum. The end record ":00000001FF" has a count of 0 and five
        // bytes in all. From here on the data bytes can be indexed without a further length check.
        if (int(bytes.size()) != count + 5)
            return refuse(FirmwareCheck::BadRecord);
        int sum = 0;
        for (int b : bytes)
            sum += b;
        // The checksum byte is part of the sum and brings it to a multiple of 256. For
        // ":00000001FF" the sum is 0 + 0 + 0 + 1 + 255 = 256, whose low byte is 0.
        if ((sum & 0xFF) != 0)
            return refuse(FirmwareCheck::RecordChecksum);
        const int address = (bytes[1] << 8) | bytes[2];
        switch (bytes[3]) {
        case 0x00:
            // A record that starts outside the image's range is passed over without a refusal,
            // though its form and checksum have been checked. One that starts inside and runs past
            // the window is cut: 16 bytes at 0x7FF8 keep their first 8.
            if (address < base || address >= kImageWindowEnd)
                break;
            for (int i = 0; i < count && address + i < kImageWindowEnd; ++i) {
                image[size_t(address + i)] = BYTE(bytes[size_t(4 + i)]);
                // Records may come in any order, so end follows the highest byte stored, plus one,
                // and not the last record read.
                end = std::max(end, address + i + 1);
            }
            break;
        case 0x01:
            endRecord = true;
            break;
        case 0x02:
        case 0x04:
            // An address offset would move the data out of the 16-bit window the images live
            // in: only a zero one is taken.
            if (count != 2)
                return refuse(FirmwareCheck::BadRecord);
            if (bytes[4] != 0 || bytes[5] != 0)
                return refuse(FirmwareCheck::BadRecord);
            break;
        default:
            // Start addresses and anything else carry nothing for the image.
            break;
        }
    }
    // No data is reported ahead of a missing end record. Both concern the file as a whole, so no
    // line is set and ParseFile names the file alone.
    if (end == base)
        result.check = FirmwareCheck::EmptyImage;
    else if (!endRecord)
        result.check = FirmwareCheck::EndRecordMissing;
    return result;
}

QString GetFirmwareFolder() {
    return GetAppFolder() + QStringLiteral("/firmware");
}

// Reads both HEX files and, where there is one, holds them against the manifest. The records
// inside are not looked at here; ParseFile does that afterwards on the same bytes, so what was
// hashed is exactly what is parsed.
CFirmwareFiles ReadFirmwareFiles() {
    CFirmwareFiles files;
    const QString folder = GetFirmwareFolder() + '/';
    // A refusal drops both texts, the good one too, so a caller gets either the whole pair or
    // nothing to parse.
    auto fail = [&files](FirmwareCheck check, const QString& detail) {
        files.check = check;
        files.detail = detail;
        files.handsetHex.clear();
        files.receiverHex.clear();
        return files;
    };
    if (!ReadSmallFile(folder + QStringLiteral("handset.hex"), files.handsetHex))
        return fail(FirmwareCheck::FilesMissing, QStringLiteral("handset.hex"));
    if (!ReadSmallFile(folder + QStringLiteral("receiver.hex"), files.receiverHex))
        return fail(FirmwareCheck::FilesMissing, QStringLiteral("receiver.hex"));
    // The hardware's makers ship the images alone: without a manifest the images' own checks
    // decide. A manifest that is there must be readable and match.
    const QString manifestPath = folder + QStringLiteral("manifest.json");
    // On this path receiverVersion is not set from anything. IsReceiverUpToDate takes a version of
    // 0 as "not named" and then compares with the fixed target version.
    if (!QFileInfo::exists(manifestPath)) {
        files.hasManifest = false;
        files.check = FirmwareCheck::Passed;
        return files;
    }
    QByteArray manifestBytes;
    if (!ReadSmallFile(manifestPath, manifestBytes))
        return fail(FirmwareCheck::ManifestInvalid, QStringLiteral("manifest.json"));
    files.hasManifest = true;

    QJsonParseError error;
    const QJsonDocument manifest = QJsonDocument::fromJson(manifestBytes, &error);
    if (error.error != QJsonParseError::NoError || !manifest.isObject())
        return fail(FirmwareCheck::ManifestInvalid, QStringLiteral("manifest.json"));
    // A missing entry or one of the wrong type turns into an empty object or text, with no error
    // of its own. The hash and version checks below are what refuse it.
    const QJsonObject handsetEntry = manifest.object().value(QStringLiteral("handset.hex")).toObject();
    const QJsonObject receiverEntry = manifest.object().value(QStringLiteral("receiver.hex")).toObject();
    // The hash is brought to lower case because toHex() writes lower case and the comparison below
    // is exact.
    const QString handsetHash = handsetEntry.value(QStringLiteral("sha256")).toString().toLower();
    const QString receiverHash = receiverEntry.value(QStringLiteral("sha256")).toString().toLower();
    files.receiverVersion = ParseVersion(receiverEntry.value(QStringLiteral("version")).toString());
    if (!IsSha256Hex(handsetHash) || !IsSha256Hex(receiverHash) || files.receiverVersion == 0)
        return fail(FirmwareCheck::ManifestInvalid, QStringLiteral("manifest.json"));

    auto sha256 = [](const QByteArray& bytes) {
        // The hash runs over the raw bytes of the file, so even changed line endings, which
        // ParseHexImage would accept, count as a mismatch.
        return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    };
    if (sha256(files.handsetHex) != handsetHash)
        return fail(FirmwareCheck::HashMismatch, QStringLiteral("handset.hex"));
    if (sha256(files.receiverHex) != receiverHash)
        return fail(FirmwareCheck::HashMismatch, QStringLiteral("receiver.hex"));
    files.check = FirmwareCheck::Passed;
    return files;
}

namespace {

// Parses one checked file; detail names the file and the line of a refusal.
FirmwareCheck ParseFile(const QByteArray& bytes, const QString& name, int base, int& end,
                        CFirmwareImage& image, QString& detail) {
    // detail is written only on a refusal, so the text of an earlier check stays in place when
    // this one passes.
    const CHexParseResult parsed = ParseHexImage(QString::fromLatin1(bytes), base, end, image);
    if (parsed.check != FirmwareCheck::Passed)
        detail = parsed.line > 0 ? QStringLiteral("%1 line %2").arg(name).arg(parsed.line) : name;
    return parsed.check;
}

} // namespace

// Checks the files on disk without a receiver and without touching the images of a running update.
// The handset file comes first and the first refusal is the one reported; why may be null.
FirmwareCheck CheckFirmwareImages(QString* why) {
    const CFirmwareFiles files = ReadFirmwareFiles();
    FirmwareCheck check = files.check;
    QString detail = files.detail;
    if (check == FirmwareCheck::Passed) {
        // One buffer serves both files, since ParseHexImage fills it anew each time. The parsed
        // bytes are thrown away; only the verdict counts.
        auto image = std::make_unique<CFirmwareImage>();
        int end = 0;
        check = ParseFile(files.handsetHex, QStringLiteral("handset.hex"),
                          CInterface_KV2_HID::kHandsetFirmwareBase, end, *image, detail);
        if (check == FirmwareCheck::Passed)
            check = ParseFile(files.receiverHex, QStringLiteral("receiver.hex"),
                              CInterface_KV2_HID::kReceiverFirmwareBase, end, *image, detail);
    }
    if (why)
        *why = check == FirmwareCheck::Passed
                   ? QString()
                   : DescribeFirmwareCheck(check) + QStringLiteral(" (") + detail + ')';
    return check;
}

// Fixed English wording, used for the log and for the detail texts. FirmwareCheckMessage gives the
// same reasons through the numbered texts of GetText.
QString DescribeFirmwareCheck(FirmwareCheck check) {
    switch (check) {
    case FirmwareCheck::Passed:
        return QString();
    case FirmwareCheck::FilesMissing:
        return QStringLiteral("the firmware files are not in the firmware folder");
    case FirmwareCheck::ManifestInvalid:
        return QStringLiteral("the firmware manifest is not valid");
    case FirmwareCheck::HashMismatch:
        return QStringLiteral("a firmware file does not match its manifest");
    case FirmwareCheck::BadRecord:
        return QStringLiteral("a firmware file holds a malformed record");
    case FirmwareCheck::RecordChecksum:
        return QStringLiteral("a firmware record has a wrong checksum");
    case FirmwareCheck::EndRecordMissing:
        return QStringLiteral("a firmware file has no end record");
    case FirmwareCheck::EmptyImage:
        return QStringLiteral("a firmware file holds no data");
    case FirmwareCheck::ReceiverNotConfirmed:
        return QStringLiteral("the colour receiver is not connected");
    case FirmwareCheck::ReceiverVersionUnknown:
        return QStringLiteral("the receiver has not reported its firmware version");
    }
    return QString();
}

namespace {

// The firmware button's tip and the firmware window give the reason in these words, and the
// folder the files belong in.
constexpr int kTextFirmwareNotUpdatable = 1860;

// The default covers the missing files. The passed check and the two receiver states do not reach
// this function, because FirmwareCheckMessage answers them itself.
int FirmwareRefusalText(FirmwareCheck check) {
    switch (check) {
    case FirmwareCheck::ManifestInvalid:
        return 1862;
    case FirmwareCheck::HashMismatch:
        return 1863;
    case FirmwareCheck::BadRecord:
        return 1864;
    case FirmwareCheck::RecordChecksum:
        return 1865;
    case FirmwareCheck::EndRecordMissing:
        return 1866;
    case FirmwareCheck::EmptyImage:
        return 1867;
    default:
        return 1861;
    }
}

} // namespace

QString FirmwareCheckMessage(FirmwareCheck check) {
    switch (check) {
    case FirmwareCheck::Passed:
        return QString();
    case FirmwareCheck::ReceiverNotConfirmed:
        return GetText(kTextFirmwareReceiverNotConnected);
    case FirmwareCheck::ReceiverVersionUnknown:
        return GetText(kTextFirmwareVersionUnknown);
    default:
        // Both values go into one arg() call, which fills the places in a single pass: a folder
        // name that happens to contain "%1" or "%2" is not taken for a place itself.
        return GetText(kTextFirmwareNotUpdatable)
            .arg(GetText(FirmwareRefusalText(check)), QDir::toNativeSeparators(GetFirmwareFolder()));
    }
}

// --- the update state ---

void CInterface_KV2_HID::SetFirmwareUpdateRunning(bool running) {
    // Starting clears an earlier failure, without which SetUpdateMode would refuse to begin.
    // Stopping keeps the failure, so its reason can still be shown afterwards. The update mode is
    // not changed here; that is left to SetUpdateMode.
    m_firmwareRunning = running;
    if (running) {
        m_firmwareFailed = false;
        m_firmwareFailure.clear();
    } else {
        m_fastWriter = false;
        m_receiverStage = 0;
    }
}

FirmwareCheck CInterface_KV2_HID::LoadFirmwareImages() {
    // Everything is put back to the start first, so a refusal further down leaves no position,
    // packet count or checksum of an earlier load behind.
    m_imagesLoaded = false;
    m_updateMode = FirmwareUpdateMode::Waiting;
    m_progress = -1;
    m_receiverNext = kReceiverFirmwareBase;
    m_handsetNext = kHandsetFirmwareBase;
    m_receiverEnd = kReceiverFirmwareBase;
    m_handsetEnd = kHandsetFirmwareBase;
    m_handsetPacketIndex = 0;
    m_handsetPacketCount = 0;
    m_handsetChecksum = 0;
    m_receiverStage = 0;
    m_handsetStepDone = false;
    m_firmwareFailed = false;
    m_firmwareFailure.clear();
    m_firmwareFailureMessage.clear();
    m_receiverImage.fill(0xFF);
    m_handsetImage.fill(0xFF);

    const CFirmwareFiles files = ReadFirmwareFiles();
    m_imageCheck = files.check;
    m_imageCheckDetail = files.detail;
    if (m_imageCheck == FirmwareCheck::Passed)
        m_imageCheck = ParseFile(files.handsetHex, QStringLiteral("handset.hex"), kHandsetFirmwareBase,
                                 m_handsetEnd, m_handsetImage, m_imageCheckDetail);
    if (m_imageCheck == FirmwareCheck::Passed)
        m_imageCheck = ParseFile(files.receiverHex, QStringLiteral("receiver.hex"), kReceiverFirmwareBase,
                                 m_receiverEnd, m_receiverImage, m_imageCheckDetail);
    if (m_imageCheck != FirmwareCheck::Passed) {
        // A refused image is never sent, not even in part.
        m_receiverImage.fill(0xFF);
        m_handsetImage.fill(0xFF);
        m_receiverEnd = kReceiverFirmwareBase;
        m_handsetEnd = kHandsetFirmwareBase;
        // m_imagesLoaded is still false here, which makes GetFirmwareCheckText give the reason for
        // the images, with file and line, and not the state of the receiver.
        AppendToLog(QStringLiteral("firmware images refused: ") + GetFirmwareCheckText());
        return m_imageCheck;
    }
    m_receiverImageVersion = files.receiverVersion;

    const size_t base = kHandsetFirmwareBase;
    // Three bytes at offset 57 of the handset image are its version; SendHandsetPacket repeats
    // them in each packet.
    std::copy_n(m_handsetImage.begin() + long(base) + 57, 3, m_handsetVersion.begin());
    // Rounded up to whole packets of 32 bytes: 100 bytes give (100 + 31) / 32 = 4 packets, and the
    // 28 bytes after the data go out as the 0xFF of the fill.
    m_handsetPacketCount = (m_handsetEnd - kHandsetFirmwareBase + 31) / 32;
    // The first four bytes of the image are its header: checksum, then packet count, high byte
    // first. The order matters: the checksum is taken with its own two bytes at 0 and the count
    // already in place, and only then written in. Any change to the image after that would make
    // the checksum wrong.
    m_handsetImage[base] = 0;
    m_handsetImage[base + 1] = 0;
    m_handsetImage[base + 2] = BYTE(m_handsetPacketCount >> 8);
    m_handsetImage[base + 3] = BYTE(m_handsetPacketCount & 0xFF);
    m_handsetChecksum = Crc16(m_handsetImage.data() + base, m_handsetPacketCount * 32);
    m_handsetImage[base] = BYTE(m_handsetChecksum >> 8);
    m_handsetImage[base + 1] = BYTE(m_handsetChecksum & 0xFF);
    AppendToLog(QStringLiteral("loaded HEX for handset PKTS=%1 CRC=%2")
                    .arg(m_handsetPacketCount)
                    .arg(Hex(m_handsetChecksum)));
    // Set last, once the header is complete, because GetFirmwareCheck takes this flag as leave to
    // send the images.
    m_imagesLoaded = true;
    return m_imageCheck;
}

FirmwareCheck CInterface_KV2_HID::GetFirmwareCheck() const {
    // Until the images are loaded the answer is about the files, and a stored Passed is turned
    // into FilesMissing so that it cannot be read as permission to send. Only then do the
    // receiver's connection and its version count, in that order.
    if (!m_imagesLoaded)
        return m_imageCheck == FirmwareCheck::Passed ? FirmwareCheck::FilesMissing : m_imageCheck;
    if (!m_session || m_session->GetCurrentReceiver() != this || !m_found.load() ||
        m_receiverState != ReceiverState::Ready)
        return FirmwareCheck::ReceiverNotConfirmed;
    if (!m_receiverVersionReported)
        return FirmwareCheck::ReceiverVersionUnknown;
    return FirmwareCheck::Passed;
}

QString CInterface_KV2_HID::GetFirmwareCheckText() const {
    const FirmwareCheck check = GetFirmwareCheck();
    if (check == FirmwareCheck::Passed)
        return QString();
    QString text = DescribeFirmwareCheck(check);
    if (!m_imagesLoaded && !m_imageCheckDetail.isEmpty())
        text += QStringLiteral(" (") + m_imageCheckDetail + ')';
    return text;
}

QString CInterface_KV2_HID::GetFirmwareTroubleText() const {
    // A failure that stopped the update takes precedence over the current check, which may well
    // pass again by now.
    return m_firmwareFailed ? m_firmwareFailureMessage : FirmwareCheckMessage(GetFirmwareCheck());
}

bool CInterface_KV2_HID::IsReceiverUpToDate() const {
    if (!m_imagesLoaded || !m_receiverVersionReported)
        return false;
    // The low byte is masked off because ParseVersion leaves it 0: a receiver reporting 0x020A05
    // compares as 0x020A00, which is 2.10.
    const uint32_t running = m_receiverFirmware & 0xFFFF00;
    // A manifest names the image's version: that one or a newer is kept. Without it only the
    // version the program's images are made for (2.10) counts as up to date.
    if (m_receiverImageVersion != 0)
        return running >= m_receiverImageVersion;
    return running == kReceiverTargetVersion;
}

bool CInterface_KV2_HID::SetUpdateMode(FirmwareUpdateMode mode) {
    // Any mode other than the two programming ones means waiting and is always accepted, so an
    // update can be stopped even after a failure or without a receiver.
    if (mode != FirmwareUpdateMode::ProgrammingReceiver && mode != FirmwareUpdateMode::ProgrammingHandsets) {
        m_updateMode = FirmwareUpdateMode::Waiting;
        return true;
    }
    if (m_firmwareFailed)
        return false;
    if (GetFirmwareCheck() != FirmwareCheck::Passed) {
        AppendToLog(QStringLiteral("firmware update refused: ") + GetFirmwareCheckText());
        return false;
    }
    // A receiver that needs nothing is skipped and the call still answers true, so the mode that
    // was set can differ from the one asked for.
    if (mode == FirmwareUpdateMode::ProgrammingReceiver && IsReceiverUpToDate())
        mode = FirmwareUpdateMode::ProgrammingHandsets;
    if (mode == FirmwareUpdateMode::ProgrammingReceiver) {
        m_receiverStage = 0;
        m_receiverNext = kReceiverFirmwareBase;
        // Start of the time allowed for the queued handset screens; stage 0 of ProgramReceiverStep
        // measures kScreensDrainMs from it.
        m_modeOneTime = GetTickCount();
    } else {
        // Lets the first step run at once, whatever time the last one left behind. The position in
        // the image is not reset, so the broadcast goes on from where it stood.
        m_handsetStepDone = false;
        m_progress = 0;
    }
    m_updateMode = mode;
    return true;
}

void CInterface_KV2_HID::SetFirmwareState(CChip* chip) {
    if (!chip)
        return;
    // The handset's own version decides first: one that already runs the target version is shown
    // as up to date in every mode. The rest take the state of the update.
    if (chip->m_firmwareVersion == kHandsetTargetVersion)
        chip->m_firmwareState = HandsetFirmwareState::UpToDate;
    else
        chip->m_firmwareState = m_updateMode == FirmwareUpdateMode::Waiting ? HandsetFirmwareState::Waiting
                                : m_updateMode == FirmwareUpdateMode::ProgrammingHandsets
                                    ? HandsetFirmwareState::ProgrammingHandsets
                                    : HandsetFirmwareState::ProgrammingReceiver;
}

// More than a query: while programming it also notices that the receiver is gone or no longer the
// session's current one, and records that as the failure.
bool CInterface_KV2_HID::IsFirmwareUpdateFailed() {
    if (!m_firmwareFailed &&
        (m_updateMode == FirmwareUpdateMode::ProgrammingReceiver ||
         m_updateMode == FirmwareUpdateMode::ProgrammingHandsets) &&
        (!m_found.load() || !m_session || m_session->GetCurrentReceiver() != this))
        FailFirmwareUpdate(QStringLiteral("the receiver was lost"),
                           GetText(kTextFirmwareReceiverNotConnected));
    return m_firmwareFailed;
}

void CInterface_KV2_HID::FailFirmwareUpdate(const QString& why, const QString& message) {
    // The first failure is kept, since later ones are usually its consequences. The flag halts
    // ServiceFirmwareUpdate and blocks SetUpdateMode until a new run or a new load clears it. why
    // goes to the log, message to the user.
    if (m_firmwareFailed)
        return;
    m_firmwareFailed = true;
    m_firmwareFailure = why;
    m_firmwareFailureMessage = message;
    m_receiverStage = 0;
    m_fastWriter = false;
    AppendToLog(QStringLiteral("FIRMWARE UPDATE FAILED - ") + why);
}

// --- the handsets' firmware screens ---

bool CInterface_KV2_HID::BuildFirmwareScreens() {
    if (GetFirmwareCheck() != FirmwareCheck::Passed) {
        AppendToLog(QStringLiteral("firmware screens not sent: ") + GetFirmwareCheckText());
        return false;
    }
    // The screens belong to a fresh session, so this comes before any of them is built. The device
    // can be closed once it returns, hence the check that follows.
    StartNewSession();
    if (!IsDeviceOpen())
        return false;
    const QString c25(QChar(25));

    // A whole screen in one colour with two centred lines; the caller commits it.
    auto twoLineScreen = [this](int packet, int colour, const QString& first, int secondFont,
                                const QString& second) {
        BeginHandsetCommand(packet);
        EmitFillRect(0, 0, 0, 159, 127, colour, 0);
        EmitText(1, 64, 159, 52, first, colour, 0);
        EmitText(2, secondFont, 159, 65, second, colour, 0);
        EmitShowScreen();
    };

    twoLineScreen(0, 12, QStringLiteral("update"), 64, QStringLiteral("required"));
    CommitCommand();

    BeginHandsetCommand(1);
    EmitSetTimer(20, 1);
    EmitBeginObject(1);
    EmitCommand09();
    EmitEndObject();
    CommitCommand();

    twoLineScreen(16, 14, QStringLiteral("firmware"), 128, QStringLiteral("OK"));
    CommitCommand();

    // The countdown is a chain: this screen shows 5 and sets a timer for object 1, which shows 4
    // and sets the timer for object 2, and so on to object 5, which shows 0 and sets none. Packets
    // 9 and 10 hold the objects, so their numbers must stay in step with the timers.
    twoLineScreen(8, 9, QStringLiteral("reset in"), 128, QStringLiteral("5"));
    EmitCommand0C();
    EmitSetTimer(80, 1);
    CommitCommand();

    // One countdown step: the next timer, the digit, and the screen shown.
    auto countdownStep = [this, &c25](int object, int timer, int nextObject, const QString& digit) {
        EmitBeginObject(object);
        EmitCommand0C();
        EmitSetTimer(timer, nextObject);
        EmitFieldText(2, c25 + digit, 128);
        EmitShowScreen();
        EmitEndObject();
    };
    BeginHandsetCommand(9);
    countdownStep(1, 80, 2, QStringLiteral("4"));
    countdownStep(2, 50, 3, QStringLiteral("3"));
    CommitCommand();

    BeginHandsetCommand(10);
    countdownStep(3, 80, 4, QStringLiteral("2"));
    countdownStep(4, 80, 5, QStringLiteral("1"));
    EmitBeginObject(5);
    EmitFieldText(2, c25 + QStringLiteral("0"), 128);
    EmitShowScreen();
    EmitCommand09();
    EmitEndObject();
    CommitCommand();
    return true;
}

void CInterface_KV2_HID::SendFirmwareHandsetScreen(CChip* chip) {
    if (!chip || GetFirmwareCheck() != FirmwareCheck::Passed)
        return;
    SetFirmwareState(chip);
    BeginChipScreen(chip, 0, true);
    // The numbers fit the packets BuildFirmwareScreens commits: 0 and 1 for "update required", 8
    // to 10 for the countdown, 16 for "firmware OK". Renumbering the packets there means changing
    // them here too.
    switch (chip->m_firmwareState) {
    case HandsetFirmwareState::Waiting:
        EmitRegister(0, 0, 1);
        EmitRegister(1, 8, 3);
        break;
    case HandsetFirmwareState::ProgrammingReceiver:
        EmitRegister(0, 8, 3);
        break;
    case HandsetFirmwareState::ProgrammingHandsets:
        EmitRegister(0, 0, 2);
        break;
    default:
        EmitRegister(0, 16, 1);
        break;
    }
    CommitCommand();
}

// --- the steps of the poll tick ---

void CInterface_KV2_HID::ServiceFirmwareUpdate() {
    // A failed update does nothing more on the poll tick, not even reading keys, until the failure
    // is cleared.
    if (m_firmwareFailed)
        return;
    if (m_updateMode == FirmwareUpdateMode::ProgrammingReceiver ||
        m_updateMode == FirmwareUpdateMode::ProgrammingHandsets) {
        // Asked before the general check so that a lost receiver is recorded under its own reason.
        if (IsFirmwareUpdateFailed())
            return;
        // The checks hold for every packet, not only the first.
        if (const FirmwareCheck check = GetFirmwareCheck(); check != FirmwareCheck::Passed) {
            FailFirmwareUpdate(GetFirmwareCheckText(), FirmwareCheckMessage(check));
            return;
        }
    }
    // While the receiver is programmed its reports are left in the incoming queue, because
    // ProgramReceiverStep looks there for the acknowledgements. In the other modes keys only serve
    // to connect handsets, and the key queue is emptied afterwards.
    if (m_updateMode != FirmwareUpdateMode::ProgrammingReceiver) {
        PollInput();
        AutoConnectFromKeys();
        ClearKeyQueue();
    }
    if (m_updateMode == FirmwareUpdateMode::ProgrammingReceiver)
        ProgramReceiverStep();
    else if (m_updateMode == FirmwareUpdateMode::ProgrammingHandsets)
        ProgramHandsetsStep();
}

void CInterface_KV2_HID::WriteFirmwareRecord(const COutCom& record) {
    // Without a receiver the record is dropped silently. A lost receiver packet then shows up as a
    // missing acknowledgement.
    if (!m_found.load())
        return;
    {
        std::lock_guard<std::mutex> lock(m_outgoingMutex);
        m_immediate.push_back(record);
    }
    m_writerWake.notify_all();
}

bool CInterface_KV2_HID::TakeIncoming(CInCom& packet) {
    // The lock covers a single packet, so the thread that fills the queue is held up only briefly
    // even when the caller empties it in a loop.
    std::lock_guard<std::mutex> lock(m_incomingMutex);
    if (m_incoming.empty())
        return false;
    packet = m_incoming.front();
    m_incoming.pop_front();
    return true;
}

void CInterface_KV2_HID::SendReceiverReset() {
    AppendToLog(QStringLiteral("RESET RECEIVER READY FOR FIRMWARE"));
    COutCom record;
    record.Payload()[0] = 0x01;
    record.Payload()[1] = 0x01;
    record.SetLength(2);
    WriteFirmwareRecord(record);
}

void CInterface_KV2_HID::SendReceiverPacket() {
    // m_packetAddress and m_packetChecksum remember what was sent, for comparison with the
    // acknowledgement. m_receiverNext already moves on here, before the receiver has answered, so
    // a repeat has to set it back first.
    m_packetAddress = m_receiverNext;
    const BYTE* data = m_receiverImage.data() + m_packetAddress;
    m_packetChecksum = Crc16(data, 32);
    COutCom record;
    BYTE* payload = record.Payload();
    // Command byte, address and checksum, both high byte first, then 32 data bytes: 5 + 32 = 37.
    // Address 0x1234 goes out as 0x12, 0x34.
    payload[0] = 0x02;
    payload[1] = BYTE(m_packetAddress >> 8);
    payload[2] = BYTE(m_packetAddress & 0xFF);
    payload[3] = BYTE(m_packetChecksum >> 8);
    payload[4] = BYTE(m_packetChecksum & 0xFF);
    std::copy_n(data, 32, payload + 5);
    record.SetLength(37);
    WriteFirmwareRecord(record);
    m_receiverNext += 32;
}

void CInterface_KV2_HID::ProgramReceiverStep() {
    m_fastWriter = true;
    // All times are differences of unsigned ticks and stay right when the counter wraps: from
    // 0xFFFFFFFB to 5 is 10 ms.
    const uint32_t now = GetTickCount();
    switch (m_receiverStage) {
    case 0:
        // The handsets' countdown screens go out before the receiver leaves for its loader.
        if ((GetDirectCount() != 0 || GetBulkCount() != 0) && now - m_modeOneTime < kScreensDrainMs)
            return;
        // Whatever is still queued after the drain time is dropped, and old reports with it, so
        // that nothing but firmware records follows the reset and no earlier report is read as an
        // answer.
        ClearOutgoingQueues();
        ClearIncoming();
        m_receiverNext = kReceiverFirmwareBase;
        SendReceiverReset();
        m_progress = 0;
        m_receiverStage = 1;
        m_stageTime = now;
        return;
    case 1:
        if (now - m_stageTime < kReceiverResetSettleMs)
            return;
        SendReceiverPacket();
        m_packetTries = 1;
        m_receiverStage = 2;
        m_stageTime = now;
        return;
    default:
        break;
    }

    // Every report that came is taken; only the acknowledgement of this packet counts.
    bool acknowledged = false;
    CInCom packet;
    while (TakeIncoming(packet)) {
        // Address and checksum must both match, so a late second acknowledgement of a repeated
        // packet does not pass for the next one. An answer to the first try still counts after a
        // repeat, as both tries carry the same bytes.
        if (packet[0] == 5 && packet[1] == 0x13 && packet[2] == BYTE(m_packetAddress >> 8) &&
            packet[3] == BYTE(m_packetAddress & 0xFF) && packet[4] == BYTE(m_packetChecksum >> 8) &&
            packet[5] == BYTE(m_packetChecksum & 0xFF))
            acknowledged = true;
    }
    if (!acknowledged) {
        if (now - m_stageTime < kReceiverAckWaitMs)
            return;
        // m_packetTries counts the first sending too, so the update fails once
        // kReceiverPacketTries sendings have gone unanswered, each for kReceiverAckWaitMs.
        if (m_packetTries >= kReceiverPacketTries) {
            FailFirmwareUpdate(QStringLiteral("no acknowledgement from the receiver at %1 after %2 tries")
                                   .arg(Hex(uint32_t(m_packetAddress)))
                                   .arg(m_packetTries),
                               GetText(kTextFirmwareReceiverStoppedAnswering));
            return;
        }
        // Back to the packet that was not acknowledged, since SendReceiverPacket has already moved
        // past it.
        m_receiverNext = m_packetAddress;
        SendReceiverPacket();
        ++m_packetTries;
        m_stageTime = now;
        return;
    }

    // Everything before m_receiverNext is acknowledged at this point. With 64 of 256 bytes done
    // the progress is 25. The divisor is above 0 because an image without data was refused on
    // loading. An image of 100 bytes ends after four packets, when the position is 128.
    if (m_receiverNext < m_receiverEnd) {
        m_progress = (m_receiverNext - kReceiverFirmwareBase) * 100 / (m_receiverEnd - kReceiverFirmwareBase);
        SendReceiverPacket();
        m_packetTries = 1;
        m_stageTime = now;
        return;
    }

    m_progress = 100;
    m_receiverStage = 0;
    m_updateMode = FirmwareUpdateMode::ProgrammingHandsets;
    AppendToLog(QStringLiteral("RECEIVER FIRMWARE COMPLETE - reseting connection"));
    // The receiver starts its new firmware: its mode is confirmed again from scratch.
    m_modeByte = 0;
    if (!ConfirmMode()) {
        ShutdownLink();
        AppendToLog(QStringLiteral("mode confirm failed"));
        FailFirmwareUpdate(QStringLiteral("the receiver did not confirm its mode after programming"),
                           GetText(kTextFirmwareReceiverStoppedAnswering));
        return;
    }
    // Position and packet index describe the same place and have to be reset together.
    m_handsetNext = kHandsetFirmwareBase;
    m_handsetPacketIndex = 0;
    m_handsetStepDone = false;
    m_progress = 0;
}

void CInterface_KV2_HID::SendHandsetPacket() {
    // Guards the division at the end as well as the sending of an image that was not loaded.
    if (m_handsetPacketCount <= 0)
        return;
    const BYTE* data = m_handsetImage.data() + m_handsetNext;
    const uint16_t crc = Crc16(data, 32);
    COutCom record;
    BYTE* payload = record.Payload();
    // Each packet carries the version, the checksum of the whole image, the packet count and its
    // own index, then its own checksum and the data: 12 + 32 = 44 bytes. Nothing acknowledges
    // these packets; a lost one comes round again with the next pass.
    payload[0] = 0xCC;
    std::copy(m_handsetVersion.begin(), m_handsetVersion.end(), payload + 1);
    payload[4] = BYTE(m_handsetChecksum >> 8);
    payload[5] = BYTE(m_handsetChecksum & 0xFF);
    payload[6] = BYTE(m_handsetPacketCount >> 8);
    payload[7] = BYTE(m_handsetPacketCount & 0xFF);
    payload[8] = BYTE(m_handsetPacketIndex >> 8);
    payload[9] = BYTE(m_handsetPacketIndex & 0xFF);
    payload[10] = BYTE(crc >> 8);
    payload[11] = BYTE(crc & 0xFF);
    std::copy_n(data, 32, payload + 12);
    record.SetLength(44);
    WriteFirmwareRecord(record);

    m_handsetNext += 32;
    ++m_handsetPacketIndex;
    // The image goes round again from its start, for as long as the update runs.
    if (m_handsetPacketIndex >= m_handsetPacketCount) {
        m_handsetPacketIndex = 0;
        m_handsetNext = kHandsetFirmwareBase;
    }
    // Progress within the current pass: with 4 packets it runs 25, 50, 75 and falls back to 0 as
    // the next pass begins, so it does not reach 100 and says nothing about whether a handset has
    // finished.
    m_progress = m_handsetPacketIndex * 100 / m_handsetPacketCount;
}

void CInterface_KV2_HID::ProgramHandsetsStep() {
    const uint32_t now = GetTickCount();
    if (m_handsetStepDone && now - m_handsetStepTime < kHandsetStepMs)
        return;
    {
        // A writer that has not caught up is not given more.
        std::lock_guard<std::mutex> lock(m_outgoingMutex);
        // The limit is tested before a batch and not for each packet, so the queue can grow past
        // it by one batch. The lock must end with this block: SendHandsetPacket takes the same
        // mutex through WriteFirmwareRecord and would otherwise block on itself. A skipped step
        // leaves the step time alone, so the next tick tries again.
        if (m_immediate.size() > kMaxPendingFirmwareReports)
            return;
    }
    m_handsetStepDone = true;
    m_handsetStepTime = now;
    for (int i = 0; i < kHandsetPacketsPerStep; ++i)
        SendHandsetPacket();
}

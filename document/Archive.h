#pragma once
// The archive stream behind every file of the program (activity files, class records, result
// sets): little-endian primitives and the framework's length-prefixed strings, read from or
// written to a device.
//
// An archive over a QBuffer, or over bytes in memory, reads them in place and writes by appending:
// a whole activity is read and written without a call per primitive.
//
// Errors do not throw. The first failure sticks: afterwards every read returns zero, false or an
// empty value and every write does nothing, so a loader can read a whole record and check
// Failed() at the points where it matters (before it trusts a count, at the end). Loaders still
// check counts and lengths against their own limits before they loop or allocate.

#include "platform/Geometry.h"
#include "platform/Types.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <memory>

class QIODevice;

// Why an archive stopped, as the open message shows it after "EArchive".
enum ArchiveCause : int {
    kArchiveNone = 0,
    kArchiveGeneric = 1,   // damaged data: a length or count that does not fit
    kArchiveEndOfFile = 3, // the data ended early
};

// Why the device under an archive failed, as the open message shows it after "EFile".
enum FileCause : int {
    kFileNone = 0,
    kFileGeneric = 1,
    kFileAccessDenied = 5,
    kFileHardIO = 10,
    kFileDiskFull = 13,
};

enum class ArchiveErrorKind { None, Archive, File };

// Bytes that arrive piece by piece (a stream being unpacked), for an archive that reads them as
// it reads bytes in memory without holding them all at once.
class CArchiveSource {
public:
    virtual ~CArchiveSource() = default;
    // Up to max bytes into to: the count given, 0 at the end, -1 when the bytes cannot be had.
    virtual qint64 Pull(char* to, qint64 max) = 0;
    // How many bytes the source gives in all, from its start.
    virtual qint64 Size() const = 0;
};

// Where an archive that stores a block at a time hands each block it has filled, in the order of
// the stream (a stream packed while it is still being written).
class CArchiveSink {
public:
    virtual ~CArchiveSink() = default;
    // Takes a filled block (its size is the count of its bytes) and leaves in block another to
    // fill next, of any size: the archive sizes it.
    virtual void Take(QByteArray& block) = 0;
};

// A stored colour: red, green, blue and alpha bytes, in that order.
struct ArchiveRgba {
    BYTE red = 0;
    BYTE green = 0;
    BYTE blue = 0;
    BYTE alpha = 255;
    bool operator==(const ArchiveRgba&) const = default;
};

// Short texts read a moment ago, each kept in a slot chosen by its length and its first and last
// characters: the same text read again is shared rather than copied (font names, empty picture
// names, repeated words). Texts longer than kLongest are copied.
class CRecentTexts {
public:
    static constexpr qint64 kLongest = 32;
    // The text of length UTF-16 characters at bytes, in the host's own byte order.
    QString Text(const char* bytes, qint64 length);

private:
    static constexpr int kSlots = 64;
    std::array<QString, kSlots> m_slots;
};

class CArchive {
public:
    enum Mode { load, store };

    // Longest string, in characters, that is read or written. Far above any text the program
    // makes, low enough that a damaged length cannot demand gigabytes.
    static constexpr qint64 kMaxStringLength = qint64(1) << 26;

    // The device must be open for reading (load) or writing (store) and outlive the archive. A
    // QBuffer being loaded is read in place from its position; its position is moved past what
    // was read when the archive ends.
    CArchive(QIODevice* device, Mode mode);
    // Loads from bytes that outlive the archive.
    explicit CArchive(QByteArrayView bytes);
    // Loads from a source, read ahead into a window of memory that moves along the stream: as
    // fast as bytes in memory, while only the window (and the longest single block) is held.
    explicit CArchive(CArchiveSource& source);
    // Stores by appending to *out, which holds the bytes written once Flush() was called or the
    // archive has ended.
    explicit CArchive(QByteArray* out);
    // Stores into blocks of kBlockBytes (a longer text gets a block of its own size), each handed
    // to the sink once it is full; the last one by Flush() or when the archive ends.
    explicit CArchive(CArchiveSink& sink);
    static constexpr qint64 kBlockBytes = qint64(1) << 20;
    void Flush();
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }
    QIODevice* GetDevice() const { return m_device; }

    bool Failed() const { return m_errorKind != ArchiveErrorKind::None; }
    ArchiveErrorKind ErrorKind() const { return m_errorKind; }
    int ErrorCause() const { return m_errorCause; }
    // "EArchive" or "EFile"; empty while nothing failed.
    QString ErrorName() const;
    // For loaders that find damaged data (a count above its limit, an unknown type code): the
    // archive fails with the given archive cause unless it already failed.
    void Fail(int cause = kArchiveGeneric);
    // Why a loader stopped, in words, when it said more than the cause does; empty otherwise.
    const QString& FailureReason() const { return m_reason; }

    // Memory a load may ask for. A file's counts are bounded by the bytes it holds, but a few
    // bytes of a record can stand for many bytes in memory, and a small packed file can unpack to
    // a long stream: loaders charge what they are about to allocate, and a load that asks for
    // more than the budget fails (kArchiveGeneric) before allocating it. Strings are charged
    // as they are read.
    static constexpr qint64 kDefaultMemoryBudget = qint64(512) << 20;
    void SetMemoryBudget(qint64 bytes) { m_budget = bytes; }
    qint64 MemoryBudgetLeft() const { return m_budget; }
    // Takes count x bytesEach from the budget; false (the archive failed, with a reason naming
    // what) when that is more than is left.
    bool Charge(int64_t count, int64_t bytesEach, const char* what);

    // Reading.
    int32_t ReadInt();
    uint32_t ReadUInt();
    uint16_t ReadWord();
    BYTE ReadByte();
    bool ReadBool(); // any value but 0 is true
    int64_t ReadInt64();
    float ReadFloat();
    double ReadDouble();
    QString ReadString(); // 8-bit (Windows-1252) or UTF-16, any length form
    CRect ReadRect();     // left, top, right, bottom
    ArchiveRgba ReadRgba();
    // Exactly n bytes into dst; a shorter stream fails with kArchiveEndOfFile.
    bool Read(void* dst, qint64 n);
    // n bytes as an array; n outside 0..limit fails with kArchiveGeneric before anything is read.
    QByteArray ReadBytes(qint64 n, qint64 limit);
    bool Skip(qint64 n);
    // The next n bytes where they lie, for an archive that reads from memory; null (and nothing
    // read) otherwise. A shorter stream fails with kArchiveEndOfFile.
    const char* ReadInPlace(qint64 n);
    bool ReadsFromMemory() const { return m_data != nullptr; }
    // The next n bytes where they lie, without reading them: null, with nothing read and nothing
    // failed, when the archive does not read from memory or fewer bytes are left. The bytes stay
    // valid until the next read or peek.
    const char* Peek(qint64 n) {
        // Bytes already in memory at the position are there to peek at as they lie.
        if (m_data && n >= 0 && m_size - m_pos >= n && m_errorKind == ArchiveErrorKind::None)
            return m_data + m_pos;
        return PeekFurther(n);
    }
    // The length in characters of a text lying offset bytes past the reading position, when it is
    // stored as WriteString stores a text of up to 65,533 characters (UTF-16, its length in the
    // shortest form), with *headBytes the bytes before its characters; -1 otherwise, or when the
    // bytes are not there to peek at. Nothing is read.
    qint64 PeekWrittenString(qint64 offset, qint64* headBytes);
    // The same for a text at bytes, of which available lie there: its length, with *headBytes
    // the bytes before its characters; -2 when its 16-bit length lies past the available bytes,
    // -1 when the bytes hold no such text.
    static qint64 WrittenStringAt(const char* bytes, qint64 available, qint64* headBytes);
    // True when no data is left (or the archive failed).
    bool AtEnd() const;
    // Bytes left to read; -1 when the device cannot tell.
    qint64 BytesLeft() const;

    // Writing.
    void WriteInt(int32_t value);
    void WriteUInt(uint32_t value);
    void WriteWord(uint16_t value);
    void WriteByte(BYTE value);
    void WriteBool(bool value);
    void WriteInt64(int64_t value);
    void WriteFloat(float value);
    void WriteDouble(double value);
    void WriteString(const QString& text); // always the UTF-16 form
    void WriteRect(const CRect& rect);
    void WriteRgba(const ArchiveRgba& colour);
    void Write(const void* src, qint64 n);
    void WriteBytes(const QByteArray& bytes) { Write(bytes.constData(), bytes.size()); }

private:
    bool CanRead();
    bool CanWrite();
    // Fails with kArchiveEndOfFile unless n bytes are known to remain (or the device cannot tell).
    bool Need(qint64 n);
    void FailDevice();
    // For an archive over a source: at least n bytes in the window from m_pos, pulled from the
    // source as needed; false (the archive failed) when the source cannot give them.
    bool Window(qint64 n);
    // Peek for bytes not yet in memory: the window is filled up to them when the stream has them.
    const char* PeekFurther(qint64 n);
    // Bytes of the stream before the window's first byte.
    qint64 Consumed() const { return m_windowStart + m_pos; }
    template <typename T> T ReadLittleEndian();
    template <typename T> void WriteLittleEndian(T value);

    QIODevice* m_device = nullptr;
    Mode m_mode;
    // Loading from memory: the bytes, their count and the position reached.
    const char* m_data = nullptr;
    qint64 m_size = 0;
    qint64 m_pos = 0;
    qint64 m_devicePos = 0; // where the QBuffer's own position was
    // Loading from a source: the window held (m_data points into it), its room, and the stream
    // position of its first byte.
    CArchiveSource* m_source = nullptr;
    std::unique_ptr<char[]> m_window;
    qint64 m_windowRoom = 0;
    qint64 m_windowStart = 0;
    // Storing into memory: into *m_out, which is m_block when storing a block at a time.
    QByteArray* m_out = nullptr;
    qint64 m_outSize = 0; // bytes written to *m_out; the rest of it is room for more
    CArchiveSink* m_sink = nullptr;
    QByteArray m_block;
    // Hands the bytes of the block written so far to the sink.
    void PassBlock();
    // Bytes that may run over several blocks.
    void WriteInBlocks(const char* from, qint64 n);
    // n more bytes at the end of *m_out.
    char* Room(qint64 n) {
        if (m_out->size() - m_outSize < n)
            Grow(n);
        char* at = m_out->data() + m_outSize;
        m_outSize += n;
        return at;
    }
    void Grow(qint64 n);
    static constexpr qint64 kWindowBytes = qint64(1) << 20;
    // Short UTF-16 texts read from memory.
    CRecentTexts m_shared;
    ArchiveErrorKind m_errorKind = ArchiveErrorKind::None;
    int m_errorCause = 0;
    QString m_reason;
    qint64 m_budget = kDefaultMemoryBudget;
};

/*
 * Reads and writes little-endian binary values, strings and blocks through one archive object that
 * works on a device, on bytes in memory, or on a source or sink handled a piece at a time. Reads
 * go through m_data and m_pos where memory or a window exists, with Window refilling from the
 * source, and otherwise to the device. Writes collect in m_out, which for a sink is the archive's
 * own block. The first failure is kept: reads after it give zeros or nothing, and writes do
 * nothing. Flush or the destructor must run before the output is complete.
 */
#include "document/Archive.h"

#include "platform/Codepage.h"

#include <QBuffer>
#include <QFileDevice>
#include <QIODevice>
#include <QtEndian>
#include <bit>
#include <cstring>

namespace {
// Markers of the string length forms.
constexpr BYTE kLengthEscape8 = 0xFF;
// Stored low byte first, so a UTF-16 string opens with the bytes FF FE FF.
constexpr uint16_t kUnicodeMarker = 0xFFFE;
constexpr uint16_t kLengthEscape16 = 0xFFFF;
constexpr uint32_t kLengthEscape32 = 0xFFFFFFFF;
// Longest length that the one-byte and 16-bit forms carry.
constexpr qint64 kLongest8 = 0xFE;
// FFFE and FFFF are taken as markers, so 65533 is the last length that fits in 16 bits; 65534
// characters already need the 32-bit form.
constexpr qint64 kLongest16 = 0xFFFD;
} // namespace

// The mode and device are kept even when they do not suit each other; CanRead and CanWrite turn
// that into a failure at the first access. A readable device that is neither a source nor a
// QBuffer leaves m_data unset and is read call by call.
CArchive::CArchive(QIODevice* device, Mode mode) : m_device(device), m_mode(mode) {
    if (mode != load || !device || !device->isReadable())
        return;
    // A device that gives its bytes piece by piece is read through a window.
    if (auto* source = dynamic_cast<CArchiveSource*>(device)) {
        m_source = source;
        m_windowRoom = kWindowBytes;
        m_window = std::make_unique<char[]>(size_t(m_windowRoom));
        m_data = m_window.get();
        return;
    }
    // A QBuffer's bytes are read where they lie, without a copy, so the buffer must not change
    // while the archive reads. The device's own position stands still meanwhile; the destructor
    // moves it.
    if (auto* buffer = qobject_cast<QBuffer*>(device)) {
        const QByteArray& bytes = buffer->data();
        m_devicePos = buffer->pos();
        m_data = bytes.constData();
        m_size = bytes.size();
        m_pos = std::min<qint64>(m_devicePos, m_size);
    }
}

// The bytes are not copied and must outlive the archive. A null view becomes an empty text because
// a null m_data means "no memory to read": an empty input then ends as end of file, not as a
// generic failure.
CArchive::CArchive(QByteArrayView bytes)
    : m_mode(load), m_data(bytes.data() ? bytes.data() : ""), m_size(bytes.size()) {}

CArchive::CArchive(CArchiveSource& source) : m_mode(load), m_source(&source) {
    m_windowRoom = kWindowBytes;
    m_window = std::make_unique<char[]>(size_t(m_windowRoom));
    m_data = m_window.get();
}

// Makes n unread bytes available in one piece at m_data + m_pos. Plain memory cannot grow, so
// there it just answers false and leaves recording the failure to the caller; with a source a
// shortfall is recorded here. A refill may move or replace the window, so pointers taken into it
// earlier no longer hold.
bool CArchive::Window(qint64 n) {
    if (m_size - m_pos >= n)
        return true;
    if (!m_source)
        return false;
    // The unread bytes go to the front, then the window is filled from the source.
    const qint64 kept = m_size - m_pos;
    // The enlarged window is kept for the rest of the archive's life.
    if (n > m_windowRoom) {
        // One block longer than the window (a media file, a long text): room for it alone.
        auto larger = std::make_unique<char[]>(size_t(n));
        std::memcpy(larger.get(), m_window.get() + m_pos, size_t(kept));
        m_window = std::move(larger);
        m_windowRoom = n;
    } else if (kept > 0 && m_pos > 0) {
        std::memmove(m_window.get(), m_window.get() + m_pos, size_t(kept));
    }
    // The sum of m_windowStart and m_pos stays the same over a refill. With m_pos at 90 of 100
    // bytes, the 10 unread bytes move to the front, the start advances by 90 and m_pos returns to
    // 0.
    m_windowStart += m_pos;
    m_pos = 0;
    m_size = kept;
    m_data = m_window.get();
    while (m_size < n) {
        // Asks for all the free room, not only the n bytes needed, so that small reads seldom
        // reach the source. A source may deliver less, hence the loop.
        const qint64 got = m_source->Pull(m_window.get() + m_size, m_windowRoom - m_size);
        if (got < 0) {
            FailDevice();
            return false;
        }
        if (got == 0) {
            Fail(kArchiveEndOfFile);
            return false;
        }
        m_size += got;
    }
    return true;
}

// Appends after what the array already holds. While writing, the array is usually longer than its
// content; m_outSize marks the true end until Flush trims it.
CArchive::CArchive(QByteArray* out) : m_mode(store), m_out(out), m_outSize(out ? out->size() : 0) {}

// Pointing m_out at the archive's own block lets the small writes share one path with the
// in-memory case.
CArchive::CArchive(CArchiveSink& sink) : m_mode(store), m_out(&m_block), m_sink(&sink) {}

void CArchive::Flush() {
    if (m_sink) {
        PassBlock();
        return;
    }
    if (m_out && m_out->size() != m_outSize)
        m_out->resize(m_outSize);
}

// Cuts the block to its written part before handing it on, so the sink gets no stale bytes and no
// empty block. Grow brings the block back to size afterwards.
void CArchive::PassBlock() {
    if (m_outSize == 0)
        return;
    m_block.resize(qsizetype(m_outSize));
    m_sink->Take(m_block);
    m_outSize = 0;
}

void CArchive::Grow(qint64 n) {
    if (m_sink) {
        // The full block goes on; the next is filled from its start.
        PassBlock();
        // A piece longer than a block gets a block of its own length, because callers of Room
        // write it in one run.
        const qint64 wanted = std::max(n, kBlockBytes);
        if (m_block.size() < wanted)
            m_block.resize(qsizetype(wanted));
        return;
    }
    // Doubles, so appending stays linear.
    const qint64 wanted = std::max<qint64>(m_outSize + n, 2 * m_out->size() + 65536);
    m_out->resize(qsizetype(wanted));
}

// Hands on or trims what is still pending, then leaves a QBuffer positioned after the last byte
// consumed, as if it had been read directly.
CArchive::~CArchive() {
    Flush();
    if (m_device && m_data && !m_source && m_pos != m_devicePos)
        m_device->seek(m_pos);
}

QString CArchive::ErrorName() const {
    switch (m_errorKind) {
    case ArchiveErrorKind::Archive:
        return QStringLiteral("EArchive");
    case ArchiveErrorKind::File:
        return QStringLiteral("EFile");
    case ArchiveErrorKind::None:
        break;
    }
    return QString();
}

// Later failures are ignored, since they usually follow from the first and would hide its cause.
void CArchive::Fail(int cause) {
    if (Failed())
        return;
    m_errorKind = ArchiveErrorKind::Archive;
    m_errorCause = cause;
}

// Draws count * bytesEach from the archive's memory budget before the caller allocates, so a
// damaged count fails here instead of exhausting memory. The budget covers the whole archive: many
// modest requests can use it up as well as one huge one.
bool CArchive::Charge(int64_t count, int64_t bytesEach, const char* what) {
    if (Failed())
        return false;
    int64_t cost = 0;
    // The multiplication is checked for overflow first; a wrapped product could come out small or
    // negative and pass the comparison.
    if (count < 0 || bytesEach < 0 || __builtin_mul_overflow(count, bytesEach, &cost) || cost > m_budget) {
        Fail(kArchiveGeneric);
        m_reason = QStringLiteral("The file asks for more memory than an activity may use (%1 %2).")
                       .arg(count)
                       .arg(QLatin1String(what));
        return false;
    }
    m_budget -= cost;
    return true;
}

// Translates the file's error state into a cause number. A device that is not a file, or an error
// not listed, gives kFileGeneric.
void CArchive::FailDevice() {
    if (Failed())
        return;
    int cause = kFileGeneric;
    if (auto* file = qobject_cast<QFileDevice*>(m_device)) {
        switch (file->error()) {
        case QFileDevice::PermissionsError:
            cause = kFileAccessDenied;
            break;
        case QFileDevice::ReadError:
        case QFileDevice::WriteError:
            cause = kFileHardIO;
            break;
        case QFileDevice::ResourceError:
            cause = kFileDiskFull;
            break;
        default:
            break;
        }
    }
    m_errorKind = ArchiveErrorKind::File;
    m_errorCause = cause;
}

bool CArchive::CanRead() {
    if (Failed())
        return false;
    if (m_data)
        return true; // only ever made for loading
    if (!m_device || m_mode != load || !m_device->isReadable()) {
        Fail(kArchiveGeneric);
        return false;
    }
    return true;
}

bool CArchive::CanWrite() {
    if (Failed())
        return false;
    if (m_out)
        return true;
    if (!m_device || m_mode != store || !m_device->isWritable()) {
        Fail(kArchiveGeneric);
        return false;
    }
    return true;
}

// Returns -1 when the amount cannot be known, as with a sequential device. For a source it counts
// to the source's full size, not to the end of the window.
qint64 CArchive::BytesLeft() const {
    if (m_source)
        return std::max<qint64>(0, m_source->Size() - Consumed());
    if (m_data)
        return m_size - m_pos;
    if (!m_device || m_device->isSequential())
        return -1;
    return std::max<qint64>(0, m_device->size() - m_device->pos());
}

// A failed archive counts as ended, so a loop that reads until the end stops after damage.
bool CArchive::AtEnd() const {
    if (m_source)
        return Failed() || Consumed() >= m_source->Size();
    if (m_data)
        return Failed() || m_pos >= m_size;
    return Failed() || !m_device || m_device->atEnd();
}

// Refuses a request longer than the rest of the stream before anything is consumed or allocated:
// 12 bytes with 10 left is an end of file. An unknown rest passes, and the read itself then finds
// the end.
bool CArchive::Need(qint64 n) {
    const qint64 left = BytesLeft();
    if (left >= 0 && n > left) {
        Fail(kArchiveEndOfFile);
        return false;
    }
    return true;
}

// Either fills dst or returns false with the unread part set to zero, so a caller that ignores the
// result never works on uninitialised memory.
bool CArchive::Read(void* dst, qint64 n) {
    if (n < 0) {
        Fail(kArchiveGeneric);
        return false;
    }
    auto* out = static_cast<char*>(dst);
    if (!CanRead() || !Need(n)) {
        std::memset(out, 0, size_t(n));
        return false;
    }
    if (m_data) {
        if (!Window(n)) {
            std::memset(out, 0, size_t(n));
            return false;
        }
        std::memcpy(out, m_data + m_pos, size_t(n));
        m_pos += n;
        return true;
    }
    qint64 got = 0;
    // A device may return fewer bytes than asked for, so reading goes on until n are there, an
    // error comes or nothing more arrives.
    while (got < n) {
        const qint64 r = m_device->read(out + got, n - got);
        if (r < 0) {
            FailDevice();
            break;
        }
        if (r == 0) {
            Fail(kArchiveEndOfFile);
            break;
        }
        got += r;
    }
    if (got < n) {
        std::memset(out + got, 0, size_t(n - got));
        return false;
    }
    return true;
}

// The limit, the bytes left and the memory budget are all checked before the allocation, because n
// usually comes from the stream itself.
QByteArray CArchive::ReadBytes(qint64 n, qint64 limit) {
    if (!CanRead())
        return QByteArray();
    if (n < 0 || n > limit) {
        Fail(kArchiveGeneric);
        return QByteArray();
    }
    if (!Need(n) || !Charge(n, 1, "bytes"))
        return QByteArray();
    QByteArray bytes(n, Qt::Uninitialized);
    if (!Read(bytes.data(), n))
        return QByteArray();
    return bytes;
}

bool CArchive::Skip(qint64 n) {
    if (n < 0) {
        Fail(kArchiveGeneric);
        return false;
    }
    if (!CanRead() || !Need(n))
        return false;
    if (m_source) {
        // Through the window a piece at a time: a skipped block is never held whole.
        while (n > 0) {
            const qint64 step = std::min(n, m_windowRoom);
            if (!Window(step))
                return false;
            m_pos += step;
            n -= step;
        }
        return true;
    }
    if (m_data) {
        // Need has already compared n with the bytes in memory, so the position cannot pass the
        // end.
        m_pos += n;
        return true;
    }
    if (!m_device->isSequential()) {
        if (m_device->seek(m_device->pos() + n))
            return true;
        FailDevice();
        return false;
    }
    // A sequential device cannot seek, so the bytes are read and dropped: 10000 go as 4096, 4096
    // and 1808.
    char block[4096];
    while (n > 0) {
        const qint64 step = std::min<qint64>(n, sizeof block);
        if (!Read(block, step))
            return false;
        n -= step;
    }
    return true;
}

// Consumes n bytes and returns where they lie, without a copy. Null without a recorded failure
// means the archive reads from a device directly and the caller must use Read. With a source the
// pointer holds only until the next call that refills the window.
const char* CArchive::ReadInPlace(qint64 n) {
    if (!m_data)
        return nullptr;
    if (n < 0) {
        Fail(kArchiveGeneric);
        return nullptr;
    }
    if (!CanRead() || !Need(n) || !Window(n))
        return nullptr;
    const char* at = m_data + m_pos;
    m_pos += n;
    return at;
}

const char* CArchive::PeekFurther(qint64 n) {
    if (!m_data || n < 0 || Failed())
        return nullptr;
    // Tested before Window, which would record an end of file: looking ahead past the end must
    // leave the archive usable.
    const qint64 left = BytesLeft();
    if (left >= 0 && n > left)
        return nullptr;
    return Window(n) ? m_data + m_pos : nullptr;
}

// Looks at a string's head, offset bytes ahead, without consuming it. Gives the length in
// characters and, through headBytes, the size of the head; -1 when the head is not in a form that
// WrittenStringAt accepts or the bytes are not there.
qint64 CArchive::PeekWrittenString(qint64 offset, qint64* headBytes) {
    const char* at = Peek(offset + 4);
    if (!at)
        return -1;
    qint64 length = WrittenStringAt(at + offset, 4, headBytes);
    // The 16-bit length follows the head's first four bytes: peeked only when it is there.
    if (length == -2) {
        // The pointer is taken again because the longer look may refill the window and move the
        // bytes.
        at = Peek(offset + 6);
        length = at ? WrittenStringAt(at + offset, 6, headBytes) : -1;
    }
    return length < 0 ? -1 : length;
}

// Accepts only the UTF-16 heads that WriteString produces for up to 65533 characters. FF FE FF 05
// gives 5 with a 4-byte head; FF FE FF FF 2C 01 gives 300 with a 6-byte head. The result -2 asks
// for two more bytes.
qint64 CArchive::WrittenStringAt(const char* at, qint64 available, qint64* headBytes) {
    if (available < 4 || uchar(at[0]) != kLengthEscape8 ||
        qFromLittleEndian<uint16_t>(at + 1) != kUnicodeMarker)
        return -1;
    const qint64 shortLength = uchar(at[3]);
    if (shortLength <= kLongest8) {
        *headBytes = 4;
        return shortLength;
    }
    if (available < 6)
        return -2;
    const qint64 length = qFromLittleEndian<uint16_t>(at + 4);
    // A length of 254 or less would have been written in the short form, and FFFF announces the
    // 32-bit form; both are turned down here.
    if (length <= kLongest8 || length > kLongest16)
        return -1;
    *headBytes = 6;
    return length;
}

// When the fast path cannot supply the bytes, Read takes over, records the failure if none is set
// yet, and the value becomes 0.
template <typename T> T CArchive::ReadLittleEndian() {
    // The common case: bytes in memory, enough of them, nothing failed yet.
    if (m_data && m_errorKind == ArchiveErrorKind::None &&
        (m_size - m_pos >= qint64(sizeof(T)) || Window(qint64(sizeof(T))))) {
        const T value = qFromLittleEndian<T>(m_data + m_pos);
        m_pos += qint64(sizeof(T));
        return value;
    }
    uchar bytes[sizeof(T)];
    if (!Read(bytes, sizeof(T)))
        return T(0);
    return qFromLittleEndian<T>(bytes);
}

int32_t CArchive::ReadInt() {
    return ReadLittleEndian<int32_t>();
}
uint32_t CArchive::ReadUInt() {
    return ReadLittleEndian<uint32_t>();
}
uint16_t CArchive::ReadWord() {
    return ReadLittleEndian<uint16_t>();
}
BYTE CArchive::ReadByte() {
    return ReadLittleEndian<uint8_t>();
}
bool CArchive::ReadBool() {
    return ReadByte() != 0;
}
int64_t CArchive::ReadInt64() {
    return ReadLittleEndian<int64_t>();
}
float CArchive::ReadFloat() {
    // The byte order is settled on the integer, then its bits are taken over unchanged as the
    // float.
    return std::bit_cast<float>(ReadLittleEndian<uint32_t>());
}
double CArchive::ReadDouble() {
    return std::bit_cast<double>(ReadLittleEndian<uint64_t>());
}

CRect CArchive::ReadRect() {
    CRect r;
    r.left = ReadInt();
    r.top = ReadInt();
    r.right = ReadInt();
    r.bottom = ReadInt();
    return r;
}

ArchiveRgba CArchive::ReadRgba() {
    ArchiveRgba c;
    c.red = ReadByte();
    c.green = ReadByte();
    c.blue = ReadByte();
    c.alpha = ReadByte();
    return c;
}

// Takes both single-byte text, converted from Windows-1252, and UTF-16 text, in each length form.
// 05 starts five single-byte characters, FF 2C 01 starts 300, and FF FE FF 05 starts five UTF-16
// units. Failure gives an empty string, so callers must ask Failed to tell it from empty text.
QString CArchive::ReadString() {
    if (!CanRead())
        return QString();
    // The length byte; FF escapes to the 16-bit form, whose FFFE marks UTF-16 text (and a new
    // length byte), FFFF to the 32-bit form, and FFFFFFFF to the 64-bit form.
    bool unicode = false;
    qint64 length = ReadByte();
    if (length == kLengthEscape8) {
        uint16_t word = ReadWord();
        if (word == kUnicodeMarker) {
            unicode = true;
            length = ReadByte();
            if (length == kLengthEscape8)
                word = ReadWord();
        }
        if (length == kLengthEscape8) {
            if (word != kLengthEscape16) {
                length = word;
            } else {
                const uint32_t dword = ReadUInt();
                if (dword != kLengthEscape32) {
                    length = dword;
                } else {
                    const int64_t qword = ReadInt64();
                    // Keeping the length within 31 bits also keeps the byte count computed below
                    // from overflowing.
                    if (!Failed() && (qword < 0 || qword > 0x7FFFFFFF)) {
                        Fail(kArchiveGeneric);
                        return QString();
                    }
                    length = qword;
                }
            }
        }
    }
    if (Failed())
        return QString();

    const qint64 unitSize = unicode ? 2 : 1;
    // Comes before the length limit, so a length that breaks both rules is reported as an end of
    // file.
    if (!Need(length * unitSize))
        return QString();
    if (length > kMaxStringLength) {
        Fail(kArchiveGeneric);
        return QString();
    }
    // Two bytes per character even for single-byte text, since the QString made from it holds
    // UTF-16.
    if (!Charge(length, 2, "characters of text"))
        return QString();
    if (!unicode) {
        if (m_data && length > 0) {
            const char* bytes = ReadInPlace(length);
            return bytes ? FromWindows1252(bytes, length) : QString();
        }
        QByteArray bytes(length, Qt::Uninitialized);
        if (!Read(bytes.data(), length))
            return QString();
        return FromWindows1252(bytes);
    }
    if (m_data && length > 0) {
        const char* units = ReadInPlace(length * 2);
        if (!units)
            return QString();
        // Short texts go through the cache so that repeats share one string's memory. It compares
        // raw stream bytes with stored characters, which only matches on a little-endian machine.
        if (std::endian::native == std::endian::little && length <= CRecentTexts::kLongest)
            return m_shared.Text(units, length);
        QString text(length, Qt::Uninitialized);
        std::memcpy(text.data(), units, size_t(length * 2));
        if constexpr (std::endian::native != std::endian::little) {
            for (QChar& c : text)
                c = QChar(qFromLittleEndian(c.unicode()));
        }
        return text;
    }
    QString text(length, Qt::Uninitialized);
    if (!Read(text.data(), length * 2))
        return QString();
    if constexpr (std::endian::native != std::endian::little) {
        for (QChar& c : text)
            c = QChar(qFromLittleEndian(c.unicode()));
    }
    return text;
}

// Returns the text in bytes, reusing the string in its slot when that is equal. Each slot holds
// one text, and a different text that falls on it replaces it; strings already returned are
// unaffected, as QString shares its data by reference count.
QString CRecentTexts::Text(const char* bytes, qint64 length) {
    if (length > kLongest || length <= 0) {
        QString text(length, Qt::Uninitialized);
        std::memcpy(text.data(), bytes, size_t(std::max<qint64>(length, 0) * 2));
        return text;
    }
    // The slot from the length and the first and last four characters: texts that share those
    // only cost a comparison.
    uint64_t head = 0;
    uint64_t tail = 0;
    const size_t n = size_t(length * 2);
    std::memcpy(&head, bytes, std::min<size_t>(n, 8));
    // For short texts head and tail overlap: 6 characters are 12 bytes, so head takes bytes 0 to 7
    // and tail 4 to 11. Below 4 characters both hold the whole text and the rest stays zero.
    std::memcpy(&tail, bytes + n - std::min<size_t>(n, 8), std::min<size_t>(n, 8));
    const uint64_t mixed = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ uint64_t(length);
    // The shift leaves the top six bits, 0 to 63, where the multiplications mix best.
    QString& slot = m_slots[(mixed >> 58) % kSlots];
    if (slot.size() == length && std::memcmp(slot.constData(), bytes, n) == 0)
        return slot;
    QString text(length, Qt::Uninitialized);
    std::memcpy(text.data(), bytes, n);
    slot = text;
    return text;
}

// The direct path serves both memory and sink. A device, or an archive that has failed, goes
// through Write, which checks first.
template <typename T> void CArchive::WriteLittleEndian(T value) {
    if (m_out && m_errorKind == ArchiveErrorKind::None) {
        qToLittleEndian<T>(value, Room(sizeof(T)));
        return;
    }
    uchar bytes[sizeof(T)];
    qToLittleEndian<T>(value, bytes);
    Write(bytes, sizeof(T));
}

void CArchive::Write(const void* src, qint64 n) {
    if (n < 0) {
        Fail(kArchiveGeneric);
        return;
    }
    if (!CanWrite() || n == 0)
        return;
    // Must come before the m_out test, which is true for a sink too; there a media file would get
    // one block of its own size.
    if (m_sink) {
        WriteInBlocks(static_cast<const char*>(src), n);
        return;
    }
    if (m_out) {
        std::memcpy(Room(n), src, size_t(n));
        return;
    }
    // A partial write counts as a failure, since the rest of the stream would be out of place.
    if (m_device->write(static_cast<const char*>(src), n) != n)
        FailDevice();
}

void CArchive::WriteInBlocks(const char* from, qint64 n) {
    // A long piece (a media file, a wall's kept tile records) runs on over as many blocks as it
    // fills, rather than taking a block as long as itself.
    while (n > 0) {
        // True on the first write as well, when block and count are both 0. Asking for no more
        // than kBlockBytes keeps the block at its normal size.
        if (m_block.size() == m_outSize)
            Grow(std::min(n, kBlockBytes));
        const qint64 step = std::min(n, qint64(m_block.size()) - m_outSize);
        std::memcpy(m_block.data() + m_outSize, from, size_t(step));
        m_outSize += step;
        from += step;
        n -= step;
    }
}

void CArchive::WriteInt(int32_t value) {
    WriteLittleEndian(value);
}
void CArchive::WriteUInt(uint32_t value) {
    WriteLittleEndian(value);
}
void CArchive::WriteWord(uint16_t value) {
    WriteLittleEndian(value);
}
void CArchive::WriteByte(BYTE value) {
    WriteLittleEndian(value);
}
void CArchive::WriteBool(bool value) {
    WriteByte(value ? 1 : 0);
}
void CArchive::WriteInt64(int64_t value) {
    WriteLittleEndian(value);
}
void CArchive::WriteFloat(float value) {
    WriteLittleEndian(std::bit_cast<uint32_t>(value));
}
void CArchive::WriteDouble(double value) {
    WriteLittleEndian(std::bit_cast<uint64_t>(value));
}

void CArchive::WriteRect(const CRect& rect) {
    WriteInt(rect.left);
    WriteInt(rect.top);
    WriteInt(rect.right);
    WriteInt(rect.bottom);
}

void CArchive::WriteRgba(const ArchiveRgba& colour) {
    WriteByte(colour.red);
    WriteByte(colour.green);
    WriteByte(colour.blue);
    WriteByte(colour.alpha);
}

// Writes the UTF-16 form whatever the text holds, with the shortest length form that fits: "Hi"
// becomes FF FE FF 02 48 00 69 00.
void CArchive::WriteString(const QString& text) {
    if (!CanWrite())
        return;
    const qint64 length = text.size();
    if (length > kMaxStringLength) {
        // A reader would refuse it; failing here keeps the previous file instead of a broken one.
        Fail(kArchiveGeneric);
        return;
    }
    if (m_out && std::endian::native == std::endian::little) {
        // The marker, the length and the text in one piece.
        uchar head[11] = {kLengthEscape8, 0xFE, 0xFF};
        int headBytes = 4;
        if (length <= kLongest8) {
            head[3] = uchar(length);
        } else if (length <= kLongest16) {
            head[3] = kLengthEscape8;
            qToLittleEndian<uint16_t>(uint16_t(length), head + 4);
            // One byte FF, the two marker bytes, a second FF and the 16-bit length; the 32-bit
            // form adds four more.
            headBytes = 6;
        } else {
            head[3] = kLengthEscape8;
            qToLittleEndian<uint16_t>(kLengthEscape16, head + 4);
            qToLittleEndian<uint32_t>(uint32_t(length), head + 6);
            headBytes = 10;
        }
        // Head and text are requested together, so they lie in one run even when a sink's block
        // has to be passed on first.
        char* at = Room(headBytes + length * 2);
        std::memcpy(at, head, size_t(headBytes));
        std::memcpy(at + headBytes, text.constData(), size_t(length * 2));
        return;
    }
    // A device, or a big-endian machine, gets the same bytes field by field.
    WriteByte(kLengthEscape8);
    WriteWord(kUnicodeMarker);
    if (length <= kLongest8) {
        WriteByte(BYTE(length));
    } else {
        WriteByte(kLengthEscape8);
        if (length <= kLongest16) {
            WriteWord(uint16_t(length));
        } else {
            WriteWord(kLengthEscape16);
            WriteUInt(uint32_t(length));
        }
    }
    if constexpr (std::endian::native == std::endian::little) {
        Write(text.constData(), length * 2);
    } else {
        for (QChar c : text)
            WriteWord(c.unicode());
    }
}

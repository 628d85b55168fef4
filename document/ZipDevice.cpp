#include "document/ZipDevice.h"

#include <QFileDevice>
#include <QIODevice>
#include <fcntl.h>
#include <limits>
#include <unzip.h>

namespace {
// minizip reaches its file through these callbacks; the "file name" it passes around is the
// open device itself, so no path has to survive a narrow-string round trip.
QIODevice* DeviceOf(voidpf stream) {
    return static_cast<QIODevice*>(stream);
}

voidpf ZCALLBACK OpenDevice(voidpf, const void* device, int) {
    return const_cast<void*>(device);
}

uLong ZCALLBACK ReadDevice(voidpf, voidpf stream, void* buf, uLong size) {
    const qint64 n = DeviceOf(stream)->read(static_cast<char*>(buf), qint64(size));
    return n < 0 ? 0 : uLong(n);
}

// An archive file is flushed to disk before it replaces its target. Its data is handed to the
// disk every few megabytes while it is written, so that the final flush has little left to wait
// for.
constexpr qint64 kWritebackStep = qint64(8) << 20;

uLong ZCALLBACK WriteDevice(voidpf, voidpf stream, const void* buf, uLong size) {
    QIODevice* device = DeviceOf(stream);
    const qint64 before = device->pos();
    const qint64 n = device->write(static_cast<const char*>(buf), qint64(size));
    if (n > 0 && before / kWritebackStep != (before + n) / kWritebackStep) {
        if (auto* file = qobject_cast<QFileDevice*>(device); file && file->flush() && file->handle() >= 0)
            sync_file_range(file->handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    return n < 0 ? 0 : uLong(n);
}

ZPOS64_T ZCALLBACK TellDevice(voidpf, voidpf stream) {
    return ZPOS64_T(DeviceOf(stream)->pos());
}

long ZCALLBACK SeekDevice(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    QIODevice* device = DeviceOf(stream);
    if (offset > ZPOS64_T(std::numeric_limits<qint64>::max() / 2))
        return -1;
    qint64 base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = device->pos();
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        base = device->size();
        break;
    default:
        return -1;
    }
    const qint64 target = base + qint64(offset);
    // A reading device cannot go past its end (a damaged directory offset lands here).
    if (!device->isWritable() && target > device->size())
        return -1;
    return device->seek(target) ? 0 : -1;
}

int ZCALLBACK CloseDevice(voidpf, voidpf) {
    return 0;
}

int ZCALLBACK DeviceError(voidpf, voidpf) {
    return 0;
}

} // namespace

zlib_filefunc64_def ZipDeviceFunctions() {
    zlib_filefunc64_def f{};
    f.zopen64_file = OpenDevice;
    f.zread_file = ReadDevice;
    f.zwrite_file = WriteDevice;
    f.ztell64_file = TellDevice;
    f.zseek64_file = SeekDevice;
    f.zclose_file = CloseDevice;
    f.zerror_file = DeviceError;
    f.opaque = nullptr;
    return f;
}

QString UnpackedEntryProblem(bool checksumMatches, bool whole, int closed) {
    if (!checksumMatches)
        return QStringLiteral("the entry's checksum does not match");
    if (!whole)
        return QStringLiteral("the entry's data ends early");
    if (closed != UNZ_OK)
        return QStringLiteral("the entry cannot be closed");
    return {};
}

bool RefuseWith(QString* reason, const QString& why) {
    if (reason)
        *reason = why;
    return false;
}

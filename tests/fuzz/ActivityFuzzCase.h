#pragma once
// One fuzz case for the activity reader. The libFuzzer target and the corpus replay of the
// document tests both run it.
//
// The input is read as an activity stream (tag, dispatch, every record) into a fresh document's
// content, with media and sounds written to a temporary folder. Whatever the reader accepts must
// write out, read back and write again to the same bytes. Returns false when a check fails; a
// crash, an overrun or a hang is the fuzzer's to find.

#include "document/ActivityStream.h"
#include "platform/framework/MessageBox.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <cstdint>

namespace activity_fuzz {

inline QByteArray Write(ActivityContent& content, ActivityStreamHost& host) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(&buffer, CArchive::store);
    WriteActivity(ar, content, host);
    return ar.Failed() ? QByteArray() : bytes;
}

inline ActivityLoadResult Read(const QByteArray& input, ActivityContent& content, ActivityStreamHost& host,
                               CArchive** failed = nullptr) {
    QByteArray data = input;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    CArchive ar(&buffer, CArchive::load);
    const ActivityLoadResult result = ReadActivity(ar, content, host);
    // Only the archive's own causes may stop a reader.
    if (ar.Failed() && (ar.ErrorKind() != ArchiveErrorKind::Archive ||
                        (ar.ErrorCause() != kArchiveGeneric && ar.ErrorCause() != kArchiveEndOfFile)))
        return ActivityLoadResult::UnknownTag;
    return result;
}

} // namespace activity_fuzz

inline bool RunActivityFuzzCase(const uint8_t* data, size_t size) {
    using namespace activity_fuzz;
    SetMessageBoxHandler([](const QString&, UINT) { return IDOK; });
    QTemporaryDir root;
    const QString first = root.path() + "/first/", second = root.path() + "/second/",
                  third = root.path() + "/third/";
    for (const QString& folder : {first, second, third})
        QDir().mkpath(folder);

    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    ActivityContent content;
    ActivityStreamHost host(first);
    const ActivityLoadResult result = Read(input, content, host);
    bool ok = true;
    if (result == ActivityLoadResult::Read) {
        // What was accepted must survive a save and a reload unchanged.
        const QByteArray written = Write(content, host);
        ActivityContent again;
        ActivityStreamHost secondHost(second);
        ok = !written.isEmpty() && Read(written, again, secondHost) == ActivityLoadResult::Read &&
             Write(again, secondHost) == written;
    }
    SetMessageBoxHandler({});
    return ok;
}

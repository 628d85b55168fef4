#pragma once
// One fuzz case for the class-record reader. The libFuzzer target and the corpus replay of the
// results tests both run it.
//
// The input is read as a class-record stream (tag, result sets of every kind, pupils, options and
// settings). Whatever the reader accepts is put into a class and a session, written out, read back
// into a second pair and written again: the two writes must be the same bytes. A refused input
// must stop with one of the archive's own causes. Returns false when a check fails; a crash, an
// overrun or a hang is the fuzzer's to find.

#include "document/Archive.h"
#include "games/Interactive.h"
#include "platform/framework/MessageBox.h"
#include "results/Class.h"
#include "results/ClassRecordFile.h"

#include <QByteArray>
#include <cstdint>

namespace class_record_fuzz {

inline QByteArray Write(CClass& list, CInteractive& session) {
    QByteArray bytes;
    CArchive ar(&bytes);
    WriteClassRecord(ar, list, &session);
    ar.Flush();
    return ar.Failed() ? QByteArray() : bytes;
}

// Reads the bytes and puts what was read in place; false when the record was refused.
inline bool ReadInto(const QByteArray& bytes, CClass& list, CInteractive& session, bool* causeOk = nullptr) {
    CArchive ar{QByteArrayView(bytes)};
    ClassRecordContent content;
    const ClassRecordLoadResult result = ReadClassRecord(ar, content);
    if (causeOk)
        *causeOk = result != ClassRecordLoadResult::Damaged ||
                   (ar.ErrorKind() == ArchiveErrorKind::Archive &&
                    (ar.ErrorCause() == kArchiveGeneric || ar.ErrorCause() == kArchiveEndOfFile));
    if (result != ClassRecordLoadResult::Read)
        return false;
    ApplyClassRecord(content, list, &session);
    return true;
}

// A class with its session, made once: every accepted case replaces what they hold.
struct Pair {
    Pair() { list.SetSession(&session); }
    CInteractive session;
    CClass list;
};

} // namespace class_record_fuzz

inline bool RunClassRecordFuzzCase(const uint8_t* data, size_t size) {
    using namespace class_record_fuzz;
    SetMessageBoxHandler([](const QString&, UINT) { return IDOK; });
    static Pair first;
    static Pair second;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    bool ok = true;
    if (ReadInto(input, first.list, first.session, &ok)) {
        const QByteArray written = Write(first.list, first.session);
        ok = !written.isEmpty() && ReadInto(written, second.list, second.session) &&
             Write(second.list, second.session) == written;
        first.session.RemoveAllResultSets();
        second.session.RemoveAllResultSets();
    }
    SetMessageBoxHandler({});
    return ok;
}

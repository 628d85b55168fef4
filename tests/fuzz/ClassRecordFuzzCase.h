#pragma once
// One fuzz case for opening a class record. The libFuzzer target and the corpus replay of the
// results tests both run it.
//
// The input is opened as the program opens an unpacked class-record stream
// (OpenClassRecordStream: tag, result sets of every kind, pupils, options and settings, then the
// display names rebuilt). What it accepts is written out, opened again into a second class and
// written again: the two writes must be the same bytes. A refused input must show one message,
// stop with one of the archive's own causes and leave the class as it was. Returns false when a
// check fails; a crash, an overrun or a hang is the fuzzer's to find.

#include "document/Archive.h"
#include "platform/framework/MessageBox.h"
#include "results/Class.h"
#include "results/ClassRecordFile.h"
#include "session/Interactive.h"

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

// True when the reader refuses the bytes for an unknown tag, or for damage with one of the
// archive's own causes.
inline bool RefusedForItsCause(const QByteArray& bytes) {
    CArchive ar{QByteArrayView(bytes)};
    ClassRecordContent content;
    switch (ReadClassRecord(ar, content)) {
    case ClassRecordLoadResult::Read:
        return false;
    case ClassRecordLoadResult::UnknownTag:
        return true;
    case ClassRecordLoadResult::Damaged:
        break;
    }
    return ar.ErrorKind() == ArchiveErrorKind::Archive &&
           (ar.ErrorCause() == kArchiveGeneric || ar.ErrorCause() == kArchiveEndOfFile);
}

// A class with its session, made once: every accepted case replaces what they hold.
struct Pair {
    CClass list;
    CInteractive session{list};
};

} // namespace class_record_fuzz

// How far a case went: the open accepted the record, or refused it with a message.
struct ClassRecordFuzzReach {
    int opened = 0;
    int refused = 0;
};

inline bool RunClassRecordFuzzCase(const uint8_t* data, size_t size, ClassRecordFuzzReach* reach = nullptr) {
    using namespace class_record_fuzz;
    int messages = 0;
    SetMessageBoxHandler([&messages](const QString&, UINT) {
        ++messages;
        return IDOK;
    });
    static Pair first;
    static Pair second;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray before = Write(first.list, first.session);
    bool ok = true;
    if (OpenClassRecordStream(input, first.list)) {
        if (reach)
            ++reach->opened;
        const QByteArray written = Write(first.list, first.session);
        ok = messages == 0 && !written.isEmpty() && OpenClassRecordStream(written, second.list) &&
             Write(second.list, second.session) == written;
        first.session.RemoveAllResultSets();
        second.session.RemoveAllResultSets();
    } else {
        if (reach)
            ++reach->refused;
        ok = messages == 1 && RefusedForItsCause(input) && Write(first.list, first.session) == before;
    }
    SetMessageBoxHandler({});
    return ok;
}

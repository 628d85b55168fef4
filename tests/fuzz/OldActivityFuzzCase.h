#pragma once
// One fuzz case for the readers of the older activity layouts. The first byte chooses the layout's
// tag ("ZEPHKORADATA010", "ZEPHKORADATA009", "ZKF009", "ZEPHKORADATA008"); the rest is the
// stream after the tag. So the fuzzer spends its time inside those readers and the conversion of
// their pages instead of finding the tags first. The stream then runs through the activity case:
// whatever the reader accepts must write out, read back and write again to the same bytes.

#include "fuzz/ActivityFuzzCase.h"

#include <QBuffer>

inline bool RunOldActivityFuzzCase(const uint8_t* data, size_t size) {
    if (size == 0)
        return true;
    static const char* const tags[] = {"ZEPHKORADATA010", "ZEPHKORADATA009", "ZKF009", "ZEPHKORADATA008"};
    QByteArray stream;
    {
        QBuffer buffer(&stream);
        buffer.open(QIODevice::WriteOnly);
        CArchive ar(&buffer, CArchive::store);
        ar.WriteString(QString::fromLatin1(tags[data[0] % 4]));
    }
    stream.append(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    return RunActivityFuzzCase(reinterpret_cast<const uint8_t*>(stream.constData()), size_t(stream.size()));
}

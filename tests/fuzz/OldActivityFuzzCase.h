#pragma once
// One fuzz case for the readers of the older activity layouts. The first byte chooses the layout's
// tag ("ZEPHKORADATA010", "ZEPHKORADATA009", "ZKF009", "ZEPHKORADATA008"); the rest is the
// stream after the tag. So the fuzzer spends its time inside those readers and the conversion of
// their pages instead of finding the tags first. The stream then runs through the activity case:
// whatever the reader accepts must write out, read back and write again to the same bytes.

#include "fuzz/ActivityFuzzCase.h"

#include <QBuffer>

// Input that reaches the older readers and the conversion of their pages: an activity of the 008
// layout (the first byte picks it) with its settings, a page of cells with texts and its media:
// the corpus file old-008, kept here so that the target checks it at every start.
inline QByteArray OldActivityFuzzSeed() {
    return QByteArray::fromHex(
        "03fffeff0c4f006c006400200061006300740069007600690074007900fffeff056e006f00740065007300fffeff0773"
        "00750062006a00650063007400fffeff0337002d003900020000000100000001000000040000004d0000000500000006"
        "0000000001fffeff086f006e0065000d000a00740077006f00fffeff0000fffeff0553006800650065007400fffeff04"
        "4800650061006400fffeff0446006f006f00740000000001000000000100000000fffeff016700fffeff016500010000"
        "0000fffeff016700fffeff0165000100000000fffeff016700fffeff0165000100000000fffeff016700fffeff016500"
        "0100000000fffeff016700fffeff0165000200000001000000fffeff046b006500700074000100090000000000000000"
        "fffeff0002000000030000000000000001000000020000000300000004000000050000000600000001000000fffeff07"
        "66006c0061006700670065006400010000fffeff017700fffeff0378007c0079000000000000000004000000fffeff00"
        "01010000000000000000fffeff00000000fffeff00fffeff0000000000000000fffffffffffeff000000000000000000"
        "fffeff00000000fffeff00fffeff0000000000000000fffffffffffeff000000000000000000fffeff00000000fffeff"
        "00fffeff000000000000000004000000fffeff0001010000000000000000fffeff00000000fffeff00fffeff00000000"
        "0000000004000000fffeff0001010000000000000000fffeff00010000fffeff017a00fffeff0000000000000000ffff"
        "fffffffeff000100000000000000fffeff0378002d00300001000000fffeff046b006500700074000100090000000000"
        "000000fffeff0002000000030000000000000001000000020000000300000004000000050000000600000001000000ff"
        "feff0766006c0061006700670065006400010000fffeff017700fffeff0378007c0079000000000000000004000000ff"
        "feff0001010000000000000000fffeff00000000fffeff00fffeff0000000000000000fffffffffffeff000000000000"
        "000000fffeff00000000fffeff00fffeff0000000000000000fffffffffffeff000000000000000000fffeff00000000"
        "fffeff00fffeff000000000000000004000000fffeff0001010000000000000000fffeff00000000fffeff00fffeff00"
        "0000000000000004000000fffeff0001010000000000000000fffeff00010000fffeff017a00fffeff00000000000000"
        "00fffffffffffeff000100000000000000fffeff0378002d003000050000006d65646961fffeff063900380037003600"
        "35003400");
}

inline bool RunOldActivityFuzzCase(const uint8_t* data, size_t size, ActivityFuzzReach* reach = nullptr) {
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
    return RunActivityFuzzCase(reinterpret_cast<const uint8_t*>(stream.constData()), size_t(stream.size()),
                               reach);
}

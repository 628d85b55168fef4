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
#include "wall/Tile.h"
#include "wall/Wall.h"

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

// Cover texts and links that hold the markup of the tile record do not survive a save and a
// reload unchanged, by design: the first element of each tag is taken as the tile's value.
inline bool HoldsCoverMarkup(ActivityContent& content) {
    static const char* const tags[] = {"<pb>", "</pb>", "<vb>", "</vb>", "<lk>", "</lk>"};
    for (const std::unique_ptr<CWall>& wall : content.pages)
        for (int i = 0; i < wall->GetTileCount(); ++i) {
            const tile* t = wall->GetTile(i);
            for (const char* tag : tags)
                if (t->m_coverText.contains(QLatin1String(tag)) || t->m_link.contains(QLatin1String(tag)))
                    return true;
        }
    return false;
}

} // namespace activity_fuzz

// How far a case went: the reader accepted the stream (with how many pages), and what it accepted
// was written, read back and written again.
struct ActivityFuzzReach {
    int read = 0;
    int pages = 0;
    int roundTrips = 0;
};

// Input that reaches the reader's records and the round trip: an activity the program writes, one
// page with a tile that has a face text, a cover text and a link.
inline QByteArray ActivityFuzzSeed() {
    QTemporaryDir folder;
    ActivityContent content;
    content.title = QStringLiteral("Seed");
    auto wall = std::make_unique<CWall>();
    wall->m_columns = 2;
    wall->m_rows = 1;
    tile* t = wall->AddTile(0, 0, 1, 1);
    t->m_faceText = QStringLiteral("face");
    t->m_coverText = QStringLiteral("cover");
    t->m_link = QStringLiteral("https://example.org/");
    content.pages.push_back(std::move(wall));
    ActivityStreamHost host(folder.path() + QLatin1Char('/'));
    return activity_fuzz::Write(content, host);
}

inline bool RunActivityFuzzCase(const uint8_t* data, size_t size, ActivityFuzzReach* reach = nullptr) {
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
    if (reach && result == ActivityLoadResult::Read) {
        ++reach->read;
        reach->pages += int(content.pages.size());
    }
    if (result == ActivityLoadResult::Read && !HoldsCoverMarkup(content)) {
        // What was accepted must survive a save and a reload unchanged.
        const QByteArray written = Write(content, host);
        ActivityContent again;
        ActivityStreamHost secondHost(second);
        ok = !written.isEmpty() && Read(written, again, secondHost) == ActivityLoadResult::Read &&
             Write(again, secondHost) == written;
        if (reach && ok)
            ++reach->roundTrips;
    }
    SetMessageBoxHandler({});
    return ok;
}

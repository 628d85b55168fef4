#include "document/ActivityStream.h"

#include "document/DocHost.h"
#include "document/OldActivityReader.h"
#include "document/ReadFailure.h"
#include "document/StreamRecords.h"
#include "document/UnpackingSource.h"
#include "document/WallRecord.h"
#include "document/WizardSettingsRecord.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/framework/MessageBox.h"
#include "services/Log.h"
#include "services/TextHelpers.h"
#include "wall/SketchArea.h"
#include "wall/Wall.h"
#include "wizard/WizardMedia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <chrono>
#include <cstdlib>

const QString kActivityTag = QStringLiteral("ZEPHKORADATA011");

namespace {

constexpr UINT kRetryCancel = 0x5;

// Limits on the document-level counts: far above any activity, low enough that a damaged count
// cannot keep the reader busy.
constexpr int32_t kMaxWalls = 100000;
constexpr int32_t kMaxMedia = 1000000;
constexpr int32_t kMaxSounds = 100000;
// Smallest wall record (fixed fields, empty layer and style) and media and sound blocks.
constexpr int kSmallestWallBytes = 80;
constexpr int kSmallestMediaBytes = 4;
constexpr int kSmallestSoundBytes = 5;
// What one page holds in memory before its tiles: the wall with its cell tables (made when a game
// first asks for them, counted for every page all the same) and its layer, and the allocations
// around them.
constexpr int64_t kWallMemory =
    int64_t(sizeof(CWall) + sizeof(CWall::ChipCells) + sizeof(CSketchArea)) + 1024;

void ForEachLayerPicture(CSketchArea& layer, const std::function<void(CwImage&)>& visit) {
    // Pictures are among the drawing objects; most layers hold none at all.
    if (layer.GetObjectCount() == 0)
        return;
    layer.ForEachCollectMedia([&](CwImage& picture) { visit(picture); });
}

// Around a save every picture notes its file path, so that it names its file again afterwards
// (the media collection gives it its archive name meanwhile). A decoded picture that its file
// gives back as it is keeps its pixels through the save instead of being released and decoded
// again: nothing in the save changes them, and decoding every picture twice would cost more
// than the rest of the save. A picture without a file of its own is released and loaded again.
bool KeepsPixels(const CwImage& picture) {
    return picture.IsLoaded() && !picture.GetFileName().isEmpty() && !picture.IsUnopened();
}

// A picture that shows nothing and holds no pixels comes through the save as it was: it is passed
// over, and only the others are noted and restored.
void NotePictureForSave(CwImage& picture, std::vector<CwImage*>& noted) {
    if (!picture.HasImage() && !picture.IsLoaded())
        return;
    // A mode without a name and without pixels is a reference to nothing: it is written back as
    // it is and stays so afterwards.
    if (!picture.IsLoaded() && picture.GetFileName().isEmpty())
        return;
    noted.push_back(&picture);
    if (KeepsPixels(picture))
        picture.SetSavedPath(picture.GetFileName());
    else
        picture.SavePathAndRelease();
}

void RestorePictureAfterSave(CwImage& picture) {
    // A picture that was not decoded before the save is decoded when it is next drawn, as before.
    if (picture.IsLoaded() || (picture.HasImage() && !picture.GetSavedPath().isEmpty()))
        picture.SetFile(picture.GetSavedPath());
    else
        picture.ReloadSavedFile();
}

// One media or sound block: its length, checked against the transfer buffer, then its bytes,
// written to path. A stream held in memory is written from where it lies; any other passes
// through the transfer buffer. False when the stream is damaged or ends early.
bool ReadBlockToFile(CArchive& ar, ActivityStreamHost& host, const QString& path) {
    const int32_t length = ar.ReadInt();
    if (!CheckStreamCount(ar, length, ActivityStreamHost::kBufferSize, 1))
        return false;
    if (ar.ReadsFromMemory()) {
        const char* bytes = ar.ReadInPlace(length);
        if (!bytes)
            return false;
        host.WriteBytesToFile(path, bytes, length);
        return true;
    }
    if (!ar.Read(host.Buffer(), length))
        return false;
    host.WriteBufferToFile(path, length);
    return true;
}

void WriteBlock(CArchive& ar, ActivityStreamHost& host, const QString& path) {
    const int length = host.LoadFileToBuffer(path);
    ar.WriteInt(length);
    ar.Write(host.Buffer(), length);
}

} // namespace

ActivityContent::ActivityContent() = default;
ActivityContent::~ActivityContent() = default;

ActivityStreamHost::ActivityStreamHost(const QString& tempFolder) : m_tempFolder(tempFolder) {}

char* ActivityStreamHost::Buffer() {
    // One buffer for every file, made at the first use.
    if (m_buffer.size() != kBufferSize)
        m_buffer = QByteArray(kBufferSize, '\0');
    return m_buffer.data();
}

void ActivityStreamHost::AddMediaFile(ActivityContent& content, CwImage& picture) {
    // A name that may not be opened is written back as it is, without its file.
    if (!picture.HasImage() || picture.IsUnopened() || !IsStorableMedia(picture, m_tempFolder, false))
        return;
    QString file = picture.GetFileName();
    if (file.startsWith(u'~'))
        file = m_tempFolder + file;
    const int n = int(content.media.size());
    content.media.append(file);
    picture.SetFile(QStringLiteral("~zk%1.dat").arg(n));
}

int ActivityStreamHost::CollectMedia(ActivityContent& content) {
    content.media.clear();
    CollectActivityMedia(content, m_tempFolder, [&](CwImage& picture) {
        const qsizetype before = content.media.size();
        AddMediaFile(content, picture);
        return content.media.size() > before;
    });
    return int(content.media.size());
}

const CScheme* ActivityStreamHost::RandomScheme() const {
    return CDocumentHost().GetRandomScheme();
}

QString ActivityStreamHost::MakeActivityId() {
    const QDateTime now = Clock::Instance().LocalTime();
    const QTime time = now.time();
    const QDate date = now.date();
    const int64_t s = time.second() + 60 * time.minute() + 3600 * time.hour() + 86400 * int64_t(date.day()) +
                      2592000 * int64_t(date.month());
    const int64_t r = RandomIndex(1000);
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    const int64_t q = int32_t(uint32_t(uint64_t(ticks) & 0xFFFFFFFFu));
    return QString::number(std::llabs(s)) + QString::number(std::llabs(r)) + QString::number(std::llabs(q));
}

int ActivityStreamHost::LoadFileToBuffer(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kBufferSize) {
        AfxMessageBox(GetText(139), kRetryCancel | MB_ICONEXCLAMATION);
        return 0;
    }
    const qint64 length = file.read(Buffer(), kBufferSize);
    if (length < 0 || length != file.size()) {
        AfxMessageBox(GetText(139), kRetryCancel | MB_ICONEXCLAMATION);
        return 0;
    }
    return int(length);
}

void ActivityStreamHost::WriteBufferToFile(const QString& path, int length) {
    if (length < 0 || length > kBufferSize)
        return;
    WriteBytesToFile(path, Buffer(), length);
}

void ActivityStreamHost::WriteBytesToFile(const QString& path, const char* bytes, int length) {
    if (length < 0 || length > kBufferSize)
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes, length) != length) {
        AfxMessageBox(GetText(140), kRetryCancel | MB_ICONEXCLAMATION);
        return;
    }
}

bool IsStorableMedia(const CwImage& picture, const QString& tempFolder, bool pixelsStored) {
    QString file = picture.GetFileName();
    if (file.isEmpty())
        return false;
    if (pixelsStored && picture.IsLoaded())
        return true;
    if (file.startsWith(u'~'))
        file = tempFolder + file;
    const QFileInfo info(file);
    return info.isFile() && info.isReadable();
}

namespace {
// The file a picture names, as one string for every way of naming it: "~" names lie in the
// temporary folder.
QString PictureFile(const QString& name, const QString& tempFolder) {
    const QString file = name.startsWith(u'~') ? tempFolder + name : name;
    return QDir::cleanPath(QFileInfo(file).absoluteFilePath());
}
} // namespace

void CollectActivityMedia(ActivityContent& content, const QString& tempFolder,
                          const std::function<bool(CwImage&)>& store) {
    // The file each stored page picture came from, and the archive name it was stored under.
    QHash<QString, QString> stored;
    for (const std::unique_ptr<CWall>& wall : content.pages)
        ForEachWallPicture(*wall, [&](CwImage& picture) {
            const QString file = picture.GetFileName();
            if (store(picture) && !file.isEmpty())
                stored.insert(PictureFile(file, tempFolder), picture.GetFileName());
        });
    CWizardSettings& wizard = content.wizard;
    wizard.ForEachPicturePath([&](QString& name, int mode) {
        // A path that is no own media name is written back as it is, without its file.
        if (!IsOwnMediaName(name) || !wizard.MayOpenPicture(name))
            return;
        const QString file = PictureFile(name, tempFolder);
        if (const auto it = stored.constFind(file); it != stored.cend()) {
            name = it.value();
            return;
        }
        CwImage picture;
        picture.SetFolder(tempFolder);
        picture.SetAspectMode(mode);
        picture.SetFile(name);
        if (store(picture)) {
            stored.insert(file, picture.GetFileName());
            name = picture.GetFileName();
        } else {
            name.clear();
        }
    });
}

void ForEachWallPicture(CWall& wall, const std::function<void(CwImage&)>& visit) {
    visit(wall.m_background);
    ForEachLayerPicture(*wall.m_sketch, visit);
    // Tiles still kept as their records have neither pictures nor drawings.
    if (TilesKeptAsRecords(wall))
        return;
    for (int i = 0; i < wall.GetTileCount(); ++i) {
        tile* t = wall.GetTile(i);
        visit(t->m_coverPicture);
        visit(t->m_facePicture);
        visit(t->m_markedPicture);
        // Layers never made hold no pictures.
        for (const auto* layer : {&t->m_faceLayer, &t->m_markedLayer, &t->m_coverLayer})
            if (*layer)
                ForEachLayerPicture(**layer, visit);
    }
}

bool WriteActivity(CArchive& ar, ActivityContent& content, ActivityStreamHost& host) {
    std::vector<CwImage*> noted;
    for (const std::unique_ptr<CWall>& wall : content.pages)
        ForEachWallPicture(*wall, [&](CwImage& picture) { NotePictureForSave(picture, noted); });
    // The wizard's record names its pictures by their archive names while it is written, and by
    // its own names again afterwards, as the pages' pictures do.
    QStringList recordPictures;
    content.wizard.ForEachPicturePath([&](QString& path, int) { recordPictures.append(path); });
    const int mediaCount = host.CollectMedia(content);
    if (content.activityId.isEmpty())
        content.activityId = host.MakeActivityId();

    ar.WriteString(kActivityTag);
    ar.WriteString(content.title);
    ar.WriteString(content.activityId);
    ar.WriteInt(content.shareDenied);
    ar.WriteInt(mediaCount);
    ar.WriteInt(int32_t(content.pages.size()));
    WriteWizardSettings(ar, content.wizard);
    for (const std::unique_ptr<CWall>& wall : content.pages)
        WriteWall(ar, *wall);
    for (const QString& path : content.media)
        WriteBlock(ar, host, path);

    for (CwImage* picture : noted)
        RestorePictureAfterSave(*picture);
    qsizetype next = 0;
    content.wizard.ForEachPicturePath([&](QString& path, int) { path = recordPictures.value(next++); });

    host.CompactSounds(content);
    const int sounds = int(content.soundFiles.size());
    if (sounds > 0) {
        ar.WriteInt(sounds);
        for (int k = 0; k < sounds; ++k) {
            ar.WriteString(content.soundNames.value(k));
            WriteBlock(ar, host, content.soundFiles[k]);
        }
    }
    return true;
}

bool ReadActivity11(CArchive& ar, ActivityContent& content, ActivityStreamHost& host) {
    content.title = ar.ReadString();
    content.activityId = ar.ReadString();
    content.shareDenied = ar.ReadInt();
    const int32_t mediaCount = ar.ReadInt();
    const int32_t wallCount = ar.ReadInt();
    if (ar.Failed())
        return false;
    if (wallCount < 1)
        return false;
    // The pages are charged before any is made: a short stream cannot make the reader hold
    // thousands of them. The media count is checked where its blocks begin, after the walls, so
    // that a damaged count there keeps the walls already read.
    if (!CheckStreamCount(ar, wallCount, kMaxWalls, kSmallestWallBytes) ||
        !ar.Charge(wallCount, kWallMemory, "pages"))
        return false;

    ReadWizardSettings(ar, content.wizard);
    if (ar.Failed())
        return false;

    content.pages.clear();
    const QString& folder = host.TempFolder();
    for (int32_t i = 0; i < wallCount && !ar.Failed(); ++i) {
        auto wall = std::make_unique<CWall>(folder);
        ReadWall(ar, *wall, folder);
        wall->UpdateBackgroundShades();
        // A wall cut short stays: the document keeps what was read.
        content.pages.push_back(std::move(wall));
    }
    if (ar.Failed() || !ReadMediaBlocks(ar, host, mediaCount))
        return false;
    return ReadSoundBlocks(ar, content, host);
}

bool ReadMediaBlocks(CArchive& ar, ActivityStreamHost& host, int32_t count) {
    if (!CheckStreamCount(ar, count, kMaxMedia, kSmallestMediaBytes))
        return false;
    const QString& folder = host.TempFolder();
    for (int32_t j = 0; j < count; ++j) {
        if (!ReadBlockToFile(ar, host, folder + QStringLiteral("~zk%1.dat").arg(j)))
            return false;
    }
    return true;
}

bool ReadSoundBlocks(CArchive& ar, ActivityContent& content, ActivityStreamHost& host) {
    // Only a stream that goes on after the media blocks carries sounds.
    if (ar.Failed() || ar.AtEnd())
        return !ar.Failed();
    content.soundNames.clear();
    content.soundFiles.clear();
    const int32_t sounds = ar.ReadInt();
    if (!CheckStreamCount(ar, sounds, kMaxSounds, kSmallestSoundBytes))
        return false;
    const QString& folder = host.TempFolder();
    for (int32_t k = 0; k < sounds; ++k) {
        const QString name = ar.ReadString();
        const QString path = folder + QStringLiteral("~zksfx%1.wav").arg(k);
        if (!ReadBlockToFile(ar, host, path))
            return false;
        content.soundFiles.append(path);
        content.soundNames.append(name);
    }
    return !ar.Failed();
}

namespace {
// Data that could not be read from a packed entry that is itself damaged is reported by whoever
// unpacks it, with the entry's own reason, as when it could not be unpacked at all.
bool FromDamagedEntry(CArchive& ar) {
    auto* unpacking = dynamic_cast<UnpackingSource*>(ar.GetDevice());
    return unpacking && unpacking->Damaged();
}
} // namespace

ActivityLoadResult ReadActivity(CArchive& ar, ActivityContent& content, ActivityStreamHost& host) {
    const QString tag = ar.ReadString();
    if (!ar.Failed()) {
        if (tag == kActivityTag) {
            const bool read = ReadActivity11(ar, content, host);
            // Without a page, only a stream that ends with its header was read whole.
            if (!read && !ar.Failed() && !ar.AtEnd())
                ar.Fail(kArchiveGeneric);
            if (!ar.Failed())
                return read ? ActivityLoadResult::Read : ActivityLoadResult::NoWalls;
        } else if (IsOlderActivityTag(tag)) {
            ReadOlderActivity(tag, ar, content, host);
            if (!ar.Failed())
                return ActivityLoadResult::Read;
        } else {
            if (FromDamagedEntry(ar))
                return ActivityLoadResult::Damaged;
            // Another version's activity, or no activity at all: the message says which.
            AfxMessageBox(UnknownTagMessage(StoredFileKind::Activity,
                                            IsOwnFamilyTag(StoredFileKind::Activity, tag), host.SourceName()),
                          kReadFailureBox);
            return ActivityLoadResult::UnknownTag;
        }
    } else if (!FromDamagedEntry(ar)) {
        // Too short for even a tag (an empty file, a few words of text): no activity at all.
        AfxMessageBox(UnknownTagMessage(StoredFileKind::Activity, false, host.SourceName()), kReadFailureBox);
        return ActivityLoadResult::UnknownTag;
    }
    if (FromDamagedEntry(ar))
        return ActivityLoadResult::Damaged;
    AppendToLog(DamagedStreamLogLine(ar));
    AfxMessageBox(DamagedStreamMessage(ar, host.SourceName(), host.PartReadNote(!content.pages.empty())),
                  kReadFailureBox);
    return ActivityLoadResult::Damaged;
}

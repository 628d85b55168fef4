#pragma once
// The activity file's archive stream: the version tag and the reader of each version, and the
// newest layout, "ZEPHKORADATA011": title, activity id, sharing value, the wizard settings, the
// walls, the embedded media files and the custom sounds.
//
// The activity document owns what the stream carries (ActivityContent) and provides, through
// ActivityStreamHost, the temporary folder, the transfer buffer and the steps of a save that are
// its own (the media collection, the compaction of the sounds, the activity id).

#include "document/Archive.h"
#include "wizard/WizardSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class CScheme;
class CWall;
class CwImage;

extern const QString kActivityTag;

struct ActivityContent {
    ActivityContent();
    ~ActivityContent();
    ActivityContent(const ActivityContent&) = delete;
    ActivityContent& operator=(const ActivityContent&) = delete;

    QString title;
    QString activityId;
    int32_t shareDenied = 1; // 1: not offered to the web service (a new activity's value)
    CWizardSettings wizard;
    std::vector<std::unique_ptr<CWall>> pages;
    QStringList media; // the files stored as media blocks, in order (filled by the media collection)
    QStringList soundNames;
    QStringList soundFiles;
};

class ActivityStreamHost {
public:
    // Largest media or sound file carried; the transfer buffer's size.
    static constexpr int kBufferSize = 5000000;

    // tempFolder ends with a separator; media and sounds read from a stream are written there.
    explicit ActivityStreamHost(const QString& tempFolder);
    virtual ~ActivityStreamHost() = default;

    const QString& TempFolder() const { return m_tempFolder; }
    // The file being read, named in what the reader tells the teacher; empty names none.
    void SetSourceName(const QString& name) { m_sourceName = name; }
    const QString& SourceName() const { return m_sourceName; }

    // Fills content.media with one file for each picture that has one, in page order, and gives
    // each picture its archive name "~zk" + index + ".dat". This plain form lists the files as they
    // are; the document makes prepared copies.
    virtual int CollectMedia(ActivityContent& content);
    // Called before the sounds are written.
    virtual void CompactSounds(ActivityContent& content) {}
    virtual QString MakeActivityId();
    // The file's bytes into the transfer buffer; 0 (after text 139) when it is missing, unreadable
    // or longer than the buffer.
    virtual int LoadFileToBuffer(const QString& path);
    // The first length bytes of the buffer into a new file (text 140 when it cannot be created).
    virtual void WriteBufferToFile(const QString& path, int length);
    // The same from bytes elsewhere (a stream read in memory), without the copy into the buffer.
    virtual void WriteBytesToFile(const QString& path, const char* bytes, int length);
    // The line that ends the message about a damaged stream: what becomes of what was read
    // (pagesKept: at least one page). The plain reader keeps what it read and says nothing more.
    virtual QString PartReadNote(bool pagesKept) const { return QString(); }
    // The colour scheme an old activity's pages take when they are converted: a random one of the
    // presets. The plain reader draws from the built-in presets, as a plain document host does.
    virtual const CScheme* RandomScheme() const;

    char* Buffer();

protected:
    // Adds one picture to content.media and renames it (see CollectMedia).
    void AddMediaFile(ActivityContent& content, CwImage& picture);

private:
    QString m_tempFolder;
    QString m_sourceName;
    QByteArray m_buffer;
};

// The media a save stores: every picture of the pages in media order, then the pictures the
// wizard's record names as the activity's own media, each through store, which gives a picture it
// stores its archive name and says whether it did. A record's picture whose file a page's picture
// has just stored takes that picture's name: one block serves both. An own name whose file cannot
// be stored names nothing in the written record: under its old name it would name another
// picture of the file. tempFolder ends with a separator.
void CollectActivityMedia(ActivityContent& content, const QString& tempFolder,
                          const std::function<bool(CwImage&)>& store);
// Every picture of a wall in media order: background, the wall layer's picture objects, then per
// tile its cover, face and marked-face pictures and the pictures of its face, marked-face and cover
// layers.
void ForEachWallPicture(CWall& wall, const std::function<void(CwImage&)>& visit);
// Whether a save can store a picture's media: it names a file ("~" names lie in tempFolder) that
// can be read, or, where the caller stores decoded pixels (pixelsStored), it holds them. Any other
// reference (a mode without a name, a file gone missing) is written back as it is, without media.
bool IsStorableMedia(const CwImage& picture, const QString& tempFolder, bool pixelsStored);

// Writes the newest layout. Around it every picture releases its file and loads it again.
bool WriteActivity(CArchive& ar, ActivityContent& content, ActivityStreamHost& host);
// Reads the newest layout after its tag; false when it holds no wall (nothing after the header
// is read then).
bool ReadActivity11(CArchive& ar, ActivityContent& content, ActivityStreamHost& host);

// The media blocks that follow the walls: count files, written to the temporary folder as
// "~zk" + index + ".dat". The count is checked against the bytes left first. False when the
// stream is damaged or ends early.
bool ReadMediaBlocks(CArchive& ar, ActivityStreamHost& host, int32_t count);
// The custom sounds block, read only when the stream goes on (it then replaces the sound lists).
bool ReadSoundBlocks(CArchive& ar, ActivityContent& content, ActivityStreamHost& host);

enum class ActivityLoadResult {
    Read,       // the activity was read
    NoWalls,    // the newest layout without walls: the header alone was read
    UnknownTag, // not an activity stream this program knows (another version's, or none)
    Damaged,    // the stream ended early or holds damaged data (the cause in words and its code)
};

// Reads the tag and the layout it names. Damaged data shows text 139, the cause in words and its
// code ("EArchive" or "EFile" and the cause number), then the host's note; what was read so far
// stays in content. A newest-layout stream that has no page but goes on after its header is
// damaged: its page count does not fit what follows.
ActivityLoadResult ReadActivity(CArchive& ar, ActivityContent& content, ActivityStreamHost& host);

// Opening and saving activities: the zip container around the archive stream, the Save and Save
// As commands, the framework's save used by the close prompt, the title taken from the path, the
// media collection and the transfer buffer.

#include "document/ActivityStream.h"
#include "document/Compress.h"
#include "document/DocHost.h"
#include "document/DocStreamHost.h"
#include "document/ReadFailure.h"
#include "document/StreamPacker.h"
#include "document/UnpackingSource.h"
#include "document/ZephkoraDoc.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/MessageBox.h"
#include "platform/framework/WaitCursor.h"
#include "services/AppServices.h"
#include "services/Log.h"
#include "services/TextHelpers.h"
#include "wall/Image.h"
#include "wall/Wall.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// A picture larger than this on either side is stored scaled down to it.
constexpr int kMaxStoredSide = 1024;
// A picture file longer than this is stored re-encoded as JPEG.
constexpr qint64 kMaxKeptFileBytes = 1000000;
constexpr int kStoredJpegQuality = 80;

// Copies a picture file into the temporary folder. The copy lives only until the next save, so
// it is written plainly, without the flush to disk that a general file copy makes.
bool CopyMediaFile(const QString& source, const QString& copy) {
    QFile in(source);
    QFile out(copy);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::NewOnly | QIODevice::WriteOnly))
        return false;
    constexpr qint64 kBlock = qint64(1) << 16;
    char block[kBlock];
    for (;;) {
        const qint64 n = in.read(block, kBlock);
        if (n < 0)
            break;
        if (n == 0) {
            out.close();
            if (out.error() == QFileDevice::NoError)
                return true;
            break;
        }
        if (out.write(block, n) != n)
            break;
    }
    out.close();
    out.remove();
    return false;
}

// Writes "raw.dat" in one piece.
bool WriteRawFile(const QString& raw, const QByteArray& stream) {
    CRawStreamFile file(raw);
    file.Append(stream.constData(), stream.size());
    return file.Close();
}

} // namespace

// --- the stream host's media collection ---

int CDocStreamHost::CollectMedia(ActivityContent& content) {
    m_document.m_media.clear();
    CollectActivityMedia(content, m_document.m_strTempFolder, [this](CwImage& picture) {
        const qsizetype before = m_document.m_media.size();
        m_document.AddMediaFile(picture);
        return m_document.m_media.size() > before;
    });
    content.media = m_document.m_media;
    return int(content.media.size());
}

QString CDocStreamHost::PartReadNote(bool pagesKept) const {
    return m_document.GetDocTemplate() ? PartReadOutcome(pagesKept) : QString();
}

const CScheme* CDocStreamHost::RandomScheme() const {
    return m_document.Hosts().document.GetRandomScheme();
}

// --- open ---

namespace {
// As CZephkoraDoc::OpenStream, reading a stream that is unpacked as it is read.
bool OpenUnpacking(CZephkoraDoc& document, QIODevice& stream) {
    document.DeleteContents();
    document.SetModifiedFlag(true);
    if (!document.ReadDocument(stream)) {
        document.DeleteContents();
        return false;
    }
    document.SetModifiedFlag(false);
    return true;
}
} // namespace

bool CZephkoraDoc::OnOpenDocument(const QString& path) {
    // The pages are read and replaced, not drawn meanwhile.
    StopThumbnails();
    if (path.right(4).toLower() != QStringLiteral(".zkf"))
        return false;
    AppendToLog(QStringLiteral("Open ZKF"));
    // Every message about the file names it.
    const QString fileName = QDir::toNativeSeparators(path);
    m_streamHost->SetSourceName(fileName);
    m_bReadRefused = false;
    const bool opened = OpenActivityFile(path, fileName);
    m_streamHost->SetSourceName(QString());
    m_partReadSource = opened && m_bOpenedPartly ? CFileIdentity::Of(path) : CFileIdentity();
    if (!opened) {
        // Nothing of a file that is no activity, or could not be read at all, stays open: an
        // empty page in its place could be saved over it.
        m_bOpenedPartly = false;
        m_bNameAsNewActivity = false;
        if (!m_bReadRefused)
            AfxMessageBox(UnreadableFileMessage(fileName), kReadFailureBox);
        m_bReadRefused = false;
        return false;
    }
    return FinishOpen();
}

// The file's stream, unpacked while it is read when the file is packed, read into the document.
// The stream is never written to "raw.dat" and read back, nor held whole when it is packed (it
// can be as large as the activity's pictures). False when nothing could be read; m_bReadRefused
// is set when the teacher was already told why.
bool CZephkoraDoc::OpenActivityFile(const QString& path, const QString& fileName) {
    QString reason;
    bool opened;
    QByteArray stream;
    UnpackingSource unpacking;
    if (unpacking.Open(path, &reason)) {
        opened = OpenUnpacking(*this, unpacking);
        // A damaged entry is a damaged activity file, as when it could not be unpacked at all:
        // what was read from it is not kept.
        if (!unpacking.Finish(&reason)) {
            DeleteContents();
            AppendToLog(UnpackFailureLogLine(reason));
            AfxMessageBox(UnpackFailureMessage(fileName, m_streamHost->PartReadNote(false)), kReadFailureBox);
            m_bReadRefused = true;
            return false;
        }
    } else if (LooksLikeZip(path)) {
        // A zip that cannot be unpacked is a damaged activity file, not a plain stream.
        AppendToLog(UnpackFailureLogLine(reason));
        AfxMessageBox(UnpackFailureMessage(fileName, m_streamHost->PartReadNote(false)), kReadFailureBox);
        m_bReadRefused = true;
        return false;
    } else {
        // A plain stream is read whole when it can be, else through the file.
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.size() <= MyCompress::kMaxUnpackedSize) {
            stream = file.readAll();
            if (stream.size() == file.size() && file.error() == QFileDevice::NoError) {
                file.close();
                opened = OpenStream(stream);
            } else {
                file.close();
                opened = CVoteDoc::OnOpenDocument(path);
            }
        } else {
            opened = CVoteDoc::OnOpenDocument(path);
        }
    }
    return opened;
}

bool CZephkoraDoc::FinishOpen() {
    if (m_pages.empty())
        AppendPage(std::make_unique<CWall>(m_strTempFolder));
    m_pWall = m_pages.front().get();
    m_nPage = 0;
    for (const std::unique_ptr<CWall>& wall : m_pages) {
        // Every tile here was read by the tile reader, which made its shades; the walls' own
        // are made again for the wall that may have been added above.
        wall->UpdateBackgroundShades();
        wall->m_folder = m_strTempFolder;
        wall->m_background.SetFolder(m_strTempFolder);
    }
    m_bJustOpened = 1;
    m_bImmediateDraw = 1;
    m_bRenderWall = 1;
    m_rcWall.SetRectEmpty();

    SyncMarginSlider();
    UpdateStatus();
    Hosts().document.SelectTextStyle(m_pWall->m_scheme.m_shape);
    m_mode = m_wizard.GetInitialMode();
    SyncRibbonToSelection();
    SuspendInput();
    UpdateTitleFromPath();
    return true;
}

bool CZephkoraDoc::OpenStream(const QByteArray& stream) {
    // As the framework's open of a file: the contents go, and half-read content counts as
    // changed until the read has finished.
    QBuffer buffer;
    buffer.setData(stream);
    buffer.open(QIODevice::ReadOnly);
    DeleteContents();
    SetModifiedFlag(true);
    if (!ReadDocument(buffer)) {
        DeleteContents();
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CZephkoraDoc::ReadDocument(QIODevice& file) {
    m_bNewDocument = 0;
    CArchive ar(&file, CArchive::load);
    ActivityContent content;
    const ActivityLoadResult result = ReadActivity(ar, content, *m_streamHost);
    switch (result) {
    case ActivityLoadResult::UnknownTag:
        // Nothing was read, and the reader told the teacher why: the open fails.
        m_bReadRefused = true;
        return false;
    case ActivityLoadResult::Damaged:
        // Without a page nothing worth keeping was read: the open fails, as the reader said.
        // With pages, what was read opens as a new activity, so that no save can write it over
        // the file that holds more.
        if (content.pages.empty()) {
            m_bReadRefused = true;
            return false;
        }
        m_bOpenedPartly = true;
        m_bNameAsNewActivity = true;
        break;
    case ActivityLoadResult::Read:
    case ActivityLoadResult::NoWalls:
        break;
    }
    TakeContent(content);
    // What could be read counts as the document's content; the open goes on with it.
    return true;
}

void CZephkoraDoc::TakeContent(ActivityContent& content) {
    m_strTitle = content.title;
    m_strActivityId = content.activityId;
    m_bShareDenied = content.shareDenied;
    m_wizard.CopyFrom(content.wizard);
    if (!content.pages.empty()) {
        DeleteAllPages();
        m_pages = std::move(content.pages);
        m_nPage = 0;
        m_pWall = m_pages.front().get();
    }
    m_media = content.media;
    m_soundNames = content.soundNames;
    m_soundFiles = content.soundFiles;
}

void CZephkoraDoc::GiveContent(ActivityContent& content) {
    content.title = m_strTitle;
    content.activityId = m_strActivityId;
    content.shareDenied = m_bShareDenied;
    content.wizard.CopyFrom(m_wizard);
    content.pages = std::move(m_pages);
    content.media = m_media;
    content.soundNames = m_soundNames;
    content.soundFiles = m_soundFiles;
}

// --- save ---

bool CZephkoraDoc::BuildStream(CArchive& ar) {
    // The sounds are compacted before anything is written, so that the tiles written below
    // already carry the sound numbers of the sounds written after them.
    CompactSounds();
    ActivityContent content;
    GiveContent(content);
    m_bMediaCopyFailed = false;
    WriteActivity(ar, content, *m_streamHost);
    ar.Flush();
    m_pages = std::move(content.pages);
    m_strActivityId = content.activityId;
    m_media = content.media;
    return !ar.Failed() && !m_bMediaCopyFailed;
}

bool CZephkoraDoc::BuildStream(QByteArray& stream) {
    stream.clear();
    // Room for about what the last save wrote.
    if (m_streamBytes > 0)
        stream.reserve(qsizetype(m_streamBytes + m_streamBytes / 8));
    CArchive ar(&stream);
    const bool built = BuildStream(ar);
    m_streamBytes = stream.size();
    return built;
}

bool CZephkoraDoc::WriteDocument(QIODevice& file) {
    QByteArray stream;
    const bool built = BuildStream(stream);
    const qint64 written = file.write(stream);
    m_streamBytes = file.pos();
    return built && written == stream.size();
}

void CZephkoraDoc::ReportSaveFailure(const QString& path, const QString& reason) {
    // The teacher reads the file's name in the message's own language; the technical reason, in
    // English or the system's words, goes to the log.
    AppendToLog(QStringLiteral("Save failed: ") + reason);
    AfxMessageBox(GetText(140) + QStringLiteral("\r\n") + path, MB_OK | MB_ICONEXCLAMATION);
    // The document keeps its changes and its undo; the previous file is still whole.
    SetModifiedFlag(true);
}

void CZephkoraDoc::OnSaveFailed(const QString& path) {
    ReportSaveFailure(path, path + QStringLiteral(": the data could not be written completely"));
}

bool CZephkoraDoc::WriteStream(const QString& raw, QByteArray& stream) {
    // A failure is reported through OnSaveFailed and leaves the document modified.
    if (!BuildStream(stream) || !WriteRawFile(raw, stream)) {
        OnSaveFailed(raw);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CZephkoraDoc::WriteIntoPlace(const QByteArray& bytes, const QString& target, QString* reason) {
    const QFileInfo existing(target);
    if (existing.exists() && !existing.isFile()) {
        *reason = target + QStringLiteral(": not a regular file");
        return false;
    }
    // Unbuffered, so that a write cut short shows in its count.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        *reason = target + QStringLiteral(": ") + out.errorString();
        return false;
    }
    if (out.write(bytes) != bytes.size()) {
        *reason = target + QStringLiteral(": the data could not be written completely");
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        *reason = target + QStringLiteral(": ") + out.errorString();
        return false;
    }
    return true;
}

bool CZephkoraDoc::SaveAndPack(const QString& target) {
    const QString raw = m_strTempFolder + QStringLiteral("raw.dat");
    // The stream goes to "raw.dat" and is packed as it is written; the archive replaces the
    // target only once the stream was written whole and "raw.dat" holds all of it, so a failure
    // of either keeps the previous file.
    CStreamPacker packer(raw, target);
    bool built;
    {
        CArchive ar(packer);
        built = BuildStream(ar);
    }
    m_streamBytes = packer.BytesTaken();
    if (!built) {
        packer.Abandon();
        OnSaveFailed(raw);
        return false;
    }
    if (!packer.FinishRaw()) {
        OnSaveFailed(raw);
        return false;
    }
    SetModifiedFlag(false);
    QString reason;
    if (!packer.PutInPlace(&reason)) {
        ReportSaveFailure(target, reason);
        return false;
    }
    return true;
}

bool CZephkoraDoc::OnFileSave() {
    AppendToLog(QStringLiteral("Save ZKF"));
    ResetSequences();
    QString path = GetPathName();
    if (!path.isEmpty())
        SetPathName(path, true);
    CWaitCursor wait;

    const QString title = GetTitleFromPath(QStringLiteral(".zkf")).toLower();
    m_strTitle = title;
    // The whole word of the language in use: its length differs between languages.
    const QString untitled = GetText(147).toLower();
    path = GetPathName();
    if (path.isEmpty() || (!untitled.isEmpty() && title.startsWith(untitled)) ||
        path.startsWith(m_strTempFolder)) {
        return OnFileSaveAs();
    }

    EnsureExtension();
    if (!SaveAndPack(GetPathName()))
        return false;
    Hosts().document.PrepareUpload(*this);
    ClearUndoRedo();
    return true;
}

bool CZephkoraDoc::ChooseSavePath(QString& path, bool withExtension) {
    // A partly read activity asks itself before it replaces a file, so that the question can say
    // when the file is the one it was read from: the dialog's own question would only ask whether
    // to replace a file of that name.
    const bool asksItself = m_partReadSource.HasName();
    for (;;) {
        CFileDialog dialog(false, QStringLiteral("zkf"), path, asksItself ? 0 : OFN_OVERWRITEPROMPT,
                           GetText(148) + QStringLiteral("|*.zkf||"));
        if (dialog.DoModal() != IDOK)
            return false;
        const QString chosen = dialog.GetPathName();
        if (chosen.isEmpty())
            return false;
        path = chosen;
        if (!asksItself || MayReplace(withExtension ? WithActivityExtension(chosen) : chosen))
            return true;
        // No: the file stays as it is, and the dialog asks again where to save.
    }
}

bool CZephkoraDoc::MayReplace(const QString& target) {
    // Compared by the file the name leads to, not by the name: another spelling of its folder or
    // a link to it names the same file.
    const CFileIdentity file = CFileIdentity::Of(target);
    if (!file.IsFile() && !QFileInfo(target).exists())
        return true;
    const bool readFromIt = file.SameFileAs(m_partReadSource);
    const QString question = ReplaceFileQuestion(QDir::toNativeSeparators(target), readFromIt);
    // Yes loses the file as it is: Return answers No.
    return AfxMessageBox(question, MB_YESNO | MB_DEFBUTTON2 |
                                       (readFromIt ? MB_ICONEXCLAMATION : MB_ICONQUESTION)) == IDYES;
}

bool CZephkoraDoc::OnFileSaveAs() {
    AppendToLog(QStringLiteral("Save As ZKF"));
    ResetSequences();
    if (!GetPathName().isEmpty())
        SetPathName(GetPathName(), true);

    QString chosen = GetTitleFromPath(QStringLiteral(".zkf"));
    if (!ChooseSavePath(chosen, true))
        return false;
    CWaitCursor wait;

    // What a failed save must give back: the file, its title and the recent list stay those of
    // the activity as it was.
    const int32_t shareDenied = m_bShareDenied;
    const QString storedTitle = m_strTitle;

    if (m_pWall && m_pWall->m_type == WizardKind::RegionBoard)
        m_bShareDenied = 1; // a seating plan is never shared
    else
        m_bShareDenied = Hosts().document.AskSharingPermission(m_wizard) ? 0 : 1;

    const QString name = QFileInfo(chosen).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    m_strTitle = dot < 0 ? name : name.left(dot);

    // The document takes the new path only once the file is there.
    const QString target = QFileInfo(WithActivityExtension(chosen)).absoluteFilePath();
    if (!SaveAndPack(target)) {
        m_bShareDenied = shareDenied;
        m_strTitle = storedTitle;
        return false;
    }
    ForgetReplacedSource();
    SetPathName(target, true);
    Hosts().document.PrepareUpload(*this);
    SuspendInput();
    ClearUndoRedo();
    return true;
}

bool CZephkoraDoc::DoSave(const QString& path, bool replace) {
    StopThumbnails();
    QString target = path;
    if (target.isEmpty()) {
        target = GetPathName();
        if (replace && target.isEmpty()) {
            target = GetTitle();
            const qsizetype cut = target.indexOf(QRegularExpression(QStringLiteral("[:/\\\\]")));
            if (cut >= 0)
                target.truncate(cut);
            target += QStringLiteral(".zkf");
        }
        if (!ChooseSavePath(target, false))
            return false;
    }
    CWaitCursor wait;
    // The plain archive stream, which Open reads directly: written to "raw.dat" first, then
    // written beside the target and renamed into place, so a failure leaves the previous file as
    // it was.
    const QString raw = m_strTempFolder + QStringLiteral("raw.dat");
    QByteArray stream;
    if (!WriteStream(raw, stream))
        return false;
    QString reason;
    if (!WriteIntoPlace(stream, target, &reason)) {
        ReportSaveFailure(target, reason);
        return false;
    }
    ForgetReplacedSource();
    if (replace)
        SetPathName(target, true);
    return true;
}

void CZephkoraDoc::ForgetReplacedSource() {
    // Asked after the save: the save renames a new file over the name it was given, so the file
    // the activity was read from is gone once the name was its last, and stays under its other
    // names (a hard link) when it had more.
    if (!m_partReadSource.HasName())
        m_partReadSource = CFileIdentity();
}

// --- titles and paths ---

QString CZephkoraDoc::GetTitleFromPath(const QString& extension) const {
    const QString path = GetPathName();
    QString title;
    for (const QChar separator : {u'/', u'\\'}) {
        const qsizetype at = path.lastIndexOf(separator);
        if (at < 0)
            continue;
        title = path.mid(at + 1);
        if (title.right(4) == extension)
            title.chop(4);
    }
    return title.isEmpty() ? GetText(147) : title;
}

void CZephkoraDoc::UpdateTitleFromPath() {
    // Without a path (a new or a damaged document) there is nothing to re-set.
    if (!GetPathName().isEmpty())
        SetPathName(GetPathName(), true);
    SetTitle(GetTitleFromPath(QStringLiteral(".zkf")));
}

void CZephkoraDoc::EnsureExtension() {
    const QString path = GetPathName();
    if (!path.endsWith(QStringLiteral(".zkf")) && !path.endsWith(QStringLiteral(".ZKF")))
        SetPathName(path + QStringLiteral(".zkf"), true);
}

// --- media ---

void CZephkoraDoc::AddMediaFile(CwImage& picture) {
    // A name from a file that may not be opened is passed over: it keeps its name, and its file
    // is never read into the activity.
    if (!picture.HasImage() || picture.IsUnopened())
        return;
    QString source = picture.GetFileName();
    // A mode without a name, or a file gone missing whose pixels were never read, has nothing to
    // store: the reference is written back as it is, without a media block of its own.
    if (!IsStorableMedia(picture, m_strTempFolder, true))
        return;
    const int n = int(m_media.size());
    const QString copy = m_strTempFolder + QStringLiteral("~zk%1.sav").arg(n);
    m_media.append(copy);

    // A copy left by an earlier save must not stand in for a picture that cannot be read now.
    if (QFileInfo::exists(copy) && !QFile::remove(copy))
        AppendToLog(QStringLiteral("Media copy not removed: ") + copy);

    if (source.startsWith(u'~'))
        source = m_strTempFolder + source;

    // The picture's own pixels are never changed here: a copy is scaled or re-encoded. Its size
    // comes from its decoded pixels when it has them, else from the file's header, and the file
    // is decoded only when it has to be re-encoded (or its header does not tell the size).
    CwImage work;
    bool decoded = false;
    const auto decode = [&] {
        if (!decoded) {
            decoded = true;
            if (const QImage* pixels = picture.GetBitmap())
                work.SetBitmap(*pixels);
            else
                work.Load(source, CwImage::AspectStretch);
        }
        return work.IsLoaded();
    };
    int width = 0;
    int height = 0;
    if (const QImage* pixels = picture.GetBitmap()) {
        width = pixels->width();
        height = pixels->height();
    } else {
        QImageReader reader(source);
        reader.setAutoTransform(false);
        const QSize size = reader.size();
        if (size.isValid() && size.width() > 0) {
            width = size.width();
            height = size.height();
        } else if (decode()) {
            width = work.GetWidth();
            height = work.GetHeight();
        }
    }

    if ((width > kMaxStoredSide || height > kMaxStoredSide) && decode()) {
        width = work.GetWidth();
        height = work.GetHeight();
        const int larger = std::max(width, height);
        work.Resize(width * kMaxStoredSide / larger, height * kMaxStoredSide / larger);
        if (!work.SaveJpegAs(copy, kStoredJpegQuality))
            MediaCopyFailed(copy);
    } else {
        QFile file(source);
        if (file.open(QIODevice::ReadOnly)) {
            const qint64 length = file.size();
            file.close();
            // A long file is stored re-encoded; one that did not decode keeps its own bytes.
            if (length > kMaxKeptFileBytes && decode()) {
                if (!work.SaveJpegAs(copy, kStoredJpegQuality))
                    MediaCopyFailed(copy);
            } else if (!CopyMediaFile(source, copy)) {
                MediaCopyFailed(copy);
            }
        } else if (decode()) {
            // The file went away after its pixels were read: they are stored instead.
            if (!work.SaveJpegAs(copy, kStoredJpegQuality))
                MediaCopyFailed(copy);
        }
    }
    picture.SetFile(QStringLiteral("~zk%1.dat").arg(n));
}

void CZephkoraDoc::MediaCopyFailed(const QString& copy) {
    // The picture exists and was read; only writing its copy failed (a full disk, a size limit).
    AppendToLog(QStringLiteral("Media copy failed: ") + copy);
    m_bMediaCopyFailed = true;
}

int CZephkoraDoc::LoadFileToBuffer(const QString& path) {
    return m_streamHost->LoadFileToBuffer(path);
}

void CZephkoraDoc::WriteBufferToFile(const QString& path, int length) {
    m_streamHost->WriteBufferToFile(path, length);
}

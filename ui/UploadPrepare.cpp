#include "ui/UploadPrepare.h"

#include "document/Md5.h"
#include "document/ZephkoraDoc.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"
#include "services/Log.h"
#include "services/TextHelpers.h"
#include "services/WebService.h"
#include "services/WebText.h"
#include "ui/AllowDlg.h"
#include "ui/FrameApp.h"
#include "ui/MainFrame.h"
#include "ui/MainFrameHosts.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wizard/WizardSettings.h"

#include <QFile>
#include <QImage>
#include <QPainter>

namespace {
// Names tried for an upload's copy before giving up: older copies left by an ended run may hold
// the first numbers.
constexpr int kUploadNameTries = 1000;

// Reserves a new name in the program's temporary folder: the file is created exclusively.
QString ReserveTempFile(const QString& folder, int n, const char* extension) {
    const QString path = folder + QStringLiteral("~zkupload") + QString::number(n) + QLatin1String(extension);
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ? path : QString();
}

// The page alone at the view's size, as other teachers are to see it: no game's chips or badges,
// no overlay grey. Outside a game and the overlay that is what the view draws (context, the
// window's), and the view draws it; otherwise a copy of the page is drawn in the picture's context,
// so that the view's own buffers stay those of the game or the overlay.
QString SaveThumbnail(CZephkoraDoc& document, const QString& path, const CWallDrawContext& context) {
    CView* view = document.GetFirstView();
    if (!view || path.isEmpty())
        return QString();
    const QSize size = view->size().isEmpty() ? QSize(640, 480) : view->size();
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const CWallDrawContext alone = PictureContextOf(context);
    const bool viewShowsThePageAlone = context.sessionIdle == alone.sessionIdle &&
                                       context.chipsHangBelowTiles == alone.chipsHangBelowTiles &&
                                       context.desktopOverlay == alone.desktopOverlay && !document.IsVoting();
    if (viewShowsThePageAlone) {
        QPainter painter(&picture);
        document.DrawPage(painter, CRect(0, 0, size.width(), size.height()), context);
    } else if (const CWall* page = document.GetWall()) {
        CWall copy(*page);
        const QImage drawn = copy.RenderPicture(size.width(), size.height(), alone);
        QPainter painter(&picture);
        painter.drawImage(QPoint(0, 0), drawn);
    }
    const QImage small = picture.scaled(128, 103, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return small.save(path, "JPG", 80) ? path : QString();
}
} // namespace

bool AskSharingPermission(CWizardSettings& wizard) {
    if (CFrameApp::Instance().GetWebServiceBase().isEmpty())
        return false;
    CAllowDlg dialog(AfxGetMainWnd());
    dialog.m_pWizard = &wizard;
    return dialog.DoModal() == IDOK;
}

QString CollectUploadWordList(CZephkoraDoc& document) {
    QStringList words;
    const WizardKind kind = document.m_wizard.kind;
    for (const std::unique_ptr<CWall>& wall : document.m_pages) {
        if (kind == WizardKind::WordSearch || kind == WizardKind::Crossword) {
            AddUploadWords(document.m_wizard.entryText, words);
            break;
        }
        for (tile* t : wall->Tiles()) {
            AddUploadWords(t->m_faceText, words);
            AddUploadWords(t->m_markedText, words);
        }
    }
    return BuildUploadWordList(words, GetText(163).split('|'));
}

void PrepareUpload(CZephkoraDoc& document, const CWallDrawContext& context) {
    CFrameApp& app = CFrameApp::Instance();
    if (document.m_bShareDenied) {
        AppendToLog(QStringLiteral("Upload Share Denied"));
        return;
    }
    if (document.m_wizard.kind == WizardKind::RegionBoard ||
        (document.m_pWall && document.m_pWall->IsType(WizardKind::RegionBoard))) {
        document.m_bShareDenied = 1;
        AppendToLog(QStringLiteral("Upload Share Denied (Seating Plan)"));
        return;
    }
    if (app.GetWebServiceBase().isEmpty())
        return;
    UploadInfo info;
    // The copy goes to the program's own temporary folder, under a name made for it alone.
    int n = 0;
    for (int tries = 0; tries < kUploadNameTries && info.m_file.isEmpty(); ++tries) {
        n = app.NextUploadNumber();
        info.m_file = ReserveTempFile(app.GetTempFolder(), n, ".zkf");
    }
    const QString title = document.GetTitleFromPath(QStringLiteral(".zkf"));
    if (info.m_file.isEmpty() || !document.DoSave(info.m_file, false)) {
        AppendToLog(QStringLiteral("ZKF Upload Can't Open (1)"));
        if (!info.m_file.isEmpty())
            QFile::remove(info.m_file);
        return;
    }
    QFile copy(info.m_file);
    if (!copy.open(QIODevice::ReadOnly)) {
        AppendToLog(QStringLiteral("ZKF Upload Can't Open (1)"));
        QFile::remove(info.m_file);
        return;
    }
    const QByteArray head = copy.read(100000);
    copy.close();
    uint8_t digest[kMd5DigestSize];
    MD5Buffer(head.constData(), head.size(), digest);
    info.m_md5 = QByteArray(reinterpret_cast<const char*>(digest), kMd5DigestSize).toHex().toUpper();

    info.m_notes = BuildUploadNotes(document.m_wizard.notes);
    info.m_title = title;
    info.m_activityId = document.m_strActivityId;
    info.m_words = CollectUploadWordList(document);
    info.m_subject = document.m_wizard.subject;
    info.m_target = document.m_wizard.target;
    info.m_wizardKind = StoredValue(document.m_wizard.kind);
    // The account, read here on the user-interface thread: the e-mail and the keyring's password.
    LoadWebAccount(info.m_user, info.m_password);
    if (document.GetFirstView()) {
        const QString picture = ReserveTempFile(app.GetTempFolder(), n, ".jpg");
        info.m_thumbnail = SaveThumbnail(document, picture, context);
        if (info.m_thumbnail.isEmpty() && !picture.isEmpty())
            QFile::remove(picture);
        AppendToLog(QStringLiteral("Upload Thumbnail Created"));
    }
    app.QueueUpload(info);
}

bool CFrameDocumentHost::AskSharingPermission(CWizardSettings& wizard) {
    return ::AskSharingPermission(wizard);
}

void CFrameDocumentHost::PrepareUpload(CZephkoraDoc& document) {
    ::PrepareUpload(document, PageContext());
}

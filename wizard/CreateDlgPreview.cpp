// What the wizard dialog shows of the kind under the mouse and of the chosen kind: the help page,
// the hover sample, the live preview, the two timers, the new-layout button, and how OK and Cancel
// end the dialog.

#include "platform/framework/WaitCursor.h"
#include "wizard/CreateDlg.h"

#include "platform/Paths.h"
#include "platform/framework/MessageBox.h"
#include "services/AppServices.h"
#include "services/TextHelpers.h"
#include "services/Translation.h"
#include "wall/Wall.h"
#include "wizard/Generators.h"
#include "wizard/WizListCtrl.h"
#include "wizard/WizListEdit.h"
#include "wizard/WizardBitmaps.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTextBrowser>

#include <algorithm>

namespace {

QString LanguageCode() {
    return CAppServices::Instance().GetTranslation().code;
}

bool ClipboardOffersPicture() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasImage();
}

} // namespace

// --- help and hover ---

QString CCreateDlg::FindHelpPage(const QString& stem, const QString& text, const CWizardSources& sources) {
    const QString code = LanguageCode();
    // A code that is not an installed language's names no file at all.
    if (!IsHelpLanguage(code, sources))
        return QString();
    const QString name = code + stem + QStringLiteral(".html");
    QString path = GetAppFolder() + QStringLiteral("/help/") + name;
    if (QFileInfo::exists(path))
        return path;
    path = TempFolder() + name;
    if (!QFileInfo::exists(path)) {
        // The page is made once a run, in the private folder, and never over a file already
        // there; the text is shown as text, not read as markup.
        const QString page = QStringLiteral("<html><meta http-equiv=\"content-type\" content=\"text/html; "
                                            "charset=utf-8\"><body><font face=\"Tahoma\" size=2><p>") +
                             text.toHtmlEscaped() + QStringLiteral("</p></font></body></html>");
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            file.write(page.toUtf8());
    }
    return path;
}

void CCreateDlg::ShowKindHelp() {
    if (m_hoverKind == WizardKind::None)
        return;
    const QString path = FindHelpPage(QStringLiteral("_wizard") + IntToString(StoredValue(m_hoverKind)),
                                      GetText(220 + StoredValue(m_hoverKind)), m_sources);
    if (path.isEmpty())
        return;
    m_helpPath = path;
    if (m_helpBrowser)
        m_helpBrowser->setSource(QUrl::fromLocalFile(path));
}

void CCreateDlg::ShowHoverKind() {
    if (m_chosenKind != WizardKind::None && m_chosenKind != m_hoverKind) {
        ShowKindOptions();
        return;
    }
    m_shownPage = Page::Kinds;
    QString title = GetText(1409);
    if (m_hoverKind != WizardKind::None)
        title += QStringLiteral(" - ") + KindName(m_hoverKind);
    SetDlgItemText(IDC_PREVIEW_FRAME, title);
    ShowKindHelp();
    if (m_hoverKind != WizardKind::None)
        DrawSampleWall();
}

void CCreateDlg::DrawSampleWall() {
    if (m_hoverKind == WizardKind::None || m_chosenKind != WizardKind::None)
        return;
    CWall* wall = m_hoverKind == WizardKind::Quiz ? m_quizSampleWall.get() : GetSampleWall(m_hoverKind);
    if (!wall)
        return;
    if (m_hoverBitmap.isNull())
        m_hoverBitmap = QImage(kPreviewWidth, kPreviewHeight, QImage::Format_ARGB32_Premultiplied);
    const CRect r(0, 0, kPreviewWidth, kPreviewHeight);
    {
        QPainter g(&m_hoverBitmap);
        wall->BlitBuffer(g, r);
        wall->DrawTiles(g, r, DrawMode::Plain);
    }
    SetPreviewPicture(m_hoverBitmap);
}

void CCreateDlg::SetPreviewPicture(const QImage& picture) {
    m_previewPane->picture = picture;
    m_previewPane->update();
}

QImage CCreateDlg::RenderWall(CWall& wall, const CWallDrawContext& context) {
    return RenderWall(wall, kPreviewWidth, kPreviewHeight, context);
}

QImage CCreateDlg::RenderWall(CWall& wall, int width, int height, const CWallDrawContext& context) {
    width = std::max(1, width);
    height = std::max(1, height);
    const CRect r(0, 0, width, height);
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    wall.CreateBuffers(r, context);
    wall.LayoutTiles(r);
    wall.ScaleTileFonts(r);
    wall.RenderToDC(r, context);
    QPainter g(&picture);
    wall.BlitBuffer(g, r);
    wall.DrawTiles(g, r, DrawMode::Plain);
    return picture;
}

// --- the preview ---

void CCreateDlg::SetOkEnabled(bool on) {
    if (QPushButton* ok = GetOkButton())
        ok->setEnabled(on);
}

void CCreateDlg::RegeneratePreview() {
    CWaitCursor wait;
    if (m_chosenKind == WizardKind::RegionBoard)
        DrawRegionPalette();
    if (m_chosenKind == WizardKind::None || !m_newWall) {
        m_generationFailed = false;
        ShowGenerationFailure(false);
        QImage grey(kPreviewWidth, kPreviewHeight, QImage::Format_ARGB32_Premultiplied);
        grey.fill(QColor(128, 128, 128));
        SetPreviewPicture(grey);
        return;
    }
    CWizardSettings& record = Chosen();
    const bool made = GenerateFromWizard(*m_newWall, record);
    m_newWall->FreeSpareTiles();
    CWall* wall = m_newWall;
    if (m_chosenKind == WizardKind::Quiz) {
        wall = nullptr;
        if (record.quizWalls && m_currentQuestion >= 0 &&
            size_t(m_currentQuestion) < record.quizWalls->size())
            wall = record.quizWalls->at(size_t(m_currentQuestion)).get();
    }
    // A kind that could not be generated shows nothing but the reason, and OK waits for a
    // generation that works: a failed one would hand out a broken activity.
    const bool usable = made && wall;
    m_generationFailed = !usable;
    SetOkEnabled(usable);
    ShowGenerationFailure(!usable);
    if (!usable) {
        QImage grey(kPreviewWidth, kPreviewHeight, QImage::Format_ARGB32_Premultiplied);
        grey.fill(QColor(128, 128, 128));
        SetPreviewPicture(grey);
        return;
    }
    m_previewBitmap = RenderWall(*wall, m_page);
    SetPreviewPicture(m_previewBitmap);
}

void CCreateDlg::ShowGenerationFailure(bool failed) {
    if (!m_failureLabel)
        return;
    if (!failed) {
        m_failureLabel->hide();
        return;
    }
    // The crossword has its own words for it; every other kind says that the activity could not
    // be made from its words and options.
    m_failureLabel->setText(GetText(m_chosenKind == WizardKind::Crossword ? 1651 : kTextGenerationFailed));
    m_failureLabel->show();
    m_failureLabel->raise();
}

void CCreateDlg::OnRegenerate() {
    if (m_chosenKind == WizardKind::None || !m_newWall)
        return;
    if (m_chosenKind == WizardKind::WordSearch) {
        GenerateFromWizard(*m_newWall, GetKindSettings(WizardKind::WordSearch));
        SetOkEnabled(true);
    } else if (m_chosenKind == WizardKind::RandomNumbers) {
        ReadControls();
        GenerateRandomNumbers(*m_newWall, GetKindSettings(WizardKind::RandomNumbers));
        SetOkEnabled(true);
    } else if (m_chosenKind == WizardKind::Crossword) {
        const bool ok = GenerateFromWizard(*m_newWall, GetKindSettings(WizardKind::Crossword));
        if (!ok)
            AfxMessageBox(1651, MB_OK | MB_ICONERROR);
        SetOkEnabled(ok);
    }
    RegeneratePreview();
}

// --- timers ---

void CCreateDlg::OnTimer(UINT id) {
    if (id == 100) {
        if (m_shownPage == Page::Kinds)
            AnimateSample();
        // The first list that changed is enough: reading the controls takes in all of them.
        bool changed = false;
        for (CWizListCtrl* list : {m_groupList, m_entryList, m_colourList}) {
            if (list && list->TakeChanged()) {
                changed = true;
                break;
            }
        }
        if (changed && m_chosenKind != WizardKind::None) {
            ReadControls();
            RegeneratePreview();
        }
    } else if (id == 101) {
        if (!m_pictureMenuBuilt)
            return;
        const bool has = ClipboardOffersPicture();
        const bool before = m_clipboardHasPicture != 0;
        m_clipboardHasPicture = has ? 1 : 0;
        if (has != before)
            UpdateClipboardItem(has);
    }
}

void CCreateDlg::BuildPictureMenu() {
    m_pictureMenu.reset();
    m_pictureMenu = std::make_unique<QMenu>(this);
    const auto add = [this](int id, const QString& text, bool enabled) {
        QAction* action = m_pictureMenu->addAction(text);
        action->setData(id);
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, [this, id] { OnPictureMenu(id); });
    };
    const bool quiz = m_chosenKind == WizardKind::Quiz;
    add(ID_PICTURE_FROM_FILE, GetText(1812) + QStringLiteral("..."), true);
    add(ID_PICTURE_FROM_CLIPBOARD, GetText(1826), false);
    m_pictureMenu->addSeparator();
    add(ID_PICTURE_ASPECT, GetText(1813), quiz);
    add(ID_PICTURE_REMOVE, GetText(1814), quiz);
    const QPixmap picture = WizardBitmap(8352);
    m_pictureMenuButton->setIcon(QIcon(picture));
    m_pictureMenuButton->setIconSize(picture.size());
    m_pictureMenuButton->setMenu(m_pictureMenu.get());
    m_clipboardHasPicture = 0;
    m_pictureMenuBuilt = 1;
}

QAction* CCreateDlg::GetPictureAction(int id) const {
    if (!m_pictureMenu)
        return nullptr;
    for (QAction* action : m_pictureMenu->actions())
        if (action->data().toInt() == id && !action->isSeparator())
            return action;
    return nullptr;
}

void CCreateDlg::UpdateClipboardItem(bool has) {
    if (QAction* action = GetPictureAction(ID_PICTURE_FROM_CLIPBOARD))
        action->setEnabled(has);
}

// --- OK and Cancel ---

bool CCreateDlg::HasQuizWalls() const {
    if (m_chosenKind == WizardKind::None)
        return false;
    return Chosen().quizWalls != nullptr;
}

CWizardSettings::QuizWallList CCreateDlg::GetQuizWalls() {
    if (m_chosenKind == WizardKind::None)
        return {};
    return Chosen().TakeQuizWalls();
}

void CCreateDlg::OnOK() {
    if (m_chosenKind == WizardKind::None)
        return;
    // The quiz's reading of the controls leaves an open answer editor alone; at the end of the
    // dialog its text is taken in too.
    if (m_chosenKind == WizardKind::Quiz && m_entryList)
        m_entryList->CommitEdit();
    if (ReadControls()) {
        const bool failedBefore = m_generationFailed;
        RegeneratePreview();
        // The edit that came with the click made words that generated well ungeneratable: the
        // dialog stays open with the reason shown instead of handing out the failed wall.
        if (m_generationFailed && !failedBefore)
            return;
    }
    if (m_documentSettings) {
        m_documentSettings->CopyFrom(Chosen());
        DropForeignPictures();
        if (m_openMode != WizardOpenMode::New)
            RestoreHeldPaths(*m_documentSettings);
    }
    EndDialog(IDOK);
}

void CCreateDlg::DropForeignPictures() {
    // The pictures and drawings the entries point at belong to this dialog, its lists or the
    // pages the entries were read from, none of which outlives the run: the document's record
    // keeps only texts (its entries are rebuilt from the pages when the wizard opens again).
    for (wiztile& entry : m_documentSettings->entries) {
        for (int side = 0; side < 3; ++side) {
            entry.pictures[side] = nullptr;
            entry.drawings[side] = nullptr;
        }
    }
    m_documentSettings->workEntries.clear();
}

void CCreateDlg::OnCancel() {
    // Yes loses the questions typed: Return answers No.
    if (m_chosenKind == WizardKind::Quiz &&
        AfxMessageBox(1647, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDNO)
        return;
    EndDialog(IDCANCEL);
}

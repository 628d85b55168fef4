// The activity's notes, the titles of activities the wizard has just made, copies of a whole
// activity in a new document, and the deletion of all pages before others take their place.

#include "document/ActivityStream.h"
#include "document/DocHost.h"
#include "document/StreamRecords.h"
#include "document/ZephkoraDoc.h"
#include "platform/framework/DocTemplate.h"
#include "services/TextHelpers.h"
#include "wall/Animation.h"
#include "wall/Image.h"
#include "wall/SketchHost.h"
#include "wall/Wall.h"
#include "wizard/WizardMedia.h"

#include <QFile>
#include <QFileInfo>
#include <array>

namespace {

// A file of the source's temporary folder copied into the target's under the same name; the
// copy's path, or an empty string when the file is not the source's or could not be copied.
QString CopyIntoFolder(const QString& file, const QString& sourceFolder, const QString& targetFolder) {
    if (file.isEmpty() || !file.startsWith(sourceFolder))
        return QString();
    const QString target = targetFolder + QFileInfo(file).fileName();
    if (QFileInfo::exists(target))
        return target; // an earlier picture of the copy already brought it
    return QFile::copy(file, target) ? target : QString();
}

} // namespace

void CZephkoraDoc::RegisterNotesCommands() {
    OnCommand(ID_ACTIVITY_NOTES, [this] { OnActivityNotes(); });
    OnUpdate(ID_ACTIVITY_NOTES, [this](CCmdUI* ui) {
        ui->Enable(true);
        ui->SetCheck(m_wizard.notes.isEmpty() ? 0 : 1);
    });
    OnCommand(ID_DUPLICATE_ACTIVITY, [this] { DuplicateActivity(*this); });
    OnUpdate(ID_DUPLICATE_ACTIVITY, [](CCmdUI* ui) { ui->Enable(true); });
    // The handsets' predictive text options; the main window's host shows the dialog.
    OnCommand(ID_PREDICTIVE_TEXT_OPTIONS, [this] { Hosts().document.EditPredictiveTextOptions(); });
    OnUpdate(ID_PREDICTIVE_TEXT_OPTIONS, [](CCmdUI* ui) { ui->Enable(true); });
}

void CZephkoraDoc::OnActivityNotes() {
    const QString subject = m_wizard.subject;
    const QString ageRange = m_wizard.target;
    const QString notes = m_wizard.notes;
    if (Hosts().document.EditNotes(m_wizard)) {
        SetModifiedFlag();
        return;
    }
    // The dialog may have written into the record before it was cancelled.
    m_wizard.subject = subject;
    m_wizard.target = ageRange;
    m_wizard.notes = notes;
}

void CZephkoraDoc::NameNewActivity() {
    int kind = m_pWall ? StoredValue(m_pWall->GetType()) : 0;
    // A free page and kind 0 share the first counter; a kind beyond the table (a damaged file)
    // is counted there too.
    std::array<int, 24>& counters = Hosts().numbering.titleCounters;
    if (kind < 1 || kind >= int(counters.size()))
        kind = 0;
    QString stem = GetText(201 + kind);
    stem.remove(u' ');
    QString title;
    do {
        ++counters[size_t(kind)];
        title = stem + QString::number(counters[size_t(kind)]);
    } while (IsTitleOpen(title));
    SetTitle(title);
}

void CZephkoraDoc::DeleteAllPages() {
    // Nothing the document keeps may point into the walls that go: the current page, tiles
    // being dragged or just made, the layer being edited and the animations of their tiles.
    m_anims.clear();
    m_pWall = nullptr;
    m_pDragTile = nullptr;
    m_pNewTile = nullptr;
    m_pHandleTile = nullptr;
    m_pEditLayer = nullptr;
    m_nThumbDrag = -1;
    // The main window's current drawing object and its layer go with them.
    CSketchHost::Instance().ClearSketchContext();
    m_pages.clear();
}

CZephkoraDoc* CZephkoraDoc::DuplicateActivity(CZephkoraDoc& source) {
    CDocTemplate* docTemplate = source.GetDocTemplate();
    if (!docTemplate)
        return nullptr;
    // The copy is filled here: it skips the set-up of an empty activity.
    auto* copy =
        dynamic_cast<CZephkoraDoc*>(docTemplate->OpenDocumentFile(QString(), true, true, [](CDocument& made) {
            const auto* activity = dynamic_cast<const CZephkoraDoc*>(&made);
            return activity && activity->MayStartNewActivity();
        }));
    if (!copy)
        return nullptr;

    copy->DeleteAllPages();
    for (const std::unique_ptr<CWall>& wall : source.m_pages)
        copy->AppendPage(std::make_unique<CWall>(*wall));
    copy->m_nPage = 0;
    copy->m_pWall = copy->m_pages.empty() ? nullptr : copy->m_pages.front().get();

    copy->m_wizard.CopyFrom(source.m_wizard);
    copy->m_bNewDocument = source.m_bNewDocument;

    int& next = copy->Hosts().numbering.nextDuplicate;
    QString title;
    do {
        title = GetText(147) + QString::number(next);
        ++next;
    } while (copy->IsTitleOpen(title));
    copy->SetTitle(title);

    // Not offered to the web until the teacher allows it, and a new identity at its first save.
    copy->m_bShareDenied = 1;
    copy->m_strActivityId.clear();

    // The copy must not depend on the source's temporary folder, which goes when the source
    // closes: the pictures and sounds its pages use are copied into its own.
    const QString from = source.m_strTempFolder;
    const QString to = copy->m_strTempFolder;
    for (const std::unique_ptr<CWall>& wall : copy->m_pages) {
        wall->UpdateAllShades();
        wall->m_folder = to;
        ForEachWallPicture(*wall, [&](CwImage& picture) {
            if (!picture.HasImage() || picture.IsUnopened()) {
                picture.SetFolder(to);
                return;
            }
            QString file = picture.GetFileName();
            if (file.startsWith(u'~'))
                file = from + file;
            const QString moved = CopyIntoFolder(file, from, to);
            picture.SetFolder(to);
            if (!moved.isEmpty())
                picture.SetFile(moved);
        });
    }
    // The pictures the wizard's record names as the activity's own media come along under their
    // names, so that the wizard finds them in the copy.
    copy->m_wizard.ForEachPicturePath([&](QString& name, int) {
        if (IsOwnMediaName(name))
            CopyIntoFolder(from + name, from, to);
    });
    copy->m_soundNames = source.m_soundNames;
    copy->m_soundFiles.clear();
    for (const QString& file : source.m_soundFiles) {
        const QString moved = CopyIntoFolder(file, from, to);
        copy->m_soundFiles.append(moved.isEmpty() ? file : moved);
    }
    copy->UpdateStatus();
    return copy;
}

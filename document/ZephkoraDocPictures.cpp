// Pictures put on a tile side or on the page: a file the teacher chooses, or the clipboard's
// picture, followed by the question how the picture fills its place; and that question again for
// a picture already in place.

#include "document/DocHost.h"
#include "document/DocInputHost.h"
#include "document/ZephkoraDoc.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/View.h"
#include "services/TextHelpers.h"
#include "wall/Image.h"
#include "wall/WallDialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

namespace {

// The wait cursor for as long as the picture is copied and decoded.
class PictureWaitCursor {
public:
    PictureWaitCursor() {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~PictureWaitCursor() {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
    PictureWaitCursor(const PictureWaitCursor&) = delete;
    PictureWaitCursor& operator=(const PictureWaitCursor&) = delete;
};

// Beyond this many taken names in a row the folder is not usable for copies.
constexpr int kCopyNameAttempts = 10000;

} // namespace

bool CZephkoraDoc::OpenPictureFile(CwImage* picture) {
    if (!picture)
        return false;
    const QString filter = GetText(155) + QStringLiteral("|*.jpg;*.jpeg;*.bmp;*.gif;*.png||");
    CFileDialog dialog(true, QStringLiteral("*.*"), QString(), 0, filter, GetFirstView());
    if (dialog.DoModal() != IDOK)
        return false;
    const QString chosen = dialog.GetPathName();

    QString copy;
    {
        PictureWaitCursor wait;
        // A file that does not decode would leave the picture empty but named: the tile or page
        // keeps what it showed instead.
        CwImage probe;
        if (!probe.LoadFile(chosen) || !probe.IsLoaded())
            return false;
        // Each choice gets a copy of its own; a name already taken (a file of an earlier copy)
        // is never overwritten, the next number is used.
        int& last = Hosts().numbering.lastPictureCopy;
        for (int attempt = 0; attempt < kCopyNameAttempts; ++attempt) {
            ++last;
            const QString candidate =
                m_strTempFolder + QStringLiteral("~zkbackimage") + IntToString(last) + QStringLiteral(".dat");
            if (!QFileInfo::exists(candidate)) {
                copy = candidate;
                break;
            }
        }
        if (copy.isEmpty() || !QFile::copy(chosen, copy))
            return false;
    }
    const QString oldName = picture->GetFileName();
    const int oldMode = picture->GetAspectMode();
    if (!picture->LoadFile(copy) || !picture->IsLoaded()) {
        // The copy did not decode after all: the picture gets its former file back.
        if (oldName.isEmpty())
            picture->Clear();
        else
            picture->Load(oldName, oldMode);
        QFile::remove(copy);
        return false;
    }
    AskPictureAspect(picture, oldName);
    KeepFormerFit(picture, oldName, oldMode);
    return true;
}

void CZephkoraDoc::KeepFormerFit(CwImage* picture, const QString& oldName, int oldMode) {
    if (picture->GetFileName() != oldName) {
        SetModifiedFlag();
        return;
    }
    // Cancelled: the former picture came back, and with it the fit it had, whatever choice the
    // teacher tried in the question before cancelling.
    if (!oldName.isEmpty())
        picture->SetAspectMode(oldMode);
}

bool CZephkoraDoc::PastePictureInto(CwImage* picture) {
    if (!picture)
        return false;
    const QString oldName = picture->GetFileName();
    const int oldMode = picture->GetAspectMode();
    {
        PictureWaitCursor wait;
        if (!picture->PasteFromClipboard())
            return false;
    }
    AskPictureAspect(picture, oldName);
    KeepFormerFit(picture, oldName, oldMode);
    return true;
}

void CZephkoraDoc::AskPictureAspect(CwImage* picture, const QString& oldName) {
    if (!picture)
        return;
    // The question and the remembered answer belong to the main window's side.
    Hosts().input.AskPictureAspect(*this, *picture, oldName);
}

void CZephkoraDoc::ChangePictureAspect(CwImage* picture) {
    if (!picture || !picture->HasImage())
        return;
    const int previous = picture->GetAspectMode();
    picture->SetBackgroundColour(RGB(255, 255, 255));
    CImageAspectDlg dialog(GetFirstView());
    dialog.m_picture = picture;
    // "Don't ask me again" belongs to new pictures only.
    dialog.m_lockDontAsk = 1;
    const int result = dialog.DoModal();
    if (result != IDOK) {
        picture->SetAspectMode(previous);
    } else {
        if (picture->GetAspectMode() != previous)
            SetModifiedFlag();
        UpdateStatus();
    }
    // The click that closed the dialog does not reach the page.
    SuspendInput();
}

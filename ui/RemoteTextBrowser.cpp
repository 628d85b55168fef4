#include "ui/RemoteTextBrowser.h"

#include "platform/SafePage.h"
#include "platform/SafePageDocument.h"
#include "services/TextHelpers.h"

#include <QImage>
#include <QTextCursor>
#include <QTextDocument>

QVariant CRemoteTextBrowser::loadResource(int type, const QUrl&) {
    // A picture the browser gives nothing for would be read from the named path by the document
    // itself, so every picture gets a blank pixel, and every style sheet nothing.
    if (type == QTextDocument::ImageResource) {
        QImage blank(1, 1, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        return blank;
    }
    if (type == QTextDocument::StyleSheetResource)
        return QString();
    return QVariant();
}

void CRemoteTextBrowser::ShowPage(const QString& html, const QUrl& base) {
    SafePage page = ReadSafePage(html, base);
    m_cut = page.cut;
    // A page read only in part says so below what it shows of it.
    if (page.cut) {
        SafeBlock note;
        note.runs.append(SafeRun{GetText(kTextPageCut), false, true, false, QUrl()});
        page.blocks.append(note);
    }
    FillSafePageDocument(*document(), page);
    // The browser's cursor went along with the text put before it: the page shows from its top.
    moveCursor(QTextCursor::Start);
}

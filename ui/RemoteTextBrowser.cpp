#include "ui/RemoteTextBrowser.h"

#include "platform/SafePage.h"
#include "platform/SafePageDocument.h"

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
    const SafePage page = ReadSafePage(html, base);
    m_cut = page.cut;
    FillSafePageDocument(*document(), page);
    // The browser's cursor went along with the text put before it: the page shows from its top.
    moveCursor(QTextCursor::Start);
}

#include "ui/RemoteTextBrowser.h"

#include <QImage>
#include <QTextDocument>

QVariant CRemoteTextBrowser::loadResource(int type, const QUrl&) {
    // A picture the browser is given nothing for is read from the named path by the document
    // itself, so every picture gets a blank pixel in its place.
    if (type == QTextDocument::ImageResource) {
        static const QImage blank = [] {
            QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            return image;
        }();
        return blank;
    }
    if (type == QTextDocument::StyleSheetResource)
        return QString();
    return QVariant();
}

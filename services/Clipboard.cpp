/*
 * Writes text to the system clipboard and tracks what it offers. One lasting object hooks the
 * clipboard's change signal; each signal reruns Refresh(), which sets the two flags that callers
 * read.
 */
#include "services/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void CopyTextToClipboard(const QString& text) {
    QClipboard* clipboard =
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
    if (!clipboard)
        return;
    auto* data = new QMimeData;
    data->setText(text);
    // The clipboard takes ownership of data, so it is not deleted here.
    clipboard->setMimeData(data);
}

CClipboardFormats& CClipboardFormats::Instance() {
    static CClipboardFormats* formats = new CClipboardFormats;
    return *formats;
}

CClipboardFormats::CClipboardFormats() {
    // The signal is connected only here, and this runs once, so the QGuiApplication must exist
    // before the first Instance() call.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { Refresh(); });
    Refresh();
}

void CClipboardFormats::Refresh() {
    // Without a GUI application data is null, and both flags become false.
    const QMimeData* data = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::clipboard()->mimeData()
                                : nullptr;
    m_picture = data && data->hasImage();
    // Plain 8-bit text that another program put there counts as text as well.
    m_text = data && (data->hasText() || data->hasFormat(QStringLiteral("text/plain;charset=windows-1252")) ||
                      data->hasFormat(QStringLiteral("text/plain;charset=cp1252")) ||
                      data->hasFormat(QStringLiteral("text/plain;charset=ISO-8859-1")));
}

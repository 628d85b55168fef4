/*
 * Turns a flag word into a QMessageBox and the pressed button into one of the ID constants. An
 * installed handler is asked first, then a process without a QApplication gets a fixed answer, and
 * otherwise a modal box is shown. The handler and the text lookup are process-wide and can be
 * replaced at any time.
 */
#include "platform/framework/MessageBox.h"

#include "platform/framework/ModalFocus.h"

#include <QApplication>
#include <QMessageBox>

namespace {
MessageBoxHandler& Handler() {
    // A function-local static is constructed on first use, so a handler can be set from another
    // file's static initialiser.
    static MessageBoxHandler handler;
    return handler;
}

std::function<QString(int)>& TextLookup() {
    static std::function<QString(int)> lookup;
    return lookup;
}
} // namespace

void SetMessageTextLookup(std::function<QString(int textId)> lookup) {
    TextLookup() = std::move(lookup);
}

void SetMessageBoxHandler(MessageBoxHandler handler) {
    Handler() = std::move(handler);
}

int AfxMessageBox(const QString& text, UINT type) {
    if (Handler())
        return Handler()(text, type);
    // Widgets need a QApplication. Without one, a plain OK box counts as acknowledged and every
    // other kind as cancelled, MB_YESNO included.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return (type & 0xF) == MB_OK ? IDOK : IDCANCEL;

    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Zephkora"));
    // Messages carry file names and the web service's own words: they are shown as written, never
    // read as a page that could name pictures on the teacher's computer.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    // The flags share one number: 0x134 gives 0x30 here (the warning icon), 0x4 below (Yes and
    // No), and its 0x100 makes No the default.
    switch (type & 0xF0) {
    case MB_ICONERROR:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    // The buttons in the order the flags name them.
    QList<QMessageBox::StandardButton> buttons;
    switch (type & 0xF) {
    case MB_OKCANCEL:
        buttons = {QMessageBox::Ok, QMessageBox::Cancel};
        break;
    case MB_YESNOCANCEL:
        buttons = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
        break;
    case MB_YESNO:
        buttons = {QMessageBox::Yes, QMessageBox::No};
        break;
    case MB_RETRYCANCEL:
        buttons = {QMessageBox::Retry, QMessageBox::Cancel};
        break;
    default:
        buttons = {QMessageBox::Ok};
        break;
    }
    // The combined flags lose the order, so the list is kept for choosing the default by position.
    QMessageBox::StandardButtons shown;
    for (QMessageBox::StandardButton button : std::as_const(buttons))
        shown |= button;
    box.setStandardButtons(shown);
    // A box with one button ignores MB_DEFBUTTON2, which keeps the index inside the list.
    box.setDefaultButton(buttons[(type & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0]);
    const int answer = box.exec();
    // exec() has hidden the box by now, so it no longer counts as the active modal widget that
    // would stop the focus from going back.
    AfxGiveFocusBackToView();
    switch (answer) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Retry:
        return IDRETRY;
    default:
        return IDCANCEL;
    }
}

int AfxMessageBox(int textId, UINT type) {
    const auto& lookup = TextLookup();
    // Going through the text overload means a handler receives the looked-up text, not the id.
    return AfxMessageBox(lookup ? lookup(textId) : '<' + QString::number(textId) + '>', type);
}

#pragma once
// Whether a widget shows the whole of its text: the text measured with the widget's own font
// against the room its style leaves for text (a box's or a radio's indicator, a button's frame and
// icon, a label's frame and margin). For the label tests of the wizard's pages and of the side panes.

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

// The text as the widget draws it: "&&" is an ampersand, a single "&" marks the mnemonic.
inline QString ShownButtonText(QString text) {
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(u'&');
    text.replace(QLatin1String("\x01"), QLatin1String("&"));
    return text;
}

// Empty when the widget shows its whole text (or has none); else what is cut and by how much.
inline QString CutText(const QWidget* w) {
    const QFontMetrics fm(w->font());
    const auto cut = [](const QString& text, QSize need, QSize room) {
        if (need.width() <= room.width() && need.height() <= room.height())
            return QString();
        return QStringLiteral("\"%1\" needs %2 x %3, has %4 x %5")
            .arg(text)
            .arg(need.width())
            .arg(need.height())
            .arg(room.width())
            .arg(room.height());
    };
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        const QString text = label->text();
        if (text.isEmpty() || label->textFormat() == Qt::RichText)
            return QString();
        const int margin = label->margin();
        const QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        const QRect need = fm.boundingRect(QRect(room.topLeft(), QSize(room.width(), 100000)), flags, text);
        return cut(text, need.size(), room.size());
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(w)) {
        const QString text = ShownButtonText(box->title());
        if (text.isEmpty())
            return QString();
        // The title stands in the frame's top edge, a few pixels in from each side.
        return cut(text, QSize(fm.horizontalAdvance(text) + 16, fm.height()), box->size());
    }
    const auto* button = qobject_cast<const QAbstractButton*>(w);
    if (!button || button->text().isEmpty())
        return QString();
    const QString text = ShownButtonText(button->text());
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(button))
        contents = QStyle::SE_RadioButtonContents;
    const QRect room = button->style()->subElementRect(contents, &option, button);
    QSize need(fm.horizontalAdvance(text), fm.height());
    if (contents == QStyle::SE_PushButtonContents && !button->icon().isNull())
        need.rwidth() += button->iconSize().width() + 4;
    return cut(text, need, room.size());
}

// What every visible text-showing widget under the top one cuts, one line each.
inline QStringList CutTexts(const QWidget* top) {
    QStringList cuts;
    for (const QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(top))
            continue;
        const QString c = CutText(w);
        if (!c.isEmpty())
            cuts << QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), c);
    }
    return cuts;
}

#pragma once
// The texts a window shows, gathered for the walks that check a language's windows.

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QStringList>
#include <QTabBar>
#include <QTextBrowser>
#include <QWidget>

// Its title, and what its visible labels, buttons, group boxes, tabs and pages of text show.
inline QStringList WindowTexts(QWidget& window) {
    QStringList texts{window.windowTitle()};
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            texts << box->title();
        else if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
        else if (auto* page = qobject_cast<QTextBrowser*>(w))
            texts << page->toPlainText().split(u'\n');
    }
    return texts;
}

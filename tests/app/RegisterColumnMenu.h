#pragma once
// The class register's column menu as the teacher uses it: a click on the menu corner of a set's
// column title, then a click on one of its entries.

#include "support/WaitForEvent.h"
#include "ui/results/HeaderCtrls.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

// Opens the menu of the header's column and clicks the entry of the command id, which must be
// there and enabled. Call it under ASSERT_NO_FATAL_FAILURE: a step that fails ends the helper.
inline void ClickRegisterColumnMenu(CRegHeaderCtrl& header, int column, UINT id) {
    // The sections take their places before the click looks for one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    CRect section;
    ASSERT_TRUE(header.GetItemRect(column, &section)) << column;
    QTest::mouseClick(header.viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(section.right - 10, (section.top + section.bottom) / 2));
    QMenu* menu = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->objectName() == QLatin1String("registerColumnMenu");
    }));
    QAction* entry = nullptr;
    for (QAction* action : menu->actions())
        if (action->data().toUInt() == id)
            entry = action;
    ASSERT_NE(entry, nullptr) << id;
    ASSERT_TRUE(entry->isEnabled()) << id;
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
}

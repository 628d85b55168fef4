/*
 * Pins down shared constants and a small record: registered window messages must be distinct and
 * reproducible from their names, colours, tags and the preview rectangle must keep exact values,
 * and clearing a link must reset it.
 */
#include "platform/WindowMessages.h"
#include "services/Globals.h"
#include "services/WebWizLink.h"

#include <gtest/gtest.h>

TEST(Globals, RegisteredMessagesAreDistinctAndStableByName) {
    const UINT all[] = {WM_PROGRESS_INFO, WM_SERIAL_DEFAULT_COM, UWM_MOUSEMOVE, UWM_LBUTTONDOWN,
                        UWM_RBUTTONDOWN,  UWM_LBUTTONUP,         UWM_RBUTTONUP, UWM_MOUSEACTIVATE};
    for (size_t i = 0; i < std::size(all); ++i) {
        // Registered messages lie in 0xC000 to 0xFFFF and a failed registration gives 0, so this
        // bound catches failure too.
        EXPECT_GE(all[i], 0xC000u);
        for (size_t j = i + 1; j < std::size(all); ++j)
            EXPECT_NE(all[i], all[j]);
    }
    // Windows returns the same id whenever the same string is registered again.
    EXPECT_EQ(RegisterWindowMessage("UWM_LBUTTONUP_MSG-44E531B1_14D3_11d5_A025_006067718D04"), UWM_LBUTTONUP);
}

TEST(Globals, HeaderColoursAndTags) {
    EXPECT_EQ(HeaderColour(0, 0), QColor(153, 177, 240));
    EXPECT_EQ(HeaderColour(3, 7), QColor(67, 103, 102));
    EXPECT_EQ(HeaderColour(4, 5), QColor(207, 217, 196));
    EXPECT_EQ(HeaderColour(4, 5).alpha(), 255);
    EXPECT_EQ(kTagActivity011, "ZEPHKORADATA011");
    EXPECT_EQ(kTagClassRecord002, "ZEPHKORACR002");
    EXPECT_TRUE(kHandsetSymbols.startsWith("@_&#*~"));
    EXPECT_TRUE(kHandsetSymbols.endsWith(QString::fromUtf8("ρω")));
    // Left, top, right, bottom: 462 wide and 442 high.
    EXPECT_EQ(kWizardPreviewRect, CRect(10, 30, 472, 472));
}

TEST(WebWizLink, ClearEmptiesEveryField) {
    // Every value starts non-empty or non-zero, so one that Clear skipped would fail below.
    CWebWizLink link{"Title", "http://a/b.zkf", "http://a/page", "folder", 12};
    CWebWizLink copy = link;
    EXPECT_EQ(copy.m_size, 12);
    link.Clear();
    EXPECT_TRUE(link.m_title.isEmpty() && link.m_url.isEmpty() && link.m_dlg.isEmpty() &&
                link.m_folder.isEmpty());
    EXPECT_EQ(link.m_size, 0);
}

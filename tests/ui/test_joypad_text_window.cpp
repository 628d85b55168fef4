// The Joypad Text game in the main window: while it runs, the teacher's click on a tile lists in
// the text-bank pane the texts the pupils sent to that tile and those sent to no tile; a click
// beside the tiles lists every text again. The texts reach the bank through the session's host,
// as the receivers hand them over.

#include "SessionTestSupport.h"

#include "games/SessionHost.h"
#include "games/TextResource.h"
#include "ui/MainFrame.h"
#include "ui/SidePanes.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QTest>

namespace {

struct JoypadTextWindow : SessionFixture<CRecordingDriver> {
    CZephkoraView* view = nullptr;

    JoypadTextWindow() {
        view = ViewOf(doc);
        view->RedrawNow();
        EXPECT_TRUE(PumpUntil([&] { return !doc->m_rcWall.IsRectEmpty() && doc->m_bRelaid == 0; }, 3000));
        clock.ticks += 2000; // past the input guard of a new document
    }
    // A pupil's text, handed to the bank as the receiver hands it: bound to a tile or to none.
    void Send(int handset, const QString& text, tile* t) {
        CChip* chip = app.session.FindChip(handset);
        ASSERT_NE(chip, nullptr);
        chip->m_text = text;
        app.session.GetHost()->AddTextBankEntry(new CTextResource(*chip, t));
        chip->m_text.clear();
    }
    // The middle of a tile, in the view.
    QPoint Centre(const tile* t) const {
        const CWall& wall = *doc->m_pWall;
        const CRect& area = doc->m_rcWall;
        const int x = area.left + (2 * t->m_column + t->m_width) * area.Width() / (2 * wall.m_columns);
        const int y = area.top + (2 * t->m_row + t->m_height) * area.Height() / (2 * wall.m_rows);
        return QPoint(x, y);
    }
    void Click(const QPoint& at) {
        clock.ticks += 1000;
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
    }
    QStringList Listed() const {
        QStringList texts;
        CListCtrl2* list = frame->GetTextBank()->List();
        for (int row = 0; row < list->count(); ++row)
            if (!list->IsHeader(row))
                texts << list->item(row)->text();
        return texts;
    }
};

} // namespace

TEST(JoypadTextWindow, AClickOnATileListsItsTextsInTheBankPane) {
    JoypadTextWindow f;
    ASSERT_TRUE(f.StartFromRibbon(19));
    ASSERT_EQ(f.app.session.GetCurrentGameType(), 19);
    ASSERT_TRUE(f.app.session.IsJoypadTextGameCurrent());
    CWall& wall = *f.doc->m_pWall;
    ASSERT_GE(wall.GetTileCount(), 2);
    tile* first = wall.GetTile(0);
    tile* second = wall.GetTile(1);
    f.Send(3, QStringLiteral("lava"), first);
    f.Send(4, QStringLiteral("ash"), second);
    f.Send(5, QStringLiteral("<b>plain</b>"), nullptr);
    f.Send(3, QStringLiteral("magma"), first);
    EXPECT_EQ(f.app.CountTextBankEntries(first), 2);

    f.Click(f.Centre(first));
    ASSERT_EQ(wall.GetSingleSelectedTile(), first);
    EXPECT_EQ(f.Listed(), (QStringList{"lava", "<b>plain</b>", "magma"}));

    f.Click(f.Centre(second));
    ASSERT_EQ(wall.GetSingleSelectedTile(), second);
    EXPECT_EQ(f.Listed(), (QStringList{"ash", "<b>plain</b>"}));

    // A text sent while the second tile is selected: listed only when it is for that tile.
    f.Send(4, QStringLiteral("smoke"), second);
    f.Send(5, QStringLiteral("crater"), first);
    EXPECT_EQ(f.Listed(), (QStringList{"ash", "<b>plain</b>", "smoke"}));

    // Beside the tiles nothing is selected: every text again.
    f.Click(QPoint(f.doc->m_rcWall.left + 3, f.doc->m_rcWall.bottom - 3));
    ASSERT_EQ(wall.GetSingleSelectedTile(), nullptr);
    EXPECT_EQ(f.Listed(), (QStringList{"lava", "ash", "<b>plain</b>", "magma", "smoke", "crater"}));

    ASSERT_TRUE(f.Ribbon(CZephkoraDoc::ID_GAME_STOP));
}

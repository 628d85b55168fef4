// Whole text games in the main window: thirty keypads behind the first-generation receiver type
// through the session's poll tick. With the answers going onto the tiles every pupil writes on his
// own tile; with the answers going into the text bank every message becomes an entry of the
// application's bank and its pane, and the pupil's chip goes to the side stack. Every message sent
// is in the game's text set.

#include "SessionTestSupport.h"

#include "handsets/FirstGenHidReceiver.h"
#include "session/TextResource.h"
#include "support/SimulatedFirstGenReceiver.h"
#include "ui/SidePanes.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

namespace {

constexpr int kPupils = 30;
constexpr int kLetterKey = 9; // the keypad's "2": the letters a, b, c
constexpr int kSendKey = 17;

struct TextGamesWindow : SessionFixture<CInterface_KV1_HID> {
    SimulatedFirstGenReceiver sim;

    TextGamesWindow() {
        // The receiver is there now: the driver starts again on it.
        app.m_session.SetCurrentReceiver(nullptr);
        EXPECT_EQ(driver.Initialise(&app.m_session), 1);
        app.m_session.SetCurrentReceiver(&driver);
        // The receiver's set-up runs its steps on the session's ticks.
        for (int i = 0; i < 400 && driver.IsSetupPending(); ++i)
            Tick();
        EXPECT_FALSE(driver.IsSetupPending());
        CWall& wall = *doc->m_pWall;
        wall.DeleteAllTiles();
        wall.m_columns = 6;
        wall.m_rows = 5;
        for (int i = 0; i < kPupils; ++i) {
            tile* t = wall.AddTile(i % 6, i / 6, 1, 1);
            t->m_faceText = QStringLiteral("idea %1").arg(i + 1);
            t->m_faceFill.SetRGB(40 + 6 * i, 120, 200 - 5 * i);
            t->UpdateShades();
        }
        wall.UpdateAllShades();
        wall.SetType(WizardKind::BlankGrid);
        for (int id = 1; id <= kPupils; ++id)
            app.m_session.ConnectHandset(id, -1, true, 0);
        app.ClearTextBank();
    }

    void Press(int handset, int key) {
        sim.InjectKey(handset, key);
        Tick();
    }
    // Each pupil's last text in the game's text set.
    QMap<int, QString> Recorded() {
        QMap<int, QString> texts;
        if (const CTextSet* set = Texts())
            for (auto it = set->Answers().begin(); it != set->Answers().end(); ++it)
                if (!it.value().isEmpty())
                    texts[it.key()] = it.value().last();
        return texts;
    }
    // How many texts the set keeps over all pupils.
    int RecordedCount() {
        int count = 0;
        if (const CTextSet* set = Texts())
            for (const QStringList& texts : set->Answers())
                count += int(texts.size());
        return count;
    }
    int PupilOf(int handset) const {
        const CChip* chip = app.m_session.FindChip(handset);
        return chip ? chip->GetStudentId() : -1;
    }
};

TEST(TextGamesWindow, EveryPupilWritesOnHisOwnTile) {
    TextGamesWindow f;
    f.app.m_session.SetTextEntryChoice(0);
    ASSERT_TRUE(f.StartFromRibbon(GameType::Text));
    CWall& wall = *f.doc->m_pWall;
    ASSERT_EQ(f.app.m_session.CountChipsOnWall(), kPupils);
    for (int id = 1; id <= kPupils; ++id) {
        f.Press(id, kLetterKey);
        f.Press(id, kSendKey);
    }
    const QMap<int, QString> recorded = f.Recorded();
    EXPECT_EQ(recorded.size(), kPupils);
    for (int id = 1; id <= kPupils; ++id) {
        SCOPED_TRACE(id);
        const CChip* chip = f.app.m_session.FindChip(id);
        ASSERT_TRUE(chip->IsOnWall());
        const tile* own = wall.GetTileAt(chip->m_column, chip->m_row);
        ASSERT_NE(own, nullptr);
        // The tile's text as the pupil found it, with his letter after it.
        EXPECT_TRUE(own->m_faceText.startsWith(QStringLiteral("idea "))) << own->m_faceText.toStdString();
        EXPECT_GT(own->m_faceText.size(),
                  QStringLiteral("idea %1").arg(own->m_column + 6 * own->m_row + 1).size());
        EXPECT_EQ(recorded.value(f.PupilOf(id)), own->m_faceText);
    }
    EXPECT_TRUE(f.app.m_textBank.isEmpty());
}

TEST(TextGamesWindow, EveryMessageBecomesAnEntryOfTheBankAndItsPane) {
    TextGamesWindow f;
    f.app.m_session.SetTextEntryChoice(1);
    ASSERT_TRUE(f.StartFromRibbon(GameType::Text));
    EXPECT_EQ(f.app.m_session.CountChipsOnWall(), 0);
    for (int id = 1; id <= kPupils; ++id) {
        f.Press(id, kLetterKey);
        f.Press(id, kSendKey);
        // Sent again with nothing typed: no entry, nothing recorded.
        f.Press(id, kSendKey);
    }
    ASSERT_EQ(f.app.m_textBank.size(), kPupils);
    const QMap<int, QString> recorded = f.Recorded();
    EXPECT_EQ(recorded.size(), kPupils);
    EXPECT_EQ(f.RecordedCount(), kPupils);
    for (int id = 1; id <= kPupils; ++id) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(f.app.m_session.FindChip(id)->IsStacked());
        const CTextResource* entry = f.app.m_textBank[id - 1];
        EXPECT_EQ(entry->GetIconIndex(), 23 + id);
        EXPECT_EQ(entry->m_tile, nullptr);
        EXPECT_FALSE(entry->m_text.isEmpty());
        EXPECT_EQ(recorded.value(f.PupilOf(id)), entry->m_text);
    }
    // The bank counts no entry for any tile.
    EXPECT_EQ(f.app.CountTextBankEntries(f.doc->m_pWall->GetTile(0)), 0);
}

} // namespace

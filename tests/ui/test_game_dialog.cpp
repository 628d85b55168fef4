// The game dialog as the teacher uses it: the tabs each game gets, the options written to the session
// at once (and which of them a receiver allows), the reveal threshold's steps, the poll preview whose
// clicks number the tiles, the help page found or made, and the other games offered, best first,
// whose names are links. Screenshots go into the build folder's "screenshots".

#include "games/GameDialogSupport.h"

#include "handsets/KV2Receiver.h"
#include "handsets/ProgramSession.h"
#include "handsets/SessionReceivers.h"
#include "services/TextHelpers.h"
#include "session/Game.h"
#include "session/Interactive.h"
#include "support/RecordingDriver.h"
#include "support/TestSupport.h"
#include "ui/games/DictDlg.h"
#include "ui/games/GameDlg.h"
#include "ui/games/GameIcons.h"
#include "wall/Tile.h"
#include "wall/Wall.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTextBrowser>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A game of the test's own: its type, name, rating and options as set.
class TestGame : public CGame {
public:
    // The name is taken by value and moved into the member. The rating given here is the one
    // returned without colour; colourRating stays 0 unless a test sets it.
    TestGame(GameType type, QString name, int rating)
        : m_type(type), m_name(std::move(name)), m_rating(rating) {}
    GameType GetType() const override { return m_type; }
    QString GetName() const override { return m_name; }
    // The wall is ignored, so a test decides by rating alone whether the game suits. A game used
    // with the colour receiver needs its colourRating raised, since a rating of 0 counts as
    // unsuitable.
    int GetSuitability(CWall*, bool colour) const override { return colour ? colourRating : m_rating; }
    bool HasOptionsPage() const override { return options; }
    bool UsesRevealThreshold() const override { return threshold; }
    bool UsesMoveOption() const override { return move; }
    QString GetDescription() const override { return description; }
    // Counts the calls and numbers the tiles from 1 in index order, clearing m_noNumber as well,
    // so the poll preview test starts from 1 to 12 on its 4 by 3 wall whatever the tiles held
    // before.
    void PrepareWall(CWall* wall) override {
        ++prepared;
        // The poll numbers its tiles.
        for (int i = 0; i < wall->GetTileCount(); ++i) {
            wall->GetTile(i)->m_noNumber = 0;
            wall->GetTile(i)->m_number = i + 1;
        }
    }

    int colourRating = 0;
    bool options = true;
    bool threshold = false;
    bool move = false;
    QString description;
    // How often PrepareWall ran; the poll preview test expects exactly 1 once the dialog is open.
    int prepared = 0;

private:
    GameType m_type;
    QString m_name;
    int m_rating;
};

// A recording driver that answers 0 for cursor keys. The receiver table below needs it for the
// case in which the text bank choice is disabled.
class NoCursorDriver : public CRecordingDriver {
public:
    int HasCursorKeys() override { return 0; }
};

// Builds a wall of columns times rows tiles and hands it to the caller. The dialog is given a
// plain pointer to it, so the wall has to outlive the dialog; the tests declare the wall first for
// that reason.
std::unique_ptr<CWall> MakeWall(WizardKind kind, int columns, int rows, bool text) {
    auto wall = std::make_unique<CWall>();
    wall->SetBlankGrid(columns, rows);
    wall->SetType(kind);
    wall->m_colour.SetRGB(240, 240, 210);
    for (int i = 0; i < wall->GetTileCount(); ++i) {
        tile* t = wall->GetTile(i);
        // The colours repeat after eight tiles: tile index 0 gets (40, 90, 200), index 7 gets
        // (145, 90, 130) and index 8 starts again, so the parts stay within 0 to 255 on a wall of
        // any size.
        t->m_faceFill.SetRGB(40 + 15 * (i % 8), 90, 200 - 10 * (i % 8));
        t->m_shape = 3; // a filled rounded tile
        // Called after the fill and the shape are set, so that it works from their final values.
        t->UpdateShades();
    }
    wall->UpdateAllShades();
    if (text) {
        // Both sides of a tile get the same text, counted from 1: index 0 reads "word 1" on its
        // face and when marked.
        for (int i = 0; i < wall->GetTileCount(); ++i)
            for (QString* side : {&wall->GetTile(i)->m_faceText, &wall->GetTile(i)->m_markedText})
                *side = QStringLiteral("word %1").arg(i + 1);
    }
    return wall;
}

class GameDialog : public ::testing::Test {
protected:
    // Runs also when a failed ASSERT has ended the test early, so the session is without a
    // receiver before the fixture's members are destroyed.
    void TearDown() override { session.SetCurrentReceiver(nullptr); }

    // The dialog over a wall, proposing the game.
    std::unique_ptr<CGameDlg> Dialog(CWall* wall, CGame* proposal) {
        // The dialog is only built here; RunModal shows it later. The caller owns it, while the
        // session, the wall and the proposal are passed as pointers and must live as long as it
        // does. A null proposal is allowed and leads to the default game of the wall's kind.
        auto dialog = std::make_unique<CGameDlg>();
        dialog->SetSession(&session);
        dialog->SetWall(wall);
        dialog->SetProposal(proposal);
        return dialog;
    }
    static QStringList Tabs(const CGameDlg& dialog) {
        QStringList titles;
        for (int i = 0; i < dialog.GetTabBar()->count(); ++i)
            titles << dialog.GetTabBar()->tabText(i);
        return titles;
    }
    // Clicks the way a mouse would: the middle of the tab is translated from the tab bar's
    // coordinates into the dialog's, because ClickAt is given the dialog as its target.
    static void ClickTab(CGameDlg& dialog, int index) {
        QTabBar* tabs = dialog.GetTabBar();
        const QPoint at = tabs->mapTo(&dialog, tabs->tabRect(index).center());
        ClickAt(&dialog, at);
    }
    // In Qt a widget is visible only while its parents are shown too, so this has to be asked
    // inside RunModal's callback, with the dialog open. A control that does not exist counts as
    // not shown.
    static bool Shown(const CGameDlg& dialog, int id) {
        QWidget* control = dialog.GetDlgItem(id);
        return control && control->isVisible();
    }
    // A missing control counts as disabled, so an expected false does not prove that the control
    // is there; the receiver test checks Shown first for that reason.
    static bool Enabled(const CGameDlg& dialog, int id) {
        QWidget* control = dialog.GetDlgItem(id);
        return control && control->isEnabled();
    }

    // Members are constructed in this order and destroyed in reverse, so the services exist before
    // the session and outlast it.
    DialogServices services;
    ProgramSession session;
};

TEST_F(GameDialog, AGameWithOptionsHasThreeTabsAndOneWithoutTwo) {
    auto wall = MakeWall(WizardKind::None, 4, 3, true);
    TestGame withOptions(GameType::Answer, QStringLiteral("Answer"), 1);
    withOptions.threshold = true;
    TestGame without(GameType::Joypad, QStringLiteral("Joypad"), 3);
    without.options = false;

    auto dialog = Dialog(wall.get(), &withOptions);
    QStringList first, second;
    QStringList shownOnTabs;
    // The callback runs while the dialog is open. What depends on that moment is copied into the
    // variables above and compared after the dialog has closed.
    RunModal(*dialog, [&] {
        first = Tabs(*dialog);
        EXPECT_EQ(dialog->windowTitle(), GetText(1752) + QStringLiteral(" - Answer"));
        // The Game tab: the panels and the start button; the options tab: the threshold and the
        // answer check; the Help tab: the page and no start button.
        for (int tab = 0; tab < 3; ++tab) {
            ClickTab(*dialog, tab);
            // One string of six digits per tab, 1 for shown and 0 for hidden, in the order of the
            // arguments. "001101" for the options tab means no panels, the answer check, the spin,
            // no help page and the start button.
            shownOnTabs << QStringLiteral("%1%2%3%4%5%6")
                               .arg(Shown(*dialog, CGameDlg::IDC_SELECTED_PANEL))
                               .arg(Shown(*dialog, CGameDlg::IDC_OTHERS_PANEL))
                               .arg(Shown(*dialog, CGameDlg::IDC_ANSWER_CHECK))
                               .arg(dialog->GetSpin()->isVisible())
                               .arg(dialog->GetBrowser()->isVisible())
                               .arg(Shown(*dialog, IDOK));
        }
        // The loop left the Help tab, index 2, in front. The new game has just two tabs, so the
        // dialog must rebuild them and go back to the first.
        dialog->SetGame(&without);
        second = Tabs(*dialog);
        EXPECT_EQ(dialog->GetTabBar()->currentIndex(), 0);
    });
    EXPECT_EQ(first, (QStringList{GetText(1952), GetText(1111), GetText(1953)}));
    EXPECT_EQ(shownOnTabs, (QStringList{"110001", "001101", "000010"}));
    EXPECT_EQ(second, (QStringList{GetText(1952), GetText(1953)}));
    // Without an options page the Help tab moves up from index 2 to 1 and the options tab's index
    // is -1. Code that needs a tab should therefore ask for its index and not assume one.
    EXPECT_EQ(dialog->GetHelpTab(), 1);
    EXPECT_EQ(dialog->GetOptionsTab(), -1);
}

TEST_F(GameDialog, TextChoiceAndDictionaryButtonFollowTheReceiver) {
    auto wall = MakeWall(WizardKind::BlankGrid, 3, 2, true);
    TestGame text(GameType::Text, QStringLiteral("Text"), 3);
    // Without this the last case would fail for another reason: the game would rate 0 with the
    // colour receiver and not be kept as the proposal.
    text.colourRating = 3;
    CRecordingDriver cursorKeys;
    NoCursorDriver noCursorKeys;
    struct Case {
        const char* receiver;
        CInterface* driver;
        bool textBank, onTiles, dictionary; // 5003, 5004, 5008 enabled
    };
    // The text bank needs a receiver that is either a colour one or has cursor keys. Typing on the
    // tiles and the dictionary button are open in the first three cases, also with no receiver,
    // and closed with the colour receiver.
    const Case cases[] = {
        {"none", nullptr, false, true, true},
        {"first generation with cursor keys", &cursorKeys, true, true, true},
        {"first generation without cursor keys", &noCursorKeys, false, true, true},
        {"colour", &ColourReceiverOf(session), true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.receiver);
        // Set before the dialog is built, so that each case gets a new dialog that opens with its
        // own receiver.
        session.SetCurrentReceiver(c.driver);
        auto dialog = Dialog(wall.get(), &text);
        RunModal(*dialog, [&] {
            ClickTab(*dialog, 1);
            EXPECT_TRUE(Shown(*dialog, CGameDlg::IDC_TEXT_BANK));
            EXPECT_TRUE(Shown(*dialog, CGameDlg::IDC_TEXT_ON_TILES));
            EXPECT_TRUE(Shown(*dialog, CGameDlg::IDC_PREDICTIVE));
            EXPECT_EQ(Enabled(*dialog, CGameDlg::IDC_TEXT_BANK), c.textBank);
            EXPECT_EQ(Enabled(*dialog, CGameDlg::IDC_TEXT_ON_TILES), c.onTiles);
            EXPECT_EQ(Enabled(*dialog, CGameDlg::IDC_PREDICTIVE), c.dictionary);
        });
    }
    // The loop ends with the colour receiver in place, and the number game below keeps its colour
    // rating of 0, so it would not be accepted as the proposal with that receiver.
    session.SetCurrentReceiver(nullptr);
    // The number game has the choice but no dictionary button.
    TestGame number(GameType::Number, QStringLiteral("Number"), 3);
    auto dialog = Dialog(wall.get(), &number);
    RunModal(*dialog, [&] {
        ClickTab(*dialog, 1);
        EXPECT_TRUE(Shown(*dialog, CGameDlg::IDC_TEXT_BANK));
        EXPECT_FALSE(Shown(*dialog, CGameDlg::IDC_PREDICTIVE));
    });
}

TEST_F(GameDialog, DictionaryButtonOpensThePredictiveTextDialogOverTheGameDialog) {
    auto wall = MakeWall(WizardKind::BlankGrid, 3, 2, true);
    TestGame text(GameType::Text, QStringLiteral("Text"), 3);
    auto dialog = Dialog(wall.get(), &text);
    QString title;
    // Kept as a pointer and merely compared with the game dialog, which is still alive at the end
    // of the test; the predictive text dialog itself may be gone by then.
    QWidget* parent = nullptr;
    RunModal(*dialog, [&] {
        ClickTab(*dialog, 1);
        QWidget* button = dialog->GetDlgItem(CGameDlg::IDC_PREDICTIVE);
        ASSERT_TRUE(button->isVisible());
        EXPECT_EQ(dialog->GetDlgItemText(CGameDlg::IDC_PREDICTIVE), GetText(1014) + QStringLiteral("..."));
        // Queued before the click, because the opened dialog runs while the click is still being
        // handled. The timer fires in that dialog's event loop, finds it among the visible
        // top-level windows and closes it; queued after the click, it would come too late to do
        // so.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* predictive = dynamic_cast<CDictDlg*>(w); predictive && predictive->isVisible()) {
                    title = predictive->windowTitle();
                    parent = predictive->parentWidget();
                    // Closes the inner dialog so that the click below can return. The title and
                    // the parent are read first, while the dialog surely exists.
                    predictive->reject();
                }
        });
        ClickAt(dialog.get(), button->geometry().center());
    });
    // The title stays empty when no such dialog was found, so this also fails if the button opens
    // nothing.
    EXPECT_EQ(title, GetText(1014));
    EXPECT_EQ(parent, dialog.get());
}

TEST_F(GameDialog, OptionClicksWriteTheSessionAtOnce) {
    auto wall = MakeWall(WizardKind::None, 3, 2, true);
    CRecordingDriver driver;
    // A receiver with cursor keys is needed here: without one the text bank choice is disabled and
    // the click on it would change nothing.
    session.SetCurrentReceiver(&driver);
    // 0 stands for typing on the tiles and 1 for the text bank. Starting from 0 makes the first
    // click, on the text bank, a real change.
    session.SetTextEntryChoice(0);
    TestGame text(GameType::Text, QStringLiteral("Text"), 3);
    auto dialog = Dialog(wall.get(), &text);
    int choiceAfterBank = -1, choiceAfterTiles = -1;
    bool bankChecked = false, tilesChecked = false;
    RunModal(*dialog, [&] {
        ClickTab(*dialog, 1);
        EXPECT_TRUE(dialog->IsDlgButtonChecked(CGameDlg::IDC_TEXT_ON_TILES));
        QWidget* bank = dialog->GetDlgItem(CGameDlg::IDC_TEXT_BANK);
        // Aims 8 pixels in from the left edge at half height, on the button's mark or the start of
        // its label. The centre of a wide box could lie beyond a short label, where Qt's check
        // boxes and radio buttons do not take a click.
        ClickAt(dialog.get(), bank->geometry().topLeft() + QPoint(8, bank->height() / 2));
        choiceAfterBank = session.GetTextEntryChoice();
        bankChecked = dialog->IsDlgButtonChecked(CGameDlg::IDC_TEXT_BANK);
        QWidget* tiles = dialog->GetDlgItem(CGameDlg::IDC_TEXT_ON_TILES);
        ClickAt(dialog.get(), tiles->geometry().topLeft() + QPoint(8, tiles->height() / 2));
        choiceAfterTiles = session.GetTextEntryChoice();
        // The two choices exclude each other, so choosing the tiles must also clear the text bank.
        tilesChecked = dialog->IsDlgButtonChecked(CGameDlg::IDC_TEXT_ON_TILES) &&
                       !dialog->IsDlgButtonChecked(CGameDlg::IDC_TEXT_BANK);
    });
    EXPECT_EQ(choiceAfterBank, 1);
    EXPECT_TRUE(bankChecked);
    EXPECT_EQ(choiceAfterTiles, 0);
    EXPECT_TRUE(tilesChecked);

    // The answer check, the quiz and the move options toggle the session's and stay set after
    // Cancel.
    TestGame answer(GameType::Answer, QStringLiteral("Answer"), 1);
    answer.threshold = true;
    TestGame quiz(GameType::PublicQuiz, QStringLiteral("Public Quiz"), 3);
    TestGame grab(GameType::JoypadGrab, QStringLiteral("Joypad Grab"), 3);
    // The move option has a flag of its own in the game, whereas the quiz above shows its option
    // without any flag being set.
    grab.move = true;
    struct Case {
        TestGame* game;
        int id;
        std::function<bool()> option;
    };
    // Each entry pairs a control with a function that reads the session anew, so the same entry
    // gives the value before the click and the one after it.
    const Case cases[] = {
        {&answer, CGameDlg::IDC_ANSWER_CHECK, [&] { return session.GetAnswerCheckOption(); }},
        {&quiz, CGameDlg::IDC_QUIZ_OPTION, [&] { return session.GetQuizOption(); }},
        {&grab, CGameDlg::IDC_MOVE_OPTION, [&] { return session.GetMoveOption(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The test does not rely on the session's initial setting; it checks that the box opens
        // showing it and that one click turns it round.
        const bool before = c.option();
        auto options = Dialog(wall.get(), c.game);
        RunModal(*options, [&] {
            ClickTab(*options, 1);
            ASSERT_TRUE(Shown(*options, c.id));
            EXPECT_EQ(options->IsDlgButtonChecked(c.id), before ? 1 : 0);
            QWidget* box = options->GetDlgItem(c.id);
            ClickAt(options.get(), box->geometry().topLeft() + QPoint(8, box->height() / 2));
            EXPECT_EQ(options->IsDlgButtonChecked(c.id), before ? 0 : 1);
        });
        EXPECT_EQ(c.option(), !before);
    }
}

TEST_F(GameDialog, ThresholdSpinStepsByOneToFiveThenByFiveAndStaysWithin1To20) {
    auto wall = MakeWall(WizardKind::WordSearch, 3, 2, true);
    TestGame answer(GameType::Answer, QStringLiteral("Answer"), 3);
    answer.threshold = true;
    session.SetRevealThreshold(1);
    auto dialog = Dialog(wall.get(), &answer);
    QList<int> up, down;
    QString label;
    RunModal(*dialog, [&] {
        ClickTab(*dialog, 1);
        CGameSpin* spin = dialog->GetSpin();
        ASSERT_TRUE(spin->isVisible());
        // The arrows lie inside the spin, so their centres are mapped to the dialog before the
        // click. The arrow is looked up again for each press.
        auto press = [&](QToolButton* arrow) {
            const QPoint at = arrow->mapTo(dialog.get(), arrow->rect().center());
            ClickAt(dialog.get(), at);
        };
        // Nine presses are seven steps and two more at the limit: from 1 to 5 by ones, then 10, 15
        // and 20, where it stays. The way down mirrors this, from 20 by fives to 5 and then by
        // ones to 1.
        for (int i = 0; i < 9; ++i) {
            press(spin->GetRightArrow());
            // Read from the session after each press, which shows that a step is stored at once
            // and not when the dialog closes.
            up << session.GetRevealThreshold();
        }
        // Read between the two loops, while the threshold stands at 20, hence the "20" expected in
        // the text below.
        label = dialog->GetDlgItem<QLabel>(CGameDlg::IDC_THRESHOLD_LABEL)->toolTip();
        for (int i = 0; i < 9; ++i) {
            press(spin->GetLeftArrow());
            down << session.GetRevealThreshold();
        }
    });
    EXPECT_EQ(up, (QList<int>{2, 3, 4, 5, 10, 15, 20, 20, 20}));
    EXPECT_EQ(down, (QList<int>{15, 10, 5, 4, 3, 2, 1, 1, 1}));
    EXPECT_EQ(label, QString(GetText(1023)).replace(QStringLiteral("%1"), QStringLiteral("20")));
}

TEST_F(GameDialog, ThresholdLabelWithoutPlaceholderPutsTheNumberFirst) {
    // Replaces the text by one without "%1" before the dialog is built, so the number has no place
    // marked for it; with a threshold of 5 the label is expected to begin with "5 ".
    services.translation.SetText(1023, QStringLiteral("right answers turn a tile"));
    auto wall = MakeWall(WizardKind::WordSearch, 3, 2, true);
    TestGame answer(GameType::Answer, QStringLiteral("Answer"), 3);
    answer.threshold = true;
    session.SetRevealThreshold(5);
    auto dialog = Dialog(wall.get(), &answer);
    QString label;
    // The options tab is not opened here: the label's tool tip must already be filled when the
    // dialog opens on its first tab.
    RunModal(*dialog, [&] { label = dialog->GetDlgItem<QLabel>(CGameDlg::IDC_THRESHOLD_LABEL)->toolTip(); });
    EXPECT_EQ(label, QStringLiteral("5 right answers turn a tile"));
}

TEST_F(GameDialog, PollPreviewClicksTakeATilesNumberAwayAndGiveItBack) {
    auto wall = MakeWall(WizardKind::WordGrid, 4, 3, true);
    TestGame poll(GameType::PublicPoll, QStringLiteral("Public Poll"), 3);
    auto dialog = Dialog(wall.get(), &poll);
    QList<QList<int>> seen;
    // Takes a copy of the tiles' numbers at the moment of the call, with 0 for a tile without one,
    // so that the snapshots can be compared later.
    auto numbers = [&] {
        QList<int> out;
        for (int i = 0; i < wall->GetTileCount(); ++i)
            out << wall->GetTile(i)->m_number;
        return out;
    };
    bool hand = false;
    RunModal(*dialog, [&] {
        // The poll's tiles are numbered as the dialog opens.
        EXPECT_EQ(poll.prepared, 1);
        ClickTab(*dialog, 1);
        QWidget* preview = dialog->GetDlgItem(CGameDlg::IDC_PREVIEW);
        ASSERT_TRUE(preview->isVisible());
        EXPECT_TRUE(Shown(*dialog, CGameDlg::IDC_PREVIEW_LABEL));
        const QRect r = preview->geometry();
        // The middle of a tile in the preview, as a point in the dialog. With 4 columns and 3 rows
        // the centres lie at odd eighths of the width and odd sixths of the height: cell(1, 0) is
        // at 3/8 and 1/6, cell(3, 2) at 7/8 and 5/6. Another grid size needs other divisors.
        auto cell = [&](int column, int row) {
            return QPoint(r.left() + (2 * column + 1) * r.width() / 8,
                          r.top() + (2 * row + 1) * r.height() / 6);
        };
        // A move with no button pressed must show the hand without changing a number; the first
        // snapshot, taken after it, still runs from 1 to 12.
        SendMouseAt(dialog.get(), QEvent::MouseMove, cell(1, 0), Qt::NoButton, Qt::NoButton);
        hand = dialog->cursor().shape() == Qt::PointingHandCursor;
        seen << numbers();
        ClickAt(dialog.get(), cell(1, 0)); // tile 2 loses its number
        seen << numbers();
        ClickAt(dialog.get(), cell(3, 2)); // the last tile too
        seen << numbers();
        dialog->grab().save(ScreenshotFolder() + QStringLiteral("/game_dialog_poll_options.png"));
        ClickAt(dialog.get(), cell(1, 0)); // tile 2 numbered again
        seen << numbers();
    });
    EXPECT_TRUE(hand);
    ASSERT_EQ(seen.size(), 4);
    EXPECT_EQ(seen[0], (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // The numbers close up behind a tile that loses its own: tile 2 has 0, tile 3 takes 2, and so
    // on until tile 12 has 11.
    EXPECT_EQ(seen[1], (QList<int>{1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // The last tile gives up 11. No tile follows it, so the others keep their numbers.
    EXPECT_EQ(seen[2], (QList<int>{1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0}));
    // Tile 2 gets its old place in the count back, not the next free number, and the tiles after
    // it move up by one. The last tile was taken out by a click of its own and stays at 0.
    EXPECT_EQ(seen[3], (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0}));
}

TEST_F(GameDialog, HelpPageComesFromTheHelpFolderElseIsMadeOnceEscaped) {
    QTemporaryDir data;
    QDir().mkpath(data.path() + QStringLiteral("/help"));
    // The name is made of the language code and the game's stored type, here 5 for Joypad.
    const QString own = data.path() + QStringLiteral("/help/eng_game5.html");
    WriteFileBytes(own, "<html><body>own page</body></html>");
    // The variable belongs to the whole process, so it has to be restored for later tests. The
    // checks between here and the end are EXPECTs, which go on after a failure; an ASSERT in the
    // test body would skip the restoring.
    const QByteArray savedData = qgetenv("ZEPHKORA_DATA_DIR");
    qputenv("ZEPHKORA_DATA_DIR", QFile::encodeName(data.path()));

    auto wall = MakeWall(WizardKind::None, 3, 2, true);
    TestGame joypad(GameType::Joypad, QStringLiteral("Joypad"), 3);
    TestGame text(GameType::Text, QStringLiteral("Text"), 3);
    text.colourRating = 3;
    // The markup is there on purpose: the made page must show these characters as text and not
    // take them as tags.
    text.description = QStringLiteral("Type <b>words</b> & <script>x()</script> send them");
    const QString temp = services.GetTempFolder();
    {
        auto dialog = Dialog(wall.get(), &joypad);
        RunModal(*dialog, [&] {
            EXPECT_EQ(dialog->GetHelpPath(), own);
            EXPECT_EQ(dialog->GetBrowser()->source(), QUrl::fromLocalFile(own));
            // A game without a page of its own gets one made from its description, shown as text.
            dialog->SetGame(&text);
            EXPECT_EQ(dialog->GetHelpPath(), temp + QStringLiteral("eng_game2.html"));
            EXPECT_EQ(dialog->GetBrowser()->source(),
                      QUrl::fromLocalFile(temp + QStringLiteral("eng_game2.html")));
            // The plain text of a page drops its tags, so finding "<b>" in it shows that the
            // description was escaped when the page was written.
            EXPECT_TRUE(dialog->GetBrowser()->toPlainText().contains(QStringLiteral("<b>words</b>")));
        });
    }
    const QString page = QString::fromUtf8(ReadFileBytes(temp + QStringLiteral("eng_game2.html")));
    EXPECT_TRUE(page.contains(text.description.toHtmlEscaped()));
    EXPECT_FALSE(page.contains(QStringLiteral("<script>")));
    EXPECT_TRUE(page.startsWith(QStringLiteral("<html><meta http-equiv=\"content-type\"")));

    // Made once: the page found again is left as it is. The colour receiver's page has its own name.
    WriteFileBytes(temp + QStringLiteral("eng_game2.html"), "kept");
    // The file name now gets a "b" after the type, so the two kinds of receiver do not share a
    // page. That the other file still reads "kept" below shows that making this one left it alone.
    session.SetCurrentReceiver(&ColourReceiverOf(session));
    {
        auto dialog = Dialog(wall.get(), &text);
        RunModal(*dialog,
                 [&] { EXPECT_EQ(dialog->GetHelpPath(), temp + QStringLiteral("eng_game2b.html")); });
    }
    EXPECT_EQ(ReadFileBytes(temp + QStringLiteral("eng_game2.html")), QByteArray("kept"));
    EXPECT_TRUE(QFileInfo::exists(temp + QStringLiteral("eng_game2b.html")));

    // A language code that is no language's names no page at all.
    services.translation.SetCode(QStringLiteral("../x"));
    session.SetCurrentReceiver(nullptr);
    {
        auto dialog = Dialog(wall.get(), &text);
        RunModal(*dialog, [&] { EXPECT_TRUE(dialog->GetHelpPath().isEmpty()); });
    }
    // A null value means that the variable was not set before, so it is removed again instead of
    // being left behind empty.
    if (savedData.isNull())
        qunsetenv("ZEPHKORA_DATA_DIR");
    else
        qputenv("ZEPHKORA_DATA_DIR", savedData);
}

TEST_F(GameDialog, AProposalThatDoesNotSuitTheWallIsDropped) {
    auto wall = MakeWall(WizardKind::None, 3, 2, true);
    // The rating of 0 is what makes the game unsuited; the type alone would not, since the test's
    // games ignore the wall.
    TestGame unsuited(GameType::PublicQuiz, QStringLiteral("Public Quiz"), 0);
    auto dialog = Dialog(wall.get(), &unsuited);
    // Opening and closing the dialog is enough, because the proposal is judged without any action
    // by the teacher. The selected game can still be read afterwards.
    RunModal(*dialog, [] {});
    EXPECT_NE(dialog->GetSelectedGame(), &unsuited);
    EXPECT_EQ(dialog->GetSelectedGame(), session.GetDefaultGame(WizardKind::None));
}

// Turns games into their stored type numbers, so that a list can be compared with plain numbers
// and a failure prints them readably.
QList<int> Types(const QList<CGame*>& games) {
    QList<int> types;
    for (const CGame* game : games)
        types << StoredValue(game->GetType());
    return types;
}

TEST_F(GameDialog, OtherGamesOnAFreeWallWithTheColourReceiverAreListedBestFirstInListOrder) {
    auto wall = MakeWall(WizardKind::None, 4, 3, true);
    session.SetCurrentReceiver(&ColourReceiverOf(session));
    CGame* publicPoll = session.GetGameOfType(GameType::PublicPoll);
    // Fails early if the session lacks the game: with a null proposal the dialog would fall back
    // on the default game and the test would check something else.
    ASSERT_NE(publicPoll, nullptr);
    auto dialog = Dialog(wall.get(), publicPoll);
    QList<int> listed;
    RunModal(*dialog, [&] {
        listed = Types(dialog->GetOtherGames());
        dialog->grab().save(ScreenshotFolder() + QStringLiteral("/game_dialog_free_wall.png"));
        ClickTab(*dialog, dialog->GetHelpTab());
        dialog->grab().save(ScreenshotFolder() + QStringLiteral("/game_dialog_free_wall_help.png"));
    });
    EXPECT_EQ(dialog->GetSelectedGame(), publicPoll);
    // Rated 3: Joypad, JoypadText, PublicRank, PrivateRank; rated 2: PrivatePoll, Text, Number,
    // JoypadGrab; rated 1: JoypadAnswer. The others rate 0 and are not offered.
    EXPECT_EQ(listed, (QList<int>{5, 19, 17, 18, 1, 2, 3, 7, 6}));
}

// With no receiver set and a null proposal, the wall's kind alone decides the game in each of the
// four cases.
TEST_F(GameDialog, TheDefaultGameOfTheWallsKindIsShownWithoutAProposal) {
    struct Case {
        WizardKind kind;
        GameType type;
    };
    for (const Case& c :
         {Case{WizardKind::Quiz, GameType::PrivateQuiz}, Case{WizardKind::WordGrid, GameType::PublicPoll},
          Case{WizardKind::BlankGrid, GameType::Text}, Case{WizardKind::Sequence, GameType::Joypad}}) {
        SCOPED_TRACE(StoredValue(c.kind));
        auto wall = MakeWall(c.kind, 4, 3, true);
        auto dialog = Dialog(wall.get(), nullptr);
        RunModal(*dialog, [&] {
            if (c.kind == WizardKind::Quiz)
                dialog->grab().save(ScreenshotFolder() + QStringLiteral("/game_dialog_quiz_wall.png"));
        });
        ASSERT_NE(dialog->GetSelectedGame(), nullptr);
        EXPECT_EQ(dialog->GetSelectedGame()->GetType(), c.type);
    }
}

TEST_F(GameDialog, NamesFlowInRowsThatWrapAtX320AndAClickOnOneSelectsThatGame) {
    auto wall = MakeWall(WizardKind::None, 4, 3, true);
    session.SetCurrentReceiver(&ColourReceiverOf(session));
    auto dialog = Dialog(wall.get(), session.GetGameOfType(GameType::PublicPoll));
    QList<QRect> rects;
    QList<int> listed;
    bool hand = false;
    QString title;
    QStringList tabs;
    RunModal(*dialog, [&] {
        rects = dialog->GetNameRects();
        listed = Types(dialog->GetOtherGames());
        // An ASSERT in the callback leaves the callback and not the test, so the checks after
        // RunModal still run and must cope with lists that stayed empty.
        ASSERT_EQ(rects.size(), listed.size());
        // 17 is the public rank game. indexOf gives -1 for a number not in the list, so the next
        // line has to come before the value is used as an index.
        const int rank = int(listed.indexOf(17));
        ASSERT_GE(rank, 0);
        QWidget* panel = dialog->GetDlgItem(CGameDlg::IDC_OTHERS_PANEL);
        // The name rectangles are relative to the panel, so the panel's corner is added to get a
        // point in the dialog.
        const QPoint at = panel->geometry().topLeft() + rects[rank].center();
        SendMouseAt(dialog.get(), QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        hand = dialog->cursor().shape() == Qt::PointingHandCursor &&
               dialog->GetHoverGame() == session.GetGameOfType(GameType::PublicRank);
        ClickAt(dialog.get(), at);
        title = dialog->windowTitle();
        tabs = Tabs(*dialog);
        // Away from the names: the plain cursor.
        SendMouseAt(dialog.get(), QEvent::MouseMove, panel->geometry().topLeft() + QPoint(330, 80),
                    Qt::NoButton, Qt::NoButton);
        EXPECT_NE(dialog->cursor().shape(), Qt::PointingHandCursor);
    });
    const QFontMetrics metrics(QFont(QStringLiteral("MS Shell Dlg"), -1));
    ASSERT_GE(rects.size(), 2);
    int rows = 1;
    for (int i = 0; i < rects.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rects[i].left() % 48, 0);
        // The first row starts at y 25 and the rows are 20 pixels apart.
        EXPECT_EQ((rects[i].top() - 25) % 20, 0);
        // The first name of a row is exempt: it may be wider than the limit, as a further wrap
        // would give it no more room.
        if (rects[i].left() > 0) {
            EXPECT_LE(rects[i].left() + rects[i].width(), CGameDlg::kWrapX);
        }
        if (i == 0)
            continue;
        // The next name starts at least 16 pixels after the previous one, rounded up to a multiple
        // of 48. A name at 48 that is 70 wide ends at 118; 118 + 16 + 47 = 181, and 181 / 48 * 48
        // gives 144. An end at 80 gives exactly 96, which is not rounded further.
        const int next = (rects[i - 1].left() + rects[i - 1].width() + 16 + 47) / 48 * 48;
        if (rects[i].top() == rects[i - 1].top()) {
            EXPECT_EQ(rects[i].left(), next);
        } else {
            // A new row 20 pixels lower, only because the name would have passed x 320.
            ++rows;
            EXPECT_EQ(rects[i].top(), rects[i - 1].top() + 20);
            EXPECT_EQ(rects[i].left(), 0);
            // Strictly greater, to match the "at most" above: a name that ends exactly on the
            // limit stays in its row.
            EXPECT_GT(next + rects[i].width(), CGameDlg::kWrapX);
        }
    }
    // Without a second row the wrapping branch above would not have been tested at all.
    EXPECT_GE(rows, 2);
    EXPECT_TRUE(hand);
    ASSERT_NE(dialog->GetSelectedGame(), nullptr);
    EXPECT_EQ(dialog->GetSelectedGame()->GetType(), GameType::PublicRank);
    EXPECT_EQ(title,
              GetText(1752) + QStringLiteral(" - ") + session.GetGameOfType(GameType::PublicRank)->GetName());
    // The rank game has no options page; the public poll is now among the others.
    EXPECT_EQ(tabs, (QStringList{GetText(1952), GetText(1953)}));
    // 0 is the public poll and 17 the public rank game: the click has made them change places
    // between selection and list.
    EXPECT_TRUE(Types(dialog->GetOtherGames()).contains(0));
    EXPECT_FALSE(Types(dialog->GetOtherGames()).contains(17));
}

TEST_F(GameDialog, ThePublicPollNumbersItsTilesForThePreview) {
    auto wall = MakeWall(WizardKind::WordGrid, 4, 3, true);
    // Numbers are cleared first, so that the twelve counted later can come only from opening the
    // dialog, here with the session's own poll and not the test's.
    for (int i = 0; i < wall->GetTileCount(); ++i)
        wall->GetTile(i)->m_number = 0;
    auto dialog = Dialog(wall.get(), session.GetGameOfType(GameType::PublicPoll));
    int numbered = 0;
    RunModal(*dialog, [&] {
        numbered = wall->CountNumberedTiles();
        ClickTab(*dialog, 1);
        QWidget* preview = dialog->GetDlgItem(CGameDlg::IDC_PREVIEW);
        // Five pixels in from the corner is inside the first tile. It loses its number, and the
        // second tile becomes number 1.
        ClickAt(dialog.get(), preview->geometry().topLeft() + QPoint(5, 5));
        dialog->grab().save(ScreenshotFolder() + QStringLiteral("/game_dialog_poll_wall_options.png"));
    });
    EXPECT_EQ(numbered, 12);
    EXPECT_EQ(wall->GetTile(0)->m_number, 0);
    EXPECT_EQ(wall->GetTile(1)->m_number, 1);
}

TEST(GameIcons, EveryTypeHasItsOwnPictureOfTheStatedSize) {
    // The strip holds the 20 pictures side by side, each 67 by 67 pixels, which makes it 1340 by
    // 67.
    ASSERT_EQ(GameIconStrip().size(), QSize(67 * 20, 67));
    QList<QImage> seen;
    for (int type = 0; type < 20; ++type) {
        // Turned into an image because QImage compares pixel by pixel, which QPixmap offers no
        // operator for.
        const QImage icon = GameIcon(GameTypeAt(type)).toImage();
        ASSERT_EQ(icon.size(), QSize(67, 67)) << type;
        // Each picture is compared with those before it, so all pairs are covered, 190 for 20
        // pictures, and two types cannot share a drawing unnoticed.
        for (const QImage& other : seen)
            EXPECT_NE(icon, other) << type;
        seen << icon;
    }
    // Types run from 0 to 19, so 20 is the first number past the end; it gives a null picture, as
    // the type None does.
    EXPECT_TRUE(GameIcon(GameTypeFromStored(20)).isNull());
    EXPECT_TRUE(GameIcon(GameType::None).isNull());
    EXPECT_FALSE(GameStartPicture().isNull());
}

} // namespace

TEST_F(GameDialog, EveryOptionsLabelIsShownWhole) {
    auto wall = MakeWall(WizardKind::None, 3, 2, true);
    CRecordingDriver driver;
    session.SetCurrentReceiver(&driver);
    session.SetTextEntryChoice(0);
    TestGame answer(GameType::Answer, QStringLiteral("Answer"), 1);
    answer.threshold = true;
    TestGame quiz(GameType::PublicQuiz, QStringLiteral("Public Quiz"), 3);
    TestGame grab(GameType::JoypadGrab, QStringLiteral("Joypad Grab"), 3);
    grab.move = true;
    TestGame text(GameType::Text, QStringLiteral("Text"), 3);
    // The controls cover check boxes and the two text choices. The text game appears twice because
    // its options page has both choices on it.
    const struct {
        TestGame* game;
        int id;
    } cases[] = {
        {&answer, CGameDlg::IDC_ANSWER_CHECK}, {&quiz, CGameDlg::IDC_QUIZ_OPTION},
        {&grab, CGameDlg::IDC_MOVE_OPTION},    {&text, CGameDlg::IDC_TEXT_ON_TILES},
        {&text, CGameDlg::IDC_TEXT_BANK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto dialog = Dialog(wall.get(), c.game);
        RunModal(*dialog, [&] {
            ClickTab(*dialog, 1);
            ASSERT_TRUE(Shown(*dialog, c.id));
            // QAbstractButton is the common base of check boxes and radio buttons, so one lookup
            // serves all the cases; the null check catches a control of another kind.
            auto* box = dialog->GetDlgItem<QAbstractButton>(c.id);
            ASSERT_NE(box, nullptr);
            // The box is as wide as its label needs ("Go on when all have answered" whole).
            EXPECT_GE(box->width(), box->sizeHint().width()) << box->text().toStdString();
            // A box made wide enough must also still end inside the dialog, or its label would be
            // cut off at the edge.
            EXPECT_LE(box->geometry().right(), dialog->width());
        });
    }
}

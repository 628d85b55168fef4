// The poll-button dialog (clicks on the page's miniature number its tiles) and the word-frequency
// dialog (the words and phrases of free text answers, counted). Pictures of both go into the
// build folder's test output.

#include "ActivityCommandSupport.h"

#include "results/TextSet.h"
#include "services/TextHelpers.h"
#include "ui/PollButtonDlg.h"
#include "ui/WordFrequencyDlg.h"

#include <QDir>
#include <QHeaderView>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

namespace {

QString OutDir() {
    const QString dir = QDir::current().filePath("test-output");
    QDir().mkpath(dir);
    return dir;
}

// Runs the dialog modally; the steps run once it is up, then its close box ends it.
int RunModal(CDialog& dialog, const std::function<void()>& steps) {
    QTimer::singleShot(0, [&] {
        QCoreApplication::processEvents();
        steps();
        if (dialog.isVisible())
            dialog.reject();
    });
    return dialog.DoModal();
}

void ClickAt(QWidget* w, QPoint at) {
    SendMouse(w, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    SendMouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    SendMouse(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

struct PollDialog : ActivityCommands {
    QList<int> Numbers() const {
        QList<int> out;
        for (int i = 0; i < wall->GetTileCount(); ++i)
            out << wall->GetTile(i)->m_number;
        return out;
    }
    // The middle of a tile as the dialog drew it last.
    static QPoint Middle(const tile* t) {
        return QPoint((t->m_rect.left + t->m_rect.right) / 2, (t->m_rect.top + t->m_rect.bottom) / 2);
    }
};

TEST_F(PollDialog, ClicksSwitchNumbersAndTheEmptyCellOnlyRepaints) {
    CPollDlg dialog(wall, doc, f.frame);
    QList<QList<int>> seen;
    qint64 pictureBefore = 0, pictureAfter = 0;
    QString title;
    RunModal(dialog, [&] {
        title = dialog.windowTitle();
        dialog.repaint();
        tile* first = wall->GetTile(0);
        tile* second = wall->GetTile(1);
        ClickAt(&dialog, Middle(first));
        seen << Numbers();
        ClickAt(&dialog, Middle(second));
        seen << Numbers();
        ClickAt(&dialog, Middle(second));
        seen << Numbers();
        // Cell (0, 0) holds no tile: nothing changes, but the miniature is drawn again.
        pictureBefore = dialog.Picture().cacheKey();
        ClickAt(&dialog, QPoint(2, 2));
        pictureAfter = dialog.Picture().cacheKey();
        seen << Numbers();
        dialog.grab().toImage().save(OutDir() + "/poll_buttons.png");
    });
    EXPECT_EQ(title, GetText(1754));
    ASSERT_EQ(seen.size(), 4);
    EXPECT_EQ(seen[0], QList<int>({0, 1, 2}));
    EXPECT_EQ(seen[1], QList<int>({0, 0, 1}));
    // The same tile twice: the numbering is back.
    EXPECT_EQ(seen[2], seen[0]);
    EXPECT_EQ(seen[3], seen[0]);
    EXPECT_NE(pictureBefore, pictureAfter);
}

TEST_F(PollDialog, AClickHitsTheTileDrawnUnderItAtEverySize) {
    CPollDlg dialog(wall, doc, f.frame);
    RunModal(dialog, [&] {
        for (QSize size : {QSize(300, 200), QSize(457, 301), QSize(641, 479)}) {
            SCOPED_TRACE(size.width());
            dialog.resize(size);
            QCoreApplication::processEvents();
            dialog.repaint();
            ASSERT_EQ(dialog.Picture().size(), size);
            for (int i = 0; i < 3; ++i) {
                tile* t = wall->GetTile(i);
                // Near each edge of the tile as drawn, just inside it.
                for (QPoint at : {QPoint(t->m_rect.left + 1, t->m_rect.top + 1),
                                  QPoint(t->m_rect.right - 2, t->m_rect.bottom - 2)}) {
                    SendMouse(&dialog, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
                    EXPECT_EQ(dialog.HoverTile(), t) << i << " " << at.x() << "," << at.y();
                }
                const BYTE before = t->m_noNumber;
                ClickAt(&dialog, Middle(t));
                EXPECT_NE(t->m_noNumber, before);
            }
            // Away from the tiles: the object-selection cursor and no tile.
            SendMouse(&dialog, QEvent::MouseMove, QPoint(2, size.height() - 2), Qt::NoButton, Qt::NoButton);
            EXPECT_EQ(dialog.HoverTile(), nullptr);
            EXPECT_EQ(dialog.cursor().shape(), doc->m_cursors[CZephkoraDoc::CursorArrow].shape());
        }
    });
}

// --- word frequencies ---

std::unique_ptr<CTextSet> Answers(const QList<QStringList>& pupils) {
    auto set = std::make_unique<CTextSet>();
    for (int i = 0; i < pupils.size(); ++i)
        for (const QString& answer : pupils[i])
            set->AddAnswer(i, answer);
    return set;
}

QStringList Listed(const QList<CTextFreq>& list) {
    QStringList out;
    for (const CTextFreq& e : list)
        out << QStringLiteral("%1=%2").arg(e.text).arg(e.count);
    return out;
}

TEST(WordFrequency, EntriesCountsAndOrder) {
    const struct {
        QList<QStringList> answers;
        QStringList expected;
    } cases[] = {
        // Phrases and their words; "big" is in both answers and comes first.
        {{{"Big dog"}, {"big cat"}}, {"big=2", "big dog=1", "dog=1", "big cat=1", "cat=1"}},
        // An entry that ends a longer word counts; one inside a word does not.
        {{{"cat"}, {"at"}}, {"at=2", "cat=1"}},
        {{{"atom"}, {"at"}}, {"atom=1", "at=1"}},
        // Underscores join words into one entry; white space at the ends goes. The words are
        // counted in the answer as typed, where "ice cream" is written with its underscore.
        {{{"  ice_cream cone "}}, {"ice_cream cone=1", "cone=1", "ice cream=0"}},
        // Spellings in other cases are one entry; an answer counts once for an entry; lists in
        // handset order, each in its own order.
        {{{"Yes", "YES yes"}, {"no"}}, {"yes=2", "yes yes=1", "no=1"}},
        {{{"", "   "}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.join(", ").toStdString());
        const auto set = Answers(c.answers);
        QList<CTextFreq> list{{"stale", 0, 9}};
        CTextFreqDlg::BuildFrequencies(set.get(), list);
        EXPECT_EQ(Listed(list), c.expected);
    }
    QList<CTextFreq> list{{"stale", 0, 9}};
    CTextFreqDlg::BuildFrequencies(nullptr, list);
    EXPECT_TRUE(list.isEmpty());
}

struct WordFrequencyDialog : ::testing::Test {
    ViewFixture f{true};
};

TEST_F(WordFrequencyDialog, ShowsTheEntriesInTwoColumnsAndNothingWithoutASet) {
    const auto set = Answers({{"Big dog"}, {"big cat"}, {"Big  dog"}, {"a cat"}});
    CTextFreqDlg dialog(set.get(), f.frame);
    QStringList rows;
    int firstWidth = 0, secondWidth = 0;
    QStringList headers;
    RunModal(dialog, [&] {
        QTreeWidget* list = dialog.List();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows << list->topLevelItem(i)->text(0) + "|" + list->topLevelItem(i)->text(1);
        headers << list->headerItem()->text(0) << list->headerItem()->text(1);
        firstWidth = list->header()->sectionSize(0);
        secondWidth = list->header()->sectionSize(1);
        // The list can be walked with the keys.
        list->setFocus();
        SendKey(list, Qt::Key_Down);
        dialog.grab().toImage().save(OutDir() + "/word_frequency.png");
    });
    EXPECT_EQ(rows.mid(0, 3), QStringList({"big|3", "dog|2", "cat|2"}));
    EXPECT_EQ(headers, QStringList({GetText(1702), GetText(130)}));
    EXPECT_EQ(firstWidth, 150);
    EXPECT_EQ(secondWidth, 100);
    EXPECT_EQ(dialog.windowTitle(), GetText(1141));

    CTextFreqDlg empty(nullptr, f.frame);
    RunModal(empty, [] {});
    EXPECT_EQ(empty.List()->topLevelItemCount(), 0);
    EXPECT_EQ(empty.windowTitle(), GetText(1141));
}

} // namespace

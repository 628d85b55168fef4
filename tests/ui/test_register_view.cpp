// The class register's view on a real register document in a shown window: the three column
// layouts (chips, game results by correct count, names and results), the chip pictures of the
// pupils' handsets, the header (colours by set kind, sorting on a click, the resize and menu zones),
// in-place editing driven by real clicks and keys, and what each layout must show, with a
// screenshot of each under test-output/results.

#include "session/ClassRecordTestSupport.h"
#include "support/TestDocHosts.h"
#include "support/WaitForEvent.h"

#include "document/DocHost.h"
#include "results/ResultsHost.h"
#include "services/CommandIds.h"
#include "session/ChipPictures.h"
#include "ui/results/HeaderCtrls.h"
#include "ui/results/RegListCtrl.h"
#include "ui/results/RegListEdit.h"
#include "ui/results/RegistrationDoc.h"
#include "ui/results/RegistrationView.h"

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

class RegisterView : public ClassRecordTest {
protected:
    void SetUp() override {
        ClassRecordTest::SetUp();
        for (const auto& [id, text] : std::initializer_list<std::pair<int, const char*>>{{126, "Pupil"},
                                                                                         {161, "Score"},
                                                                                         {168, "Forename"},
                                                                                         {169, "Surname"},
                                                                                         {171, "Name"},
                                                                                         {1137, "Code"},
                                                                                         {1619, "Answers"}})
            services.SetText(id, QString::fromLatin1(text));
        window.resize(1100, 640);
        window.move(40, 200);
        hosts.session = &session;
        doc = std::make_unique<CRegistrationDoc>(hosts);
        doc->m_bAutoDelete = false;
        view = new CRegistrationView(&window);
        view->setGeometry(0, 0, 1100, 640);
        doc->AddView(view);
        window.show();
        ASSERT_TRUE(PumpUntil([&] { return window.isActiveWindow(); }));
    }
    void TearDown() override {
        doc->RemoveView(view);
        delete view;
        doc.reset();
        ClassRecordTest::TearDown();
    }

    // The view's first showing, as the framework gives it.
    void Open() {
        view->OnInitialUpdate();
        QApplication::processEvents();
    }
    CRegListCtrl& list() { return *view->GetListCtrl(); }
    CRegHeaderCtrl& header() { return *list().GetRegHeader(); }
    QStringList Headings() {
        QStringList headings;
        for (int c = 0; c < list().GetColumnCount(); ++c)
            headings << header().GetColumnTitle(c);
        return headings;
    }
    void Name(int index, const QString& forename, const QString& surname, const QString& code = {}) {
        CStudent* pupil = pupils.GetStudent(index);
        pupil->SetForename(forename);
        pupil->SetSurname(surname);
        pupil->SetCode(code);
    }
    // Pupils 0..3 named, display names from the names (style 2: the forename).
    void NameFour() {
        Name(0, "Anna", "Berg", "12");
        Name(1, "Ben", "Cole", "9");
        Name(2, "Cara", "Dunn", "12a");
        Name(3, "Dev", "Eke", "3");
        pupils.m_nameStyle = 2;
        pupils.m_forenameLock = 0;
        pupils.m_surnameLock = 0;
        pupils.m_codeLock = 0;
        pupils.UpdateAllDisplayNames();
    }
    QPoint CellCentre(int row, int column) {
        CRect rect;
        EXPECT_TRUE(list().GetSubItemRect(row, column, LVIR_BOUNDS, &rect));
        const int left = column == 0 ? rect.left + list().GetIconWidth() : rect.left;
        return QPoint((left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    void Click(int row, int column) {
        QTest::mouseClick(list().viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(row, column));
        QApplication::processEvents();
    }
    CRegListEdit* Editor() { return list().GetEditor(); }
    std::pair<int, int> EditorCell() {
        return Editor() ? std::pair{Editor()->GetRow(), Editor()->GetColumn()} : std::pair{-1, -1};
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, modifiers);
        QApplication::processEvents();
    }
    void Type(const QString& text) {
        ASSERT_NE(Editor(), nullptr);
        QTest::keyClicks(Editor(), text);
    }
    QPoint SectionPoint(int item, int fromRight) {
        CRect rect;
        EXPECT_TRUE(header().GetItemRect(item, &rect));
        return QPoint(rect.right - fromRight, (rect.top + rect.bottom) / 2);
    }
    // The view's picture, also kept under test-output/results for a look by eye.
    void Screenshot(const QString& name) {
        QApplication::processEvents();
        QDir().mkpath(QStringLiteral("test-output/results"));
        EXPECT_TRUE(view->grab().toImage().save(QStringLiteral("test-output/results/%1.png").arg(name)));
    }

    QWidget window;
    // The register's document works with the application's session, as the program's does.
    TestDocHosts hosts;
    std::unique_ptr<CRegistrationDoc> doc;
    CRegistrationView* view = nullptr;
};

// A quiz the pupils answered: pupil p answered the first corrects[p] questions right and the others
// wrong.
std::unique_ptr<CQuestionSet> Quiz(const QString& name, std::initializer_list<int> corrects,
                                   int questions = 4) {
    auto quiz = std::make_unique<CQuestionSet>(name);
    for (int q = 0; q < questions; ++q) {
        std::initializer_list<std::pair<int, int>> none{};
        auto record = Question(QStringLiteral("Q%1").arg(q + 1), 4, 1, none);
        int p = 0;
        for (int right : corrects) {
            CRecordEntry& entry = record->GetEntry(p);
            entry.m_answerIndex = q < right ? 1 : 2;
            entry.m_answerText = record->m_options.value(entry.m_answerIndex);
            entry.m_responseTime = 1000;
            ++p;
        }
        quiz->AppendRecord(std::move(record));
    }
    quiz->SetPupilCount(int(corrects.size()));
    return quiz;
}

TEST_F(RegisterView, EachLayoutShowsItsColumnsAndEveryPupil) {
    NameFour();
    auto ownedQuiz = Quiz(QStringLiteral("Tables"), {1, 3, 0, 2});
    auto* quiz = ownedQuiz.get();
    session.AddResultSet(std::move(ownedQuiz));
    auto ownedWords = std::make_unique<CTextSet>(QStringLiteral("Words"));
    auto* words = ownedWords.get();
    words->Answers()[1] = QStringList{QStringLiteral("apple")};
    session.AddResultSet(std::move(ownedWords));
    pupils.GetStudent(0)->m_handsetAddress = 0x0A1BFF03;
    Open();

    // Layout 2 first: the names, code, address and one column per set.
    EXPECT_EQ(doc->GetColumnLayout(), RegisterLayout::NamesAndResults);
    EXPECT_EQ(header().GetLayout(), RegisterLayout::NamesAndResults);
    EXPECT_FALSE(list().IsIconView());
    EXPECT_EQ(Headings(), (QStringList{"Name", "Forename", "Surname", "Code", "MAC", "Tables", "Words"}));
    const int widths[] = {160, 100, 100, 125, 70, 140, 140};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(list().GetColumnWidth(c), widths[c]) << c;
    ASSERT_EQ(list().GetItemCount(), pupils.GetStudentCount());
    EXPECT_EQ(list().GetItemText(0, 0), "Anna");
    EXPECT_EQ(list().GetItemText(1, 1), "Ben");
    EXPECT_EQ(list().GetItemText(2, 2), "Dunn");
    EXPECT_EQ(list().GetItemText(2, 3), "12a");
    EXPECT_EQ(list().GetItemText(0, 4), "a.1b.ff.3");
    EXPECT_EQ(list().GetItemText(1, 4), "");
    quiz->ComputePupilStats(*pupils.GetStudent(1));
    EXPECT_EQ(list().GetItemText(1, 5), quiz->FormatPupilAnswers(*pupils.GetStudent(1)));
    EXPECT_FALSE(list().GetItemText(1, 5).isEmpty());
    words->ComputePupilStats(*pupils.GetStudent(1));
    EXPECT_EQ(list().GetItemText(1, 6), words->FormatPupilAnswers(*pupils.GetStudent(1)));
    // A vacant pupil's result cells stay empty.
    EXPECT_EQ(list().GetItemText(10, 5), "");
    EXPECT_EQ(list().GetImageList(LVSIL_SMALL)->GetImageSize(), CSize(20, 20));
    EXPECT_EQ(list().GetIconWidth(), 20);
    EXPECT_EQ(list().font().pixelSize(), 16);

    // Layout 1: the game's results, the highest correct count first.
    ASSERT_EQ(session.GetGameResultSet(), quiz);
    const ResultDisplay mode = quiz->GetDisplayMode();
    EXPECT_TRUE(view->ExecuteCommand(ID_REGISTER_LAYOUT_GAME));
    EXPECT_EQ(doc->GetColumnLayout(), RegisterLayout::GameResults);
    EXPECT_EQ(Headings(), (QStringList{"Pupil", "Score", "Answers"}));
    EXPECT_EQ(list().GetColumnWidth(0), 350);
    EXPECT_EQ(list().GetColumnWidth(1), 80);
    EXPECT_EQ(list().GetColumnWidth(2), 500);
    const QStringList order{"Ben", "Dev", "Anna"};
    for (int r = 0; r < order.size(); ++r)
        EXPECT_EQ(list().GetItemText(r, 0), order[r]) << r;
    EXPECT_FALSE(list().GetItemText(0, 1).isEmpty());
    EXPECT_FALSE(list().GetItemText(0, 2).isEmpty());
    EXPECT_EQ(quiz->GetDisplayMode(), mode); // restored after the two cells
    EXPECT_EQ(list().GetImageList(LVSIL_SMALL)->GetImageSize(), CSize(50, 50));
    EXPECT_EQ(list().font().pixelSize(), 28);

    // Layout 0: chips with names, no columns.
    EXPECT_TRUE(view->ExecuteCommand(ID_REGISTER_LAYOUT_CHIPS));
    EXPECT_EQ(doc->GetColumnLayout(), RegisterLayout::ChipIcons);
    EXPECT_TRUE(list().IsIconView());
    EXPECT_EQ(list().GetColumnCount(), 0);
    EXPECT_EQ(list().GetItemText(0, 0), "Anna");
    EXPECT_EQ(list().GetIconWidth(), 50);
    // The press on a pupil's chip and name selects it.
    CRect cell;
    ASSERT_TRUE(list().GetItemRect(1, &cell, LVIR_BOUNDS));
    EXPECT_EQ(list().HitTest(CPoint(cell.left + 60, cell.top + 5)), 1);
    QTest::mouseClick(list().viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(cell.left + 60, cell.top + 5));
    EXPECT_EQ(list().GetSelectedRow(), 1);
    EXPECT_EQ(list().GetEditor(), nullptr);
    // The lines of chips scroll: the last pupil can be brought into view.
    QApplication::processEvents();
    EXPECT_GT(list().verticalScrollBar()->maximum(), 0);
    const int lastRow = list().GetItemCount() - 1;
    EXPECT_TRUE(list().EnsureVisible(lastRow, false));
    ASSERT_TRUE(list().GetItemRect(lastRow, &cell, LVIR_BOUNDS));
    EXPECT_GE(cell.top, 0);
    EXPECT_LE(cell.bottom, list().viewport()->height());
    EXPECT_EQ(list().HitTest(CPoint(cell.left + 5, cell.top + 5)), lastRow);

    // The same layout again changes nothing; back to layout 2.
    list().SetItemText(0, 0, "kept");
    EXPECT_TRUE(view->ExecuteCommand(ID_REGISTER_LAYOUT_CHIPS));
    EXPECT_EQ(list().GetItemText(0, 0), "kept");
    EXPECT_TRUE(view->ExecuteCommand(ID_REGISTER_LAYOUT_NAMES));
    EXPECT_EQ(Headings().size(), 7);
    EXPECT_EQ(list().GetItemText(0, 0), "Anna");
}

TEST_F(RegisterView, ChipPicturesAreIndexedByColourAndNumber) {
    JoinHandsets({137, 5});
    CStudent* first = pupils.GetStudent(0);
    CStudent* second = pupils.GetStudent(1);
    ASSERT_NE(first->m_chip, nullptr);
    ASSERT_NE(second->m_chip, nullptr);
    CChip::Of(first->m_chip)->SetColour(2);
    CChip::Of(second->m_chip)->SetColour(6);
    first->m_changed = 1;
    second->m_changed = 1;
    Open();
    EXPECT_EQ(list().GetItemImage(0), 637);
    EXPECT_EQ(list().GetItemImage(1), 6 * 250 + 5);
    EXPECT_EQ(list().GetItemImage(2), 0);

    // The picture is the chip's own drawing, 2 pixels in, on white.
    const QImage picture = list().GetImageList(LVSIL_SMALL)->GetImage(637);
    ASSERT_EQ(picture.size(), QSize(20, 20));
    EXPECT_EQ(QColor(picture.pixel(0, 0)), QColor(Qt::white));
    CChip chip(137, 2);
    QImage drawn(20, 20, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    chip.Draw(painter, 2, 2, 16, false);
    painter.end();
    EXPECT_EQ(picture.convertToFormat(QImage::Format_RGB32), drawn);
    // Made once and kept: the same picture for the list's next asking and for other lists.
    EXPECT_EQ(ChipPicture(637, 20).cacheKey(), ChipPicture(637, 20).cacheKey());

    // A changed colour changes only the row's index.
    CChip::Of(first->m_chip)->SetColour(4);
    CChip::Of(first->m_chip)->SetPupilChanged();
    view->RefreshRows(0);
    EXPECT_EQ(list().GetItemImage(0), 4 * 250 + 137);
    EXPECT_FALSE(first->IsChanged());
}

TEST_F(RegisterView, ResultColumnsAreColouredByTheirSetKindAndLockedColumnsShowAPadlock) {
    NameFour();
    pupils.m_forenameLock = 1;
    session.AddResultSet(Quiz(QStringLiteral("Tables"), {1, 2}));
    session.AddResultSet(std::make_unique<CTextSet>(QStringLiteral("Words")));
    Open();
    const QImage shot = header().viewport()->grab().toImage();
    const auto fillAt = [&](int item) {
        CRect rect;
        EXPECT_TRUE(header().GetItemRect(item, &rect));
        return QColor(shot.pixel(rect.left + 40, rect.top + 3));
    };
    EXPECT_EQ(header().GetScheme(1), 0);
    EXPECT_EQ(header().GetScheme(5), 3);
    EXPECT_EQ(header().GetScheme(6), 4);
    EXPECT_EQ(fillAt(1), GetHeaderScheme(0).fill);
    EXPECT_EQ(fillAt(5), GetHeaderScheme(3).fill);
    EXPECT_EQ(fillAt(6), GetHeaderScheme(4).fill);
    EXPECT_TRUE(header().IsColumnLocked(0)); // name style 2 makes the display names
    EXPECT_TRUE(header().IsColumnLocked(1));
    EXPECT_FALSE(header().IsColumnLocked(2));
    // The padlock's body in the right-most pixels of the locked section.
    CRect locked;
    ASSERT_TRUE(header().GetItemRect(1, &locked));
    EXPECT_EQ(QColor(shot.pixel(locked.right - 7, locked.top + 10)), QColor(64, 64, 64));
    CRect open;
    ASSERT_TRUE(header().GetItemRect(2, &open));
    EXPECT_NE(QColor(shot.pixel(open.right - 7, open.top + 10)), QColor(64, 64, 64));

    // Hovered, a result title shows its drop-down zone: the triangle and the dividing lines.
    QTest::mouseMove(header().viewport(), SectionPoint(1, 40));
    QTest::mouseMove(header().viewport(), SectionPoint(5, 70));
    QApplication::processEvents();
    const QImage hovered = header().viewport()->grab().toImage();
    CRect quizTitle;
    ASSERT_TRUE(header().GetItemRect(5, &quizTitle));
    const HeaderScheme& scheme = GetHeaderScheme(3);
    const int middle = (quizTitle.top + quizTitle.bottom) / 2;
    EXPECT_EQ(QColor(hovered.pixel(quizTitle.right - 15, middle)), scheme.marks);
    EXPECT_EQ(QColor(hovered.pixel(quizTitle.right - 30, middle)), scheme.lightEdge);
    EXPECT_EQ(QColor(hovered.pixel(quizTitle.right - 31, middle)), scheme.darkEdge);
    EXPECT_EQ(QColor(hovered.pixel(quizTitle.left + 40, quizTitle.top + 3)), scheme.hoveredFill);
}

TEST_F(RegisterView, TheHeaderShowsASetsThumbnailWhileTheMouseRestsOnItsTitle) {
    NameFour();
    auto quiz = Quiz(QStringLiteral("Tables"), {1, 2});
    GiveThumbnail(*quiz, Qt::blue);
    session.AddResultSet(std::move(quiz));
    session.AddResultSet(std::make_unique<CTextSet>(QStringLiteral("No picture")));
    Open();
    QTest::mouseMove(header().viewport(), SectionPoint(1, 40));
    QTest::mouseMove(header().viewport(), SectionPoint(5, 60));
    ASSERT_NE(header().GetPopup(), nullptr);
    EXPECT_TRUE(header().GetPopup()->isVisible());
    EXPECT_EQ(header().GetPopup()->size(), QSize(120, 90));
    CRect section;
    ASSERT_TRUE(header().GetItemRect(5, &section));
    const QPoint centre = header().viewport()->mapToGlobal(QPoint((section.left + section.right) / 2, 0));
    EXPECT_EQ(header().GetPopup()->geometry().center().x(), centre.x() - 1);
    // Over a set without a thumbnail, or a name column, it goes.
    QTest::mouseMove(header().viewport(), SectionPoint(6, 60));
    EXPECT_EQ(header().GetPopup(), nullptr);
    QTest::mouseMove(header().viewport(), SectionPoint(5, 60));
    ASSERT_NE(header().GetPopup(), nullptr);
    QTest::mouseMove(header().viewport(), SectionPoint(1, 40));
    EXPECT_EQ(header().GetPopup(), nullptr);
}

TEST_F(RegisterView, AHeaderPressNearAnEdgeResizesTheColumn) {
    NameFour();
    Open();
    const int before = list().GetColumnWidth(1);
    const QPoint start = SectionPoint(1, 4);
    QTest::mousePress(header().viewport(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(header().viewport(), start + QPoint(30, 0));
    QTest::mouseRelease(header().viewport(), Qt::LeftButton, Qt::NoModifier, start + QPoint(30, 0));
    EXPECT_EQ(list().GetColumnWidth(1), before + 30);
    EXPECT_EQ(doc->GetSortColumn(), -1);
}

TEST_F(RegisterView, HeaderClicksSortWithTheDirectionFlippingAndVacantPupilsLast) {
    NameFour();
    Open();
    const auto column = [&](int c, int rows) {
        QStringList texts;
        for (int r = 0; r < rows; ++r)
            texts << list().GetItemText(r, c);
        return texts;
    };
    // Forenames: a click sorts up, the next click down; the vacant pupils stay last either way.
    QTest::mouseClick(header().viewport(), Qt::LeftButton, Qt::NoModifier, SectionPoint(1, 50));
    EXPECT_EQ(doc->GetSortColumn(), 1);
    EXPECT_TRUE(doc->GetSortAscending());
    EXPECT_EQ(column(1, 5), (QStringList{"Anna", "Ben", "Cara", "Dev", ""}));
    QTest::mouseClick(header().viewport(), Qt::LeftButton, Qt::NoModifier, SectionPoint(1, 50));
    EXPECT_FALSE(doc->GetSortAscending());
    EXPECT_EQ(column(1, 5), (QStringList{"Dev", "Cara", "Ben", "Anna", ""}));
    EXPECT_EQ(list().GetItemText(list().GetItemCount() - 1, 1), "");
    // The rows follow the pupils: names, codes and display names together.
    EXPECT_EQ(list().GetItemText(0, 0), "Dev");
    EXPECT_EQ(list().GetItemText(0, 3), "3");
    EXPECT_EQ(reinterpret_cast<CStudent*>(list().GetItemData(0))->GetForename(), "Dev");

    // Another column starts ascending. Codes of digits only are ordered as numbers.
    // (The sort moved the pupils: they are found by name.)
    const auto pupil = [&](const QString& forename) {
        for (int i = 0; i < pupils.GetStudentCount(); ++i)
            if (pupils.GetStudent(i)->GetForename() == forename)
                return pupils.GetStudent(i);
        return static_cast<CStudent*>(nullptr);
    };
    pupil("Cara")->SetCode("100");
    view->RefreshRows(-1);
    QTest::mouseClick(header().viewport(), Qt::LeftButton, Qt::NoModifier, SectionPoint(3, 50));
    EXPECT_EQ(doc->GetSortColumn(), 3);
    EXPECT_TRUE(doc->GetSortAscending());
    EXPECT_EQ(column(3, 5), (QStringList{"3", "9", "12", "100", ""}));
    QTest::mouseClick(header().viewport(), Qt::LeftButton, Qt::NoModifier, SectionPoint(3, 50));
    EXPECT_EQ(column(3, 5), (QStringList{"100", "12", "9", "3", ""}));
    // "12a" is text: before "9" as text is.
    pupil("Anna")->SetCode("9");
    pupil("Ben")->SetCode("12a");
    pupil("Cara")->SetCode("");
    pupil("Dev")->SetCode("");
    view->RefreshRows(-1);
    QTest::mouseClick(header().viewport(), Qt::LeftButton, Qt::NoModifier, SectionPoint(3, 50));
    EXPECT_TRUE(doc->GetSortAscending());
    EXPECT_EQ(column(3, 4).mid(2), (QStringList{"12a", "9"}));

    // The right-most 30 pixels open the column's menu and do not sort; a menu that opens is
    // closed again at once.
    const int sorted = doc->GetSortColumn();
    const bool ascending = doc->GetSortAscending();
    bool menuShown = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            menuShown = true;
            popup->close();
        }
    });
    QTest::mouseClick(header().viewport(), Qt::LeftButton, Qt::NoModifier, SectionPoint(2, 15));
    QApplication::processEvents();
    EXPECT_EQ(doc->GetSortColumn(), sorted);
    EXPECT_EQ(doc->GetSortAscending(), ascending);
    Q_UNUSED(menuShown);
}

TEST_F(RegisterView, AHeaderClickClosesTheEditorFirstAndOnlyLayoutTwoSorts) {
    NameFour();
    Open();
    Click(0, 1);
    ASSERT_NE(Editor(), nullptr);
    Type("Abby");
    QTest::mouseClick(header().viewport(), Qt::LeftButton, Qt::NoModifier, SectionPoint(2, 50));
    EXPECT_EQ(Editor(), nullptr);
    // The edit was kept, as when the editor loses the focus.
    EXPECT_EQ(pupils.GetStudent(0)->GetForename(), "Abby");
    view->ExecuteCommand(ID_REGISTER_LAYOUT_GAME);
    QTest::mouseClick(header().viewport(), Qt::LeftButton, Qt::NoModifier, SectionPoint(0, 100));
    EXPECT_NE(doc->GetSortColumn(), 0);
}

TEST_F(RegisterView, ReturnTabAndTheArrowsMoveTheEditorAndStopAtTheEdges) {
    NameFour();
    pupils.m_nameStyle = 0; // every column of the names is typed
    Open();
    const int last = list().GetItemCount() - 1;
    struct Case {
        int row, column;
        Qt::Key key;
        bool home; // the caret first goes to the start of the text
        int wantRow, wantColumn;
    };
    const Case cases[] = {
        {1, 1, Qt::Key_Return, false, 2, 1}, {last, 1, Qt::Key_Return, false, last, 1},
        {1, 2, Qt::Key_Down, false, 2, 2},   {last, 2, Qt::Key_Down, false, last, 2},
        {1, 1, Qt::Key_Tab, false, 1, 2},    {1, 4, Qt::Key_Tab, false, 1, 4},
        {0, 1, Qt::Key_Right, false, 0, 2},  {0, 4, Qt::Key_Right, false, 0, 4},
        {0, 2, Qt::Key_Left, true, 0, 1},    {0, 0, Qt::Key_Left, true, 0, 0},
        {2, 3, Qt::Key_Up, false, 1, 3},     {0, 3, Qt::Key_Up, false, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column << " key " << c.key);
        list().EditCell(c.row, c.column);
        ASSERT_NE(Editor(), nullptr);
        CRegListEdit* first = Editor();
        EXPECT_EQ(first->selectedText(), first->text());
        if (c.home)
            Key(Qt::Key_Home);
        Key(c.key);
        ASSERT_NE(Editor(), nullptr);
        EXPECT_NE(Editor(), first);
        EXPECT_EQ(EditorCell(), std::pair(c.wantRow, c.wantColumn));
        EXPECT_EQ(Editor()->text(), list().GetItemText(c.wantRow, c.wantColumn));
        Key(Qt::Key_Escape);
        EXPECT_EQ(Editor(), nullptr);
    }
    // Inside the text the arrows move the caret and keep the editor.
    list().EditCell(0, 1);
    CRegListEdit* editor = Editor();
    Key(Qt::Key_Left);
    EXPECT_EQ(Editor(), editor);
    Key(Qt::Key_Right);
    EXPECT_EQ(Editor(), editor);
    Key(Qt::Key_Escape);
}

TEST_F(RegisterView, ClicksOpenTheEditorOnlyWhereTheCellTakesAnEdit) {
    NameFour();
    JoinHandsets({7});
    ASSERT_NE(pupils.GetStudent(4)->m_chip, nullptr);
    session.AddResultSet(Quiz(QStringLiteral("Tables"), {1, 2}));
    Open();
    struct Case {
        int row, column;
        bool opens;
    };
    // Name style 2: the display name is made; the address of a pupil with a handset is the
    // handset's; result cells are never typed.
    const Case cases[] = {{0, 0, false}, {0, 1, true},  {0, 2, true}, {0, 3, true},
                          {0, 4, true},  {4, 4, false}, {0, 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        Click(c.row, c.column);
        EXPECT_EQ(Editor() != nullptr, c.opens);
        if (Editor()) {
            EXPECT_EQ(EditorCell(), std::pair(c.row, c.column));
            Key(Qt::Key_Escape);
        }
    }
    // The chip strip left of the name opens nothing.
    CRect row;
    ASSERT_TRUE(list().GetItemRect(1, &row, LVIR_BOUNDS));
    int hitRow = 0, hitColumn = 0;
    EXPECT_FALSE(list().HitTestCell(CPoint(10, row.top + 3), &hitRow, &hitColumn));
    EXPECT_TRUE(list().HitTestCell(CPoint(25, row.top + 3), &hitRow, &hitColumn));
    EXPECT_EQ(hitRow, 1);
    EXPECT_EQ(hitColumn, 0);
    QTest::mouseClick(list().viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, row.top + 3));
    EXPECT_EQ(Editor(), nullptr);
    // Other layouts take no edits.
    view->ExecuteCommand(ID_REGISTER_LAYOUT_GAME);
    Click(0, 0);
    EXPECT_EQ(Editor(), nullptr);
}

TEST_F(RegisterView, EditsReachThePupilAndNameEditsDeriveTheDisplayNames) {
    NameFour();
    Name(5, "Anna", "Zeller");
    pupils.UpdateAllDisplayNames();
    Open();
    EXPECT_EQ(list().GetItemText(0, 0), "Anna B");

    // A new surname for pupil 5: both Annas' display names are made again, and shown.
    Click(5, 2);
    ASSERT_NE(Editor(), nullptr);
    Type("Abel");
    Key(Qt::Key_Return);
    EXPECT_EQ(pupils.GetStudent(5)->GetSurname(), "Abel");
    EXPECT_EQ(pupils.GetStudent(5)->GetDisplayName(), "Anna A");
    EXPECT_EQ(list().GetItemText(5, 0), "Anna A");
    EXPECT_EQ(list().GetItemText(5, 2), "Abel");
    EXPECT_EQ(EditorCell(), std::pair(6, 2));
    Key(Qt::Key_Escape);

    // A forename makes pupil 0 the only Anna left: her display name loses the initial.
    Click(0, 1);
    Type("Anya");
    Key(Qt::Key_Tab);
    EXPECT_EQ(pupils.GetStudent(0)->GetForename(), "Anya");
    EXPECT_EQ(list().GetItemText(0, 0), "Anya");
    EXPECT_EQ(list().GetItemText(5, 0), "Anna");
    EXPECT_EQ(EditorCell(), std::pair(0, 2));

    // "%" is typed like any other character, and the code keeps it.
    Key(Qt::Key_Escape);
    Click(1, 3);
    Type("50%x");
    EXPECT_NE(Editor(), nullptr);
    Key(Qt::Key_Return);
    EXPECT_EQ(pupils.GetStudent(1)->GetCode(), "50%x");
    EXPECT_EQ(list().GetItemText(1, 3), "50%x");
    Key(Qt::Key_Escape);

    // Delete takes the selection, else the character after the caret; nothing more.
    Click(3, 2);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Editor()->text(), "");
    Type("Ekes");
    Key(Qt::Key_Home);
    Key(Qt::Key_Right);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Editor()->text(), "Ees");
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Editor()->text(), "Es");
    Key(Qt::Key_Escape);
    EXPECT_EQ(pupils.GetStudent(3)->GetSurname(), "Eke");

    // Escape keeps the pupil as it was.
    Click(2, 1);
    Type("Zed");
    Key(Qt::Key_Escape);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(pupils.GetStudent(2)->GetForename(), "Cara");
    EXPECT_EQ(list().GetItemText(2, 1), "Cara");

    // The address of a pupil without handset is read and shown in its own form.
    Click(3, 4);
    Type("A.1B.FF.03");
    Key(Qt::Key_Return);
    EXPECT_EQ(pupils.GetStudent(3)->m_handsetAddress, 0x0A1BFF03u);
    EXPECT_EQ(list().GetItemText(3, 4), "a.1b.ff.3");
    Key(Qt::Key_Escape);

    // Typed display names with name style 0.
    pupils.m_nameStyle = 0;
    Click(2, 0);
    Type("Cee");
    Key(Qt::Key_Return);
    EXPECT_EQ(pupils.GetStudent(2)->GetDisplayName(), "Cee");
    EXPECT_EQ(list().GetItemText(2, 0), "Cee");
    Key(Qt::Key_Escape);
}

TEST_F(RegisterView, ActivationRebuildsForNewSetsAndHidesTheProgressBar) {
    struct Host : CResultsHost {
        int activations = 0;
        QStringList progress;
        void OnViewActivated() override { ++activations; }
        void SetProgress(const QString& text, int position) override {
            progress << QStringLiteral("%1 %2").arg(text).arg(position);
        }
    } host;
    const InstalledSlot<CResultsHost>::Installer installed(host);
    NameFour();
    Open();
    EXPECT_EQ(list().GetColumnCount(), 5);
    session.AddResultSet(Quiz(QStringLiteral("New quiz"), {1, 2}));
    view->OnActivateView(true, view, nullptr);
    EXPECT_EQ(host.activations, 1);
    EXPECT_EQ(host.progress, QStringList{" -1"});
    EXPECT_EQ(Headings().value(5), "New quiz");
    // Nothing new: the columns stay as they are.
    list().SetItemText(0, 5, "kept");
    view->OnActivateView(true, view, nullptr);
    EXPECT_EQ(list().GetItemText(0, 5), "kept");
}

TEST_F(RegisterView, EachLayoutShowsWhatItMustAndIsPhotographed) {
    // The first pupils hold handsets of every colour.
    JoinHandsets({1, 2, 3, 37, 137, 250});
    NameFour();
    for (int i = 4; i < 24; ++i)
        Name(i, QStringLiteral("Pupil%1").arg(i), QStringLiteral("Family%1").arg(i % 5));
    pupils.m_forenameLock = 1;
    pupils.m_codeLock = 1;
    pupils.UpdateAllDisplayNames();
    for (int i = 0; i < 6; ++i)
        if (CChip* chip = CChip::Of(pupils.GetStudent(i)->m_chip))
            chip->SetColour(i);
    auto quiz = Quiz(QStringLiteral("Times tables"), {1, 3, 0, 2, 4, 1, 2});
    GiveThumbnail(*quiz, Qt::blue);
    session.AddResultSet(std::move(quiz));
    auto poll = std::make_unique<CPollSet>(QStringLiteral("Favourite fruit"));
    poll->AppendRecord(Question(QStringLiteral("Fruit"), 3, -1, {{0, 1}, {1, 2}, {3, 0}}));
    poll->SetDisplayMode(ResultDisplay::Score);
    session.AddResultSet(std::move(poll));
    auto words = std::make_unique<CTextSet>(QStringLiteral("Words"));
    words->Answers()[0] = QStringList{QStringLiteral("apple"), QStringLiteral("pear")};
    words->SetDisplayMode(ResultDisplay::Number);
    session.AddResultSet(std::move(words));
    Open();
    const auto pixelOf = [&](const QImage& shot, int item, int x, int y) {
        CRect rect;
        EXPECT_TRUE(header().GetItemRect(item, &rect));
        return QColor(shot.pixel(x < 0 ? rect.right + x : rect.left + x, rect.top + y));
    };
    // Every row with a handset shows its chip; a row without one shows none.
    const auto expectChipsShown = [&](const char* layout) {
        for (int row = 0; row < 30; ++row) {
            const auto* pupil = reinterpret_cast<CStudent*>(list().GetItemData(row));
            ASSERT_NE(pupil, nullptr) << layout << " row " << row;
            EXPECT_EQ(list().GetItemImage(row) != 0, pupil->m_chip != nullptr) << layout << " row " << row;
        }
    };

    // Names and results, sorted by surname: the arrow in its title, the padlocks of the locked
    // forename and code columns, the pupils in surname order and the empty slots after them.
    QTest::mouseClick(header().viewport(), Qt::LeftButton, Qt::NoModifier, SectionPoint(2, 50));
    QTest::mouseMove(list().viewport(), QPoint(500, 500));
    Screenshot(QStringLiteral("register_layout2"));
    EXPECT_EQ(Headings(), (QStringList{"Name", "Forename", "Surname", "Code", "MAC", "Times tables",
                                       "Favourite fruit", "Words"}));
    const QImage titles = header().viewport()->grab().toImage();
    const int middle = header().height() / 2;
    const QColor marks = GetHeaderScheme(0).marks;
    EXPECT_EQ(pixelOf(titles, 2, 8, middle), marks) << "the sort arrow";
    EXPECT_NE(pixelOf(titles, 1, 8, middle), marks);
    for (const auto& [item, locked] :
         std::initializer_list<std::pair<int, bool>>{{1, true}, {2, false}, {3, true}})
        EXPECT_EQ(pixelOf(titles, item, -7, 10) == QColor(64, 64, 64), locked) << "padlock of " << item;
    QStringList surnames;
    for (int row = 0; row < 24; ++row)
        surnames << list().GetItemText(row, 2);
    QStringList sorted = surnames;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(surnames, sorted);
    EXPECT_EQ(surnames.first(), "Berg");
    EXPECT_EQ(list().GetItemText(24, 2), "");
    expectChipsShown("names");

    // Hovering a result title shows its drop-down zone and the set's thumbnail.
    QTest::mouseMove(header().viewport(), SectionPoint(1, 40));
    QTest::mouseMove(header().viewport(), SectionPoint(5, 70));
    QApplication::processEvents();
    Screenshot(QStringLiteral("register_layout2_hover"));
    const QImage hovered = header().viewport()->grab().toImage();
    EXPECT_EQ(pixelOf(hovered, 5, -15, middle), GetHeaderScheme(3).marks) << "the drop-down triangle";
    ASSERT_NE(header().GetPopup(), nullptr);
    EXPECT_TRUE(header().GetPopup()->isVisible());
    const QImage thumbnail = header().GetPopup()->grab().toImage();
    const QColor centre(thumbnail.pixel(thumbnail.rect().center()));
    EXPECT_TRUE(centre.blue() > 200 && centre.red() < 60 && centre.green() < 60)
        << centre.name().toStdString();

    // The game's results: the highest correct count first, with its score and answers.
    view->ExecuteCommand(ID_REGISTER_LAYOUT_GAME);
    Screenshot(QStringLiteral("register_layout1"));
    EXPECT_EQ(Headings(), (QStringList{"Pupil", "Score", "Answers"}));
    EXPECT_EQ(list().GetItemText(0, 0), "Pupil4");
    EXPECT_EQ(list().GetItemText(1, 0), "Ben");
    EXPECT_EQ((QSet<QString>{list().GetItemText(2, 0), list().GetItemText(3, 0)}),
              (QSet<QString>{"Dev", "Pupil6"}));
    for (int row = 0; row < 4; ++row) {
        EXPECT_FALSE(list().GetItemText(row, 1).isEmpty()) << row;
        EXPECT_FALSE(list().GetItemText(row, 2).isEmpty()) << row;
    }

    // The chips: one for every pupil, named, without columns.
    view->ExecuteCommand(ID_REGISTER_LAYOUT_CHIPS);
    Screenshot(QStringLiteral("register_layout0"));
    EXPECT_TRUE(list().IsIconView());
    EXPECT_EQ(list().GetColumnCount(), 0);
    EXPECT_EQ(list().GetItemCount(), pupils.GetStudentCount());
    EXPECT_EQ(list().GetItemText(0, 0), "Anna");
    expectChipsShown("chips");
}

} // namespace

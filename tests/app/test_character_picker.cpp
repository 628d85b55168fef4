// The character picker on its own: its five sets, the code shown under the mouse, what a
// press and a release choose, the set remembered for the next picker, and what the teacher sees
// (pictures of two sets saved into the build folder's test output).

#include "ActivityCommandSupport.h"

#include "ui/CharacterPickerDlg.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTimer>

namespace {

QPoint Cell(int index) {
    return QPoint(32 * (index % 16) + 16, 32 * (index / 16) + 32 + 16);
}

void Move(CSpecialCharDlg& picker, QPoint at) {
    SendMouse(&picker, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
}

QString CodeLabel(const CSpecialCharDlg& picker) {
    return picker.GetDlgItemText(CSpecialCharDlg::IDC_CODE_LABEL);
}

// Runs the picker modally; the steps run once it is up, and it is cancelled after them unless a
// choice ended it.
int RunPicker(CSpecialCharDlg& picker, const std::function<void()>& steps) {
    QTimer::singleShot(0, [&] {
        steps();
        if (picker.isVisible())
            picker.reject();
    });
    return picker.DoModal();
}

struct Picker : ::testing::Test {
    ViewFixture f{true};
};

TEST_F(Picker, TheListOffersFiveSetsOfTheirSizes) {
    CSpecialCharDlg picker(f.frame);
    picker.show();
    picker.OnInitDialog();
    auto* list = picker.GetDlgItem<QComboBox>(CSpecialCharDlg::IDC_SET_LIST);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 5);
    const struct {
        const char* name;
        int size;
        uint first;
        uint last;
    } sets[] = {
        {" Latin 1", 190, 0x21, 0xFF}, {" Latin 2", 141, 0x100, 0x1EF3}, {" Maths", 126, 0x2070, 0x21BB},
        {" Greek", 75, 0x384, 0x3F1},  {" Cyrillic", 94, 0x401, 0x491},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list->itemText(i), sets[i].name);
        list->setCurrentIndex(i);
        EXPECT_EQ(picker.CurrentSet(), i);
        const QList<uint> table = CSpecialCharDlg::CharacterSet(i);
        ASSERT_EQ(table.size(), sets[i].size);
        EXPECT_EQ(table.first(), sets[i].first);
        EXPECT_EQ(table.last(), sets[i].last);
        // The grid holds exactly the set: the last cell answers, the one after it does not.
        Move(picker, Cell(sets[i].size - 1));
        EXPECT_EQ(CodeLabel(picker), QStringLiteral("U %1").arg(sets[i].last));
        Move(picker, Cell(sets[i].size));
        EXPECT_EQ(CodeLabel(picker), "");
    }
}

TEST_F(Picker, TheLabelNamesTheCodeUnderTheMouseOnTheGridOnly) {
    CSpecialCharDlg picker(f.frame);
    picker.show();
    picker.ShowSet(0);
    Move(picker, Cell(94)); // after the printable ASCII
    EXPECT_EQ(CodeLabel(picker), "U 8364");
    Move(picker, Cell(0));
    EXPECT_EQ(CodeLabel(picker), "U 33");
    Move(picker, QPoint(40, 20)); // the band above the grid
    EXPECT_EQ(CodeLabel(picker), "");
    Move(picker, Cell(0));
    Move(picker, QPoint(16 * 32 + 5, 60)); // right of the sixteenth column
    EXPECT_EQ(CodeLabel(picker), "");
    EXPECT_EQ(CSpecialCharDlg::CellAt(5, 31), -1);
    EXPECT_EQ(CSpecialCharDlg::CellAt(511, 32), 15);
    EXPECT_EQ(CSpecialCharDlg::CellAt(512, 32), -1);
}

TEST_F(Picker, APressChoosesItsCellWhereverTheButtonComesUp) {
    CSpecialCharDlg picker(f.frame);
    picker.ShowSet(0);
    const int result = RunPicker(picker, [&] {
        SendMouse(&picker, QEvent::MouseButtonPress, Cell(94), Qt::LeftButton, Qt::LeftButton);
        SendMouse(&picker, QEvent::MouseButtonRelease, Cell(3), Qt::LeftButton, Qt::NoButton);
    });
    EXPECT_EQ(result, int(IDOK));
    EXPECT_EQ(picker.m_chosen, 0x20ACu);
}

TEST_F(Picker, PressesOffTheCharactersChooseNothing) {
    CSpecialCharDlg picker(f.frame);
    picker.ShowSet(3); // 75 characters: most of row 4 is grey
    bool stillOpen = false;
    const int result = RunPicker(picker, [&] {
        for (QPoint at : {Cell(80), QPoint(100, 10), QPoint(520, 100)}) {
            SendMouse(&picker, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
            SendMouse(&picker, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        }
        stillOpen = picker.isVisible();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(result, int(IDCANCEL));
    EXPECT_EQ(picker.m_chosen, 0u);
}

TEST_F(Picker, TheNextPickerOpensOnTheSetChosenLast) {
    {
        CSpecialCharDlg first(f.frame);
        RunPicker(first,
                  [&] { first.GetDlgItem<QComboBox>(CSpecialCharDlg::IDC_SET_LIST)->setCurrentIndex(4); });
    }
    CSpecialCharDlg second(f.frame);
    int shown = -1;
    QString listed;
    RunPicker(second, [&] {
        shown = second.CurrentSet();
        listed = second.GetDlgItemText(CSpecialCharDlg::IDC_SET_LIST);
    });
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(listed, " Cyrillic");
    EXPECT_EQ(CSpecialCharDlg::RememberedSet(), 4);
}

TEST(PickerOwner, ANewApplicationOpensThePickerOnTheFirstSet) {
    {
        ViewFixture first{true};
        CSpecialCharDlg picker(first.frame);
        RunPicker(picker,
                  [&] { picker.GetDlgItem<QComboBox>(CSpecialCharDlg::IDC_SET_LIST)->setCurrentIndex(3); });
        EXPECT_EQ(CSpecialCharDlg::RememberedSet(), 3);
    }
    ViewFixture next{true};
    CSpecialCharDlg picker(next.frame);
    int shown = -1;
    RunPicker(picker, [&] { shown = picker.CurrentSet(); });
    EXPECT_EQ(shown, 0);
}

// Without an application (a window test of its own) nothing keeps the set: each picker opens on
// the first one, so what one window test chose never reaches the next.
TEST(PickerOwner, WithoutAnApplicationEveryPickerOpensOnTheFirstSet) {
    ASSERT_FALSE(CFrameApp::IsInstalled());
    QWidget window;
    {
        CSpecialCharDlg picker(&window);
        RunPicker(picker,
                  [&] { picker.GetDlgItem<QComboBox>(CSpecialCharDlg::IDC_SET_LIST)->setCurrentIndex(3); });
    }
    CSpecialCharDlg picker(&window);
    int shown = -1;
    RunPicker(picker, [&] { shown = picker.CurrentSet(); });
    EXPECT_EQ(shown, 0);
}

// What the teacher sees: white cells with black characters on grey, the list at the top right;
// the pressed cell light yellow. Saved for a look into the build folder's test output.
TEST_F(Picker, PicturesOfTheLatinAndMathsSets) {
    const QString outDir = QDir::current().filePath("test-output");
    QDir().mkpath(outDir);
    for (int set : {0, 2}) {
        CSpecialCharDlg picker(f.frame);
        picker.m_strFontName = "DejaVu Sans";
        picker.show();
        picker.ShowSet(set);
        Move(picker, Cell(5));
        SendMouse(&picker, QEvent::MouseButtonPress, Cell(5), Qt::LeftButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        const QImage shot = picker.grab().toImage();
        ASSERT_TRUE(shot.save(outDir + QStringLiteral("/character_picker_set%1.png").arg(set)));
        const int count = int(CSpecialCharDlg::CharacterSet(set).size());
        // Grey after the last character, white around a character, light yellow under the press.
        EXPECT_EQ(shot.pixelColor(Cell(count + 1) + QPoint(0, 14)), QColor(128, 128, 128));
        EXPECT_EQ(shot.pixelColor(Cell(7) + QPoint(-13, -13)), QColor(255, 255, 255));
        EXPECT_EQ(shot.pixelColor(Cell(5) + QPoint(-12, -12)), QColor(255, 255, 192));
        // Something dark is drawn in a cell: the character.
        bool ink = false;
        for (int y = -12; y < 12 && !ink; ++y)
            for (int x = -12; x < 12 && !ink; ++x)
                ink = shot.pixelColor(Cell(7) + QPoint(x, y)).lightness() < 100;
        EXPECT_TRUE(ink);
        picker.reject();
    }
}

} // namespace

// The wizard's dialog as a teacher uses it, with real key and mouse events: answers typed into the
// quiz's list while the dialog's timer ticks, the sequence's two check boxes, the word search that
// OK hands out against the one the preview shows, generations that fail and what the preview says
// then, a quiz picture that cannot be read, and the letter kinds with characters outside the
// basic plane.

#include "WizardDialogSupport.h"

#include "platform/framework/FileDialog.h"
#include "platform/framework/MessageBox.h"
#include "services/TextHelpers.h"
#include "wall/Tile.h"
#include "wizard/SymbolEdit.h"
#include "wizard/WizListCtrl.h"
#include "wizard/WizListEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using TeacherDlgTest = WizardDialogTest;

// Where the teacher's keys go: the open cell editor, else the list itself.
QWidget* KeyTarget(CWizListCtrl* list) {
    if (CWizListEdit* editor = list->GetEditor())
        return editor;
    return list;
}

// One key press and release a character, as a keyboard layout that has the character gives it;
// a character outside the basic plane comes as one event, as the input methods send it.
void TypeInto(QWidget* target, const QString& text) {
    for (const char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        const int key = (c >= u'a' && c <= u'z')   ? Qt::Key_A + int(c - u'a')
                        : (c >= u'A' && c <= u'Z') ? Qt::Key_A + int(c - u'A')
                        : c == u' '                ? Qt::Key_Space
                                                   : 0;
        QTest::sendKeyEvent(QTest::Press, target, Qt::Key(key), one, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, Qt::Key(key), one, Qt::NoModifier);
    }
}

void Type(CWizListCtrl* list, const QString& text) {
    TypeInto(KeyTarget(list), text);
}

void Enter(CWizListCtrl* list) {
    QTest::keyClick(KeyTarget(list), Qt::Key_Return);
}

// A click on a cell of the list, as the teacher opens its editor.
void ClickCell(CWizListCtrl* list, int row, int column) {
    const QRect cell = list->visualRect(list->model()->index(row, column));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center() + QPoint(10, 0));
}

void ClickButton(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    // On the box or the button's first pixels; a box with its text on the left has its box on
    // the right.
    const int x = button->layoutDirection() == Qt::RightToLeft ? button->width() - 7 : 7;
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(x, button->height() / 2));
}

QStringList Texts(const CWall& wall, bool marked) {
    QStringList texts;
    for (const tile* t : wall.Tiles())
        texts << (marked ? t->m_markedText : t->m_faceText);
    return texts;
}

bool HasLoneSurrogate(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (text[i].isSurrogate())
            return true;
    }
    return false;
}

QImage Rgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST_F(TeacherDlgTest, AnswersTypedWithTheTimerTickingAreStoredAndEnterMovesToTheNextAnswer) {
    CCreateDlg& d = Open(WizardKind::Quiz);
    CWizListCtrl* answers = d.GetEntryList();
    ASSERT_NE(answers->GetEditor(), nullptr) << "the page opens with the first answer's editor";

    Type(answers, QStringLiteral("Par"));
    d.OnTimer(100); // ticks while the teacher types
    Type(answers, QStringLiteral("is"));
    Enter(answers);
    d.OnTimer(100); // the list changed: the controls are read and the preview drawn
    Type(answers, QStringLiteral("Rom"));
    d.OnTimer(100);
    Type(answers, QStringLiteral("e"));
    d.OnTimer(100);
    Enter(answers);
    d.OnTimer(100);

    EXPECT_TRUE(d.isVisible()) << "Enter moved on in the list; it never ended the wizard";
    EXPECT_EQ(d.result(), 0);
    const CQuestion& q = d.GetKindSettings(WizardKind::Quiz).questions[0];
    EXPECT_EQ(q.answers[0], QStringLiteral("Paris"));
    EXPECT_EQ(q.answers[1], QStringLiteral("Rome"));
    EXPECT_EQ(q.answerCount, 2);
    ASSERT_NE(answers->GetEditor(), nullptr);
    EXPECT_EQ(answers->GetEditor()->GetRow(), 2);

    // An answer still in its editor goes with the quiz when the teacher clicks Done.
    Type(answers, QStringLiteral("Oslo"));
    ClickButton(d.GetOkButton());
    ASSERT_EQ(d.result(), int(IDOK));
    EXPECT_EQ(document.questions.value(0).answers[2], QStringLiteral("Oslo"));
}

TEST_F(TeacherDlgTest, TheSequenceCheckBoxesShowTheSecondSequenceAndHideTheFirst) {
    CCreateDlg& d = Open(WizardKind::Sequence);
    auto* first = qobject_cast<QCheckBox*>(d.GetControl(CCreateDlg::IDC_SEQUENCE_CHECK_1));
    auto* second = qobject_cast<QCheckBox*>(d.GetControl(CCreateDlg::IDC_SEQUENCE_CHECK_2));
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->isChecked());
    EXPECT_FALSE(second->isChecked());
    // The page's grid is 5 by 4: terms 1..20 on the faces, nothing marked yet.
    EXPECT_EQ(Texts(*wall, false).value(19), QStringLiteral("20"));
    EXPECT_EQ(Texts(*wall, true).value(19), QString());

    ClickButton(second);
    EXPECT_TRUE(second->isChecked());
    EXPECT_EQ(Texts(*wall, true).mid(0, 4), (QStringList{"2", "4", "6", "8"}));
    ClickButton(first);
    EXPECT_FALSE(first->isChecked());
    EXPECT_EQ(Texts(*wall, false).mid(0, 2), (QStringList{"?", "?"}));
    EXPECT_EQ(Texts(*wall, true).mid(0, 2), (QStringList{"2", "4"}));

    ClickButton(d.GetOkButton());
    ASSERT_EQ(d.result(), int(IDOK));
    EXPECT_EQ(document.sequenceFlags[0], 1);
    EXPECT_EQ(document.sequenceFlags[1], 0);
    EXPECT_EQ(Texts(*wall, true).value(19), QStringLiteral("40"));
}

TEST_F(TeacherDlgTest, OkHandsOutTheWordSearchThePreviewShows) {
    // A new word search, and the wizard reopened on one: OK without an edit.
    for (WizardOpenMode mode : {WizardOpenMode::New, WizardOpenMode::Reopen}) {
        SCOPED_TRACE(int(mode));
        document.SetDefaults();
        document.entries.clear();
        document.kind = WizardKind::WordSearch;
        document.AddEntry(QStringLiteral("apple"));
        document.AddEntry(QStringLiteral("pear"));
        wall = std::make_unique<CWall>(temp);
        wall->SetType(WizardKind::WordSearch);
        CCreateDlg& d = Open(mode, mode == WizardOpenMode::New ? WizardKind::WordSearch : WizardKind::None);
        ClickButton(d.GetOkButton());
        ASSERT_EQ(d.result(), int(IDOK));
        const QImage shown = Rgb(d.GetPreviewPane()->picture);
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(Rgb(CCreateDlg::RenderWall(*wall, CWallDrawContext::Plain())), shown);
    }
}

TEST_F(TeacherDlgTest, AFailedGenerationSaysWhyAndKeepsOkDisabledUntilOneWorks) {
    const struct {
        WizardKind kind;
        QStringList words; // typed one a row
        QString mended;    // typed over the first row afterwards
        int text;
    } cases[] = {
        // A word search word longer than 29 letters fits no square.
        {WizardKind::WordSearch,
         {QString(30, u'q')},
         QStringLiteral("quick"),
         CCreateDlg::kTextGenerationFailed},
        // Two crossword words without a letter in common cross nothing.
        {WizardKind::Crossword, {QStringLiteral("abc"), QStringLiteral("xyz")}, QStringLiteral("lazy"), 1651},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(StoredValue(c.kind));
        CCreateDlg& d = Open(c.kind);
        CWizListCtrl* list = d.GetEntryList();
        QLabel* reason = d.GetFailureLabel();
        ASSERT_NE(reason, nullptr);
        for (const QString& word : c.words) {
            Type(list, word);
            Enter(list);
        }
        d.OnTimer(100);
        EXPECT_FALSE(d.GetOkButton()->isEnabled());
        EXPECT_FALSE(reason->isHidden());
        EXPECT_EQ(reason->text(), GetText(c.text));
        // Enter on the dialog does nothing while OK is disabled.
        QTest::keyClick(&d, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible());

        ClickCell(list, 0, 0);
        ASSERT_NE(list->GetEditor(), nullptr);
        list->GetEditor()->selectAll();
        Type(list, c.mended);
        Enter(list);
        d.OnTimer(100);
        EXPECT_TRUE(d.GetOkButton()->isEnabled());
        EXPECT_TRUE(reason->isHidden());
    }
}

TEST_F(TeacherDlgTest, AnEditThatArrivesWithTheOkClickAndBreaksTheGenerationKeepsTheDialogOpen) {
    const struct {
        WizardKind kind;
        QStringList words; // typed and taken in by a tick of the timer
        QString last;      // typed, then OK clicked before the timer ticks
        int text;
    } cases[] = {
        // The new word is longer than any square of letters.
        {WizardKind::WordSearch,
         {QStringLiteral("apple")},
         QString(30, u'q'),
         CCreateDlg::kTextGenerationFailed},
        // The last word has no letter in common with the others.
        {WizardKind::Crossword, {QStringLiteral("cat"), QStringLiteral("tea")}, QStringLiteral("xyz"), 1651},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(StoredValue(c.kind));
        CCreateDlg& d = Open(c.kind);
        CWizListCtrl* list = d.GetEntryList();
        for (const QString& word : c.words) {
            Type(list, word);
            Enter(list);
        }
        d.OnTimer(100);
        ASSERT_TRUE(d.GetOkButton()->isEnabled());

        // The last word and the click in one batch of events: no tick between them.
        Type(list, c.last);
        Enter(list);
        ClickButton(d.GetOkButton());

        EXPECT_TRUE(d.isVisible()) << "OK closed the wizard on a generation that failed";
        EXPECT_EQ(d.result(), 0);
        EXPECT_FALSE(d.GetFailureLabel()->isHidden());
        EXPECT_EQ(d.GetFailureLabel()->text(), GetText(c.text));
        EXPECT_FALSE(d.GetOkButton()->isEnabled());
        EXPECT_TRUE(document.entries.empty()) << "the document's record took the failed words";
    }
}

TEST_F(TeacherDlgTest, AQuizPictureThatCannotBeReadLeavesThePageWithoutPicture) {
    const QString gone = temp + QStringLiteral("gone.png");
    CFileDialog::SetHandler([gone](CFileDialog& dialog) {
        dialog.SetChosenPath(gone);
        return true;
    });
    CCreateDlg& d = Open(WizardKind::Quiz);
    d.GetQuestionEdit()->setPlainText(QStringLiteral("What is this?"));
    QAction* fromFile = d.GetPictureAction(CCreateDlg::ID_PICTURE_FROM_FILE);
    ASSERT_NE(fromFile, nullptr);
    fromFile->trigger();
    CFileDialog::SetHandler({});
    ClickButton(d.GetOkButton());
    ASSERT_EQ(d.result(), int(IDOK));
    const CWizardSettings::QuizWallList pages = d.GetQuizWalls();
    ASSERT_EQ(pages.size(), 1u);
    int pictureTiles = 0;
    for (const tile* t : pages[0]->Tiles()) {
        EXPECT_FALSE(t->m_coverPicture.HasImage());
        EXPECT_TRUE(t->m_coverPicture.GetFileName().isEmpty());
        pictureTiles += t->m_code == 34;
    }
    EXPECT_EQ(pictureTiles, 1) << "the page keeps the picture's place";
}

TEST_F(TeacherDlgTest, RandomNumbersShareTheFaceTextWithTheMarkedSide) {
    CCreateDlg& d = Open(WizardKind::RandomNumbers);
    ClickButton(d.GetOkButton());
    ASSERT_EQ(d.result(), int(IDOK));
    ASSERT_EQ(wall->GetTileCount(), 15);
    for (const tile* t : wall->Tiles()) {
        EXPECT_FALSE(t->m_faceText.isEmpty());
        EXPECT_TRUE(t->m_markedText.isEmpty());
        EXPECT_EQ(t->m_sharedStyle, 1);
    }
}

TEST_F(TeacherDlgTest, InitialsMapOneCharacterForOne) {
    CCreateDlg& d = Open(WizardKind::StyledGrid);
    CWizListCtrl* words = d.GetEntryList();
    for (const QString& word : {QStringLiteral("\uFB01sh"), QStringLiteral("\u00DFtra\u00DFe"),
                                QStringLiteral("\u00E9mile zola"), QStringLiteral("\U00010437ee")}) {
        Type(words, word);
        Enter(words);
    }
    d.OnTimer(100);
    ClickButton(qobject_cast<QRadioButton*>(d.GetControl(CCreateDlg::IDC_STYLE_0 + 1)));
    ClickButton(d.GetOkButton());
    ASSERT_EQ(d.result(), int(IDOK));
    EXPECT_EQ(Texts(*wall, false), (QStringList{QStringLiteral("\uFB01"), QStringLiteral("\u00DF"),
                                                QStringLiteral("\u00C9Z"), QStringLiteral("\U00010437")}));
    EXPECT_EQ(Texts(*wall, true).value(0), QStringLiteral("\uFB01sh"));
}

TEST_F(TeacherDlgTest, LetterKindsKeepACharacterOutsideTheBasicPlaneOnOneTile) {
    const QString yee = QStringLiteral("\U00010437"); // a small letter outside the basic plane
    {
        CCreateDlg& d = Open(WizardKind::HiddenLetters);
        TypeInto(d.GetPassageEdit(), QStringLiteral("a") + yee + QStringLiteral("b ") + yee);
        ClickButton(d.GetOkButton());
        ASSERT_EQ(d.result(), int(IDOK));
        EXPECT_EQ(Texts(*wall, true), (QStringList{"a", yee, "b", yee}));
        // The same letter has the same code.
        EXPECT_EQ(wall->GetTile(1)->m_code, wall->GetTile(3)->m_code);
        EXPECT_NE(wall->GetTile(1)->m_code, wall->GetTile(0)->m_code);
    }
    {
        wall = std::make_unique<CWall>(temp);
        CCreateDlg& d = Open(WizardKind::WordSearch);
        CWizListCtrl* words = d.GetEntryList();
        Type(words, QStringLiteral("x") + yee + QStringLiteral("z"));
        Enter(words);
        d.OnTimer(100);
        ClickButton(d.GetOkButton());
        ASSERT_EQ(d.result(), int(IDOK));
        int placed = 0;
        for (const tile* t : wall->Tiles()) {
            EXPECT_FALSE(HasLoneSurrogate(t->m_faceText)) << t->m_column << "," << t->m_row;
            if (t->m_code == 500) {
                ++placed;
                EXPECT_EQ(t->m_coverText, QStringLiteral("X") + yee + QStringLiteral("Z"));
            }
        }
        EXPECT_EQ(placed, 3);
        EXPECT_EQ(wall->m_columns, 7) << "the word counts three letters";
    }
}

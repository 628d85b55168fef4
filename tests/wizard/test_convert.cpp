// Changing an activity's kind and rebuilding the wizard's entries from finished walls.

#include "platform/Random.h"
#include "services/TextHelpers.h"
#include "wall/Image.h"
#include "wall/Tile.h"
#include "wall/Wall.h"
#include "wall/WallGrid.h"
#include "wizard/WizTileOps.h"
#include "wizard/WizardSettings.h"

#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

QStringList Texts(const QList<wiztile>& list) {
    QStringList out;
    for (const wiztile& e : list)
        out.append(e.text);
    return out;
}

QStringList SecondTexts(const QList<wiztile>& list) {
    QStringList out;
    for (const wiztile& e : list)
        out.append(e.text2);
    return out;
}

// The group numbers in entry order, so that one comparison checks both the grouping and the order
// of a whole list.
std::vector<int> Groups(const QList<wiztile>& list) {
    std::vector<int> out;
    for (const wiztile& e : list)
        out.push_back(e.group);
    return out;
}

// An entry without a second text. Tests that leave out the cell put their entries on cell 0, 0, so
// there only the group and the list order tell them apart.
wiztile Entry(const QString& text, int group, int column = 0, int row = 0) {
    wiztile e = MakeWizTile(text, group);
    e.column = column;
    e.row = row;
    return e;
}

// A picture file of the given size in a folder of the test's own.
QString WritePicture(const QTemporaryDir& dir, const QString& name, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The file lives in the temporary folder and goes with it, so the test has to keep dir alive
    // for as long as it uses the path.
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

// The role is stored in the tile's m_code and the group is cut to a BYTE, so groups must stay
// within 0..255. The tile is returned so that a test can add a sound or a picture to it
// afterwards.
tile* AddTextTile(CWall& wall, int column, int row, const QString& text, const QString& text2 = QString(),
                  int group = 0, int role = 0) {
    tile* t = wall.AddTile(column, row, 1, 1);
    t->m_faceText = text;
    t->m_markedText = text2;
    t->m_group = BYTE(group);
    t->m_code = role;
    return t;
}

// The wall's grid just holds its tiles (they start at cell 0, 0), as a finished activity's does.
void FitGrid(CWall& wall) {
    // The grid is fitted to the tiles present at this moment, so the call belongs after the last
    // AddTextTile and before the entries are read.
    CWallGridOps(wall).TrimToTiles();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Which kinds an activity may become

TEST(KindConversion, CanConvertToFollowsTheMatrixForEveryKindPair) {
    // Allowed targets per current kind, 0..18; kind 4 from kind 1 is decided by the second texts.
    const std::vector<std::vector<int>> allowed = {
        /* 0 */ {},
        /* 1 */ {2, 3, 4, 5, 6, 8, 9, 10, 11, 16, 17, 18},
        /* 2 */ {1, 3, 5, 6, 8, 9, 10, 11, 17, 18},
        /* 3 */ {1, 2, 5, 6, 8, 9, 10, 11, 17, 18},
        /* 4 */ {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 16, 17, 18},
        /* 5 */ {1, 2, 3, 6, 7, 8, 9, 10, 11, 16, 17, 18},
        /* 6 */ {1, 2, 3, 5, 8, 9, 10, 11, 16, 17, 18},
        /* 7 */ {1, 3, 6, 8, 9, 10, 11, 16, 17, 18},
        /* 8 */ {1, 3, 5, 6, 9, 10, 11, 17, 18},
        /* 9 */ {1, 2, 3, 5, 6, 8, 10, 11, 17, 18},
        /* 10 */ {1, 2, 3, 5, 6, 8, 9, 11, 17, 18},
        /* 11 */ {1, 2, 3, 5, 6, 8, 9, 10, 17, 18},
        /* 12 */ {1, 16},
        /* 13 */ {1, 16},
        /* 14 */ {1, 16},
        /* 15 */ {1},
        /* 16 */ {1},
        /* 17 */ {1, 2, 3, 5, 6, 8, 9, 10, 11, 18},
        /* 18 */ {1, 2, 3, 5, 6, 8, 9, 10, 11, 17},
    };
    // Runs the whole matrix twice, once with a lone "cat" and once with an added entry that has a
    // second text. Just the pair 1 to 4 may give a different answer between the two runs.
    for (bool secondText : {false, true}) {
        // The range goes one step past both ends: -1 is a case of its own below, while -2 and 19
        // are numbers outside the table.
        for (int current = -2; current <= 19; ++current) {
            for (int target = -2; target <= 19; ++target) {
                CWizardSettings s;
                s.kind = WizardKindFromStored(current);
                s.AddEntry(QStringLiteral("cat"));
                if (secondText)
                    s.AddEntry(QStringLiteral("dog"), QStringLiteral("animal"));
                bool expected;
                // The order of these branches matters. The same kind comes first, so even 19 to 19
                // is expected to pass, while 1 to 19 fails on the target and -1 to 5 passes
                // without a table row. The range checks also keep the index into allowed valid.
                // Row 1 lists 4, but the branch for 1 to 4 is reached before the table is
                // searched.
                if (target == current)
                    expected = true;
                else if (target < 0 || target > 18)
                    expected = false; // no kind to generate
                else if (current == -1)
                    expected = true;
                else if (current < 0 || current > 18)
                    expected = false;
                else if (current == 1 && target == 4)
                    expected = secondText;
                else
                    expected = std::find(allowed[size_t(current)].begin(), allowed[size_t(current)].end(),
                                         target) != allowed[size_t(current)].end();
                EXPECT_EQ(s.CanConvertTo(WizardKindFromStored(target)), expected)
                    << "from " << current << " to " << target << (secondText ? " with" : " without")
                    << " a second text";
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// ConvertTo

TEST(KindConversion, MatchPairsToWordGridJoinsEachPairAndKeepsUnpairedPartners) {
    CWizardSettings s;
    s.kind = WizardKind::MatchPairs;
    // Partners are found by their position within the group, not by their place in the list: the
    // first of group 0 goes with the first of group 1 (cat, Katze), the second with the second
    // (dog, Hund). Maus is third in group 1 with nothing opposite, so it survives as an entry of
    // its own, still in group 1 and with an empty second text.
    s.entries = {Entry("cat", 0), Entry("dog", 0), Entry("Katze", 1), Entry("Hund", 1), Entry("Maus", 1)};
    ASSERT_TRUE(s.ConvertTo(WizardKind::WordGrid));
    EXPECT_EQ(s.kind, WizardKind::WordGrid);
    EXPECT_EQ(Texts(s.entries), QStringList({"cat", "dog", "Maus"}));
    EXPECT_EQ(SecondTexts(s.entries), QStringList({"Katze", "Hund", ""}));
    EXPECT_EQ(Groups(s.entries), std::vector<int>({0, 0, 1}));
}

TEST(KindConversion, MatchPairsGivesThePartnersPictureToTheMarkedFace) {
    QTemporaryDir dir;
    CwImage picture;
    ASSERT_TRUE(picture.LoadFile(WritePicture(dir, "p.png", 4, 4)));
    CWizardSettings s;
    s.kind = WizardKind::MatchPairs;
    wiztile partner = Entry("", 1);
    partner.text2 = QStringLiteral("x"); // not empty, so the entry counts
    // The entry keeps a pointer to the picture, and the check below compares addresses. The
    // partner's Face picture has to arrive in the Marked slot, because the partner becomes the
    // marked side of the joined entry.
    partner.pictures[wiztile::Face] = &picture;
    s.entries = {Entry("sun", 0), partner};
    s.ConvertTo(WizardKind::WordGrid);
    ASSERT_EQ(s.entries.size(), 1);
    EXPECT_EQ(s.entries[0].pictures[wiztile::Marked], &picture);
}

// The two texts of an entry change places: the answer becomes the word to search for, and the
// question is kept as its second text. The conversion works from the entries here, as the
// questions list is empty.
TEST(KindConversion, QuizToWordSearchMakesTheRightAnswersTheWords) {
    CWizardSettings s;
    s.kind = WizardKind::Quiz;
    s.AddEntry(QStringLiteral("Capital of France?"), QStringLiteral("Paris"));
    s.AddEntry(QStringLiteral("Largest planet?"), QStringLiteral("Jupiter"));
    s.ConvertTo(WizardKind::WordSearch);
    EXPECT_EQ(Texts(s.entries), QStringList({"Paris", "Jupiter"}));
    EXPECT_EQ(SecondTexts(s.entries), QStringList({"Capital of France?", "Largest planet?"}));
}

TEST(KindConversion, GroupSortToQuizMakesAtMostSixAnswersAndShowsAPicture) {
    QTemporaryDir dir;
    CwImage picture;
    ASSERT_TRUE(picture.LoadFile(WritePicture(dir, "owl.png", 8, 8)));
    CWizardSettings s;
    s.kind = WizardKind::GroupSort;
    // Eight groups are given so that the limit of six answers shows. The names end in "\r\n", and
    // the answers below must come out as plain "g0" to "g5" with no line-end characters left on
    // them.
    s.groupLines = QStringLiteral("g0\r\ng1\r\ng2\r\ng3\r\ng4\r\ng5\r\ng6\r\ng7");
    s.groupCount = 8;
    wiztile owl = Entry("owl", 2);
    owl.pictures[wiztile::Cover] = &picture;
    // One entry per case: owl in group 2 has a right answer and a picture, bat in group 7 is a
    // valid group but past the sixth answer, the third has no text, and group 9 is not below the
    // count of 8.
    s.entries = {owl, Entry("bat", 7), Entry("", 1), Entry("out of range", 9)};
    s.ConvertTo(WizardKind::Quiz);
    EXPECT_EQ(s.kind, WizardKind::Quiz);
    ASSERT_EQ(s.questions.size(), 2); // the empty text and the group beyond the count ask nothing
    const CQuestion& q0 = s.questions[0];
    EXPECT_EQ(q0.question, "owl");
    EXPECT_EQ(q0.type, 3);
    EXPECT_EQ(q0.answerCount, 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(q0.answers[i], QStringLiteral("g%1").arg(i));
        // The answers keep the order of the groups, so the index of the right answer equals the
        // entry's group, here 2.
        EXPECT_EQ(q0.correct[i], i == 2 ? 1 : 0);
    }
    // Layout 5 goes with the question that has a picture, and the path and aspect mode are taken
    // from the picture in the entry's Cover slot. The question without a picture has layout 0.
    EXPECT_EQ(q0.layout, 5);
    EXPECT_EQ(q0.picturePath, picture.GetFileName());
    EXPECT_EQ(q0.pictureMode, picture.GetAspectMode());
    // Group 7 lies beyond the sixth answer: the question has no right answer and no picture.
    const CQuestion& q1 = s.questions[1];
    EXPECT_EQ(q1.question, "bat");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(q1.correct[i], 0);
    EXPECT_EQ(q1.layout, 0);
}

TEST(KindConversion, ColumnsToQuizAsksNothingForARowWithoutPartner) {
    CrtSrand(7);
    CWizardSettings s;
    s.kind = WizardKind::Columns;
    // Row 0 holds cat, Katze and chat, which makes one question with three answers. Row 1 holds
    // lonely and an empty cell in column 1, so there is no wrong answer to offer and it asks
    // nothing.
    s.entries = {Entry("cat", 0, 0, 0), Entry("lonely", 0, 0, 1), Entry("Katze", 1, 1, 0),
                 Entry("chat", 2, 2, 0), Entry("", 1, 1, 1)};
    s.ConvertTo(WizardKind::Quiz);
    ASSERT_EQ(s.questions.size(), 1);
    const CQuestion& q = s.questions[0];
    EXPECT_EQ(q.question, GetText(239));
    EXPECT_EQ(q.answerCount, 3);
    // The answers come out shuffled, so they are compared as a sorted list and the right one is
    // looked up by its flag. The sort is case-sensitive, which puts "Katze" before "cat".
    QStringList answers;
    int right = -1;
    for (int i = 0; i < q.answerCount; ++i) {
        answers.append(q.answers[i]);
        if (q.correct[i])
            right = i;
    }
    answers.sort();
    EXPECT_EQ(answers, QStringList({"Katze", "cat", "chat"}));
    ASSERT_GE(right, 0);
    EXPECT_EQ(q.answers[right], "cat");
    // Only the first column stays as entries.
    EXPECT_EQ(Texts(s.entries), QStringList({"cat", "lonely"}));
}

TEST(KindConversion, QuizToTableGivesAHeaderRowAndTickAndCrossRoles) {
    CWizardSettings s;
    s.kind = WizardKind::Quiz;
    // Set to values other than 0 so that the reset checked at the end is visible.
    s.rows = 5;
    s.columns = 6;
    CQuestion q1;
    q1.question = QStringLiteral("2 + 2?");
    q1.answerCount = 3;
    q1.answers[0] = "3";
    q1.answers[1] = "4";
    q1.answers[2] = "5";
    q1.correct[1] = 1;
    CQuestion q2;
    q2.question = QStringLiteral("Sky?");
    q2.answerCount = 2;
    q2.answers[0] = "blue";
    q2.answers[1] = "green";
    q2.correct[0] = 1;
    s.questions = {q1, q2};
    s.ConvertTo(WizardKind::Table);
    // The question with the most answers has 3, so the table is 4 columns wide: one for the
    // question and three for answers. With the header row that makes 3 x 4 = 12 cells. The second
    // question has two answers and is filled up with a blank cell.
    EXPECT_EQ(Texts(s.entries),
              QStringList({"", "1", "2", "3", "2 + 2?", "3", "4", "5", "Sky?", "blue", "green", ""}));
    EXPECT_EQ(Groups(s.entries), std::vector<int>({0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}));
    std::vector<int> roles;
    for (const wiztile& e : s.entries)
        roles.push_back(e.role);
    // Role 500 marks a right answer and 501 a wrong one. Header cells, questions and the blank
    // filler keep role 0, so the filler does not count as a wrong answer.
    EXPECT_EQ(roles, std::vector<int>({0, 0, 0, 0, 0, 501, 500, 501, 0, 500, 501, 0}));
    EXPECT_EQ(s.rows, 0);
    EXPECT_EQ(s.columns, 0);
}

TEST(KindConversion, WordGridToTableFillsTheGapsOfTheGridWithBlankCells) {
    CWizardSettings s;
    s.kind = WizardKind::WordGrid;
    // Columns 2..4, rows 1..2; cells (3, 2) and (4, 1) are empty.
    s.entries = {Entry("a", 9, 2, 1), Entry("b", 9, 3, 1), Entry("d", 9, 2, 2), Entry("f", 9, 4, 2)};
    s.ConvertTo(WizardKind::Table);
    // A blank goes before the first entry of its column lying lower down, else to the end.
    EXPECT_EQ(Texts(s.entries), QStringList({"a", "b", "d", "", "f", ""}));
    // The list order alone doesn't show where a blank belongs, so the cells are checked too. The
    // blank for (4, 1) goes before f, which lies lower in column 4. Column 3 has nothing below row
    // 2, so the blank for (3, 2) goes to the end.
    std::vector<std::pair<int, int>> cells;
    for (const wiztile& e : s.entries)
        cells.emplace_back(e.column, e.row);
    EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{2, 1}, {3, 1}, {2, 2}, {4, 1}, {4, 2}, {3, 2}}));
    // The groups are numbered from the leftmost column in use, so columns 2, 3 and 4 become 0, 1
    // and 2. The 9 that the entries started with is overwritten.
    EXPECT_EQ(Groups(s.entries), std::vector<int>({0, 1, 0, 2, 2, 1}));
}

TEST(KindConversion, PassageToWordGridDropsPunctuationEntriesButHiddenLettersKeepsThem) {
    struct Case {
        WizardKind target;
        QStringList texts;
    };
    const Case cases[] = {
        {WizardKind::WordGrid, {"Hello", "world", "again"}},
        {WizardKind::HiddenLetters, {"Hello", ",", "world", "!", "again", "..."}},
    };
    // ConvertTo changes the record in place, so each target starts from a freshly filled one.
    for (const Case& c : cases) {
        CWizardSettings s;
        s.kind = WizardKind::Passage;
        for (const char* word : {"Hello", ",", "world", "!", "again", "..."})
            s.AddEntry(QString::fromLatin1(word));
        s.ConvertTo(c.target);
        EXPECT_EQ(Texts(s.entries), c.texts) << "to kind " << StoredValue(c.target);
    }
}

TEST(KindConversion, WordGridToGroupSortGroupsBySecondText) {
    CWizardSettings s;
    s.kind = WizardKind::WordGrid;
    // Groups are numbered in the order in which their names first appear: animal is 0 and plant is
    // 1, and the later dog joins group 0. An entry without a second text, like loose, has no group
    // to go to and is dropped.
    s.entries = {MakeWizTile("cat", "animal"), MakeWizTile("rose", "plant"), MakeWizTile("loose", ""),
                 MakeWizTile("dog", "animal")};
    s.ConvertTo(WizardKind::GroupSort);
    EXPECT_EQ(Texts(s.entries), QStringList({"cat", "rose", "dog"}));
    EXPECT_EQ(Groups(s.entries), std::vector<int>({0, 1, 0}));
    EXPECT_EQ(s.groupLines, "animal\nplant\n");
}

// ---------------------------------------------------------------------------------------------
// The record's small helpers

TEST(WizardEntry, IsPunctuation) {
    // The text counts as punctuation when it is not empty and holds nothing else: one letter
    // ("a.") or one space (". ") is enough to make it false.
    const struct {
        const char* text;
        bool punctuation;
    } cases[] = {{"", false},   {".", true},  {"?!", true},     {"'", true},
                 {"a.", false}, {"--", true}, {",:;\"~", true}, {". ", false}};
    for (const auto& c : cases) {
        wiztile e = MakeWizTile(QString::fromLatin1(c.text));
        EXPECT_EQ(e.IsPunctuation(), c.punctuation) << '"' << c.text << '"';
    }
}

TEST(WizardQuestion, ShuffleAnswersUnderAFixedSeedGivesTheWorkedOrder) {
    // Seed 1 draws 41, 18467, 6334, 26500, 19169, 15724, 11478, 29358. With four answers
    // 4 x draw / 32767 gives the pairs (0, 2), (0, 3), (2, 1), (1, 3):
    // A B C D -> C B A D -> D B A C -> D A B C -> D C B A.
    CrtSrand(1);
    CQuestion q;
    q.answerCount = 4;
    q.answers[0] = "A";
    q.answers[1] = "B";
    q.answers[2] = "C";
    q.answers[3] = "D";
    q.correct[0] = 1;
    q.ShuffleAnswers();
    EXPECT_EQ(QStringList({q.answers[0], q.answers[1], q.answers[2], q.answers[3]}),
              QStringList({"D", "C", "B", "A"}));
    // The right-answer flag has to travel with its text. A moves from index 0 to 2, stays there in
    // the second swap, then goes to 1 and at last to 3, so the flag ends at 3.
    EXPECT_EQ(std::vector<int>({q.correct[0], q.correct[1], q.correct[2], q.correct[3]}),
              std::vector<int>({0, 0, 0, 1}));
}

TEST(WizardQuestion, ShuffleAnswersLeavesUnusedAnswersAlone) {
    // Many seeds are tried because a single order could leave the spare answers in place by
    // chance.
    for (uint32_t seed = 0; seed < 50; ++seed) {
        CrtSrand(seed);
        CQuestion q;
        q.answerCount = 3;
        // Each answer's text is its own starting index, so after the shuffle "1" is still
        // recognisable as the right one, and "3" and "5" show that the slots beyond answerCount
        // were not touched.
        for (int i = 0; i < 6; ++i)
            q.answers[i] = QString::number(i);
        q.correct[1] = 1;
        q.ShuffleAnswers();
        EXPECT_EQ(q.answers[3], "3");
        EXPECT_EQ(q.answers[5], "5");
        int rightCount = 0;
        for (int i = 0; i < 3; ++i)
            if (q.correct[i]) {
                ++rightCount;
                EXPECT_EQ(q.answers[i], "1");
            }
        EXPECT_EQ(rightCount, 1) << "seed " << seed;
    }
}

TEST(WizardSummary, BuildWordRunJoinsPunctuationWithoutASpaceInAPassage) {
    const struct {
        WizardKind kind;
        const char* run;
    } cases[] = {{WizardKind::Passage, "Hello, world! Bye..."},
                 {WizardKind::WordGrid, "Hello , world ! Bye ..."}};
    for (const auto& c : cases) {
        CWizardSettings s;
        s.kind = c.kind;
        // An empty entry at the front must add nothing, not even a leading space, to the run.
        s.AddEntry(QString());
        for (const char* word : {"Hello", ",", "world", "!", "Bye", "..."})
            s.AddEntry(QString::fromLatin1(word));
        s.BuildWordRun();
        EXPECT_EQ(s.entryText, QString::fromLatin1(c.run)) << "kind " << StoredValue(c.kind);
    }
}

// ---------------------------------------------------------------------------------------------
// Entries rebuilt from finished walls

TEST(ReadEntriesFromWall, WordGridReadsTheTilesInReadingOrder) {
    CWall wall(QString{});
    // The tiles are added out of order on purpose: the entries must follow the cells, row by row
    // and left to right within a row, not the order in which the wall received them.
    AddTextTile(wall, 1, 1, "d");
    AddTextTile(wall, 0, 0, "a", "first");
    AddTextTile(wall, 1, 0, "b");
    AddTextTile(wall, 0, 1, "c");
    CWizardSettings s;
    s.kind = WizardKind::WordGrid;
    // Reading replaces the list, so this entry must be gone afterwards.
    s.AddEntry(QStringLiteral("stale"));
    FitGrid(wall);
    s.ReadEntriesFromWall(wall, {&wall});
    EXPECT_EQ(Texts(s.entries), QStringList({"a", "b", "c", "d"}));
    EXPECT_EQ(s.entries[0].text2, "first");
    EXPECT_EQ(s.entries[3].column, 1);
    EXPECT_EQ(s.entries[3].row, 1);
    EXPECT_EQ(s.entryText, "a b c d");
}

TEST(ReadEntriesFromWall, GroupSortTakesTheGroupNameAsSecondText) {
    CWall wall(QString{});
    AddTextTile(wall, 0, 0, "cat", "", 0);
    AddTextTile(wall, 1, 0, "rose", "", 1);
    // An unknown group costs the entry only its second text; the entry itself is kept. The
    // conversion from GroupSort to Quiz differs, since it leaves out an entry whose group is
    // beyond the count.
    AddTextTile(wall, 2, 0, "rock", "", 5); // no such group line
    CWizardSettings s;
    s.kind = WizardKind::GroupSort;
    s.groupLines = QStringLiteral("animals\r\nplants");
    FitGrid(wall);
    s.ReadEntriesFromWall(wall, {&wall});
    EXPECT_EQ(Texts(s.entries), QStringList({"cat", "rose", "rock"}));
    EXPECT_EQ(SecondTexts(s.entries), QStringList({"animals", "plants", ""}));
    EXPECT_EQ(s.entryText, "cat rose rock \r\n"); // groups side by side, a row per line
}

TEST(ReadEntriesFromWall, ColumnsUndoTheRowShuffle) {
    // Two rows of three columns; the right entry (role 10) stood in column 1 of row 0 and in
    // column 2 of row 1, so the others sit left or right of it.
    CWall wall(QString{});
    tile* a = AddTextTile(wall, 0, 0, "x0", "", 0, 0);
    AddTextTile(wall, 1, 0, "cat", "", 0, 10);
    AddTextTile(wall, 2, 0, "y0", "", 0, 0);
    AddTextTile(wall, 0, 1, "x1", "", 0, 0);
    AddTextTile(wall, 1, 1, "y1", "", 0, 0);
    AddTextTile(wall, 2, 1, "dog", "", 0, 10);
    a->m_markSound = 5;
    CWizardSettings s;
    s.kind = WizardKind::Columns;
    FitGrid(wall);
    s.ReadEntriesFromWall(wall, {&wall});
    EXPECT_EQ(Texts(s.entries), QStringList({"x0", "cat", "y0", "x1", "y1", "dog"}));
    // The right entry gets group 0 and the others count up from 1, left to right. An entry left of
    // the right one gets its column + 1, one to the right of it gets its column: x0 in column 0
    // gives 1 and y0 in column 2 gives 2, while in row 1 y1 in column 1 gives 2 because dog stands
    // behind it. The list itself stays in reading order.
    EXPECT_EQ(Groups(s.entries), std::vector<int>({1, 0, 2, 1, 2, 0}));
    EXPECT_EQ(s.entries[0].sounds[0], 0); // sounds are dropped
}

TEST(ReadEntriesFromWall, ColumnsOnAWallOfManyRowsStaysInsideItsTables) {
    CWall wall(QString{});
    // The right entry stands in column 0 of each row, so nothing has to be reordered and only the
    // number of rows is put to the test.
    for (int row = 0; row < 30; ++row) {
        AddTextTile(wall, 0, row, QStringLiteral("r%1").arg(row), "", 0, 10);
        AddTextTile(wall, 1, row, QStringLiteral("w%1").arg(row));
    }
    CWizardSettings s;
    s.kind = WizardKind::Columns;
    FitGrid(wall);
    s.ReadEntriesFromWall(wall, {&wall});
    ASSERT_EQ(s.entries.size(), 60);
    // Two entries per row put row 29 at 2 x 29 = 58 and 59. Checking the last row shows that the
    // groups are still worked out correctly at the far end.
    EXPECT_EQ(s.entries[58].text, "r29");
    EXPECT_EQ(s.entries[58].group, 0);
    EXPECT_EQ(s.entries[59].group, 1);
}

TEST(ReadEntriesFromWall, MatchPairsSortsByRoleAndFillsEmptyFaces) {
    CWall wall(QString{});
    // The order wanted is that of the roles, not of the cells: 101 and 102 (cat, dog) come before
    // 151 and 152 (Katze, Hund). The tile with role 152 has an empty face, so its marked text is
    // used as the entry's text.
    AddTextTile(wall, 0, 0, "Katze", "", 1, 151);
    AddTextTile(wall, 1, 0, "cat", "", 0, 101);
    AddTextTile(wall, 0, 1, "", "Hund", 1, 152);
    AddTextTile(wall, 1, 1, "dog", "", 0, 102);
    CWizardSettings s;
    s.kind = WizardKind::MatchPairs;
    FitGrid(wall);
    s.ReadEntriesFromWall(wall, {&wall});
    EXPECT_EQ(Texts(s.entries), QStringList({"cat", "dog", "Katze", "Hund"}));
    EXPECT_EQ(Groups(s.entries), std::vector<int>({0, 0, 1, 1}));
    // Back to a word grid: the pairs join again.
    s.ConvertTo(WizardKind::WordGrid);
    EXPECT_EQ(Texts(s.entries), QStringList({"cat", "dog"}));
    EXPECT_EQ(SecondTexts(s.entries), QStringList({"Katze", "Hund"}));
}

TEST(ReadEntriesFromWall, QuizReadsQuestionsAndTheirPictureTiles) {
    QTemporaryDir dir;
    const QString path = WritePicture(dir, "q.png", 6, 3);
    CWall page1(QString{}), page2(QString{}), page3(QString{});
    // Page and question belong together by position: the first page's picture goes to the first
    // question. The tile with role 34 carries the picture; the second page has just a text tile
    // with role 31, so its question gets none.
    tile* pictureTile = AddTextTile(page1, 0, 0, "", "", 0, 34);
    ASSERT_TRUE(pictureTile->m_coverPicture.LoadFile(path));
    AddTextTile(page2, 0, 0, "no picture", "", 0, 31);
    CWizardSettings s;
    s.kind = WizardKind::Quiz;
    CQuestion q1;
    q1.question = "Pick the evens";
    q1.answerCount = 4;
    q1.answers[0] = "1";
    q1.answers[1] = "2";
    q1.answers[2] = "3";
    q1.answers[3] = "4";
    q1.correct[1] = q1.correct[3] = 1;
    // The flag at index 5 lies past answerCount 4 and must not add to the second text, which lists
    // the right answers as "2, 4".
    q1.correct[5] = 1; // beyond the answers in use
    CQuestion q2;
    q2.question = "Nothing right";
    q2.answerCount = 1;
    q2.answers[0] = "x";
    s.questions = {q1, q2};
    s.ReadEntriesFromWall(page1, {&page1, &page2, &page3}); // the third page has no question
    EXPECT_EQ(Texts(s.entries), QStringList({"Pick the evens", "Nothing right"}));
    EXPECT_EQ(SecondTexts(s.entries), QStringList({"2, 4", ""}));
    // The entry points at the tile's own picture instead of holding a copy, so the page has to
    // outlive the entries. The question takes over the file path and the aspect mode.
    EXPECT_EQ(s.entries[0].pictures[wiztile::Cover], &pictureTile->m_coverPicture);
    EXPECT_EQ(s.entries[1].pictures[wiztile::Cover], nullptr);
    EXPECT_EQ(s.questions[0].picturePath, path);
    EXPECT_EQ(s.questions[0].pictureMode, pictureTile->m_coverPicture.GetAspectMode());
    EXPECT_EQ(s.questions[1].picturePath, "");
}

TEST(ReadEntriesFromWall, CrosswordRebuildsOneEntryPerSummaryLine) {
    CWall wall(QString{});
    AddTextTile(wall, 0, 0, "C");
    CWizardSettings s;
    s.kind = WizardKind::Crossword;
    s.entryText = QStringLiteral("CAT\r\n###\r\nDOG\r\nEMU");
    s.entryText2 = QStringLiteral("A pet\r\nNo word\r\n###");
    FitGrid(wall);
    s.ReadEntriesFromWall(wall, {&wall});
    EXPECT_EQ(Texts(s.entries), QStringList({"CAT", "", "DOG", "EMU"}));
    EXPECT_EQ(SecondTexts(s.entries), QStringList({"A pet", "No word", "", ""}));
}

TEST(ReadEntriesFromWall, TrackAndOpinionBoardSkipTheirFixedTiles) {
    struct Case {
        WizardKind kind;
        QStringList texts;
    };
    // Both kinds leave out the tile of group 1 ("end"). The opinion board also leaves out the tile
    // at cell 0, 0, which the track reads as an ordinary entry.
    const Case cases[] = {{WizardKind::Track, {"choice", "one", "two"}},
                          {WizardKind::OpinionBoard, {"one", "two"}}};
    for (const Case& c : cases) {
        CWall wall(QString{});
        AddTextTile(wall, 0, 0, "choice");
        AddTextTile(wall, 0, 1, "one");
        AddTextTile(wall, 0, 2, "end", "", 1);
        AddTextTile(wall, 1, 1, "two");
        // Not a ring: the tiles come row by row.
        CWizardSettings s;
        s.kind = c.kind;
        FitGrid(wall);
        s.ReadEntriesFromWall(wall, {&wall});
        QStringList texts = Texts(s.entries);
        EXPECT_EQ(texts, c.texts) << "kind " << StoredValue(c.kind);
    }
}

TEST(ReadEntriesFromWall, TrackOnTheBorderIsReadClockwise) {
    // A 3 x 3 ring: reading order runs round the border from the top-left corner.
    CWall wall(QString{});
    AddTextTile(wall, 0, 1, "h");
    AddTextTile(wall, 2, 2, "e");
    AddTextTile(wall, 0, 0, "a");
    AddTextTile(wall, 2, 0, "c");
    AddTextTile(wall, 1, 2, "f");
    AddTextTile(wall, 1, 0, "b");
    AddTextTile(wall, 2, 1, "d");
    // The tile of group 1 lies on the ring between f and h. It is left out of the entries, and the
    // walk round the border goes on to h behind it.
    AddTextTile(wall, 0, 2, "end", "", 1);
    FitGrid(wall);
    CWizardSettings s;
    s.kind = WizardKind::Track;
    s.ReadEntriesFromWall(wall, {&wall});
    // Read row by row, h would come right after c, because it stands at the start of the second
    // row. Going clockwise it is the last cell before the corner where the walk began.
    EXPECT_EQ(Texts(s.entries), QStringList({"a", "b", "c", "d", "e", "f", "h"}));
    EXPECT_EQ(s.entryText, "a b c d e f h");
}

TEST(ReadEntriesFromWall, ColumnsFillAMissingRowWithBlankEntries) {
    CWall wall(QString{});
    AddTextTile(wall, 0, 0, "cat", "", 0, 10);
    AddTextTile(wall, 1, 0, "Katze");
    // Row 1 has no tiles, but dog and Hund must stay in row 2, so the gap has to be filled in both
    // columns.
    AddTextTile(wall, 0, 2, "dog", "", 0, 10);
    AddTextTile(wall, 1, 2, "Hund");
    FitGrid(wall);
    CWizardSettings s;
    s.kind = WizardKind::Columns;
    s.ReadEntriesFromWall(wall, {&wall});
    // One blank per column is put before the first entry of that column below the gap: one before
    // dog and one before Hund. That is why the groups read 0, 1, 0, 0, 1, 1 and the list is not in
    // plain row order.
    EXPECT_EQ(Texts(s.entries), QStringList({"cat", "Katze", "", "dog", "", "Hund"}));
    EXPECT_EQ(Groups(s.entries), std::vector<int>({0, 1, 0, 0, 1, 1}));
    // The blank in the right entries' column takes over role 10 like its neighbours. The summary
    // below skips blanks and leaves no double spaces.
    EXPECT_EQ(s.entries[2].role, 10);
    EXPECT_EQ(s.entryText, "cat Katze dog Hund");
}

TEST(ReadEntriesFromWall, ColumnsOfADamagedWallAddNoEndlessBlankRows) {
    CWall wall(QString{});
    AddTextTile(wall, 0, 0, "cat", "", 0, 10);
    // Filling the gap above this row the usual way would add about two billion blank rows. FitGrid
    // is not called in this test, so the cells reach the reader as they are, including the
    // negative row of the next tile.
    AddTextTile(wall, 3, 2000000000, "far", "", 0, 10);
    AddTextTile(wall, 7, -5, "above");
    CWizardSettings s;
    s.kind = WizardKind::Columns;
    s.ReadEntriesFromWall(wall, {&wall});
    // The three tiles come back as three entries and no blank is added.
    ASSERT_EQ(s.entries.size(), 3);
    for (const wiztile& e : s.entries)
        EXPECT_FALSE(e.text.isEmpty());
}

TEST(KindConversion, OptionsAndTextsFollowTheNewKind) {
    // Each row names the stored numbers of the two kinds and what must hold afterwards. The value
    // 7 for a header flag means that the conversion left it alone, and 3 and 4 mean the same for
    // the grid request.
    struct Case {
        int from, to;
        QStringList texts;       // first texts afterwards
        QStringList secondTexts; // second texts afterwards
        int rows, columns;       // requested grid afterwards
        int headerRow, headerColumn;
    };
    // Every record starts as two entries ("a", "x" in group 0; "b", "y" in group 1 at cell 1, 0),
    // a 3 x 4 grid request and both header flags set to 7 (so a change shows).
    const Case cases[] = {
        {7, 3, {"x", "y"}, {"a", "b"}, 3, 4, 7, 7},
        {7, 1, {"a", "b"}, {"x", "y"}, 0, 0, 7, 7},
        {7, 17, {"a", "b"}, {"x", "y"}, 3, 4, 7, 7},
        {18, 5, {"x", "y"}, {"a", "b"}, 3, 4, 7, 7},
        {18, 1, {"a", "b"}, {"x", "y"}, 3, 4, 7, 7},
        {8, 1, {"x", "y"}, {"a", "b"}, 3, 4, 7, 7},
        {8, 3, {"a", "b"}, {"x", "y"}, 3, 4, 7, 7},
        {2, 18, {"a", "b"}, {"x", "y"}, 0, 0, 7, 7},
        {3, 2, {"a", "b"}, {"x", "y"}, 9, 12, 7, 7},
        {2, 16, {"", "a", "b", ""}, {"", "x", "y", ""}, 3, 4, 7, 7},
        {5, 16, {"a", "b"}, {"x", "y"}, 3, 4, 0, 1},
        {6, 16, {"a", "b"}, {"x", "y"}, 3, 4, 0, 1},
        {5, 1, {"a"}, {"x"}, 3, 4, 7, 7},
        {12, 16, {"a", "b"}, {"x", "y"}, 3, 4, 0, 0},
    };
    // The cases show that the result depends on both kinds. From 7 the texts change places for 3
    // but not for 1, and from 8 it is the other way round. Going from 3 to 2 triples the grid
    // request from 3 x 4 to 9 x 12, while 2 to 18 clears it. From 5 to 1 the entry in column 1 is
    // dropped.
    for (const Case& c : cases) {
        CWizardSettings s;
        s.kind = WizardKindFromStored(c.from);
        s.rows = 3;
        s.columns = 4;
        s.headerRow = s.headerColumn = 7;
        wiztile a = MakeWizTile("a", "x");
        wiztile b = MakeWizTile("b", "y");
        // The second entry differs in group and column, so that conversions which go by either can
        // tell the two apart.
        b.group = 1;
        b.column = 1;
        s.entries = {a, b};
        EXPECT_TRUE(s.ConvertTo(WizardKindFromStored(c.to)));
        // The fourteen cases share the same checks, so the pair of numbers is added to each
        // message to show which case failed.
        const std::string where = std::to_string(c.from) + " to " + std::to_string(c.to);
        EXPECT_EQ(s.kind, WizardKindFromStored(c.to)) << where;
        EXPECT_EQ(Texts(s.entries), c.texts) << where;
        EXPECT_EQ(SecondTexts(s.entries), c.secondTexts) << where;
        EXPECT_EQ(s.rows, c.rows) << where;
        EXPECT_EQ(s.columns, c.columns) << where;
        EXPECT_EQ(s.headerRow, c.headerRow) << where;
        EXPECT_EQ(s.headerColumn, c.headerColumn) << where;
    }
}

TEST(KindConversion, GroupSortToTablePutsTheGroupNamesFirst) {
    CWizardSettings s;
    s.kind = WizardKind::GroupSort;
    // The names are parted by a tab here, where other tests use line ends; both have to split into
    // two names.
    s.groupLines = QStringLiteral("animals\tplants");
    s.entries = {Entry("cat", 0), Entry("rose", 1), Entry("dog", 0)};
    s.ConvertTo(WizardKind::Table);
    // The two names become a first row of their own with groups 0 and 1, the same columns as the
    // entries sorted under them. headerRow is set to 1 to match, and the entries keep their order
    // behind it.
    EXPECT_EQ(Texts(s.entries), QStringList({"animals", "plants", "cat", "rose", "dog"}));
    EXPECT_EQ(Groups(s.entries), std::vector<int>({0, 1, 0, 1, 0}));
    EXPECT_EQ(s.headerRow, 1);
    EXPECT_EQ(s.headerColumn, 0);
}

TEST(KindConversion, SplitPairsMakesTheSecondTextsAColumnOfTheirOwn) {
    CWizardSettings s;
    // The stray entry has no second text, so there is nothing to split and it is left out. The
    // first texts stay in group 0, and the second texts follow in the same order as group 1. This
    // is the arrangement that the conversion from MatchPairs joins again by position.
    s.entries = {MakeWizTile("cat", "Katze"), Entry("stray", 1), MakeWizTile("dog", "Hund")};
    s.SplitPairs();
    EXPECT_EQ(Texts(s.entries), QStringList({"cat", "dog", "Katze", "Hund"}));
    EXPECT_EQ(SecondTexts(s.entries), QStringList({"", "", "", ""}));
    EXPECT_EQ(Groups(s.entries), std::vector<int>({0, 0, 1, 1}));
}

TEST(ReadEntriesFromWall, PassageSummaryJoinsPunctuationToTheWordBefore) {
    CWall wall(QString{});
    const char* words[] = {"Hello", ",", "world", "!", "Bye"};
    for (int i = 0; i < 5; ++i)
        AddTextTile(wall, i, 0, QString::fromLatin1(words[i]));
    FitGrid(wall);
    CWizardSettings s;
    s.kind = WizardKind::Passage;
    s.ReadEntriesFromWall(wall, {&wall});
    // The marks stay entries of their own, five in all; only the summary text joins them to the
    // word before.
    EXPECT_EQ(s.entries.size(), 5);
    EXPECT_EQ(s.entryText, "Hello, world! Bye");
}

TEST(ReadEntriesFromWall, HiddenLettersRebuildFromTheWordListAndKeepTheSummary) {
    CWall wall(QString{});
    AddTextTile(wall, 0, 0, "?");
    FitGrid(wall);
    CWizardSettings s;
    s.kind = WizardKind::HiddenLetters;
    // The words are parted by a space and by a line end, and both must separate entries. The
    // wall's single "?" tile adds no entry. Unlike the kinds whose summary is rebuilt with spaces,
    // this one must keep its line break.
    s.entryText = QStringLiteral("CAT DOG\r\nEMU");
    s.ReadEntriesFromWall(wall, {&wall});
    EXPECT_EQ(Texts(s.entries), QStringList({"CAT", "DOG", "EMU"}));
    EXPECT_EQ(s.entryText, "CAT DOG\r\nEMU");
}

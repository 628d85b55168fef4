// Data-collection sets: the options a handset steps through, the answer as each display shows it,
// the scores they give the pupils, and the names the "Collect Data" dialog lists.

#include "results/DataSet.h"
#include "results/Student.h"
#include "support/SessionServices.h"

#include <gtest/gtest.h>

namespace {

// The words are keyed by text number and stay in place for the length of a test. The option-number
// and kind-name tests below expect these German words, so a changed entry here needs its
// expectations changed with it.
class DataSet : public ::testing::Test {
protected:
    // The program running in German: the handsets still store the fixed option words.
    SessionServices services{{{1623, QStringLiteral("Ja")},
                              {1624, QStringLiteral("Nein")},
                              {121, QStringLiteral("Wahr")},
                              {122, QStringLiteral("Falsch")},
                              {1702, QStringLiteral("Text")},
                              {1636, QStringLiteral("Dezimalzahlen")},
                              {161, QStringLiteral("Punktzahl")},
                              {322, QStringLiteral("Datum")},
                              {1635, QStringLiteral("Einträge aus dieser Liste:")}}};
};

// The pupil is built from the number alone, so the answer shown can only come from what the set
// holds under that number. The set is left in the mode asked for, which matters to a test that
// reads its display mode afterwards.
QString Shown(CDataSet& set, int pupilId, ResultDisplay mode) {
    CStudent pupil(pupilId);
    set.SetDisplayMode(mode);
    return set.FormatPupilAnswers(pupil);
}

// Stepping forward from no answer takes the first option and stepping back takes the last. Both
// directions wrap round: for yes/no, three steps forward give yes, no, yes, and three steps back
// give no, yes, no.
TEST_F(DataSet, YesNoAndTrueFalseStepThroughTheirWordsBothWays) {
    const struct {
        int kind;
        const char* first;
        const char* second;
    } kinds[] = {{CDataSet::YesNo, "yes", "no"}, {CDataSet::TrueFalse, "true", "false"}};
    for (const auto& k : kinds) {
        CDataSet set(QStringLiteral("q"), false, k.kind, 0, QString());
        EXPECT_EQ(set.m_options, QStringList({k.first, k.second}));
        QStringList forward;
        for (int i = 0; i < 3; ++i) {
            set.NextOption(1);
            forward << set.GetAnswer(1);
        }
        EXPECT_EQ(forward, QStringList({k.first, k.second, k.first}));
        // Pupil 2 has no answer yet, so the backward steps start from nothing. Pupil 1 would start
        // from the answer the forward steps left.
        QStringList backward;
        for (int i = 0; i < 3; ++i) {
            set.PreviousOption(2);
            backward << set.GetAnswer(2);
        }
        EXPECT_EQ(backward, QStringList({k.second, k.first, k.second}));
        // An answer that is no option starts again from either end.
        set.SetAnswer(3, QStringLiteral("maybe"));
        set.NextOption(3);
        EXPECT_EQ(set.GetAnswer(3), k.first);
        // The step forward has replaced the odd answer with the first option. Without storing it
        // again, the step back would wrap from first to last and give the expected word without
        // testing an unknown answer at all.
        set.SetAnswer(3, QStringLiteral("maybe"));
        set.PreviousOption(3);
        EXPECT_EQ(set.GetAnswer(3), k.second);
    }
}

TEST_F(DataSet, SelectingAndSteppingOutsideTheOptionsChangesNothing) {
    CDataSet list(QStringLiteral("colour"), false, CDataSet::FromList, 0, QStringLiteral("red green blue"));
    list.SetAnswer(1, QStringLiteral("green"));
    // Three options have the indices 0 to 2, so 3 is the first one past the end. A wrong index
    // must leave the earlier answer alone, not clear it or pick the nearest option.
    for (int index : {-1, 3, 100})
        list.SelectOption(1, index);
    EXPECT_EQ(list.GetAnswer(1), "green");
    list.SelectOption(1, 2);
    EXPECT_EQ(list.GetAnswer(1), "blue");

    // A text set has no options, so even index 0 is out of range and neither step has anywhere to
    // go. The typed answer must survive all three calls.
    CDataSet text(QStringLiteral("name"), false, CDataSet::Text, 0, QString());
    text.SetAnswer(1, QStringLiteral("typed"));
    text.NextOption(1);
    text.PreviousOption(1);
    text.SelectOption(1, 0);
    EXPECT_EQ(text.GetAnswer(1), "typed");
    // Stepping a pupil without an answer leaves him with none.
    text.NextOption(2);
    EXPECT_EQ(text.GetAnswer(2), "");
}

// A maximum of 10 gives eleven options, 0 to 10, because zero points is a score too; an option's
// index is therefore its number of points.
TEST_F(DataSet, ScoreOutOfTenShowsAsNumberAndPercentageAndScoresThePupil) {
    CDataSet set(QStringLiteral("test"), false, CDataSet::Score, 10, QString());
    ASSERT_EQ(set.GetOptionCount(), 11);
    EXPECT_EQ(set.GetOption(0), "0");
    EXPECT_EQ(set.GetOption(10), "10");
    // A new set starts in mode 0 whatever its kind; the default display of a score is numbers.
    EXPECT_EQ(set.GetDisplayMode(), ResultDisplay::Text);
    EXPECT_EQ(set.ChooseDefaultDisplay(), ResultDisplay::Score);

    set.SetAnswer(4, QStringLiteral("7"));
    EXPECT_EQ(Shown(set, 4, ResultDisplay::Text), "7");
    EXPECT_EQ(Shown(set, 4, ResultDisplay::Score), "7");
    EXPECT_EQ(Shown(set, 4, ResultDisplay::Percentage), "70.0%");
    CStudent pupil(4);
    // These start away from zero so that the zeros expected below prove that the call clears them,
    // rather than that a new pupil happens to have them.
    pupil.m_unanswered = pupil.m_totalTime = pupil.m_valueSum = 5;
    set.ComputePupilStats(pupil);
    EXPECT_EQ(pupil.m_correct, 7);
    // The points missed count as wrong: 10 - 7 = 3, so correct and wrong together make up the
    // maximum.
    EXPECT_EQ(pupil.m_wrong, 3);
    EXPECT_EQ(pupil.m_unanswered, 0);
    EXPECT_EQ(pupil.m_totalTime, 0);
    EXPECT_EQ(pupil.m_valueSum, 0);

    // What does not parse counts as 0; a third of the maximum rounds to one decimal.
    set.SetAnswer(5, QStringLiteral("lots"));
    EXPECT_EQ(Shown(set, 5, ResultDisplay::Percentage), "0.0%");
    // One point of three is 33.33...%, which the display cuts to 33.3%.
    CDataSet thirds(QStringLiteral("t"), false, CDataSet::Score, 3, QString());
    thirds.SetAnswer(1, QStringLiteral("1"));
    EXPECT_EQ(Shown(thirds, 1, ResultDisplay::Percentage), "33.3%");
    // Without a maximum there is no percentage.
    CDataSet unbounded(QStringLiteral("u"), false, CDataSet::Score, 0, QString());
    unbounded.SetAnswer(1, QStringLiteral("7"));
    EXPECT_EQ(Shown(unbounded, 1, ResultDisplay::Percentage), "-");
}

TEST_F(DataSet, OtherKindsGiveThePupilNoScore) {
    // Kind 2 is missing because it is the score, the one kind that gives points. Maximum and
    // answer are the same 10 and 7 that give a score set 7 correct and 3 wrong, so only the kind
    // can explain the zeros.
    for (int kind : {0, 1, 3, 4, 5, 6}) {
        CDataSet set(QStringLiteral("q"), false, kind, 10, QStringLiteral("a b"));
        set.SetAnswer(1, QStringLiteral("7"));
        CStudent pupil(1);
        // The nines stand for an earlier result: a set that gives no score must still wipe the
        // counters, or the pupil would keep the figures of another set.
        pupil.m_correct = pupil.m_wrong = pupil.m_unanswered = pupil.m_timedCount = pupil.m_valueCount = 9;
        set.ComputePupilStats(pupil);
        EXPECT_EQ(pupil.m_correct, 0) << kind;
        EXPECT_EQ(pupil.m_wrong, 0) << kind;
        EXPECT_EQ(pupil.m_unanswered, 0) << kind;
        EXPECT_EQ(pupil.m_timedCount, 0) << kind;
        EXPECT_EQ(pupil.m_valueCount, 0) << kind;
    }
}

// The number shown is the option's place counted from 1, so blue in red, green, blue is 3. Yes/no
// and true/false sets match the stored English word and the German one; an answer that matches no
// option, or an empty one, shows nothing.
TEST_F(DataSet, OptionNumbersCountHandsetWordsAndLanguageWordsInAnyCase) {
    CDataSet yesNo(QStringLiteral("yn"), false, CDataSet::YesNo, 0, QString());
    CDataSet trueFalse(QStringLiteral("tf"), false, CDataSet::TrueFalse, 0, QString());
    CDataSet list(QStringLiteral("l"), false, CDataSet::FromList, 0, QStringLiteral("red green blue"));
    const struct {
        CDataSet* set;
        const char* answer;
        const char* shown;
    } cases[] = {
        {&yesNo, "yes", "1"},        {&yesNo, "YES", "1"},      {&yesNo, "Ja", "1"},
        {&yesNo, "ja", "1"},         {&yesNo, "no", "2"},       {&yesNo, "NEIN", "2"},
        {&yesNo, "maybe", ""},       {&yesNo, "", ""},          {&yesNo, "true", ""},
        {&trueFalse, "true", "1"},   {&trueFalse, "Wahr", "1"}, {&trueFalse, "FALSE", "2"},
        {&trueFalse, "falsch", "2"}, {&trueFalse, "yes", ""},   {&list, "red", "1"},
        {&list, "blue", "3"},        {&list, "purple", ""},     {&list, "", ""},
    };
    // All cases store under pupil 1, so each answer replaces the one before it and the order of
    // the cases does not matter.
    for (const auto& c : cases) {
        c.set->SetAnswer(1, QString::fromUtf8(c.answer));
        EXPECT_EQ(Shown(*c.set, 1, ResultDisplay::Number), QString::fromUtf8(c.shown))
            << c.set->GetName().toStdString() << " " << c.answer;
        // Mode 0 shows the answer as stored.
        EXPECT_EQ(Shown(*c.set, 1, ResultDisplay::Text), QString::fromUtf8(c.answer));
    }
    // The choice counts from 1 like the option number. A list set gives 0 for "yes", since the
    // question only makes sense for a yes/no set.
    EXPECT_EQ(yesNo.GetYesNoChoice(QStringLiteral("Ja")), 1);
    EXPECT_EQ(list.GetYesNoChoice(QStringLiteral("yes")), 0);
}

// Pupil 1 has an answer, pupil 2 an empty one and pupil 3 none. Only the first shows a question
// mark; an empty answer looks the same as a missing one.
TEST_F(DataSet, ConfidentialSetShowsOnlyThatAPupilAnswered) {
    CDataSet set(QStringLiteral("secret"), true, CDataSet::Score, 10, QString());
    EXPECT_TRUE(set.IsConfidential());
    set.SetAnswer(1, QStringLiteral("7"));
    set.SetAnswer(2, QString());
    // Mode 2 is not among the displays a score offers, yet it is tried as well: the answer has to
    // stay hidden whatever mode the set is in.
    for (int mode = 0; mode < 4; ++mode) {
        EXPECT_EQ(Shown(set, 1, ResultDisplay(mode)), "?") << mode;
        EXPECT_EQ(Shown(set, 2, ResultDisplay(mode)), "") << mode;
        EXPECT_EQ(Shown(set, 3, ResultDisplay(mode)), "") << mode;
    }
    // Looking a pupil up for display adds no answer.
    EXPECT_FALSE(set.HasAnswer(3));
}

TEST_F(DataSet, DisplaysAndThumbnailsByKind) {
    const struct {
        int kind;
        QList<int> modes;
        ResultDisplay defaultDisplay;
        bool thumbnail;
    } kinds[] = {
        {CDataSet::Text, {0}, ResultDisplay::Text, false},
        {CDataSet::Number, {0}, ResultDisplay::Text, true},
        {CDataSet::Score, {1, 3}, ResultDisplay::Score, false},
        {CDataSet::Date, {0}, ResultDisplay::Text, false},
        {CDataSet::YesNo, {0, 2}, ResultDisplay::Text, true},
        {CDataSet::TrueFalse, {0, 2}, ResultDisplay::Text, true},
        {CDataSet::FromList, {0, 2}, ResultDisplay::Text, false},
    };
    // Every kind gets the same maximum and option text, so differences between the rows come from
    // the kind alone. The modes listed are the complete set: the others from 0 to 4 must be
    // refused, and 4 is refused by every kind.
    for (const auto& k : kinds) {
        CDataSet set(QStringLiteral("q"), false, k.kind, 5, QStringLiteral("a b"));
        for (int mode = 0; mode < 5; ++mode)
            EXPECT_EQ(set.SupportsDisplay(ResultDisplay(mode)), k.modes.contains(mode))
                << k.kind << " " << mode;
        EXPECT_EQ(set.ChooseDefaultDisplay(), k.defaultDisplay) << k.kind;
        EXPECT_EQ(set.HasThumbnail(), k.thumbnail) << k.kind;
        // The analysis views are closed to data collection, so each pairing of grouping and
        // display has to be refused for each kind.
        for (AnalysisGrouping grouping : kAnalysisGroupings)
            for (AnalysisDisplay display : kAnalysisDisplays)
                EXPECT_FALSE(set.CanShow(grouping, display));
        EXPECT_TRUE(set.IsDataCollection());
        EXPECT_TRUE(set.SupportsSpreadsheetExport());
        EXPECT_FALSE(set.SupportsPresentationExport());
        EXPECT_EQ(set.GetSetType(), CRecordSet::DataType);
    }
}

TEST_F(DataSet, KindNamesAndDescriptions) {
    // The position in this list is the kind's number, 0 to 6. The yes/no and true/false names are
    // put together from the two option words in the program's language.
    const QStringList names = {"Text",
                               "Dezimalzahlen",
                               "Punktzahl",
                               "Datum",
                               "Ja/Nein",
                               "Wahr/Falsch",
                               "Einträge aus dieser Liste:"};
    for (int kind = 0; kind < names.size(); ++kind)
        EXPECT_EQ(CDataSet::GetKindName(kind), names[kind]) << kind;
    // The numbers just outside the range, -1 and 7, give an empty name.
    EXPECT_EQ(CDataSet::GetKindName(-1), "");
    EXPECT_EQ(CDataSet::GetKindName(7), "");

    // A list is described by its options joined with slashes, a score by its kind name with the
    // maximum in brackets, and the other kinds tried here by their name alone.
    EXPECT_EQ(CDataSet(QStringLiteral("a"), false, CDataSet::FromList, 0, QStringLiteral("red green blue"))
                  .GetDescription(),
              "red/green/blue");
    EXPECT_EQ(CDataSet(QStringLiteral("b"), false, CDataSet::Score, 10, QString()).GetDescription(),
              "Punktzahl (10)");
    EXPECT_EQ(CDataSet(QStringLiteral("c"), false, CDataSet::YesNo, 0, QString()).GetDescription(),
              "Ja/Nein");
    EXPECT_EQ(CDataSet(QStringLiteral("d"), false, CDataSet::Date, 0, QString()).GetDescription(), "Datum");
}

TEST_F(DataSet, ResetForgetsKindOptionsAnswersAndLock) {
    // The set is given a kind, a maximum, an answer and confidentiality, so that each value
    // expected after the reset differs from what it was built with. Only the name is taken from
    // the call; the kind falls back to 0, which is text.
    CDataSet set(QStringLiteral("q"), true, CDataSet::Score, 10, QString());
    set.SetAnswer(1, QStringLiteral("3"));
    set.ToggleLock();
    set.Reset(QStringLiteral("fresh"));
    EXPECT_EQ(set.GetName(), "fresh");
    EXPECT_EQ(set.GetKind(), 0);
    EXPECT_EQ(set.GetMaximum(), 0);
    EXPECT_EQ(set.GetOptionCount(), 0);
    EXPECT_FALSE(set.IsLocked());
    EXPECT_FALSE(set.IsConfidential());
    EXPECT_TRUE(set.Answers().isEmpty());
}

} // namespace

// The word, bar, cell, line and field splitters, quote stripping, the leading number of a text and
// clipboard text.

#include "platform/Codepage.h"
#include "wall/WordList.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

namespace {

using Splitter = int (*)(const QString&, QStringList&);

struct SplitCase {
    const char* name;
    Splitter split;
    QString text;
    QStringList expected;
};

// The table pins down where the splitters differ on empty entries. A bar in a word list adds an
// empty entry of its own, so "cat |dog" gives two: one from the space, one from the bar.
// SplitAtBars and SplitFields drop the entry after a trailing separator but keep the one before a
// leading separator. In SplitFields two commas enclose an empty field, while two tabs count as one
// separator.
TEST(Splitters, TablesOfCases) {
    const QString tab(QChar(9)), cr(QChar(13)), lf(QChar(10));
    const SplitCase cases[] = {
        {"words", SplitWordList, "red_apple pear", {"red apple", "pear"}},
        {"words bar", SplitWordList, "cat|dog", {"cat", "", "dog"}},
        {"words space bar", SplitWordList, "cat |dog", {"cat", "", "", "dog"}},
        {"words trailing space", SplitWordList, "cat ", {"cat "}},
        {"words leading blanks and lines", SplitWordList, "  a" + cr + lf + "b", {"a", "b"}},
        {"words tab inside", SplitWordList, "a" + tab + "b c", {"a" + tab + "b", "c"}},
        {"words empty", SplitWordList, "", {}},
        {"bars", SplitAtBars, "a||b", {"a", "", "b"}},
        {"bars leading", SplitAtBars, "|a", {"", "a"}},
        {"bars trailing", SplitAtBars, "a|", {"a"}},
        {"bars keep spaces", SplitAtBars, " a b |c", {" a b ", "c"}},
        {"cells tabs", SplitAtControlChars, "a" + tab + tab + "b", {"a", "", "b"}},
        {"cells line break", SplitAtControlChars, "a" + cr + lf + "b", {"a", "b"}},
        {"lines first empty", SplitLines, cr + lf + "a", {"", "a"}},
        {"lines blank dropped", SplitLines, "a" + cr + lf + cr + lf + "b", {"a", "b"}},
        {"lines tab kept", SplitLines, tab + "x" + lf, {tab + "x"}},
        {"fields commas", SplitFields, "a,,b", {"a", "", "b"}},
        {"fields tabs", SplitFields, "a" + tab + tab + "b", {"a", "b"}},
        {"fields leading comma", SplitFields, ",a", {"", "a"}},
        {"fields trailing comma", SplitFields, "a,", {"a"}},
        {"fields leading tab", SplitFields, tab + "a", {"", "a"}},
    };
    for (const SplitCase& c : cases) {
        // Starts filled, so a splitter that appends without clearing the list fails, even for
        // empty text.
        QStringList list{"stale"};
        const int n = c.split(c.text, list);
        EXPECT_EQ(list, c.expected) << c.name;
        EXPECT_EQ(n, c.expected.size()) << c.name;
    }
}

// Quotes go only as a pair round the text: a lone quote, or one at a single end, stays. The result
// is the size of the list, 6, not the 2 entries changed.
TEST(Splitters, StripSurroundingQuotes) {
    QStringList list{"\"a b\"", "\"\"", "\"", "x\"", "\"y", "plain"};
    EXPECT_EQ(StripSurroundingQuotes(list), 6);
    EXPECT_EQ(list, (QStringList{"a b", "", "\"", "x\"", "\"y", "plain"}));
}

// An exponent without digits is left out, so "1e" gives 1, and text with no leading number gives
// 0.
TEST(Splitters, StringToDoubleTakesTheLeadingNumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"10", 10.0},  {"  -2.5 apples", -2.5}, {"x", 0.0},  {"", 0.0},  {".5", 0.5}, {"1e3", 1000.0},
        {"1e", 1.0},   {"2E-2x", 0.02},         {"+7", 7.0}, {"-", 0.0}, {"3.", 3.0}, {".", 0.0},
        {"9 10", 9.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(StringToDouble(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(Clipboard, UnicodeTextBeforeAnsiText) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_NE(clipboard, nullptr);

    // The clipboard takes ownership of the data in setMimeData, so the test never deletes it.
    auto* both = new QMimeData;
    both->setText(QStringLiteral("Ünïcode ✓"));
    both->setData("text/plain;charset=windows-1252", ToWindows1252(QStringLiteral("ansi")));
    clipboard->setMimeData(both);
    QString out;
    ASSERT_TRUE(GetClipboardText(out));
    EXPECT_EQ(out, QStringLiteral("Ünïcode ✓"));

    auto* ansi = new QMimeData;
    // The explicit length of 9 keeps the bytes after the zero in the data; the expected "café"
    // shows that reading stops at the zero.
    ansi->setData("text/plain;charset=windows-1252", QByteArray("caf\xE9\0junk", 9));
    clipboard->setMimeData(ansi);
    ASSERT_TRUE(GetClipboardText(out));
    EXPECT_EQ(out, QStringLiteral("café"));

    auto* picture = new QMimeData;
    picture->setData("image/png", QByteArray("not text"));
    clipboard->setMimeData(picture);
    // A failed read must leave the caller's string as it was.
    out = "kept";
    EXPECT_FALSE(GetClipboardText(out));
    EXPECT_EQ(out, QStringLiteral("kept"));
    clipboard->clear();
}

} // namespace

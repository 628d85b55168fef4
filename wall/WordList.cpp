/*
 * Reads text from the clipboard, breaks texts into lists of entries and reads the number at the
 * start of a text. The splitters share one scan, Split, and differ in the SplitRules they fill in:
 * which characters open a field, which end it, and what extra entries or changes follow. Split
 * clears the caller's list, so nothing carries over from one call to the next. Quotes are not
 * known to the scan; StripSurroundingQuotes works on a list that has already been split.
 */
#include "wall/WordList.h"

#include "platform/Codepage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <functional>

namespace {

constexpr char16_t kTab = 9;
constexpr char16_t kLineFeed = 10;
constexpr char16_t kReturn = 13;
constexpr char16_t kBar = 124;

// Formats in which other programs offer text in the ANSI code page.
const char* const kAnsiTextFormats[] = {"text/plain;charset=windows-1252", "text/plain;charset=cp1252",
                                        "text/plain;charset=ISO-8859-1"};

// How one splitter treats a character.
struct SplitRules {
    // isStart and isSeparator must be set, because Split calls them unchecked and an empty
    // std::function throws. The other three may stay empty and are tested before use.
    std::function<bool(char16_t)> isStart;
    std::function<bool(char16_t)> isSeparator;
    // Called when a separator found no open field and opened none (the field scan then adds the
    // given entries); the index tells where.
    std::function<void(QStringList&, int index)> onLoneSeparator;
    // Called after a field ended by this separator was appended.
    std::function<void(QStringList&, char16_t separator)> afterField;
    // Applied to every appended entry.
    std::function<QString(QString)> shape;
};

int Split(const QString& text, QStringList& list, const SplitRules& rules) {
    list.clear();
    auto append = [&](const QString& entry) { list.append(rules.shape ? rules.shape(entry) : entry); };
    int start = -1;
    for (int i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        // The start test comes before the separator test, so a character that is both can open and
        // end an empty field. With bars, "a||b" gives "a", "" and "b": the second bar opens a
        // field at 2 and ends it there with length 0.
        if (start < 0 && rules.isStart(ch))
            start = i;
        if (!rules.isSeparator(ch))
            continue;
        if (start >= 0) {
            append(text.mid(start, i - start));
            start = -1;
            if (rules.afterField)
                rules.afterField(list, ch);
        } else if (rules.onLoneSeparator) {
            rules.onLoneSeparator(list, i);
        }
    }
    // The last field needs no separator after it. It is shaped like the others, but afterField is
    // not called for it.
    if (start >= 0)
        append(text.mid(start));
    return int(list.size());
}

bool AtOrAbove32OrTab(char16_t ch) {
    return ch >= 32 || ch == kTab;
}

} // namespace

// When the result is false, out is left as it was.
bool GetClipboardText(QString& out) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    const QMimeData* data = clipboard->mimeData();
    if (!data)
        return false;
    if (data->hasText()) {
        out = data->text();
        return true;
    }
    for (const char* format : kAnsiTextFormats) {
        if (data->hasFormat(QString::fromLatin1(format))) {
            QByteArray bytes = data->data(QString::fromLatin1(format));
            // The clipboard's text ends at its first zero.
            const qsizetype end = bytes.indexOf('\0');
            if (end >= 0)
                bytes.truncate(end);
            out = FromWindows1252(bytes);
            return true;
        }
    }
    return false;
}

// "cat|dog" gives "cat", "" and "dog". Spaces and line breaks cannot open a field, so runs of them
// add nothing, while a tab is no separator here and stays inside its word.
int SplitWordList(const QString& text, QStringList& list) {
    SplitRules rules;
    rules.isStart = [](char16_t ch) { return ch > 32 || ch == kTab; };
    rules.isSeparator = [](char16_t ch) {
        return ch == kBar || ch == ' ' || ch == kLineFeed || ch == kReturn;
    };
    rules.afterField = [](QStringList& l, char16_t sep) {
        if (sep == kBar)
            l.append(QString());
    };
    rules.shape = [](QString word) { return word.replace('_', ' '); };
    const int n = Split(text, list, rules);
    // Changes the last entry without adding one, so the count taken before stays right.
    if (!text.isEmpty() && text.back() == ' ' && !list.isEmpty())
        list.back() += ' ';
    return n;
}

int SplitAtBars(const QString& text, QStringList& list) {
    SplitRules rules;
    rules.isStart = AtOrAbove32OrTab;
    rules.isSeparator = [](char16_t ch) { return ch == kBar; };
    return Split(text, list, rules);
}

// Of the control characters only a tab can open a cell: "a", two tabs, "b", CR, LF gives "a", ""
// and "b", and the LF after the CR adds nothing.
int SplitAtControlChars(const QString& text, QStringList& list) {
    SplitRules rules;
    rules.isStart = AtOrAbove32OrTab;
    rules.isSeparator = [](char16_t ch) { return ch < 32; };
    return Split(text, list, rules);
}

int SplitLines(const QString& text, QStringList& list) {
    SplitRules rules;
    rules.isStart = AtOrAbove32OrTab;
    rules.isSeparator = [](char16_t ch) { return ch == kReturn || ch == kLineFeed; };
    // Index 0 means the text begins with a line break. CR LF followed by "x" gives "" and "x",
    // since the LF at index 1 is ignored.
    rules.onLoneSeparator = [](QStringList& l, int index) {
        if (index == 0)
            l.append(QString());
    };
    return Split(text, list, rules);
}

int SplitFields(const QString& text, QStringList& list) {
    SplitRules rules;
    // A comma passes this test and a tab does not, so "a,,b" has an empty middle field but two
    // tabs between a and b make none.
    rules.isStart = [](char16_t ch) { return ch >= 32; };
    rules.isSeparator = [](char16_t ch) { return ch == ',' || ch == kTab; };
    rules.onLoneSeparator = [](QStringList& l, int index) {
        if (index == 0)
            l.append(QString());
    };
    return Split(text, list, rules);
}

int StripSurroundingQuotes(QStringList& list) {
    for (QString& entry : list) {
        if (entry.size() >= 2 && entry.front() == '"' && entry.back() == '"')
            entry = entry.mid(1, entry.size() - 2);
    }
    return int(list.size());
}

double StringToDouble(const QString& text) {
    int i = 0;
    const int n = int(text.size());
    while (i < n && (text[i] == ' ' || (text[i].unicode() >= 9 && text[i].unicode() <= 13)))
        ++i;
    const int begin = i;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        ++i;
    int digits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9')
        ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && text[i] >= '0' && text[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0)
        return 0.0;
    int end = i;
    // An exponent counts only when digits follow it.
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        int j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < n && text[j] >= '0' && text[j] <= '9') {
            while (j < n && text[j] >= '0' && text[j] <= '9')
                ++j;
            end = j;
        }
    }
    bool ok = false;
    const double value = text.mid(begin, end - begin).toDouble(&ok);
    return ok ? value : 0.0;
}

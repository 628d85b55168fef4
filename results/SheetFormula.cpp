/*
 * Turns the text of a spreadsheet formula into a tree of nodes and works the tree out against
 * cells supplied by the caller. Parsing is recursive descent, with one method for each level of
 * operator precedence, and gives null when the text does not fit the grammar. Evaluation walks the
 * tree, asks the cell source for what the references name and hands failures on as error values,
 * so a formula that parses can still yield an error. The tree holds its own copies of names and
 * literals and evaluation leaves it unchanged, so one parsed formula can be evaluated repeatedly
 * and for different sheets.
 */
#include "results/SheetFormula.h"

#include <QChar>

#include <cmath>
#include <vector>

namespace {

// The largest sheet a reference may name (the file format's limits).
constexpr int kMaxColumns = 16384;
constexpr int kMaxRows = 1048576;
// Deeper nesting than any export writes; guards the parser's stack against hostile text.
constexpr int kMaxNesting = 200;

// Errors are ordinary values here: they travel up through operators and functions as results,
// while null from the parser means that there is no formula at all.
const QString kErrorValue = QStringLiteral("#VALUE!");
const QString kErrorDivide = QStringLiteral("#DIV/0!");
const QString kErrorName = QStringLiteral("#NAME?");
const QString kErrorReference = QStringLiteral("#REF!");

// One element of the parsed formula. The type decides which of the fields below mean anything: the
// evaluator reads value for a literal, the sheet and block for a reference, and op with children
// for operators and calls. Missing marks an argument left blank between commas.
struct Node {
    enum class Type { Literal, Reference, Unary, Binary, Call, Missing };
    Type type = Type::Literal;
    FormulaValue value;
    // Reference: an optional sheet name and the block (a single cell has column1 == column2 etc.).
    QString sheet;
    // Kept apart from the name, so that a reference with an empty quoted name is still looked up
    // by name and does not fall back to the formula's own sheet.
    bool hasSheet = false;
    // Zero-based and inclusive, with the first corner not beyond the second once ParseReference is
    // done: B3 is column 1, row 2, and A1:B3 runs from 0, 0 to 1, 2.
    int column1 = 0, row1 = 0, column2 = 0, row2 = 0;
    // Unary, Binary: the operator; Call: the function name in capitals.
    QString op;
    // Operands or arguments in written order, owned by this node. The parser refuses a formula
    // before it would store a null child, and gives a unary node one child and a binary node two;
    // the evaluator indexes them without checking.
    std::vector<std::unique_ptr<Node>> children;

    // A block written as A1:A1 has equal corners and therefore counts as a single cell, which can
    // be used where one value is needed.
    bool IsRange() const { return type == Type::Reference && (column1 != column2 || row1 != row2); }
};

// Shared by number literals, by texts used in arithmetic and by COUNTIF criteria, so the three
// agree on what a number is. Spaces around it are ignored. The output may be written even when the
// answer is false, so callers use it only after true.
bool ParseNumber(const QString& text, double* value) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return false;
    }
    // The character check keeps out words that a conversion to double may accept, such as "inf"
    // and "nan". Group separators and percent signs fail here too, so "1,234" and "50%" remain
    // texts.
    for (const QChar c : trimmed) {
        if (!(c.isDigit() || c == u'.' || c == u'+' || c == u'-' || c == u'e' || c == u'E')) {
            return false;
        }
    }
    bool ok = false;
    *value = trimmed.toDouble(&ok);
    // An exponent too large for a double, as in 1e999, is refused and does not become infinity.
    return ok && std::isfinite(*value);
}

// Reads the text once from left to right, with m_pos on the next unread character. From the
// loosest binding to the tightest, the levels are comparison, &, + and -, * and /, signs, then
// primaries. A null result anywhere ends the whole parse, so the methods need not restore their
// state on failure.
class Parser {
public:
    explicit Parser(const QString& text) : m_text(text) {}

    // The whole text must be used up: "1 2" gives a complete expression for the 1, but the 2 left
    // over makes the result null.
    std::unique_ptr<Node> ParseAll() {
        auto node = ParseComparison();
        SkipSpaces();
        if (!node || m_pos != m_text.size()) {
            return nullptr;
        }
        return node;
    }

private:
    // Past the end this gives the null character, which matches no operator, digit or letter, so
    // the callers can look ahead without checking the length.
    QChar Peek(int ahead = 0) const {
        const qsizetype at = m_pos + ahead;
        return at < m_text.size() ? m_text[at] : QChar();
    }
    void SkipSpaces() {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace()) {
            ++m_pos;
        }
    }

    // Passes a failed operand on as null, which also ends the caller's loop, since each loop runs
    // only while its left side exists.
    static std::unique_ptr<Node> MakeBinary(const QString& op, std::unique_ptr<Node> left,
                                            std::unique_ptr<Node> right) {
        if (!left || !right) {
            return nullptr;
        }
        auto node = std::make_unique<Node>();
        node->type = Node::Type::Binary;
        node->op = op;
        node->children.push_back(std::move(left));
        node->children.push_back(std::move(right));
        return node;
    }

    // The entry point for a full expression, used for the whole text, for brackets and for each
    // function argument. That makes it the place to count nesting: the outermost expression takes
    // one level, so 199 brackets inside each other still parse and one more does not.
    std::unique_ptr<Node> ParseComparison() {
        if (++m_depth > kMaxNesting) {
            return nullptr;
        }
        auto left = ParseConcat();
        while (left) {
            SkipSpaces();
            QString op;
            // The two-character operators must be tried first. Otherwise "<=" would be taken as
            // "<", and the "=" left over cannot start an operand.
            if (Peek() == u'<' && Peek(1) == u'=') {
                op = QStringLiteral("<=");
            } else if (Peek() == u'>' && Peek(1) == u'=') {
                op = QStringLiteral(">=");
            } else if (Peek() == u'<' && Peek(1) == u'>') {
                op = QStringLiteral("<>");
            } else if (Peek() == u'<' || Peek() == u'>' || Peek() == u'=') {
                op = Peek();
            } else {
                break;
            }
            // The operator has to be consumed before the next line, where the right operand is
            // parsed from m_pos. Each round wraps the result so far as the left side, so 1<2<3
            // means (1<2)<3.
            m_pos += op.size();
            left = MakeBinary(op, std::move(left), ParseConcat());
        }
        --m_depth;
        return left;
    }

    std::unique_ptr<Node> ParseConcat() {
        auto left = ParseAdditive();
        while (left) {
            SkipSpaces();
            if (Peek() != u'&') {
                break;
            }
            ++m_pos;
            left = MakeBinary(QStringLiteral("&"), std::move(left), ParseAdditive());
        }
        return left;
    }

    // Looping instead of recursing on the right makes the operators group from the left: 10-4-3
    // becomes (10-4)-3, which is 3, and not 10-(4-3), which is 9.
    std::unique_ptr<Node> ParseAdditive() {
        auto left = ParseMultiplicative();
        while (left) {
            SkipSpaces();
            if (Peek() != u'+' && Peek() != u'-') {
                break;
            }
            const QString op = Peek();
            ++m_pos;
            left = MakeBinary(op, std::move(left), ParseMultiplicative());
        }
        return left;
    }

    std::unique_ptr<Node> ParseMultiplicative() {
        auto left = ParseUnary();
        while (left) {
            SkipSpaces();
            if (Peek() != u'*' && Peek() != u'/') {
                break;
            }
            const QString op = Peek();
            ++m_pos;
            left = MakeBinary(op, std::move(left), ParseUnary());
        }
        return left;
    }

    // A sign binds tighter than any binary operator, so -2*3 is read as (-2)*3. Signs may repeat,
    // as in --5, and become nested nodes.
    std::unique_ptr<Node> ParseUnary() {
        SkipSpaces();
        if (Peek() == u'-' || Peek() == u'+') {
            // Each sign is a recursive call that does not pass through ParseComparison, so it is
            // charged here to the same depth counter. A long row of minus signs would otherwise
            // escape the limit.
            if (++m_depth > kMaxNesting) {
                return nullptr;
            }
            const QString op = Peek();
            ++m_pos;
            auto child = ParseUnary();
            --m_depth;
            if (!child) {
                return nullptr;
            }
            auto node = std::make_unique<Node>();
            node->type = Node::Type::Unary;
            node->op = op;
            node->children.push_back(std::move(child));
            return node;
        }
        return ParsePrimary();
    }

    // The first character alone decides which kind of operand follows. One that starts none of
    // them, including the end of the text, gives null; this is how "1+" is refused.
    std::unique_ptr<Node> ParsePrimary() {
        SkipSpaces();
        const QChar c = Peek();
        if (c == u'(') {
            ++m_pos;
            // Starting again at the loosest level lets brackets hold any expression. They leave no
            // node of their own, since the shape of the tree already carries the grouping.
            auto inner = ParseComparison();
            SkipSpaces();
            if (!inner || Peek() != u')') {
                return nullptr;
            }
            ++m_pos;
            return inner;
        }
        if (c == u'"') {
            return ParseString();
        }
        if (c.isDigit() || c == u'.') {
            return ParseNumberLiteral();
        }
        if (c == u'\'' || c == u'$' || c.isLetter() || c == u'_') {
            return ParseNameOrReference();
        }
        return nullptr;
    }

    // Called with m_pos on the opening quote. The plain node created below is a literal by
    // default, so only its value is set.
    std::unique_ptr<Node> ParseString() {
        ++m_pos;
        QString value;
        while (m_pos < m_text.size()) {
            if (m_text[m_pos] == u'"') {
                // Two quotes in a row stand for one inside the text: "a""b" gives a"b. A single
                // quote ends the literal.
                if (Peek(1) == u'"') {
                    value += u'"';
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                auto node = std::make_unique<Node>();
                node->value = FormulaValue::String(value);
                return node;
            }
            value += m_text[m_pos++];
        }
        // The text ran out before a closing quote.
        return nullptr;
    }

    // Finds the extent of the literal first and converts it afterwards. A sign in front is not
    // part of it, because ParseUnary has already taken that. A lone "." gets this far but fails
    // the conversion.
    std::unique_ptr<Node> ParseNumberLiteral() {
        const qsizetype start = m_pos;
        while (Peek().isDigit()) {
            ++m_pos;
        }
        if (Peek() == u'.') {
            ++m_pos;
            while (Peek().isDigit()) {
                ++m_pos;
            }
        }
        // The letter is taken as an exponent only when a digit follows it, directly or after a
        // sign. In "2E" the E stays unread, and the parse then fails on it as leftover text.
        if ((Peek() == u'e' || Peek() == u'E') &&
            (Peek(1).isDigit() || ((Peek(1) == u'+' || Peek(1) == u'-') && Peek(2).isDigit()))) {
            // Steps over the E and the character after it, which is either the sign or the first
            // digit of the exponent.
            m_pos += 2;
            while (Peek().isDigit()) {
                ++m_pos;
            }
        }
        double value = 0;
        if (!ParseNumber(m_text.mid(start, m_pos - start), &value)) {
            return nullptr;
        }
        auto node = std::make_unique<Node>();
        node->value = FormulaValue::Number(value);
        return node;
    }

    // A cell as "$A$1": column and row, both zero-based; false when the text there is no cell.
    bool ParseCell(int* column, int* row) {
        // Works on a copy of the position, so a failed attempt leaves m_pos where it was and the
        // caller can read the same text as a name.
        qsizetype at = m_pos;
        auto peekAt = [&](qsizetype i) { return i < m_text.size() ? m_text[i] : QChar(); };
        if (peekAt(at) == u'$') {
            ++at;
        }
        int col = 0;
        int letters = 0;
        // Accepts a fourth letter only to notice that there are too many, since a column has at
        // most three.
        while (letters < 4 && peekAt(at).isLetter() && peekAt(at).toUpper() >= u'A' &&
               peekAt(at).toUpper() <= u'Z') {
            // Letters are digits in base 26 running from 1 to 26. AB gives 1*26+2 = 28 and is
            // returned as 27; the last column, XFD, gives 24*676+6*26+4 = 16384.
            col = col * 26 + (peekAt(at).toUpper().unicode() - u'A' + 1);
            ++at;
            ++letters;
        }
        if (letters == 0 || letters > 3 || col > kMaxColumns) {
            return false;
        }
        if (peekAt(at) == u'$') {
            ++at;
        }
        qint64 number = 0;
        int digits = 0;
        // Eight digits are enough to exceed the largest row, which has seven, so the number cannot
        // overflow however long the run is. A ninth digit is caught by the check on the next
        // character.
        while (peekAt(at).isDigit() && digits < 8) {
            number = number * 10 + peekAt(at).digitValue();
            ++at;
            ++digits;
        }
        if (digits == 0 || number < 1 || number > kMaxRows) {
            return false;
        }
        // What follows decides whether this was a cell at all. LOG10( has the shape of a cell but
        // is a function name, and in A1!B2 the first part names a sheet.
        const QChar next = peekAt(at);
        if (next.isLetterOrNumber() || next == u'_' || next == u'(' || next == u'!') {
            return false;
        }
        m_pos = at;
        *column = col - 1;
        *row = int(number - 1);
        return true;
    }

    // Expects m_pos on the cell itself, after any sheet name and exclamation mark. A sheet name
    // covers the whole block, as the second corner is read as a bare cell.
    std::unique_ptr<Node> ParseReference(const QString& sheet, bool hasSheet) {
        auto node = std::make_unique<Node>();
        node->type = Node::Type::Reference;
        node->sheet = sheet;
        node->hasSheet = hasSheet;
        if (!ParseCell(&node->column1, &node->row1)) {
            return nullptr;
        }
        node->column2 = node->column1;
        node->row2 = node->row1;
        if (Peek() == u':') {
            const qsizetype colon = m_pos;
            ++m_pos;
            if (!ParseCell(&node->column2, &node->row2)) {
                m_pos = colon;
                return nullptr;
            }
            // The corners may be written in any order, and columns and rows are sorted separately:
            // B1:A3 becomes A1:B3.
            if (node->column2 < node->column1) {
                std::swap(node->column1, node->column2);
            }
            if (node->row2 < node->row1) {
                std::swap(node->row1, node->row2);
            }
        }
        return node;
    }

    // Tries a quoted sheet name, then a cell, then a plain word. The word is settled by what
    // follows it: "!" makes it a sheet name, "(" a function, and anything else a constant or an
    // unknown name.
    std::unique_ptr<Node> ParseNameOrReference() {
        if (Peek() == u'\'') {
            // 'Sheet name'!A1, with '' standing for an apostrophe inside the name.
            ++m_pos;
            QString sheet;
            while (true) {
                if (m_pos >= m_text.size()) {
                    return nullptr;
                }
                if (m_text[m_pos] == u'\'') {
                    if (Peek(1) == u'\'') {
                        sheet += u'\'';
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                sheet += m_text[m_pos++];
            }
            if (Peek() != u'!') {
                return nullptr;
            }
            ++m_pos;
            return ParseReference(sheet, true);
        }
        int column = 0;
        int row = 0;
        const qsizetype start = m_pos;
        // This is only a test. On success the position goes back to the start, so that
        // ParseReference can read the cell again together with a possible second corner.
        if (ParseCell(&column, &row)) {
            m_pos = start;
            return ParseReference({}, false);
        }
        // A dollar sign can only belong to a cell, and the text here has just proved not to be
        // one.
        if (Peek() == u'$') {
            return nullptr;
        }
        while (Peek().isLetterOrNumber() || Peek() == u'_' || Peek() == u'.') {
            ++m_pos;
        }
        const QString name = m_text.mid(start, m_pos - start);
        if (Peek() == u'!') {
            ++m_pos;
            return ParseReference(name, true);
        }
        SkipSpaces();
        if (Peek() == u'(') {
            ++m_pos;
            return ParseCall(name.toUpper());
        }
        auto node = std::make_unique<Node>();
        if (name.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) {
            node->value = FormulaValue::Boolean(true);
        } else if (name.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
            node->value = FormulaValue::Boolean(false);
        } else {
            // An unknown name does not stop the parse. It becomes an error literal, which matters
            // only if that part of the formula is evaluated.
            node->value = FormulaValue::Error(kErrorName);
        }
        return node;
    }

    // Starts just after the opening bracket. The function name and the number of arguments are not
    // checked here but on evaluation, so an unknown function still parses and then yields an
    // error.
    std::unique_ptr<Node> ParseCall(const QString& name) {
        auto node = std::make_unique<Node>();
        node->type = Node::Type::Call;
        node->op = name;
        SkipSpaces();
        // Handled before the loop, which would otherwise record one blank argument for an empty
        // pair of brackets.
        if (Peek() == u')') {
            ++m_pos;
            return node;
        }
        while (true) {
            SkipSpaces();
            std::unique_ptr<Node> argument;
            // A blank argument still takes its place in the list: in IF(A1,,2) the 2 has to remain
            // the third argument.
            if (Peek() == u',' || Peek() == u')') {
                argument = std::make_unique<Node>();
                argument->type = Node::Type::Missing;
            } else {
                argument = ParseComparison();
                if (!argument) {
                    return nullptr;
                }
            }
            node->children.push_back(std::move(argument));
            SkipSpaces();
            if (Peek() == u',') {
                ++m_pos;
                continue;
            }
            if (Peek() == u')') {
                ++m_pos;
                return node;
            }
            return nullptr;
        }
    }

    // A reference, not a copy: the text has to outlive the parser. CSheetFormula::Parse keeps it
    // in a local variable for that time.
    const QString& m_text;
    qsizetype m_pos = 0;
    // Levels now open, counted together for expressions and signs.
    int m_depth = 0;
};

// Fifteen significant digits hide the rounding of binary fractions: 0.1+0.2 joined to a text reads
// 0.3.
QString NumberText(double value) {
    return QString::number(value, 'g', 15);
}

// Number as arithmetic takes it: text that reads as a number counts, other text is an error.
FormulaValue ToNumber(const FormulaValue& value) {
    switch (value.kind) {
    case FormulaValue::Kind::Empty:
        return FormulaValue::Number(0);
    case FormulaValue::Kind::Number:
    case FormulaValue::Kind::Error:
        return value;
    case FormulaValue::Kind::Boolean:
        return FormulaValue::Number(value.number);
    case FormulaValue::Kind::Text: {
        double number = 0;
        // An empty text is not an empty cell: it does not read as a number and gives #VALUE!,
        // while the empty cell above counts as 0.
        if (ParseNumber(value.text, &number)) {
            return FormulaValue::Number(number);
        }
        return FormulaValue::Error(kErrorValue);
    }
    }
    return FormulaValue::Error(kErrorValue);
}

FormulaValue ToText(const FormulaValue& value) {
    switch (value.kind) {
    case FormulaValue::Kind::Empty:
        return FormulaValue::String({});
    case FormulaValue::Kind::Number:
        return FormulaValue::String(NumberText(value.number));
    case FormulaValue::Kind::Boolean:
        return FormulaValue::String(value.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    case FormulaValue::Kind::Text:
    case FormulaValue::Kind::Error:
        return value;
    }
    return value;
}

// Texts count as conditions only when they spell TRUE or FALSE in any case; even "1" gives
// #VALUE!. Callers check the result for an error before reading its number.
FormulaValue ToCondition(const FormulaValue& value) {
    switch (value.kind) {
    case FormulaValue::Kind::Empty:
        return FormulaValue::Boolean(false);
    case FormulaValue::Kind::Number:
    case FormulaValue::Kind::Boolean:
        return FormulaValue::Boolean(value.number != 0);
    case FormulaValue::Kind::Text:
        if (value.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) {
            return FormulaValue::Boolean(true);
        }
        if (value.text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
            return FormulaValue::Boolean(false);
        }
        return FormulaValue::Error(kErrorValue);
    case FormulaValue::Kind::Error:
        return value;
    }
    return value;
}

// Orders values as spreadsheets do: numbers before texts before truth values; an empty cell stands
// for the other side's zero, empty text or false. Texts compare ignoring case.
int Compare(FormulaValue left, FormulaValue right) {
    auto emptyLike = [](const FormulaValue& other) {
        switch (other.kind) {
        case FormulaValue::Kind::Text:
            return FormulaValue::String({});
        case FormulaValue::Kind::Boolean:
            return FormulaValue::Boolean(false);
        default:
            return FormulaValue::Number(0);
        }
    };
    if (left.kind == FormulaValue::Kind::Empty) {
        left = emptyLike(right);
    }
    // Has to come after the left side is replaced. When both are empty, the left becomes 0 first
    // and the right then follows it, so the two compare as equal.
    if (right.kind == FormulaValue::Kind::Empty) {
        right = emptyLike(left);
    }
    // Values of different kinds are ordered by kind alone, without conversion: the text "10" is
    // greater than the number 99. An error would rank with the truth values, so callers sort
    // errors out beforehand.
    auto rank = [](const FormulaValue& v) {
        return v.kind == FormulaValue::Kind::Number ? 0 : v.kind == FormulaValue::Kind::Text ? 1 : 2;
    };
    if (rank(left) != rank(right)) {
        return rank(left) < rank(right) ? -1 : 1;
    }
    if (left.kind == FormulaValue::Kind::Text) {
        const int order = left.text.compare(right.text, Qt::CaseInsensitive);
        return order < 0 ? -1 : order > 0 ? 1 : 0;
    }
    return left.number < right.number ? -1 : left.number > right.number ? 1 : 0;
}

// Works out a tree for one sheet and one source of cells. Scalar gives the single value of a node
// and calls itself for operands; functions that accept blocks go through ForEachValue instead.
class Evaluator {
public:
    Evaluator(int sheet, CFormulaCells& cells) : m_sheet(sheet), m_cells(cells) {}

    FormulaValue Scalar(const Node& node) {
        switch (node.type) {
        case Node::Type::Literal:
            return node.value;
        case Node::Type::Missing:
            return FormulaValue();
        case Node::Type::Reference: {
            // A block has no single value. It is useful only as an argument of the functions that
            // visit cells, so A1:A3+1 gives #VALUE!.
            if (node.IsRange()) {
                return FormulaValue::Error(kErrorValue);
            }
            const int sheet = SheetOf(node);
            if (sheet < 0) {
                return FormulaValue::Error(kErrorReference);
            }
            return m_cells.GetCell(sheet, node.column1, node.row1);
        }
        case Node::Type::Unary: {
            const FormulaValue value = ToNumber(Scalar(*node.children[0]));
            if (value.IsError()) {
                return value;
            }
            return FormulaValue::Number(node.op == u'-' ? -value.number : value.number);
        }
        case Node::Type::Binary:
            return Binary(node);
        case Node::Type::Call:
            return Call(node);
        }
        return FormulaValue::Error(kErrorValue);
    }

private:
    // A reference without a sheet name means the sheet the formula is evaluated for. A negative
    // result means that the name was not found, and callers turn it into #REF!.
    int SheetOf(const Node& node) const { return node.hasSheet ? m_cells.FindSheet(node.sheet) : m_sheet; }

    FormulaValue Binary(const Node& node) {
        // Operands are checked from left to right, so when both fail the left one's error is the
        // result.
        const FormulaValue left = Scalar(*node.children[0]);
        if (left.IsError()) {
            return left;
        }
        const FormulaValue right = Scalar(*node.children[1]);
        if (right.IsError()) {
            return right;
        }
        const QString& op = node.op;
        // Joining and comparing come before the conversion to numbers below, because they accept
        // texts that do not read as numbers.
        if (op == u'&') {
            return FormulaValue::String(ToText(left).text + ToText(right).text);
        }
        // The three comparison operators of two characters are recognised by their length; the
        // arithmetic operators have one.
        if (op == u'=' || op == u'<' || op == u'>' || op.size() == 2) {
            const int order = Compare(left, right);
            bool result = false;
            if (op == u'=') {
                result = order == 0;
            } else if (op == u'<') {
                result = order < 0;
            } else if (op == u'>') {
                result = order > 0;
            } else if (op == QLatin1String("<=")) {
                result = order <= 0;
            } else if (op == QLatin1String(">=")) {
                result = order >= 0;
            } else {
                result = order != 0;
            }
            return FormulaValue::Boolean(result);
        }
        const FormulaValue a = ToNumber(left);
        if (a.IsError()) {
            return a;
        }
        const FormulaValue b = ToNumber(right);
        if (b.IsError()) {
            return b;
        }
        double result = 0;
        if (op == u'+') {
            result = a.number + b.number;
        } else if (op == u'-') {
            result = a.number - b.number;
        } else if (op == u'*') {
            result = a.number * b.number;
        } else {
            if (b.number == 0) {
                return FormulaValue::Error(kErrorDivide);
            }
            result = a.number / b.number;
        }
        // Catches results too large for a double, such as 1E308*10.
        if (!std::isfinite(result)) {
            return FormulaValue::Error(QStringLiteral("#NUM!"));
        }
        return FormulaValue::Number(result);
    }

    // Calls visit for each value an argument gives: every filled cell of a block (fromRange true),
    // or the argument's one value.
    bool ForEachValue(const Node& argument,
                      const std::function<void(const FormulaValue&, bool fromRange)>& visit,
                      FormulaValue* error) {
        // The answer is false only when the sheet is not found, and only then is the error output
        // set. Error values inside cells are handed to visit like other values, and each function
        // decides what they mean.
        if (argument.IsRange()) {
            const int sheet = SheetOf(argument);
            if (sheet < 0) {
                *error = FormulaValue::Error(kErrorReference);
                return false;
            }
            m_cells.VisitCells(sheet, argument.column1, argument.row1, argument.column2, argument.row2,
                               [&](const FormulaValue& value) { visit(value, true); });
            return true;
        }
        if (argument.type == Node::Type::Reference) {
            if (SheetOf(argument) < 0) {
                *error = FormulaValue::Error(kErrorReference);
                return false;
            }
            // A single referenced cell counts as a block of one.
            const FormulaValue value = Scalar(argument);
            // Keeps a single cell in line with a block, where only filled cells are visited.
            if (value.kind != FormulaValue::Kind::Empty) {
                visit(value, true);
            }
            return true;
        }
        // Constants and computed values come with fromRange false. SUM treats them more strictly:
        // "abc" given directly is an error, while the same text in a cell is passed over.
        visit(Scalar(argument), false);
        return true;
    }

    // SUM, AVERAGE and MAX: numbers of blocks, other values of blocks passed over; a value given
    // directly must read as a number.
    FormulaValue Aggregate(const Node& node, double* sum, int* count, double* max) {
        // Holds an error met among the values, whereas the error inside the loop reports a sheet
        // that was not found.
        FormulaValue failure;
        bool failed = false;
        for (const auto& argument : node.children) {
            FormulaValue error;
            const bool ok = ForEachValue(
                *argument,
                [&](const FormulaValue& value, bool fromRange) {
                    // The visitor has no way to stop the walk over a block, so after the first
                    // failure the remaining values are ignored and that failure is kept.
                    if (failed) {
                        return;
                    }
                    if (value.IsError()) {
                        failure = value;
                        failed = true;
                        return;
                    }
                    FormulaValue number = value;
                    if (fromRange) {
                        // Texts and truth values in cells add nothing and are not counted, so they
                        // do not pull an average down either.
                        if (value.kind != FormulaValue::Kind::Number) {
                            return;
                        }
                    } else {
                        number = ToNumber(value);
                        if (number.IsError()) {
                            failure = number;
                            failed = true;
                            return;
                        }
                    }
                    *sum += number.number;
                    *max = *count == 0 ? number.number : std::max(*max, number.number);
                    // Must come after the maximum is updated: a count of 0 there makes the first
                    // number the maximum, so MAX(-5,-2) gives -2 and not the starting 0.
                    ++*count;
                },
                &error);
            if (!ok) {
                return error;
            }
            if (failed) {
                return failure;
            }
        }
        // Only signals success; the results are in the three outputs.
        return FormulaValue::Number(0);
    }

    // Counts whatever is not empty, including error values and cells that hold an empty text.
    FormulaValue CountA(const Node& node) {
        double count = 0;
        for (const auto& argument : node.children) {
            // Blank arguments are skipped, so COUNTA(A1,,B1) is at most 2.
            if (argument->type == Node::Type::Missing) {
                continue;
            }
            FormulaValue error;
            if (!ForEachValue(
                    *argument,
                    [&](const FormulaValue& value, bool) {
                        if (value.kind != FormulaValue::Kind::Empty) {
                            ++count;
                        }
                    },
                    &error)) {
                return error;
            }
        }
        return FormulaValue::Number(count);
    }

    FormulaValue CountIf(const Node& node) {
        if (node.children.size() != 2) {
            return FormulaValue::Error(kErrorValue);
        }
        // The criterion is worked out once, before the cells are visited, and an error in it
        // becomes the result.
        const FormulaValue criterion = Scalar(*node.children[1]);
        if (criterion.IsError()) {
            return criterion;
        }
        // The criterion: an operator in front of a number or a text; a plain value means "=".
        QString op = QStringLiteral("=");
        FormulaValue operand = criterion;
        if (criterion.kind == FormulaValue::Kind::Text) {
            QString rest = criterion.text;
            // The longer operators stand first, since "<" would also match the start of "<=5" and
            // leave "=5" as the operand. For ">=10" the operator is ">=" and the operand the
            // number 10.
            for (const char* candidate : {"<=", ">=", "<>", "<", ">", "="}) {
                if (rest.startsWith(QLatin1String(candidate))) {
                    op = QLatin1String(candidate);
                    rest = rest.mid(op.size());
                    break;
                }
            }
            double number = 0;
            if (ParseNumber(rest, &number)) {
                operand = FormulaValue::Number(number);
            } else if (rest.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
                       rest.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
                operand =
                    FormulaValue::Boolean(rest.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0);
            } else {
                operand = FormulaValue::String(rest);
            }
        } else if (criterion.kind == FormulaValue::Kind::Empty) {
            // An empty criterion cell counts the cells that hold the number 0.
            operand = FormulaValue::Number(0);
        }
        double count = 0;
        FormulaValue error;
        if (!ForEachValue(
                *node.children[0],
                [&](const FormulaValue& value, bool) {
                    // Errors in the cells are passed over and do not become the result, unlike in
                    // SUM.
                    if (value.IsError() || value.kind == FormulaValue::Kind::Empty) {
                        return;
                    }
                    // Only values of the operand's kind are compared (a number never matches a text).
                    if (value.kind != operand.kind) {
                        return;
                    }
                    const int order = Compare(value, operand);
                    bool match = false;
                    if (op == u'=') {
                        match = order == 0;
                    } else if (op == QLatin1String("<>")) {
                        match = order != 0;
                    } else if (op == u'<') {
                        match = order < 0;
                    } else if (op == u'>') {
                        match = order > 0;
                    } else if (op == QLatin1String("<=")) {
                        match = order <= 0;
                    } else {
                        match = order >= 0;
                    }
                    if (match) {
                        ++count;
                    }
                },
                &error)) {
            return error;
        }
        return FormulaValue::Number(count);
    }

    // Evaluates only the branch that is chosen, so IF(B1=0,0,A1/B1) does not divide when B1 is 0.
    // A chosen branch that gives an empty value shows as 0.
    FormulaValue If(const Node& node) {
        if (node.children.size() < 2 || node.children.size() > 3) {
            return FormulaValue::Error(kErrorValue);
        }
        const FormulaValue condition = ToCondition(Scalar(*node.children[0]));
        if (condition.IsError()) {
            return condition;
        }
        if (condition.number != 0) {
            const FormulaValue value = Scalar(*node.children[1]);
            return value.kind == FormulaValue::Kind::Empty ? FormulaValue::Number(0) : value;
        }
        // Without a third argument a false condition gives FALSE itself; a third argument that is
        // present but empty gives 0.
        if (node.children.size() < 3) {
            return FormulaValue::Boolean(false);
        }
        const FormulaValue value = Scalar(*node.children[2]);
        return value.kind == FormulaValue::Kind::Empty ? FormulaValue::Number(0) : value;
    }

    // Compares with names in capitals, which works for any spelling because the parser has already
    // converted them.
    FormulaValue Call(const Node& node) {
        const QString& name = node.op;
        if (name == QLatin1String("IF")) {
            return If(node);
        }
        if (name == QLatin1String("COUNTA")) {
            return CountA(node);
        }
        if (name == QLatin1String("COUNTIF")) {
            return CountIf(node);
        }
        if (name == QLatin1String("SUM") || name == QLatin1String("AVERAGE") ||
            name == QLatin1String("MAX")) {
            if (node.children.empty()) {
                return FormulaValue::Error(kErrorValue);
            }
            double sum = 0;
            double max = 0;
            int count = 0;
            // One pass gathers the sum, the count and the maximum for the three functions, which
            // then pick what they need.
            const FormulaValue result = Aggregate(node, &sum, &count, &max);
            if (result.IsError()) {
                return result;
            }
            if (name == QLatin1String("SUM")) {
                return FormulaValue::Number(sum);
            }
            if (name == QLatin1String("MAX")) {
                // With no numbers found MAX gives 0, while AVERAGE below has nothing to divide by
                // and gives #DIV/0!.
                return FormulaValue::Number(count == 0 ? 0 : max);
            }
            if (count == 0) {
                return FormulaValue::Error(kErrorDivide);
            }
            return FormulaValue::Number(sum / count);
        }
        return FormulaValue::Error(kErrorName);
    }

    int m_sheet;
    CFormulaCells& m_cells;
};

// Owns the tree, which is not null because Parse refuses a failed parse first. Each evaluation
// uses a fresh evaluator, so nothing is carried over from one call to the next.
class CParsedFormula final : public CSheetFormula {
public:
    explicit CParsedFormula(std::unique_ptr<Node> root) : m_root(std::move(root)) {}

    FormulaValue Evaluate(int sheet, CFormulaCells& cells) const override {
        Evaluator evaluator(sheet, cells);
        const FormulaValue value = evaluator.Scalar(*m_root);
        // A formula that shows an empty cell shows 0.
        return value.kind == FormulaValue::Kind::Empty ? FormulaValue::Number(0) : value;
    }

private:
    std::unique_ptr<Node> m_root;
};

} // namespace

// The leading equals sign is optional and only one is removed. Blank text and text that does not
// parse give null, which callers must tell apart from a formula whose value is an error.
std::unique_ptr<CSheetFormula> CSheetFormula::Parse(const QString& text) {
    const QString body = text.startsWith(u'=') ? text.mid(1) : text;
    if (body.trimmed().isEmpty()) {
        return nullptr;
    }
    Parser parser(body);
    auto root = parser.ParseAll();
    if (!root) {
        return nullptr;
    }
    return std::make_unique<CParsedFormula>(std::move(root));
}

#!/usr/bin/env python3
"""The tests' waits end at the hang limit: a wait of Qt's that a test makes for a window, a process,
a socket or a signal names how long it waits, and that is not a number of its own. Left to Qt's
default (5 or 30 s) or given a fixed figure, such a wait turns a busy machine's slower answer into
a failed test. A wait that only gives a process a moment before it is ended names its time in a
constant that says so. A stretch of real time (QTest::qWait) given a figure is no wait for an
event at all: the test waits for the event itself (support/WaitForEvent.h).

Usage: CheckTestWaits.py FOLDER...   (exit 1 and one line a case when a wait is found)
Run with --self-test to check the checker on its own cases."""

import os
import re
import sys

# The waits of Qt's whose time-out has a default or is given in milliseconds.
WAITS = re.compile(
    r"\b(qWaitForWindowActive|qWaitForWindowExposed|qWaitFor|waitForStarted|waitForFinished|"
    r"waitForReadyRead|waitForBytesWritten|waitForConnected|waitForDisconnected|waitForNewConnection)\s*\("
)
# Calls that take their predicate or window first and their time-out second.
TIMEOUT_SECOND = {"qWaitForWindowActive", "qWaitForWindowExposed", "qWaitFor", "waitForNewConnection"}
# A stretch of real time: QTest::qWait(ms) (qWaitFor and the window waits are matched above).
STRETCH = re.compile(r"\bqWait\s*\(")
# Qt's QTRY_ macros look at their condition for 5 s unless a time-out is given, last.
TRY_MACRO = re.compile(r"\b(QTRY_[A-Z0-9_]+)\s*\(")
# A signal spy's wait (5 s unless given): spies are found by their declarations in the file, and
# waits on a spy made in place.
# A spy held or handed on by pointer or by reference ("QSignalSpy& spy" of a helper's parameters)
# is waited on as one made in the file.
SPY_DECLARED = re.compile(
    r"\bQSignalSpy\s*(?:(?:\*|&&?)\s*(?:const\s+)?)?(\w+)\s*[({=;,)]|"
    r"\b(?:std::)?(?:unique_ptr|shared_ptr|optional)\s*<\s*QSignalSpy\s*>\s*(\w+)|"
    r"\bauto\s*[*&]?\s*(\w+)\s*=\s*(?:new\s+QSignalSpy\b|(?:std::)?make_(?:unique|shared)\s*<\s*QSignalSpy\s*>)"
)
SPY_IN_PLACE_WAIT = re.compile(r"\bQSignalSpy\s*[({]")
SOURCE_SUFFIXES = (".cpp", ".h")


def arguments(text, open_paren):
    """The top-level arguments of the call whose '(' is at open_paren, or None when it does not close."""
    depth, start, args = 0, open_paren + 1, []
    for i in range(open_paren, len(text)):
        c = text[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                last = text[start:i].strip()
                if last or args:
                    args.append(last)
                return args
        elif c == "," and depth == 1:
            args.append(text[start:i].strip())
            start = i + 1
    return None


def closing(text, open_paren):
    """The index of the ')' that closes the '(' at open_paren, or -1."""
    depth = 0
    for i in range(open_paren, len(text)):
        if text[i] in "([{":
            depth += 1
        elif text[i] in ")]}":
            depth -= 1
            if depth == 0:
                return i
    return -1


def without_comments(text):
    # Keeps the lines where they were, so that a case names the right one.
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


# What a time-out may be read as, once its names are replaced by their values.
NUMBER = r"[0-9][0-9']*(?:\.[0-9]+)?(?:[uUlL]+|ms|s|min|h)?"
# What waits for ever: the largest number a type holds.
WITHOUT_END = re.compile(r"\b(?:std::)?numeric_limits\s*<[^<>]*>\s*::\s*max\s*\(\s*\)|\b(?:INT|LONG|LLONG)_MAX\b")
# What gives a figure its type or its unit and leaves it a figure: casts and std::chrono's durations.
WRAPPERS = re.compile(
    r"\b(?:static_cast\s*<[^<>]*>|(?:std::)?chrono::\w+|(?:std::)?int\w*_t|int|long|unsigned|qint64|qsizetype)"
    r"\s*(?=[({])"
)
COUNT = re.compile(r"\.\s*count\s*\(\s*\)")
# The hang limit (support/HangLimit.h) is no figure of a test's own, however it is written.
HANG_LIMIT = re.compile(r"\b(?:HangLimitMs|kHangLimit|kTestRunLimit)\b")
# A named value: "constexpr int kWaitMs = 5 * 1000;", "const auto limit{20s};", "int waitMs = 500;",
# "const int kWaitMs(5000);". Only types a time-out is given in are read, so that an object is never
# taken for a figure.
NAMED_VALUE = re.compile(
    r"(?<![\w:.>])((?:(?:static|inline|constexpr|const)\s+)*)"
    r"(?:int|long|long long|unsigned|qint64|qsizetype|auto|(?:std::)?(?:int\w*_t|chrono::\w+))\s+"
    r"(\w+)\s*(?:=\s*([^;{}]+?)|\{([^;{}]*)\}|\(((?:[^;{}()]|\([^;{}()]*\))*)\))\s*;"
)
# A macro that names a value: "#define WAIT_MS 5000", a constant.
DEFINED_VALUE = re.compile(r"^[ \t]*#[ \t]*define[ \t]+(\w+)[ \t]+([^\n]+?)[ \t]*$", re.M)


def named_values(code):
    """{name: [(its value as written, whether it is const)]} of the named values of one file."""
    found = {}
    for match in NAMED_VALUE.finditer(code):
        const = re.search(r"\b(?:const|constexpr)\b", match.group(1)) is not None
        value = next(v for v in match.groups()[2:] if v is not None).strip()
        if value:
            found.setdefault(match.group(2), []).append((value, const))
    for match in DEFINED_VALUE.finditer(code):
        found.setdefault(match.group(1), []).append((match.group(2), True))
    return found


class Names:
    """The named values a time-out may be given: the file's own, then the constants of every file
    scanned (a constant of a header is used in the sources that include it)."""

    def __init__(self, own, shared):
        self.own, self.shared = own, shared

    def values_of(self, name):
        if name in self.own:
            return [value for value, _ in self.own[name]]
        return [value for value, const in self.shared.get(name, []) if const]


def figure_of(expression, names, depth=0):
    """What a time-out is when it is a constant expression: "without end" where it waits for ever
    (the largest number of a type, or a negative figure), else the figure as written; None where
    it is no constant (a call, a parameter, the hang limit)."""
    if depth > 8 or HANG_LIMIT.search(expression):
        return None
    text = WITHOUT_END.sub(" 2147483647 ", expression)
    text = COUNT.sub("", WRAPPERS.sub("", text))

    def resolve(match):
        values = names.values_of(match.group(0))
        figures = [figure_of(value, names, depth + 1) for value in values]
        if not values or None in figures:
            raise LookupError
        return "(" + values[0] + ")"

    previous = None
    try:
        while previous != text:
            previous = text
            text = re.sub(r"(?<![\w'.])(?![0-9])\w+(?!\s*\()", resolve, WRAPPERS.sub("", text))
            text = COUNT.sub("", WITHOUT_END.sub(" 2147483647 ", text))
            if HANG_LIMIT.search(text):
                return None
    except LookupError:
        return None
    # A figure's type or unit given in braces (int{5000}, std::chrono::seconds{2}) is one in parentheses.
    text = text.replace("{", "(").replace("}", ")")
    if not re.fullmatch(r"(?:\s|" + NUMBER + r"|[-+*/%()<>]|<<|>>)+", text):
        return None
    try:
        value = eval(re.sub(NUMBER, lambda m: str(number_of(m.group(0))), text), {"__builtins__": {}})
    except (ArithmeticError, SyntaxError, TypeError):
        return None
    if value < 0 or value >= 2**31 - 1:
        return "without end"
    written = " ".join(expression.split())
    return f"a fixed {written} ms" if written == str(int(value)) else f"a fixed {written} ({int(value)} ms)"


def number_of(literal):
    """A number as written, in milliseconds where it names its unit (std::chrono's literals)."""
    match = re.fullmatch(r"([0-9][0-9']*(?:\.[0-9]+)?)([a-zA-Z]*)", literal)
    value = float(match.group(1).replace("'", ""))
    scale = {"ms": 1, "s": 1000, "min": 60000, "h": 3600000}.get(match.group(2), 1)
    return int(value * scale)


def judge_time_out(path, line, name, args, position, default, names, allowed_fixed=False):
    """The case of a wait whose time-out is args[position] (missing: Qt's default), or None."""
    if len(args) <= position:
        return f"{path}:{line}: {name} waits {default}; give it HangLimitMs()"
    figure = figure_of(args[position], names)
    if figure == "without end":
        return f"{path}:{line}: {name} waits without end ({args[position]}); give it HangLimitMs()"
    if figure and not allowed_fixed:
        return f"{path}:{line}: {name} waits {figure}; give it HangLimitMs()"
    return None


def ends_a_process(code, start, end, target):
    """Whether the waitForFinished of target between start and end gives a process asked to end a
    moment before it is killed: the statement before it is target's terminate(), and target's
    kill() follows within the next two statements."""
    if not target:
        return False
    call = re.escape(target) + r"\s*(?:\.|->)\s*"
    head = code[:start]
    last = head.rfind(";")
    if last < 0:
        return False
    statement = head[max(head.rfind(c, 0, last) for c in ";{}") + 1:last + 1]
    following = ";".join(code[end:].split(";")[:3])
    return (re.fullmatch(r"\s*" + call + r"terminate\s*\(\s*\)\s*;", statement) is not None
            and re.search(call + r"kill\s*\(\s*\)", following) is not None)


def target_of(code, start):
    """The object a member call at start is made on ("process" of "process->waitForFinished(")."""
    match = re.search(r"([\w\]\)]+)\s*(?:\.|->)\s*$", code[:start])
    return match.group(1) if match else ""


def spies_in(code):
    return {name for match in SPY_DECLARED.finditer(code) for name in match.groups() if name}


def cases_in(path, text, shared=None):
    """The waits of one file that end anywhere but at the hang limit; shared holds the named values
    of every file scanned (named_values), for the constants a file takes from a header."""
    code = without_comments(text)
    names = Names(named_values(code), shared or {})
    found = []

    def line_of(index):
        return code.count("\n", 0, index) + 1

    for match in WAITS.finditer(code):
        name = match.group(1)
        args = arguments(code, match.end() - 1)
        if args is None:
            continue
        position = 1 if name in TIMEOUT_SECOND else 0
        moment = name == "waitForFinished" and ends_a_process(
            code, match.start(), closing(code, match.end() - 1) + 1, target_of(code, match.start()))
        case = judge_time_out(path, line_of(match.start()), name, args, position, "Qt's default time", names,
                              allowed_fixed=moment)
        if case:
            found.append(case)
    for match in STRETCH.finditer(code):
        args = arguments(code, match.end() - 1)
        figure = figure_of(args[0], names) if args else None
        if figure:
            found.append(f"{path}:{line_of(match.start())}: qWait waits {figure} of real time, "
                         "whatever happens meanwhile; wait for the event itself (PumpUntil, WaitUntil)")
    for match in TRY_MACRO.finditer(code):
        name = match.group(1)
        args = arguments(code, match.end() - 1)
        if args is None:
            continue
        if name.endswith("_WITH_TIMEOUT") or name in ("QTRY_WAIT", "QTRY_IMPL"):
            case = judge_time_out(path, line_of(match.start()), name, args, len(args) - 1, "Qt's default time",
                                  names)
        elif name.startswith(("QTRY_LOOP", "QTRY_TIMEOUT")):
            case = None  # Qt's own parts of the macros above
        else:
            case = (f"{path}:{line_of(match.start())}: {name} looks for 5 s, Qt's default; "
                    f"use {name}_WITH_TIMEOUT with HangLimitMs()")
        if case:
            found.append(case)
    spies = spies_in(code)
    if spies:
        spy_wait = re.compile(r"\b(" + "|".join(sorted(spies)) + r")\s*(?:\.|->)\s*wait\s*\(")
        for match in spy_wait.finditer(code):
            args = arguments(code, match.end() - 1)
            if args is None:
                continue
            case = judge_time_out(path, line_of(match.start()), "QSignalSpy::wait", args, 0, "Qt's default of 5 s",
                                  names)
            if case:
                found.append(case)
    for match in SPY_IN_PLACE_WAIT.finditer(code):
        end = closing(code, match.end() - 1)
        after = re.match(r"\s*\.\s*wait\s*\(", code[end + 1:]) if end >= 0 else None
        if after:
            args = arguments(code, end + 1 + after.end() - 1)
            case = judge_time_out(path, line_of(match.start()), "QSignalSpy::wait", args or [], 0,
                                  "Qt's default of 5 s", names)
            if case:
                found.append(case)
    return found


def scan(folders):
    texts = {}
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    path = os.path.join(root, name)
                    with open(path, encoding="utf-8", errors="replace") as f:
                        texts[path] = f.read()
    shared = {}
    for text in texts.values():
        for name, values in named_values(without_comments(text)).items():
            shared.setdefault(name, []).extend(values)
    found = []
    for path, text in texts.items():
        found += cases_in(path, text, shared)
    return found


def self_test():
    cases = {
        "QTest::qWaitForWindowActive(frame);": 1,
        "QTest::qWaitForWindowActive(frame, HangLimitMs());": 0,
        "QTest::qWaitForWindowExposed(&w, 5000);": 1,
        "QTest::qWaitForWindowExposed(&w);": 1,
        "process.waitForFinished();": 1,
        "process.waitForFinished(-1);": 1,
        "process->waitForFinished(kAskedToEndMs);": 0,
        "process.waitForStarted(10'000);": 1,
        "QTest::qWaitFor([&] { return f(a, b); });": 1,
        "QTest::qWaitFor([&] { return f(a, b); }, 5000);": 1,
        "QTest::qWaitFor([&] { return f(a, b); },\n    HangLimitMs());": 0,
        "// process.waitForFinished();": 0,
        "socket.waitForConnected(HangLimitMs());": 0,
        # A stretch of real time.
        "QTest::qWait(5000);": 1,
        "QTest::qWait(20);": 1,
        "QTest::qWait(kMomentBeforeItIsEndedMs);": 0,
        "/* QTest::qWait(5000); */": 0,
        # Qt's QTRY_ macros.
        "QTRY_VERIFY(window.isVisible());": 1,
        "QTRY_COMPARE(spy.count(), 1);": 1,
        "QTRY_VERIFY2(done, \"why\");": 1,
        "QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), 10000);": 1,
        "QTRY_COMPARE_WITH_TIMEOUT(f(a, b), 1, HangLimitMs());": 0,
        "QTRY_VERIFY2_WITH_TIMEOUT(done, \"why\", HangLimitMs());": 0,
        # A signal spy's waits.
        "QSignalSpy ran(action, &QAction::triggered);\nran.wait();": 1,
        "QSignalSpy ran(action, &QAction::triggered);\nEXPECT_TRUE(ran.wait(3000));": 1,
        "QSignalSpy ran{action, &QAction::triggered};\nran.wait(-1);": 1,
        "QSignalSpy ran(action, &QAction::triggered);\nEXPECT_TRUE(ran.wait(HangLimitMs()));": 0,
        "auto spy = std::make_unique<QSignalSpy>(action, &QAction::triggered);\nspy->wait();": 1,
        "std::unique_ptr<QSignalSpy> spy;\nspy->wait(HangLimitMs());": 0,
        "EXPECT_TRUE(QSignalSpy(action, &QAction::triggered).wait());": 1,
        "EXPECT_TRUE(QSignalSpy(action, &QAction::triggered).wait(HangLimitMs()));": 0,
        # Not a spy: a thread's or a condition's own wait is no wait of Qt's with a default.
        "QSignalSpy ran(action, &QAction::triggered);\nthread.wait();": 0,
        "condition.wait(lock);": 0,
        # A figure written as any constant expression.
        "QTest::qWait(5 * 1000);": 1,
        "QTest::qWait((2 + 3) * 1'000);": 1,
        "QTRY_VERIFY_WITH_TIMEOUT(x, 20 * 1000);": 1,
        "QTRY_COMPARE_WITH_TIMEOUT(f(a, b), 1, std::chrono::milliseconds(20000).count());": 1,
        "process.waitForFinished(std::numeric_limits<int>::max());": 1,
        "process.waitForFinished(INT_MAX);": 1,
        "process.waitForFinished(-(1));": 1,
        "process.waitForFinished(static_cast<int>(2.5 * 1000));": 1,
        "QSignalSpy ran(action, &QAction::triggered);\nEXPECT_TRUE(ran.wait(5s));": 1,
        "QSignalSpy ran(action, &QAction::triggered);\nEXPECT_TRUE(ran.wait(std::chrono::seconds(5)));": 1,
        # Named constants and values that are figures, in the file or in another file scanned.
        "constexpr int kWaitMs = 5000;\nprocess.waitForFinished(kWaitMs);": 1,
        "static constexpr int kLong = 1000;\nconstexpr int kShort = 2 * kLong;\nQTest::qWait(kShort);": 1,
        "constexpr auto kLimit = std::chrono::seconds(20);\nQTest::qWaitForWindowExposed(&w, kLimit);": 1,
        "int waitMs{500};\nsocket.waitForConnected(waitMs);": 1,
        "socket.waitForConnected(kSharedWaitMs);": 1,
        "socket.waitForConnected(kSharedWaitMs * 2);": 1,
        "const int kWaitMs(5 * 1000);\nQTest::qWait(kWaitMs);": 1,
        "#define WAIT_MS 5000\nprocess.waitForFinished(WAIT_MS);": 1,
        "QTest::qWait(int{5000});": 1,
        "QTest::qWait(std::chrono::seconds{2}.count() * 1000);": 1,
        "#define WAIT_MS HangLimitMs()\nprocess.waitForFinished(WAIT_MS);": 0,
        "const int waitMs(std::max(HangLimitMs(), 10));\nprocess.waitForFinished(waitMs);": 0,
        "QTest::qWaitFor([&] { return done; }, HangLimitMs());": 0,
        "const int connectMs = HangLimitMs();\nsocket.waitForConnected(connectMs);": 0,
        "const int connectMs = 2 * HangLimitMs();\nsocket.waitForConnected(connectMs);": 0,
        "socket.waitForConnected(std::chrono::milliseconds(kHangLimit).count());": 0,
        "void Wait(QProcess& p, int ms) {\n    p.waitForFinished(ms);\n}": 0,
        "process.waitForFinished(kLocalOnlyMs);\nvoid f() { int kLocalOnlyMs = g(); }": 0,
        # A spy handed on by reference or by pointer.
        "void Wait(QSignalSpy& spy) {\n    spy.wait();\n}": 1,
        "void Wait(int n, QSignalSpy &spy) {\n    EXPECT_TRUE(spy.wait(1000));\n}": 1,
        "auto wait = [](QSignalSpy&& spy) { return spy.wait(); };": 1,
        "void Wait(QSignalSpy* const spy) {\n    spy->wait(100);\n}": 1,
        "void Wait(QSignalSpy& spy) {\n    EXPECT_TRUE(spy.wait(HangLimitMs()));\n}": 0,
        # A process asked to end, given a moment before it is killed: the one fixed wait allowed.
        "static constexpr int kAskedToEndMs = 5000;\nprocess->terminate();\n"
        "if (!process->waitForFinished(kAskedToEndMs)) {\n    process->kill();\n}": 0,
        "process.terminate();\nif (!process.waitForFinished(3000))\n    process.kill();": 0,
        "static constexpr int kAskedToEndMs = 5000;\n"
        "if (!process->waitForFinished(kAskedToEndMs)) {\n    process->kill();\n}": 1,
        "static constexpr int kAskedToEndMs = 5000;\nprocess->terminate();\n"
        "process->waitForFinished(kAskedToEndMs);": 1,
        "other->terminate();\nif (!process->waitForFinished(3000)) {\n    process->kill();\n}": 1,
    }
    # A constant of another file scanned (a header the case's file includes).
    shared = named_values("static constexpr int kSharedWaitMs = 3000;\n")
    wrong = [(text, want, got) for text, want in cases.items()
             if (got := len(cases_in("case.cpp", text, shared))) != want]
    for text, want, got in wrong:
        print(f"self-test: {text!r}: {got} cases, expected {want}")
    return 1 if wrong else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    found = scan(argv[1:])
    for case in found:
        print(case)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

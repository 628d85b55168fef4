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
SPY_DECLARED = re.compile(
    r"\bQSignalSpy\s*(?:\*\s*(?:const\s+)?)?(\w+)\s*[({=;]|"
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


def fixed_figure(arg):
    return re.fullmatch(r"[0-9][0-9']*", arg) is not None


def judge_time_out(path, line, name, args, position, default):
    """The case of a wait whose time-out is args[position] (missing: Qt's default), or None."""
    if len(args) <= position:
        return f"{path}:{line}: {name} waits {default}; give it HangLimitMs()"
    if args[position] == "-1":
        return f"{path}:{line}: {name} waits without end; give it HangLimitMs()"
    if fixed_figure(args[position]):
        return f"{path}:{line}: {name} waits a fixed {args[position]} ms; give it HangLimitMs()"
    return None


def spies_in(code):
    return {name for match in SPY_DECLARED.finditer(code) for name in match.groups() if name}


def cases_in(path, text):
    code = without_comments(text)
    found = []

    def line_of(index):
        return code.count("\n", 0, index) + 1

    for match in WAITS.finditer(code):
        name = match.group(1)
        args = arguments(code, match.end() - 1)
        if args is None:
            continue
        position = 1 if name in TIMEOUT_SECOND else 0
        case = judge_time_out(path, line_of(match.start()), name, args, position, "Qt's default time")
        if case:
            found.append(case)
    for match in STRETCH.finditer(code):
        args = arguments(code, match.end() - 1)
        if args and fixed_figure(args[0]):
            found.append(f"{path}:{line_of(match.start())}: qWait waits a fixed {args[0]} ms of real time, "
                         "whatever happens meanwhile; wait for the event itself (PumpUntil, WaitUntil)")
    for match in TRY_MACRO.finditer(code):
        name = match.group(1)
        args = arguments(code, match.end() - 1)
        if args is None:
            continue
        if name.endswith("_WITH_TIMEOUT") or name in ("QTRY_WAIT", "QTRY_IMPL"):
            case = judge_time_out(path, line_of(match.start()), name, args, len(args) - 1, "Qt's default time")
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
            case = judge_time_out(path, line_of(match.start()), "QSignalSpy::wait", args, 0, "Qt's default of 5 s")
            if case:
                found.append(case)
    for match in SPY_IN_PLACE_WAIT.finditer(code):
        end = closing(code, match.end() - 1)
        after = re.match(r"\s*\.\s*wait\s*\(", code[end + 1:]) if end >= 0 else None
        if after:
            args = arguments(code, end + 1 + after.end() - 1)
            case = judge_time_out(path, line_of(match.start()), "QSignalSpy::wait", args or [], 0,
                                  "Qt's default of 5 s")
            if case:
                found.append(case)
    return found


def scan(folders):
    found = []
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    path = os.path.join(root, name)
                    with open(path, encoding="utf-8", errors="replace") as f:
                        found += cases_in(path, f.read())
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
    }
    wrong = [(text, want, got) for text, want in cases.items()
             if (got := len(cases_in("case.cpp", text))) != want]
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

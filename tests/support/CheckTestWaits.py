#!/usr/bin/env python3
"""The tests' waits end at the hang limit: a wait of Qt's that a test makes for a window, a process
or a socket names how long it waits, and that is not a number of its own. Left to Qt's default
(5 or 30 s) or given a fixed figure, such a wait turns a busy machine's slower answer into a failed
test. A wait that only gives a process a moment before it is ended names its time in a constant
that says so.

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


def without_comments(text):
    # Keeps the lines where they were, so that a case names the right one.
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def cases_in(path, text):
    code = without_comments(text)
    found = []
    for match in WAITS.finditer(code):
        name = match.group(1)
        args = arguments(code, match.end() - 1)
        if args is None:
            continue
        position = 1 if name in TIMEOUT_SECOND else 0
        line = code.count("\n", 0, match.start()) + 1
        if len(args) <= position:
            found.append(f"{path}:{line}: {name} waits Qt's default time; give it HangLimitMs()")
        elif args[position] == "-1":
            found.append(f"{path}:{line}: {name} waits without end; give it HangLimitMs()")
        elif re.fullmatch(r"[0-9][0-9']*", args[position]):
            found.append(f"{path}:{line}: {name} waits a fixed {args[position]} ms; give it HangLimitMs()")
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
        "process.waitForFinished();": 1,
        "process.waitForFinished(-1);": 1,
        "process->waitForFinished(kAskedToEndMs);": 0,
        "process.waitForStarted(10'000);": 1,
        "QTest::qWaitFor([&] { return f(a, b); });": 1,
        "QTest::qWaitFor([&] { return f(a, b); },\n    HangLimitMs());": 0,
        "// process.waitForFinished();": 0,
        "socket.waitForConnected(HangLimitMs());": 0,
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

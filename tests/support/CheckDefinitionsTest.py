#!/usr/bin/env python3
"""The `definitions` check's own test: fixture trees run through the checker, expecting exactly
their cases, and the allowlist and the baseline failing where they no longer match the code."""

import io
import os
import sys
import tempfile
import textwrap
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # the test writes nothing into the source tree
import CheckDefinitions as checker  # noqa: E402

FIXTURES = os.path.join(HERE, "..", "fixtures", "definitions")
TREE = os.path.join(FIXTURES, "tree")
ALLOWED = os.path.join(FIXTURES, "allowed.txt")


def read_lines(path):
    with open(path, encoding="utf-8") as f:
        return [line.rstrip("\n") for line in f if line.strip() and not line.startswith("#")]


def cases_of(root, folders):
    cases, problems = checker.find_cases(checker.scan_tree(root, folders), folders)
    return [str(c) for c in cases], problems


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(textwrap.dedent(text).lstrip("\n"))


class FixtureTree(unittest.TestCase):
    """tests/fixtures/definitions/tree: a lower and an upper folder, the upper one defining what
    the lower one declares, with globals and statics of every kind."""

    def setUp(self):
        self.expected = read_lines(os.path.join(FIXTURES, "expected.txt"))
        self.scratch = tempfile.TemporaryDirectory()
        allowed = {line.split(": ")[0] + ": " + line.split(": ")[1] for line in read_lines(ALLOWED)}
        self.baseline = []
        for line in self.expected:
            path, number, text = line.split(":", 2)
            key = f"{path}:{text}"
            case = checker.Case(path, int(number), text.strip())
            if checker.variable_key(case) not in allowed:
                self.baseline.append(key)

    def tearDown(self):
        self.scratch.cleanup()

    def list_file(self, name, lines):
        path = os.path.join(self.scratch.name, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write("# a comment line\n\n" + "".join(line + "\n" for line in lines))
        return path

    def run_check(self, allowed_lines=None, baseline_lines=None):
        allowed = ALLOWED if allowed_lines is None else self.list_file("allowed.txt", allowed_lines)
        baseline = self.list_file("baseline.txt", self.baseline if baseline_lines is None else baseline_lines)
        out = io.StringIO()
        result = checker.check(TREE, ["lower", "upper"], allowed, baseline, out)
        return result, out.getvalue()

    def test_finds_exactly_the_cases_with_their_lines(self):
        found, problems = cases_of(TREE, ["lower", "upper"])
        self.assertEqual(problems, [])
        self.assertEqual(found, self.expected)

    def test_passes_with_the_known_cases_listed_as_still_to_move(self):
        result, out = self.run_check()
        self.assertEqual(result, 0, out)
        self.assertIn(f"{len(self.baseline)} case(s) still to move", out)
        self.assertIn("  upper/Parts.cpp:20: free function MakeList: declared in lower/ (lower/Engine.h), "
                      "defined in upper/", out)
        # Allowed variables are not listed at all.
        self.assertNotIn("g_fileNumber", out)
        self.assertNotIn("HandFont", out)

    def test_fails_where_a_list_no_longer_matches_the_code(self):
        make_list = "upper/Parts.cpp: free function MakeList: declared in lower/ (lower/Engine.h), defined in upper/"
        allowed = read_lines(ALLOWED)
        cases = [
            ("a case put back that the baseline no longer lists",
             None, [b for b in self.baseline if b != make_list],
             "upper/Parts.cpp:20: free function MakeList: declared in lower/ (lower/Engine.h), defined in upper/"),
            ("a baseline line whose case has moved",
             None, self.baseline + ["upper/Parts.cpp: free function Gone: declared in lower/ (lower/Engine.h), "
                                    "defined in upper/"],
             "no longer found, remove the line: upper/Parts.cpp: free function Gone"),
            ("a baseline line listed twice",
             None, self.baseline + [make_list], "listed twice: " + make_list),
            ("an allowed variable that is gone",
             allowed + ["lower/Engine.cpp: g_gone: counter: numbers nothing"], None,
             "lower/Engine.cpp: g_gone is allowed but holds no state there any more"),
            ("an allowed variable that became const",
             allowed + ["lower/Engine.cpp: kKey: table: the key"], None,
             "lower/Engine.cpp: kKey is allowed but holds no state there any more"),
            ("an allowed variable of a kind the allowlist does not take",
             [allowed[0], "lower/Engine.cpp: HandFont()::fonts: memo: kept"], None,
             "'memo' is not a kind the allowlist takes"),
            ("an allowed variable without its reason",
             [allowed[0], "lower/Engine.cpp: HandFont()::fonts: cache:"], None,
             "not \"file: variable: kind: reason\""),
            ("an allowlist that misses an allowed kind of variable",
             allowed[:1], None, "lower/Engine.cpp:51: function static HandFont()::fonts holds state"),
        ]
        for name, allowed_lines, baseline_lines, expected in cases:
            with self.subTest(name):
                result, out = self.run_check(allowed_lines, baseline_lines)
                self.assertEqual(result, 1, out)
                self.assertIn(expected, out)


class Constructs(unittest.TestCase):
    """Small trees, each with the exact cases the scan must find in it."""

    CASES = [
        (
            "a constructor, a destructor, a static member and an operator defined a floor up",
            {
                "low/A.h": """
                    #pragma once
                    class CA {
                    public:
                        CA(int size);
                        ~CA();
                        static CA Make();
                        int operator[](int i) const;
                        int operator()() const;
                    };
                    """,
                "high/A.cpp": """
                    #include "low/A.h"
                    CA::CA(int size) : m_size{size} {}
                    CA::~CA() = default;
                    CA CA::Make() {
                        return CA(1);
                    }
                    int CA::operator[](int i) const {
                        return i;
                    }
                    int CA::operator()() const {
                        return 0;
                    }
                    """,
            },
            [
                "high/A.cpp:2: member function CA::CA: declared in low/ (low/A.h), defined in high/",
                "high/A.cpp:3: member function CA::~CA: declared in low/ (low/A.h), defined in high/",
                "high/A.cpp:4: member function CA::Make: declared in low/ (low/A.h), defined in high/",
                "high/A.cpp:7: member function CA::operator[]: declared in low/ (low/A.h), defined in high/",
                "high/A.cpp:10: member function CA::operator(): declared in low/ (low/A.h), defined in high/",
            ],
        ),
        (
            "a using-directive, a friend, a pasted macro name and a declaration in a source",
            {
                "low/B.h": """
                    #pragma once
                    namespace ns {
                    class CB {
                        int GetSize() const;
                        friend bool Same(const CB& a, const CB& b);
                    };
                    } // namespace ns
                    """,
                "low/Start.cpp": """
                    void StartEngine(int speed) {}
                    """,
                "high/B.cpp": """
                    #include "low/B.h"
                    using namespace ns;
                    #define HIGH_GETTER(Name) \\
                        int CB::Get##Name() const { return 0; }
                    HIGH_GETTER(Size)
                    namespace ns {
                    bool Same(const CB& a, const CB& b) {
                        return true;
                    }
                    } // namespace ns
                    void StartEngine(int speed);
                    """,
                "high/Run.cpp": """
                    void StartEngine(int speed);
                    void Run() {
                        StartEngine(1);
                    }
                    """,
            },
            [
                "high/B.cpp:5: member function ns::CB::GetSize: declared in low/ (low/B.h), defined in high/",
                "high/B.cpp:7: free function ns::Same: declared in low/ (low/B.h), defined in high/",
                "low/Start.cpp:1: free function StartEngine: declared in high/ (high/B.cpp), defined in low/",
            ],
        ),
        (
            "overloads of one name in two folders, each defined beside its own declaration, and "
            "a source's own functions of a header's names",
            {
                "low/Size.h": "int Measure(int pixels);\nint Measure(const char* text, int size = 0);\n"
                "int Round(int value);\nint Clamp(int value);\n",
                "low/Size.cpp": "int Measure(int pixels) {\n    return pixels;\n}\n",
                "high/Size.h": "int Measure(double points);\n",
                "high/Size.cpp": """
                    int Measure(double points) {
                        return int(points);
                    }
                    int Measure(const char* text) {
                        return 1;
                    }
                    int Measure(const char* text, int size) {
                        return size;
                    }
                    namespace {
                    int Round(int value) {
                        return value;
                    }
                    } // namespace
                    static int Clamp(int value) {
                        return value;
                    }
                    """,
            },
            ["high/Size.cpp:7: free function Measure: declared in low/ (low/Size.h), defined in high/"],
        ),
        (
            "a free function a lower header declares and a higher folder declares again, in a "
            "header or in a source, and defines",
            {
                "low/G.h": "int Depth(int levels);\nint Width(int columns);\nint Area(int cells);\n",
                "low/G.cpp": "int Area(int cells);\nint Area(int cells) {\n    return cells;\n}\n",
                "high/G.h": "int Depth(int levels);\nint Area(int cells);\n",
                "high/G.cpp": """
                    #include "high/G.h"
                    int Depth(int levels) {
                        return levels;
                    }
                    int Width(int columns);
                    int Width(int columns) {
                        return columns;
                    }
                    """,
            },
            [
                "high/G.cpp:2: free function Depth: declared in low/ (low/G.h), defined in high/",
                "high/G.cpp:6: free function Width: declared in low/ (low/G.h), defined in high/",
            ],
        ),
        (
            "names that only look like declarations: an elaborated type, a calling convention, "
            "a macro of Qt's, an #if 0 and the branch after it",
            {
                "low/C.h": """
                    #pragma once
                    #include <sys/stat.h>
                    #include <zlib.h>
                    struct stat;
                    class CC;
                    long ZCALLBACK Read(void* stream, long size);
                    Q_DECLARE_METATYPE(CC*)
                    """,
                "low/C.cpp": """
                    #include "low/C.h"
                    long ZCALLBACK Read(void* stream, long size) {
                        struct stat st;
                        static_cast<void>(st);
                        return size;
                    }
                    #if 0
                    int g_old = 0;
                    #else
                    int g_new = 0;
                    #endif
                    """,
            },
            ["low/C.cpp:10: file global g_new holds state"],
        ),
        (
            "globals and statics: which hold state",
            {
                "low/D.h": """
                    #pragma once
                    #include <atomic>
                    #include <functional>
                    extern int g_declared;
                    inline int g_inlineCount = 0;
                    inline constexpr int kInline = 1;
                    class CD {
                    public:
                        static inline std::function<void()> s_hook;
                        static thread_local int t_depth;
                        static const int kLimit = 4;
                        int m_plain = 0;
                    };
                    """,
                "low/D.cpp": """
                    #include "low/D.h"
                    int g_declared = 1;
                    thread_local int CD::t_depth = 0;
                    void Callback(int) {}
                    void (*const g_fixed)(int) = Callback;
                    Q_GLOBAL_STATIC(const QString, g_constName)
                    std::atomic<void (*)(int)> g_watcher{nullptr};
                    const auto kMaker = [] {
                        static int made = 0;
                        return ++made;
                    };
                    int Count() {
                        static std::map<int, std::vector<int>> seen, other;
                        static const std::map<int, int> kFixed = {{1, 2}};
                        static QString name(QStringLiteral("x"));
                        auto later = [] {
                            thread_local int calls = 0;
                            return calls;
                        };
                        return int(seen.size()) + later();
                    }
                    """,
            },
            [
                "low/D.cpp:2: file global g_declared holds state",
                "low/D.cpp:7: file global g_watcher holds state",
                "low/D.cpp:9: function static kMaker()::made holds state",
                "low/D.cpp:13: function static Count()::other holds state",
                "low/D.cpp:13: function static Count()::seen holds state",
                "low/D.cpp:15: function static Count()::name holds state",
                "low/D.cpp:17: thread-local function static Count()::calls holds state",
                "low/D.h:5: file global g_inlineCount holds state",
                "low/D.h:9: class static CD::s_hook holds state",
                "low/D.h:10: thread-local class static CD::t_depth holds state",
            ],
        ),
    ]

    def test_each_tree_gives_exactly_its_cases(self):
        for name, files, expected in self.CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                write_tree(root, files)
                # The folders from the lowest floor up, as the build names them.
                folders = sorted({path.split("/")[0] for path in files}, key=["low", "high"].index)
                found, problems = cases_of(root, folders)
                self.assertEqual(problems, [])
                self.assertEqual(found, expected)

    def test_a_definition_no_header_explains_is_a_problem(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, {"low/E.cpp": "void Missing::Run() {}\n", "high/F.h": "class CF {};\n"})
            found, problems = cases_of(root, ["low", "high"])
            self.assertEqual(found, [])
            self.assertEqual(problems, ["low/E.cpp:1: Missing::Run: no class or namespace of that name is declared"])

    def test_sources_it_cannot_follow_fail_naming_the_place(self):
        cases = [
            ("a brace closed twice", "void Run() {\n}\n}\n", "low/G.cpp:3: '}' without its opening bracket"),
            ("a brace never closed", "void Run() {\n", "low/G.cpp:1: '{' never closed"),
            ("an #endif alone", "#endif\n", "low/G.cpp:1: #endif without its #if"),
            ("an #if never ended", "#if defined(X)\nint x;\n", "low/G.cpp: an #if without its #endif"),
        ]
        for name, text, expected in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                write_tree(root, {"low/G.cpp": text, "high/H.h": ""})
                out = io.StringIO()
                self.assertEqual(checker.check(root, ["low", "high"], None, None, out), 1)
                self.assertIn("cannot scan the sources: " + expected, out.getvalue())

    def test_a_folder_that_is_not_there_fails(self):
        out = io.StringIO()
        self.assertEqual(checker.check(TREE, ["lower", "nowhere"], None, None, out), 1)
        self.assertIn("no folder nowhere/", out.getvalue())


class StandIns(unittest.TestCase):
    """A plain stand-in keeps nothing: its class, and those from it up to the interface it answers
    for, have no data member that can change; a plain object of an interface in a function that
    reads the interface's slot is listed as a stand-in."""

    TREE = {
        "low/Slot.h": """
            #pragma once
            template <typename T> class InstalledSlot {
            public:
                static T* Get();
            };
            """,
        "low/Host.h": """
            #pragma once
            class CBase {
                int m_kept = 0;
            };
            class CHost {
            public:
                virtual ~CHost() = default;
                CHost& operator=(const CHost&) = delete;
                virtual void Show(int value) {}
                static CHost& Instance();
            };
            class CNoting : public CHost {
            public:
                void Show(int value) override { m_last = value; }
            private:
                int m_last = 0;
                const int m_fixed = 3;
                static constexpr int kCount = 0;
            };
            class CPanel : public CBase {
            public:
                virtual ~CPanel() = default;
            };
            """,
        "low/Host.cpp": """
            #include "low/Host.h"
            #include "low/Slot.h"
            CHost& CHost::Instance() {
                static CHost plain;
                CHost* installed = InstalledSlot<CHost>::Get();
                return installed ? *installed : plain;
            }
            CHost& Noting() {
                static CHost* const noting = new CNoting;
                return *noting;
            }
            class CPlainPanel final : public CPanel {};
            CPanel& PlainPanel() {
                static CPanel* const plain = new CPlainPanel;
                return *plain;
            }
            """,
        "high/Use.cpp": "void Use() {}\n",
    }

    def check(self, allowed):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, self.TREE)
            listed = os.path.join(root, "allowed.txt")
            with open(listed, "w", encoding="utf-8") as f:
                f.write("".join(line + "\n" for line in allowed))
            out = io.StringIO()
            result = checker.check(root, ["low", "high"], listed, None, out)
            return result, out.getvalue()

    def test_each_stand_in_is_listed_as_one_and_keeps_nothing(self):
        plain = "low/Host.cpp: CHost::Instance()::plain: stand-in: the plain host"
        noting = "low/Host.cpp: Noting()::noting: stand-in: a host that notes what it shows"
        panel = "low/Host.cpp: PlainPanel()::plain: stand-in: the plain panel"
        cases = [
            ("the plain host and the plain panel (the interface's own base is not looked into)",
             [plain, panel, noting.replace("stand-in", "installed")], 0, None),
            ("the interface's plain object listed as another kind",
             [plain.replace("stand-in", "installed"), panel, noting.replace("stand-in", "installed")], 1,
             "the plain stand-in of InstalledSlot<CHost>, listed as 'installed': list it as a stand-in"),
            ("a stand-in whose own class keeps what it is shown",
             [plain, panel, noting], 1, "a stand-in that keeps CNoting::m_last"),
        ]
        for name, allowed, expected_result, expected in cases:
            with self.subTest(name):
                result, out = self.check(allowed)
                self.assertEqual(result, expected_result, out)
                if expected:
                    self.assertIn(expected, out)
                    self.assertNotIn("m_fixed", out)
                    self.assertNotIn("kCount", out)
                    self.assertNotIn("operator", out)


class PlainHosts(unittest.TestCase):
    """tests/fixtures/definitions/plain_hosts: the plain hosts a set hands to documents (objects of
    an interface's own class held in it, and any host a plain set holds), a plain stand-in of a
    class of its own and a constant plain object, each found by the checker without a list, each
    keeping a value between calls on the lines marked "planted"."""

    ROOT = os.path.join(FIXTURES, "plain_hosts")

    def check(self, root):
        out = io.StringIO()
        return checker.check(root, ["lower", "upper"], None, None, out), out.getvalue()

    def test_each_plain_host_that_keeps_a_value_is_refused_naming_what_it_keeps(self):
        result, out = self.check(self.ROOT)
        self.assertEqual(result, 1, out)
        problems = [line.strip() for line in out.splitlines() if line.startswith("  ")]
        self.assertEqual(sorted(problems), sorted(read_lines(os.path.join(self.ROOT, "expected.txt"))))
        # What a window's host keeps, and the numbering a set keeps for its documents, are theirs.
        self.assertNotIn("CWindowFormatHost", out)
        self.assertNotIn("m_numbering", out)
        self.assertNotIn("m_keys", out)

    def test_the_same_tree_without_the_planted_lines_passes(self):
        with tempfile.TemporaryDirectory() as root:
            for folder in ("lower", "upper"):
                for name in os.listdir(os.path.join(self.ROOT, folder)):
                    with open(os.path.join(self.ROOT, folder, name), encoding="utf-8") as f:
                        kept = [line for line in f if "// planted" not in line]
                    write_tree(root, {f"{folder}/{name}": "".join(kept)})
            result, out = self.check(root)
            self.assertEqual(result, 0, out)


if __name__ == "__main__":
    unittest.main()

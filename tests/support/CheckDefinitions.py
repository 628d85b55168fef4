#!/usr/bin/env python3
"""Checks that each folder defines what its headers declare and that no file keeps run-wide state.

Reads the C++ sources of the program's folders and reports:
  - a member function defined (a body, or "= default" outside the class) in another folder than
    the header that declares its class;
  - a free function declared in one folder (in a header, or forward-declared in a source) and
    defined in another, or declared alike in several folders and defined above the lowest of them
    (whose code may call it: a higher folder declaring it again does not make it its own);
  - a file global, a class's static data member or a function's static (thread-local ones too)
    that can change, that is anything but a const or constexpr object. The mutable ones that are
    allowed are named in the allowlist, each with its kind and reason;
  - a plain stand-in (the object answering for an interface while its run-wide slot is empty)
    that keeps something: a data member that can change in its class, or in a class between it
    and the interface it answers for. Every function static of an interface's own class is such a
    stand-in, and is listed with that kind;
  - a plain host that keeps something, found without a list: an object of an interface's own class
    (an interface: a class with a virtual function of its own that another class derives from)
    held in another class, such as the plain document hosts a set hands to every document made
    with it; any host a plain set (a class named Plain...) holds; a class named Plain... that
    derives from an interface; and a constant plain object whose class has a mutable member.

The cases in the baseline are accepted and printed as still to move; a line of the baseline or of
the allowlist that matches nothing any more fails, so that both lists only shrink.

The scanner relies on the sources being C++20 laid out by the repository's .clang-format. It
tokenises each file, expands the macros the sources define themselves, keeps every branch of an
#if (only "#if 0" is left out) and follows namespaces, classes and function bodies by their
brackets; it never reads the headers of Qt or of the standard library.

  CheckDefinitions.py --source-dir DIR --folders a,b,... [--allowed FILE] [--baseline FILE]
                     (the folders from the lowest floor up)
  CheckDefinitions.py ... --list     every case not allowed, as the baseline takes them
"""

import argparse
import os
import re
import sys
import time

# The kinds of mutable variables the allowlist may name.
ALLOWED_KINDS = {
    "table": "filled once at start-up from constant data, constant afterwards",
    "cache": "results of constant input, or a thread's reused buffers: forgetting them changes only the time",
    "counter": "the run's counters that keep temporary file names apart",
    "installed": "what app/ or a test installs for the whole run: an implementation of an interface a lower "
    "floor owns (the system's own among them), a hook or a setting",
    "stand-in": "the plain stand-in answering for an interface while nothing is installed; it keeps nothing: "
    "no data member that can change, in its class or in those from it up to the interface",
    "guard": "a lock or a once-flag guarding one of the others",
    "process": "what a process has one of by its nature: the application object, the C runtime's random "
    "numbers, the shared thread pool",
}

# ---------------------------------------------------------------------------------------------
# Tokens

# A token with the spaces and comments before it; "end" matches only the trailing ones.
TOKEN_RE = re.compile(
    r"""
    (?:\s+|//[^\n]*|/\*.*?\*/|\\\n)*
    (?:
      (?P<raw>(?:u8|u|U|L)?R"(?P<delim>[^()\\\s"]{0,16})\()
    | (?P<str>(?:u8|u|U|L)?"(?:[^"\\\n]|\\.)*")
    | (?P<chr>(?:u8|u|U|L)?'(?:[^'\\\n]|\\.)*')
    | (?P<num>\.?[0-9](?:[0-9A-Za-z_.]|[eEpP][+-]|'(?=[0-9A-Za-z]))*)
    | (?P<id>[A-Za-z_][A-Za-z0-9_]*)
    | (?P<op>::|->\*|->|\.\.\.|<=>|<<=|<<|<=|>=|==|!=|&&|\|\||\+\+|--|[-+*/%^&|!=]=|\.\*|\#\#
            |[{}()\[\];:,.<>?~!+\-*/%^&|=\#])
    | (?P<end>\Z)
    )
    """,
    re.X | re.S,
)
DIRECTIVE_RE = re.compile(r"(?:[^\\\n/]|\\.|/(?![/*])|/\*.*?\*/)*", re.S)
DEFINE_RE = re.compile(r"#\s*define\s+([A-Za-z_]\w*)(\(([^)]*)\))?(.*)", re.S)
UNDEF_RE = re.compile(r"#\s*undef\s+([A-Za-z_]\w*)")
CONDITIONAL_RE = re.compile(r"#\s*(if|ifdef|ifndef|elif|else|endif)\b\s*(.*)", re.S)


class ScanError(Exception):
    pass


class Token:
    __slots__ = ("kind", "text", "line")

    def __init__(self, kind, text, line):
        self.kind = kind  # "id", "num", "str", "chr" or "op"
        self.text = text
        self.line = line

    def __repr__(self):
        return f"{self.text}@{self.line}"


class Macro:
    __slots__ = ("params", "body")

    def __init__(self, params, body):
        self.params = params  # None for an object-like macro
        self.body = body


def tokenize(text, path, first_line=1):
    """The tokens of a file (comments and directives left out) and its #define and #undef events."""
    tokens = []
    events = []  # (index in tokens, "define" or "undef", name, Macro or None)
    conditions = []  # per open #if: whether its lines are left out ("#if 0")
    left_out = 0  # how many of those are
    line = first_line
    counted = 0  # the newlines before this position are in line
    pos = 0
    match = TOKEN_RE.match
    count = text.count
    append = tokens.append
    while True:
        m = match(text, pos)
        kind = m.lastgroup if m else None
        if kind is None:
            raise ScanError(f"{path}:{line + count(chr(10), counted, pos)}: cannot read "
                            f"{text[pos:pos + 20].strip()!r}")
        if kind == "end":
            break
        begin, pos = m.span(kind)
        line += count("\n", counted, begin)
        counted = begin
        if kind == "op":
            piece = text[begin:pos]
            if piece == "#" and not text[text.rfind("\n", 0, begin) + 1:begin].strip():
                d = DIRECTIVE_RE.match(text, begin)
                pos = d.end()
                left_out = follow_directive(d.group(0).replace("\\\n", " "), path, line, conditions, events,
                                     len(tokens), left_out)
                continue
        elif kind == "raw":
            close = ")" + m.group("delim") + '"'
            stop = text.find(close, pos)
            if stop < 0:
                raise ScanError(f"{path}:{line}: a raw string without its end")
            pos = stop + len(close)
            kind = "str"
            piece = text[begin:pos]
        else:
            piece = text[begin:pos]
        if not left_out:
            append(Token(kind, piece, line))
    if conditions:
        raise ScanError(f"{path}: an #if without its #endif")
    return tokens, events


def follow_directive(text, path, line, conditions, events, at, left_out):
    """Follows one directive: the #if nesting, and the macros defined; how many #if 0 are open."""
    cond = CONDITIONAL_RE.match(text)
    if cond:
        word, rest = cond.group(1), cond.group(2).strip()
        if word.startswith("if"):
            conditions.append(word == "if" and re.match(r"0\b", rest) is not None)
        elif not conditions:
            raise ScanError(f"{path}:{line}: #{word} without its #if")
        elif word == "endif":
            conditions.pop()
        else:
            conditions[-1] = False  # the #else or #elif of an "#if 0" is read
        return sum(conditions)
    if not left_out:
        event = read_directive(text, path, line)
        if event:
            events.append((at,) + event)
    return left_out


def read_directive(text, path, line):
    """A #define's or an #undef's event, None for any other directive."""
    m = DEFINE_RE.match(text)
    if m:
        name, has_params, params, body = m.group(1), m.group(2), m.group(3), m.group(4)
        body_tokens, _ = tokenize(body.replace("\n", " "), path, line)
        names = None
        if has_params is not None:
            names = [p.strip() for p in params.split(",") if p.strip()]
        return ("define", name, Macro(names, body_tokens))
    m = UNDEF_RE.match(text)
    if m:
        return ("undef", m.group(1), None)
    return None


def split_arguments(tokens, start, path):
    """The arguments of a macro call whose "(" is tokens[start], and the index after its ")"."""
    args = [[]]
    depth = 0
    i = start + 1
    while i < len(tokens):
        t = tokens[i]
        if t.kind == "op" and t.text in "([{":
            depth += 1
        elif t.kind == "op" and t.text in ")]}":
            if depth == 0:
                return args, i + 1
            depth -= 1
        elif t.kind == "op" and t.text == "," and depth == 0:
            args.append([])
            i += 1
            continue
        args[-1].append(t)
        i += 1
    raise ScanError(f"{path}:{tokens[start].line}: a macro's arguments without their ')'")


def substitute(macro, args, line):
    """The macro's body with its parameters replaced, "#" and "##" applied, at the call's line."""
    params = macro.params or []
    if params and params[-1] == "...":
        fixed = len(params) - 1
        named = dict(zip(params[:fixed], args[:fixed]))
        rest = []
        for n, a in enumerate(args[fixed:]):
            if n:
                rest.append(Token("op", ",", line))
            rest.extend(a)
        named["__VA_ARGS__"] = rest
    else:
        named = dict(zip(params, args))
    out = []
    body = macro.body
    i = 0
    while i < len(body):
        t = body[i]
        following = body[i + 1] if i + 1 < len(body) else None
        if t.text == "#" and following is not None and following.text in named:
            out.append(Token("str", '"' + " ".join(x.text for x in named[following.text]) + '"', line))
            i += 2
            continue
        if t.text == "##" and out and following is not None:
            pieces = named.get(following.text, [following]) if following.kind == "id" else [following]
            if pieces:
                left = out.pop()
                glued = left.text + pieces[0].text
                out.append(Token("id" if re.fullmatch(r"\w+", glued) else left.kind, glued, line))
                out.extend(Token(p.kind, p.text, line) for p in pieces[1:])
            i += 2
            continue
        if t.kind == "id" and t.text in named:
            out.extend(Token(x.kind, x.text, line) for x in named[t.text])
        else:
            out.append(Token(t.kind, t.text, line))
        i += 1
    return out


def expand(tokens, events, inherited, path):
    """Expands the macros the sources define; an expansion keeps its call's line.

    Returns the tokens and the macros still defined at the end of the file."""
    macros = dict(inherited)

    def expand_list(items, hidden):
        if not any(t.kind == "id" and t.text in macros for t in items):
            return items
        result = []
        i = 0
        while i < len(items):
            t = items[i]
            macro = macros.get(t.text) if t.kind == "id" and t.text not in hidden else None
            if macro is None:
                result.append(t)
                i += 1
            elif macro.params is None:
                body = [Token(b.kind, b.text, t.line) for b in macro.body]
                result.extend(expand_list(body, hidden | {t.text}))
                i += 1
            elif i + 1 < len(items) and items[i + 1].text == "(":
                args, after = split_arguments(items, i + 1, path)
                if not macro.params and args == [[]]:
                    args = []
                result.extend(expand_list(substitute(macro, args, t.line), hidden | {t.text}))
                i = after
            else:
                result.append(t)
                i += 1
        return result

    out = []
    start = 0
    for index, action, name, macro in events + [(len(tokens), None, None, None)]:
        if index > start:
            out.extend(expand_list(tokens[start:index], frozenset()))
            start = index
        if action == "define":
            macros[name] = macro
        elif action == "undef":
            macros.pop(name, None)
    return out, macros


# ---------------------------------------------------------------------------------------------
# What a file's scan finds

BUILTIN_TYPES = {
    "void", "bool", "char", "char8_t", "char16_t", "char32_t", "wchar_t", "short", "int", "long",
    "float", "double", "signed", "unsigned", "auto",
}
SPECIFIERS = {
    "static", "inline", "extern", "constexpr", "consteval", "constinit", "thread_local", "mutable",
    "virtual", "explicit", "friend", "typename", "register", "const", "volatile",
}
QT_MACRO_RE = re.compile(r"^(Q|QT)_[A-Z0-9_]+$")
ACCESS = {"public", "protected", "private"}
SIGNAL_LABELS = {"signals", "Q_SIGNALS", "slots", "Q_SLOTS"}


class Declarator:
    """What a declaration's head declares: a function or a variable, its name and qualifier."""

    def __init__(self):
        self.kind = "none"  # "function", "variable" or "none"
        self.qualifier = []  # the segments before the name (classes or namespaces)
        self.name = ""
        self.specifiers = set()
        self.pointer_ops = []  # ("*", "&" or "&&", whether a const follows it)
        self.params = None  # (open, close) token indices of a function's parameter list
        self.line = 0
        self.absolute = False  # the name started with "::"
        self.start = None  # where the declarator begins in its head: its first "*" or "&", or its name
        self.type_name = ""  # the last segment of the type's name ("QString", "CTally")
        self.function_pointer = False

    @property
    def is_const(self):
        """Neither the variable nor what it points or refers to can change: a constant pointer to
        an object that can ("T* const p = new T") keeps state as the object itself would."""
        if "constexpr" in self.specifiers:
            return True
        if self.pointer_ops:
            op, const_after = self.pointer_ops[-1]
            if op == "*" and not const_after:
                return False
            if self.function_pointer:
                return True
            inner_const = all(const for inner, const in self.pointer_ops[:-1] if inner == "*")
            return inner_const and "const" in self.specifiers
        return "const" in self.specifiers

    @property
    def is_object(self):
        """A variable that holds its object itself, not a pointer or a reference to one."""
        return not self.pointer_ops and not self.function_pointer


class ClassInfo:
    def __init__(self, key, path, line):
        self.key = key  # its namespaces and enclosing classes and its name, joined by "::"
        self.path = path
        self.line = line
        self.statics = set()  # its mutable static data members
        self.mutables = set()  # its mutable data members, which a const object of it may change
        self.fields = []  # its data members that can change: (name, line)
        self.bases = []  # the last segment of each base class's name
        self.virtual = False  # it declares a virtual function of its own
        self.objects = []  # its data members that hold an object of a class: (name, type's last segment, line)


class FunctionDecl:
    def __init__(self, key, path, lowest, highest, types):
        self.key = key
        self.path = path
        self.lowest = lowest  # the fewest arguments a call passes
        self.highest = highest
        self.types = types


class Definition:
    """A function defined outside any class body."""

    def __init__(self, path, line, decl, namespace, usings, param_summary):
        self.path = path
        self.line = line
        self.qualifier = decl.qualifier
        self.name = decl.name
        self.absolute = decl.absolute
        self.namespace = namespace
        self.usings = usings
        self.arity = param_summary[1]
        self.types = param_summary[2]


class Variable:
    def __init__(self, path, line, kind, name, owner=None, member=None, type_name=""):
        self.path = path
        self.line = line
        self.kind = kind  # "file global", "class static" or "function static", maybe "thread-local "
        self.name = name
        self.owner = owner  # a class static defined outside its class: (namespaces, qualifier)
        self.member = member
        self.type_name = type_name  # its declared type, by the last segment of its name
        self.made_type = type_name  # the class of the object it holds ("new CPlain" gives CPlain)
        self.slots = frozenset()  # the interfaces whose slots its function reads


class Scope:
    def __init__(self, kind, namespace, cls=None, anonymous=False):
        self.kind = kind  # "namespace" or "class"
        self.namespace = namespace  # the enclosing namespaces' names (anonymous ones left out)
        self.cls = cls  # a class's key
        self.anonymous = anonymous  # inside an anonymous namespace


class FileScan:
    """Parses one file's tokens: its classes, its declarations and definitions, its mutable statics."""

    def __init__(self, path, tokens):
        self.path = path
        self.header = path.endswith(".h")
        self.t = tokens
        self.match = self.pair_brackets()
        self.classes = []
        self.function_decls = []  # namespace-scope declarations and friends (FunctionDecl)
        self.definitions = []  # functions defined outside a class body (Definition)
        self.variables = []  # mutable variables (Variable)
        self.const_objects = []  # const objects, which keep state when their type has a mutable member
        self.namespaces = set()
        self.usings = []
        self.slot_stack = [frozenset()]  # the slots read by each function body being scanned

    def pair_brackets(self):
        match = [0] * len(self.t)
        stack = []
        pairs = {")": "(", "]": "[", "}": "{"}
        for i, tok in enumerate(self.t):
            if tok.kind != "op":
                continue
            if tok.text in "([{":
                stack.append(i)
            elif tok.text in ")]}":
                if not stack or self.t[stack[-1]].text != pairs[tok.text]:
                    raise ScanError(f"{self.path}:{tok.line}: '{tok.text}' without its opening bracket "
                                    f"(the scan keeps every branch of an #if but #if 0)")
                opened = stack.pop()
                match[opened] = i
                match[i] = opened
        if stack:
            tok = self.t[stack[-1]]
            raise ScanError(f"{self.path}:{tok.line}: '{tok.text}' never closed")
        return match

    def text(self, i):
        return self.t[i].text if i < len(self.t) else ""

    def is_op(self, i, text):
        return i < len(self.t) and self.t[i].kind == "op" and self.t[i].text == text

    def opens(self, i):
        return self.t[i].kind == "op" and self.t[i].text in "([{"

    def run(self):
        self.parse_scope(0, len(self.t), Scope("namespace", []))
        return self

    # --- scopes and declarations

    def parse_scope(self, i, end, scope):
        while i < end:
            i = self.parse_declaration(i, end, scope)

    def skip_to_semicolon(self, i, end, context=None):
        """The index after the next ";" outside brackets; statics in skipped brackets are looked for."""
        while i < end and not self.is_op(i, ";"):
            if self.opens(i):
                if context is not None:
                    self.scan_statics(i + 1, self.match[i], context)
                i = self.match[i] + 1
            else:
                i += 1
        return i + 1

    def skip_angles(self, k, stop_at_braces=True):
        """k is at a "<": the index after its ">"."""
        depth = 0
        while k < len(self.t):
            tok = self.t[k]
            if tok.kind == "op":
                if tok.text in "([" or (tok.text == "{" and not stop_at_braces):
                    k = self.match[k] + 1
                    continue
                if tok.text == "<":
                    depth += 1
                elif tok.text == ">":
                    depth -= 1
                    if depth == 0:
                        return k + 1
                elif tok.text == ">=" and depth == 1:
                    return k + 1
                elif tok.text in (";", "{", "}"):
                    return k
            k += 1
        return k

    def parse_declaration(self, i, end, scope):
        tok = self.t[i]
        text = tok.text
        if tok.kind == "op" and text == ";":
            return i + 1
        if tok.kind == "id":
            if text == "namespace":
                return self.parse_namespace(i, end, scope)
            if text == "extern" and i + 1 < end and self.t[i + 1].kind == "str":
                if self.is_op(i + 2, "{"):
                    close = self.match[i + 2]
                    self.parse_scope(i + 3, close, scope)
                    return close + 1
                return self.parse_declaration(i + 2, end, scope)
            if text == "using":
                if self.text(i + 1) == "namespace" and scope.kind == "namespace":
                    j = i + 2
                    names = []
                    while j < end and not self.is_op(j, ";"):
                        if self.t[j].kind == "id":
                            names.append(self.t[j].text)
                        j += 1
                    self.usings.append(scope.namespace + names)
                return self.skip_to_semicolon(i, end)
            if text in ("typedef", "static_assert"):
                return self.skip_to_semicolon(i, end)
            if text == "template":
                j = i + 1
                if self.is_op(j, "<"):
                    j = self.skip_angles(j, stop_at_braces=False)
                return self.parse_declaration(j, end, scope) if j < end else j
            if scope.kind == "class":
                j = i + 1 if text in ACCESS else i
                if self.text(j) in SIGNAL_LABELS:
                    j += 1
                if j > i and self.is_op(j, ":"):
                    return j + 1
                if text == "friend" and self.text(i + 1) in ("class", "struct", "union"):
                    return self.skip_to_semicolon(i, end)
            if text in ("Q_GLOBAL_STATIC", "Q_GLOBAL_STATIC_WITH_ARGS") and self.is_op(i + 1, "("):
                return self.parse_global_static(i, scope)
            if QT_MACRO_RE.match(text):
                # Q_OBJECT, Q_PROPERTY(...), Q_DECLARE_METATYPE(...): moc's, not declarations of ours
                j = i + 1
                if self.is_op(j, "("):
                    j = self.match[j] + 1
                return j + 1 if self.is_op(j, ";") else j
        return self.parse_general(i, end, scope)

    def parse_namespace(self, i, end, scope):
        j = i + 1
        names = []
        while j < end and not (self.t[j].kind == "op" and self.t[j].text in ("{", "=", ";")):
            if self.t[j].kind == "id" and self.t[j].text != "inline":
                names.append(self.t[j].text)
            j += 1
        if not self.is_op(j, "{"):
            return self.skip_to_semicolon(j, end)
        close = self.match[j]
        inner = Scope("namespace", scope.namespace + names, anonymous=scope.anonymous or not names)
        for n in range(1, len(inner.namespace) + 1):
            self.namespaces.add("::".join(inner.namespace[:n]))
        self.parse_scope(j + 1, close, inner)
        return close + 1

    def parse_global_static(self, i, scope):
        close = self.match[i + 1]
        parts = self.split_top_level(i + 2, close)
        if len(parts) >= 2 and parts[0] and parts[1] and self.text(parts[0][0]) != "const":
            name = self.t[parts[1][-1]]
            self.add_variable(name.line, "file global", "::".join(scope.namespace + [name.text]))
        j = close + 1
        return j + 1 if self.is_op(j, ";") else j

    def split_top_level(self, start, stop):
        """The token indices between start and stop, split at the commas outside brackets and <...>."""
        parts = [[]]
        angle = 0
        i = start
        while i < stop:
            tok = self.t[i]
            if tok.kind == "op":
                if tok.text in "([{":
                    parts[-1].extend(range(i, self.match[i] + 1))
                    i = self.match[i] + 1
                    continue
                if tok.text == "<" and i > start and self.t[i - 1].kind == "id":
                    angle += 1
                elif tok.text == ">" and angle:
                    angle -= 1
                elif tok.text == "," and angle == 0:
                    parts.append([])
                    i += 1
                    continue
            parts[-1].append(i)
            i += 1
        return parts

    def parse_general(self, i, end, scope):
        """A declaration or definition: collects its head up to ";", "=", "{" or a constructor's ":"
        (brackets kept whole, class bodies parsed on the way) and hands it to finish()."""
        head = []  # ("tok", index), ("grp", open, close) or ("cls", name)
        j = i
        has_params = False
        while True:
            if j >= end:
                raise ScanError(f"{self.path}:{self.t[i].line}: a declaration without its end")
            tok = self.t[j]
            text = tok.text
            if tok.kind == "op":
                if text in (";", "{", "="):
                    return self.finish(head, scope, text, j, end)
                if text == ":":
                    # a constructor's initialisers, or a bit-field's width
                    return self.finish(head, scope, ":" if has_params else "=", j, end)
                if text in "([":
                    head.append(("grp", j, self.match[j]))
                    has_params = has_params or text == "("
                    j = self.match[j] + 1
                    continue
            elif tok.kind == "id" and text in ("class", "struct", "union", "enum"):
                after = self.class_specifier(j, end, scope)
                if after is not None:
                    j, name = after
                    head.append(("cls", name))
                    continue
            head.append(("tok", j))
            j += 1

    def class_specifier(self, j, end, scope):
        """A class's or an enum's body at j, parsed: (the index after its "}", its name), or None
        where the keyword only names a type."""
        keyword = self.t[j].text
        k = j + 1
        if keyword == "enum" and self.text(k) in ("class", "struct"):
            k += 1
        while self.is_op(k, "[") or self.text(k) == "alignas":
            k = self.match[k + 1 if self.text(k) == "alignas" else k] + 1
        name = []
        while k < end:
            tok = self.t[k]
            if tok.kind == "id" and tok.text != "final":
                name.append(tok.text)
                k += 1
            elif tok.kind == "op" and tok.text == "::":
                k += 1
            elif tok.kind == "op" and tok.text == "<" and name:
                k = self.skip_angles(k)
            else:
                break
        if self.text(k) == "final":
            k += 1
        bases = []
        if self.is_op(k, ":"):
            last = None
            while k < end and not self.is_op(k, "{") and not self.is_op(k, ";"):
                tok = self.t[k]
                if tok.kind == "op" and tok.text == "<":
                    k = self.skip_angles(k)
                    continue
                if tok.kind == "op" and tok.text == ",":
                    if last:
                        bases.append(last)
                    last = None
                elif tok.kind == "id" and tok.text not in ACCESS and tok.text != "virtual":
                    last = tok.text
                k = self.match[k] + 1 if tok.kind == "op" and tok.text in "([" else k + 1
            if last:
                bases.append(last)
        if not self.is_op(k, "{"):
            return None
        close = self.match[k]
        label = "::".join(name) if name else "(unnamed)"
        if keyword != "enum":
            key = scope.cls + "::" + label if scope.kind == "class" else "::".join(scope.namespace + [label])
            if name:
                info = ClassInfo(key, self.path, self.t[j].line)
                info.bases = bases
                self.classes.append(info)
            self.parse_scope(k + 1, close, Scope("class", scope.namespace, key, scope.anonymous))
        return close + 1, label

    # --- a declaration's head

    def analyse(self, head, block_scope=False):
        """Finds the declarator in a declaration's head: its name, and whether it is a function."""
        d = Declarator()
        type_seen = False
        k = 0
        n = len(head)
        while k < n:
            item = head[k]
            if item[0] == "cls":
                type_seen = True
                k += 1
                continue
            if item[0] == "grp":
                if self.t[item[1]].text == "(" and type_seen and self.declarator_in_parentheses(item, d):
                    d.kind = "variable"  # a pointer to a function: "void (*name)(int)"
                    d.function_pointer = True
                    d.start = k
                    return d
                k += 1  # an attribute, or what a macro left
                continue
            tok = self.t[item[1]]
            text = tok.text
            if text in SPECIFIERS:
                d.specifiers.add(text)
                k += 1
            elif text in ("alignas", "__attribute__", "decltype") or QT_MACRO_RE.match(text):
                type_seen = type_seen or text == "decltype"
                k += 1
                if k < n and head[k][0] == "grp":
                    k += 1
            elif text in BUILTIN_TYPES:
                type_seen = True
                k += 1
            elif text in ("class", "struct", "union", "enum"):  # "struct stat st;"
                k += 1
                if k < n and head[k][0] == "tok" and self.t[head[k][1]].text in ("class", "struct"):
                    k += 1
                if k < n and head[k][0] == "tok":
                    k = self.qualified_id(head, k)[1]
                type_seen = True
            elif tok.kind == "op" and text in ("*", "&", "&&"):
                const_after = False
                if d.start is None:
                    d.start = k
                k += 1
                while k < n and head[k][0] == "tok" and self.t[head[k][1]].text in ("const", "volatile"):
                    const_after = const_after or self.t[head[k][1]].text == "const"
                    k += 1
                d.pointer_ops.append((text, const_after))
            elif tok.kind == "id" or text in ("::", "~"):
                names, k2, special = self.qualified_id(head, k)
                following = head[k2] if k2 < n else None
                if following is not None and following[0] == "tok" and self.t[following[1]].kind == "id" \
                        and self.t[following[1]].text not in SPECIFIERS:
                    # a name followed by a name belongs to the type: "voidpf ZCALLBACK Open(...)"
                    type_seen = True
                    d.type_name = names[-1]
                    k = k2
                    continue
                called = following is not None and following[0] == "grp" and self.t[following[1]].text == "("
                if not (special or called or type_seen):
                    type_seen = True  # the type's name
                    d.type_name = names[-1]
                    k = k2
                    continue
                if d.start is None:
                    d.start = k
                d.absolute = text == "::"
                d.qualifier = names[:-1]
                d.name = names[-1]
                last = head[k2 - 1]
                d.line = self.t[last[1]].line if last[0] == "tok" else tok.line
                if called and not self.is_initialiser(following, block_scope, type_seen):
                    d.kind = "function"
                    d.params = (following[1], following[2])
                else:
                    d.kind = "variable"
                return d
            else:
                k += 1
        return d

    def declarator_in_parentheses(self, group, d):
        """Fills d from "(*name)" or "(Class::*name)" and says whether it was one."""
        first, close = group[1] + 1, group[2]
        if first >= close:
            return False
        starts_as_pointer = self.t[first].text in ("*", "&", "&&") or (
            self.t[first].kind == "id" and self.is_op(first + 1, "::"))
        names = [self.t[x].text for x in range(first, close) if self.t[x].kind == "id" and self.t[x].text != "const"]
        if not starts_as_pointer or not names:
            return False
        d.name = names[-1]
        d.line = self.t[first].line
        d.pointer_ops.append(("*", any(self.t[x].text == "const" for x in range(first, close))))
        return True

    def qualified_id(self, head, k):
        """Reads "[::] A [<...>] :: B ... [~C | operator X]" from head[k]: (its segments, the next k,
        whether it ends in an operator's or a destructor's name)."""
        names = []
        n = len(head)
        if head[k][0] == "tok" and self.t[head[k][1]].text == "::":
            k += 1
        while k < n and head[k][0] == "tok":
            tok = self.t[head[k][1]]
            if tok.text == "operator":
                k += 1
                parts = []
                while k < n:
                    item = head[k]
                    if item[0] == "grp" and self.t[item[1]].text == "(":
                        if not parts and k + 1 < n and head[k + 1][0] == "grp":
                            parts.append("()")  # operator() and its parameters
                            k += 1
                        break
                    if item[0] == "grp":
                        parts.append(self.t[item[1]].text + self.t[item[2]].text)
                    elif item[0] == "tok":
                        parts.append(self.t[item[1]].text)
                    k += 1
                joiner = " " if parts and re.match(r"\w", parts[0]) else ""
                names.append("operator" + joiner + "".join(parts))
                return names, k, True
            if tok.text == "~" and k + 1 < n and head[k + 1][0] == "tok":
                names.append("~" + self.t[head[k + 1][1]].text)
                return names, k + 2, True
            if tok.kind != "id" or tok.text in SPECIFIERS or tok.text in BUILTIN_TYPES:
                break
            names.append(tok.text)
            k += 1
            if k < n and head[k][0] == "tok" and self.t[head[k][1]].text == "<":
                k = self.skip_angles_in_head(head, k)
            if k < n and head[k][0] == "tok" and self.t[head[k][1]].text == "::":
                k += 1
                continue
            break
        if not names:
            names.append(self.t[head[k][1]].text if k < n and head[k][0] == "tok" else "?")
            k += 1
        return names, k, False

    def skip_angles_in_head(self, head, k):
        depth = 0
        while k < len(head):
            item = head[k]
            if item[0] == "tok":
                text = self.t[item[1]].text
                if text == "<":
                    depth += 1
                elif text == ">":
                    depth -= 1
                    if depth == 0:
                        return k + 1
            k += 1
        return k

    def is_initialiser(self, group, block_scope, type_seen):
        """Whether "name(...)" gives a variable its value rather than a function its parameters."""
        if block_scope:
            return True  # a block declares no static functions
        if not type_seen:
            return False  # a constructor, a destructor or a conversion
        first = group[1] + 1
        if first == group[2]:
            return False
        tok = self.t[first]
        return tok.kind in ("str", "chr", "num") or tok.text in (
            "{", "-", "!", "nullptr", "true", "false", "this", "new", "sizeof", "[")

    def param_summary(self, params):
        """(the arguments a call must pass, the arguments it may pass, the parameters' types)."""
        open_at, close = params
        parts = [p for p in self.split_top_level(open_at + 1, close) if p]
        if len(parts) == 1 and len(parts[0]) == 1 and self.t[parts[0][0]].text == "void":
            parts = []
        types = []
        lowest = highest = 0
        for part in parts:
            texts = [self.t[x].text for x in part]
            if texts == ["..."]:
                highest = 10**6
                continue
            highest += 1
            if "=" in texts:
                texts = texts[: texts.index("=")]
            else:
                lowest = highest
            if len(texts) > 1 and re.match(r"[A-Za-z_]", texts[-1]) and texts[-2] != "::" \
                    and texts[-1] not in BUILTIN_TYPES and texts[-1] not in ("const", "volatile"):
                texts = texts[:-1]  # the parameter's name
            types.append(" ".join(texts))
        return lowest, highest, tuple(types)

    # --- what a declaration is

    def finish(self, head, scope, terminator, j, end):
        """Records what the declaration is and skips its body or value: the index after it."""
        d = self.analyse(head)
        context = self.context_name(scope, d)
        if terminator == ":":
            j = self.member_initialisers(j + 1, end, context)
            terminator = "{"
        if d.kind == "function":
            defined = terminator == "{" or (terminator == "=" and self.text(j + 1) in ("default", "delete"))
            self.record_function(d, scope, defined)
            if terminator == "{":
                self.slot_stack.append(self.slots_read(j + 1, self.match[j]))
                self.scan_statics(j + 1, self.match[j], context)
                self.slot_stack.pop()
                return self.match[j] + 1
            return self.skip_to_semicolon(j, end, context)
        if terminator == "{":
            self.scan_statics(j + 1, self.match[j], context)
            after = self.skip_to_semicolon(self.match[j] + 1, end, context)
        elif terminator == ";":
            after = j + 1
        else:
            after = self.skip_to_semicolon(j, end, context)
        if d.kind == "variable":
            for each in [d] + self.more_declarators(head, d, after - 1, block_scope=False):
                self.record_variable(each, scope)
        return after

    def more_declarators(self, head, d, semicolon, block_scope):
        """The declarators after the first in "int a = 0, b = 0;": each with the first one's type."""
        if d.start is None or d.start >= len(head):
            return []
        parts = self.split_top_level(head[d.start][1], semicolon)
        found = []
        for part in parts[1:]:
            items = []
            x = part[0] if part else semicolon
            while part and x <= part[-1]:
                tok = self.t[x]
                if tok.kind == "op" and tok.text in ("=", "{"):
                    break
                if tok.kind == "op" and tok.text in "([":
                    items.append(("grp", x, self.match[x]))
                    x = self.match[x] + 1
                    continue
                items.append(("tok", x))
                x += 1
            more = self.analyse(head[: d.start] + items, block_scope)
            if more.kind == "variable":
                found.append(more)
        return found

    def member_initialisers(self, j, end, context):
        """j is just after a constructor's ":": the index of its body's "{"."""
        while j < end:
            tok = self.t[j]
            if tok.kind == "op" and tok.text in "({":
                self.scan_statics(j + 1, self.match[j], context)
                j = self.match[j] + 1
                while self.is_op(j, "..."):
                    j += 1
                if self.is_op(j, ","):
                    j += 1
                    continue
                if self.is_op(j, "{"):
                    return j
                break
            j += 1
        raise ScanError(f"{self.path}:{self.t[min(j, len(self.t) - 1)].line}: cannot read a constructor's "
                        f"initialisers")

    def context_name(self, scope, d):
        segments = [scope.cls] if scope.kind == "class" else scope.namespace[:]
        return "::".join(segments + d.qualifier + [d.name or "?"])

    def record_function(self, d, scope, defined):
        summary = self.param_summary(d.params)
        if scope.kind == "class":
            if "virtual" in d.specifiers:
                for info in self.classes:
                    if info.key == scope.cls:
                        info.virtual = True
            if "friend" in d.specifiers and not d.qualifier and self.header:
                key = "::".join(scope.namespace + [d.name])
                self.function_decls.append(FunctionDecl(key, self.path, *summary))
            return
        local = "static" in d.specifiers or scope.anonymous
        if not d.qualifier and not local and (self.header or not defined):
            key = "::".join(scope.namespace + [d.name])
            self.function_decls.append(FunctionDecl(key, self.path, *summary))
        if defined and (d.qualifier or not local):
            self.definitions.append(Definition(self.path, d.line, d, scope.namespace, self.usings, summary))

    def record_variable(self, d, scope):
        if scope.kind == "class" and "mutable" in d.specifiers:
            for info in self.classes:
                if info.key == scope.cls:
                    info.mutables.add(d.name)
        # (An assignment operator's "=" ends its head early: it is no member.)
        if scope.kind == "class" and "static" not in d.specifiers and "friend" not in d.specifiers and (
                not d.is_const or "mutable" in d.specifiers) and not d.name.startswith("operator"):
            for info in self.classes:
                if info.key == scope.cls:
                    info.fields.append((d.name, d.line))
        if scope.kind == "class" and "static" not in d.specifiers and "friend" not in d.specifiers and \
                d.is_object and d.type_name and not d.name.startswith("operator"):
            for info in self.classes:
                if info.key == scope.cls:
                    info.objects.append((d.name, d.type_name, d.line))
        if d.is_const:
            if d.is_object and d.type_name and scope.kind != "class" and "extern" not in d.specifiers:
                kind = "class static" if d.qualifier else "file global"
                name = "::".join((d.qualifier if d.qualifier else scope.namespace) + [d.name])
                self.const_objects.append(Variable(self.path, d.line, kind, name, type_name=d.type_name))
            return
        thread = "thread-local " if "thread_local" in d.specifiers else ""
        if scope.kind == "class":
            if "static" in d.specifiers:
                for info in self.classes:
                    if info.key == scope.cls:
                        info.statics.add(d.name)
                self.add_variable(d.line, thread + "class static", scope.cls + "::" + d.name)
            return
        if "extern" in d.specifiers:
            return
        if d.qualifier:  # a class's static defined outside the class
            self.variables.append(Variable(self.path, d.line, thread + "class static",
                                           "::".join(d.qualifier + [d.name]),
                                           owner=(scope.namespace, d.qualifier), member=d.name))
            return
        self.add_variable(d.line, thread + "file global", "::".join(scope.namespace + [d.name]))

    def add_variable(self, line, kind, name):
        self.variables.append(Variable(self.path, line, kind, name))

    def slots_read(self, start, stop):
        """The interfaces T whose slot the tokens read: "InstalledSlot<T>::Get"."""
        found = set()
        for i in range(start, stop):
            if self.t[i].kind != "id" or self.t[i].text != "InstalledSlot" or not self.is_op(i + 1, "<"):
                continue
            close = self.skip_angles(i + 1)
            names = [self.t[x].text for x in range(i + 2, close - 1) if self.t[x].kind == "id"]
            if names and self.is_op(close, "::") and self.text(close + 1) == "Get":
                found.add(names[-1])
        return frozenset(found)

    def made_by_new(self, at):
        """The class an initialiser "= new T..." at the token makes, by its last segment; else ""."""
        if not self.is_op(at, "=") or self.text(at + 1) != "new":
            return ""
        k = at + 2
        name = ""
        while k < len(self.t) and (self.t[k].kind == "id" or self.is_op(k, "::")):
            if self.t[k].kind == "id":
                name = self.t[k].text
            k += 1
        return name

    # --- function bodies

    def scan_statics(self, start, stop, context):
        """Finds the static and thread-local variables declared between start and stop."""
        prev = "{"
        i = start
        while i < stop:
            tok = self.t[i]
            if self.opens(i):
                self.scan_statics(i + 1, self.match[i], context)
                prev = self.t[self.match[i]].text
                i = self.match[i] + 1
            elif tok.kind == "id" and tok.text in ("static", "thread_local") and prev in ("{", "}", ";", ":"):
                i = self.block_static(i, stop, context)
                prev = ";"
            else:
                prev = tok.text
                i += 1

    def block_static(self, i, stop, context):
        """A static declared in a block, at i: recorded when mutable; the index after it."""
        head = []
        angle = 0
        j = i
        while j < stop:
            tok = self.t[j]
            if tok.kind == "op":
                if tok.text in (";", "=", "{") and angle == 0:
                    break
                if tok.text == "<" and self.t[j - 1].kind == "id":
                    angle += 1
                elif tok.text == ">" and angle:
                    angle -= 1
                elif tok.text in "([":
                    head.append(("grp", j, self.match[j]))
                    j = self.match[j] + 1
                    if tok.text == "(" and angle == 0:
                        break
                    continue
            head.append(("tok", j))
            j += 1
        d = self.analyse(head, block_scope=True)
        after = self.skip_to_semicolon(j, stop, context)
        if d.kind != "variable":
            return after
        made = self.made_by_new(j)
        for each in [d] + self.more_declarators(head, d, after - 1, block_scope=True):
            thread = "thread-local " if "thread_local" in d.specifiers else ""
            name = f"{context}()::{each.name}"
            if not each.is_const:
                self.add_variable(each.line, thread + "function static", name)
                variable = self.variables[-1]
                variable.type_name = each.type_name or d.type_name
                variable.made_type = made or variable.type_name
                variable.slots = self.slot_stack[-1]
            elif each.is_object and each.type_name:
                self.const_objects.append(Variable(self.path, each.line, thread + "function static", name,
                                                   type_name=each.type_name))
        return after


# ---------------------------------------------------------------------------------------------
# The whole tree


class Case:
    def __init__(self, path, line, text, variable=None):
        self.path = path
        self.line = line
        self.text = text
        self.variable = variable  # the variable of a case of state

    @property
    def key(self):
        """As the baseline lists it: without the line, which moves with every edit above it."""
        return f"{self.path}: {self.text}"

    def __str__(self):
        return f"{self.path}:{self.line}: {self.text}"


def folder_of(path):
    return path.split("/", 1)[0]


def list_sources(source_dir, folders):
    found = []
    for folder in folders:
        root = os.path.join(source_dir, folder)
        if not os.path.isdir(root):
            raise ScanError(f"no folder {folder}/ in {source_dir}")
        for base, dirs, files in os.walk(root):
            dirs.sort()
            for name in sorted(files):
                if name.endswith((".h", ".cpp")):
                    found.append(os.path.relpath(os.path.join(base, name), source_dir).replace(os.sep, "/"))
    return found


def scan_tree(source_dir, folders):
    """Every source's scan. The macros the headers leave defined are known to every source."""
    paths = list_sources(source_dir, folders)
    read = {}
    for path in paths:
        with open(os.path.join(source_dir, path), encoding="utf-8", errors="replace") as f:
            read[path] = tokenize(f.read(), path)
    header_macros = {}
    expanded = {}
    for path in paths:
        if path.endswith(".h"):
            expanded[path], macros = expand(*read[path], {}, path)
            header_macros.update(macros)
    for path in paths:
        if path.endswith(".cpp"):
            expanded[path], _ = expand(*read[path], header_macros, path)
    return [FileScan(path, expanded[path]).run() for path in paths]


def find_cases(scans, floors=()):
    """The cases of the whole tree, in file and line order. floors names the folders from the lowest
    up; a folder it does not name counts as above them all."""

    def floor_of(folder):
        return floors.index(folder) if folder in floors else len(floors)

    header_classes = {}  # key -> [ClassInfo]
    file_classes = {}  # path -> {key: ClassInfo}
    namespaces = set()
    functions = {}  # key -> [FunctionDecl]
    for scan in scans:
        namespaces |= scan.namespaces
        for info in scan.classes:
            file_classes.setdefault(scan.path, {})[info.key] = info
            if scan.header:
                header_classes.setdefault(info.key, []).append(info)
        for decl in scan.function_decls:
            functions.setdefault(decl.key, []).append(decl)

    def candidates(namespace, usings, qualifier, absolute):
        """The keys a qualified name may mean, nearest first."""
        joined = "::".join(qualifier)
        if absolute:
            return [joined]
        keys = ["::".join(namespace[:n] + qualifier) for n in range(len(namespace), -1, -1)]
        return keys + ["::".join(u + qualifier) for u in usings]

    def owners_of(path, keys):
        """The classes a qualifier names: the file's own first, then the headers'."""
        for key in keys:
            if key in file_classes.get(path, {}):
                return [file_classes[path][key]]
            if key in header_classes:
                return header_classes[key]
        return None

    # A const object keeps state where its class has a mutable member ("mutable int m_count").
    changeable = {info.key.split("::")[-1] for scan in scans for info in scan.classes if info.mutables}

    cases = []
    problems = []
    for scan in scans:
        here = folder_of(scan.path)
        scan.variables += [v for v in scan.const_objects if v.type_name in changeable]
        for d in scan.definitions:
            keys = candidates(d.namespace, d.usings, d.qualifier, d.absolute)
            if d.qualifier:
                owners = owners_of(scan.path, keys)
                if owners:
                    if here not in {folder_of(o.path) for o in owners}:
                        owner = owners[0]
                        cases.append(Case(scan.path, d.line,
                                          f"member function {owner.key}::{d.name}: declared in "
                                          f"{folder_of(owner.path)}/ ({owner.path}), defined in {here}/"))
                    continue
                found = [k for k in keys if k in namespaces]
                if not found:
                    problems.append(f"{scan.path}:{d.line}: {'::'.join(d.qualifier + [d.name])}: no class "
                                    f"or namespace of that name is declared")
                    continue
                key = found[0] + "::" + d.name
            else:
                key = "::".join(d.namespace + [d.name])
            # A free function: defined where a declaration of its name and parameters is.
            decls = [x for x in functions.get(key, []) if x.lowest <= d.arity <= x.highest]
            same = [x for x in decls if x.types == d.types]
            decls = same or decls
            if decls and not any(folder_of(x.path) == here for x in decls):
                decl = decls[0]
                cases.append(Case(scan.path, d.line,
                                  f"free function {key}: declared in {folder_of(decl.path)}/ ({decl.path}), "
                                  f"defined in {here}/"))
            elif same:
                # Declared alike in several folders: the lowest one's code may call it, so it is
                # defined there. A higher folder that declares it again does not make it its own.
                decl = min(same, key=lambda x: floor_of(folder_of(x.path)))
                if floor_of(folder_of(decl.path)) < floor_of(here):
                    cases.append(Case(scan.path, d.line,
                                      f"free function {key}: declared in {folder_of(decl.path)}/ ({decl.path}), "
                                      f"defined in {here}/"))
        for v in scan.variables:
            if v.owner is not None:
                namespace, qualifier = v.owner
                owners = owners_of(scan.path, candidates(namespace, scan.usings, qualifier, False))
                if owners and any(v.member in o.statics for o in owners):
                    continue  # named where its class declares it
                if owners:
                    v.name = owners[0].key + "::" + v.member
            cases.append(Case(scan.path, v.line, f"{v.kind} {v.name} holds state", v))
    cases.sort(key=lambda c: (c.path, c.line, c.text))
    return cases, problems


def classes_by_name(scans):
    """Each class by the last segment of its name: {name: [ClassInfo]}."""
    found = {}
    for scan in scans:
        for info in scan.classes:
            found.setdefault(info.key.split("::")[-1], []).append(info)
    return found


def kept_by(name, interface, path, classes, seen=None):
    """What an object of the class keeps: the data members that can change of the class and of the
    classes from it up to the interface (its own file's class first), as "Class::member"; None when
    the program defines no such class."""
    seen = set() if seen is None else seen
    infos = classes.get(name)
    if not infos:
        return None
    own = [info for info in infos if info.path == path]
    kept = []
    for info in own or infos:
        if info.key in seen:
            continue
        seen.add(info.key)
        kept += [f"{info.key}::{field}" for field, _ in info.fields]
        if name == interface:
            continue
        for base in info.bases:
            kept += kept_by(base, interface, info.path, classes, seen) or []
    return kept


def stand_in_problems(cases, allowed, classes):
    """What is wrong with the stand-ins: one that keeps something, and one listed as another kind
    (the plain object of an interface whose slot its function reads, or of any interface)."""
    interfaces = interfaces_of(classes)
    problems = []
    for case in cases:
        v = case.variable
        key = variable_key(case)
        if v is None or key not in allowed:
            continue
        kind = allowed[key][0]
        if kind == "stand-in":
            kept = kept_by(v.made_type, v.type_name, v.path, classes)
            if kept is None:
                problems.append(f"{case}: a stand-in, but the program defines no class {v.made_type!r}")
            elif kept:
                problems.append(f"{case}: a stand-in that keeps {', '.join(kept)}")
        elif v.type_name and v.type_name in v.slots:
            problems.append(f"{case}: the plain stand-in of InstalledSlot<{v.type_name}>, listed as {kind!r}: "
                            f"list it as a stand-in")
        elif v.made_type in interfaces:
            problems.append(f"{case}: a plain {v.made_type} (an object of the interface itself), listed as "
                            f"{kind!r}: list it as a stand-in")
    return problems


def interfaces_of(classes):
    """The program's interfaces, by name: the classes that declare a virtual function of their own
    and that another class of the program derives from."""
    derived = {base for infos in classes.values() for info in infos for base in info.bases}
    return {name for name, infos in classes.items() if name in derived and any(i.virtual for i in infos)}


def interface_above(name, interfaces, classes, seen=None):
    """The nearest interface the class derives from, by name; None when it derives from none."""
    seen = set() if seen is None else seen
    for info in classes.get(name, []):
        if info.key in seen:
            continue
        seen.add(info.key)
        for base in info.bases:
            if base in interfaces:
                return base
            found = interface_above(base, interfaces, classes, seen)
            if found:
                return found
    return None


def mutables_of(key, classes):
    """The mutable members of the class of that key."""
    return {m for info in classes.get(key.split("::")[-1], []) if info.key == key for m in info.mutables}


PLAIN_CLASS_RE = re.compile(r"C?Plain[A-Z0-9_]")


def plain_host_problems(scans, classes):
    """The plain hosts and stand-ins that keep something. They are found, not listed: an object of
    an interface's own class held in another (the plain document hosts a set of them hands to every
    document made with it), and a class named Plain... that derives from an interface. Each answers
    as the seam does without its owner, so no call may leave a value for the next: neither its
    class nor those from it up to the interface has a data member that can change."""
    interfaces = interfaces_of(classes)
    problems = []
    for scan in scans:
        # A constant plain object (the session's plain parts) keeps what its class's mutable members hold.
        for v in scan.const_objects:
            if v.type_name in interfaces:
                kept = [field for field in kept_by(v.type_name, v.type_name, scan.path, classes)
                        if field.rsplit("::", 1)[1] in mutables_of(field.rsplit("::", 1)[0], classes)]
                if kept:
                    problems.append(f"{scan.path}:{v.line}: {v.name} is a constant plain {v.type_name} that keeps "
                                    f"{', '.join(kept)}: a plain host keeps nothing")
        for info in scan.classes:
            name = info.key.split("::")[-1]
            plain_set = PLAIN_CLASS_RE.match(name) is not None
            for member, type_name, line in info.objects:
                # An object of the interface itself is its plain host; a plain set's hosts are plain
                # whatever their class.
                interface = type_name if type_name in interfaces else (
                    interface_above(type_name, interfaces, classes) if plain_set else None)
                kept = kept_by(type_name, interface, scan.path, classes) if interface else None
                if kept:
                    problems.append(f"{scan.path}:{line}: {info.key}::{member} holds a plain {interface}, a plain "
                                    f"host that keeps {', '.join(kept)}: a plain host keeps nothing")
            if not plain_set:
                continue
            interface = interface_above(name, interfaces, classes)
            kept = kept_by(name, interface, scan.path, classes) if interface else None
            if kept:
                problems.append(f"{scan.path}:{info.line}: {info.key}, the plain {interface}, keeps "
                                f"{', '.join(kept)}: a plain host keeps nothing")
    return problems


# ---------------------------------------------------------------------------------------------
# The lists kept beside the checker

VARIABLE_CASE_RE = re.compile(r"(?:thread-local )?(?:file global|class static|function static) (\S+) holds state$")


def read_list(path):
    """The lines of a list that are neither empty nor comments, with their numbers."""
    entries = []
    if path:
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                line = line.strip()
                if line and not line.startswith("#"):
                    entries.append((number, line))
    return entries


def read_allowed(path):
    """{"file: variable": (kind, reason)} from the allowlist, and what is wrong with its lines."""
    allowed = {}
    problems = []
    for number, line in read_list(path):
        parts = line.split(": ", 3)
        if len(parts) < 4 or not parts[3].strip():
            problems.append(f"{path}:{number}: not \"file: variable: kind: reason\": {line}")
            continue
        if parts[2] not in ALLOWED_KINDS:
            problems.append(f"{path}:{number}: {parts[2]!r} is not a kind the allowlist takes "
                            f"({', '.join(sorted(ALLOWED_KINDS))})")
            continue
        key = parts[0] + ": " + parts[1]
        if key in allowed:
            problems.append(f"{path}:{number}: {key} is listed twice")
        allowed[key] = (parts[2], parts[3].strip())
    return allowed, problems


def variable_key(case):
    m = VARIABLE_CASE_RE.match(case.text)
    return f"{case.path}: {m.group(1)}" if m else None


def check(source_dir, folders, allowed_path, baseline_path, out):
    """Prints the cases still to move and every problem: 0 when there is no problem."""
    started = time.monotonic()
    try:
        scans = scan_tree(source_dir, folders)
        cases, problems = find_cases(scans, folders)
    except ScanError as e:
        print(f"cannot scan the sources: {e}", file=out)
        return 1
    allowed, list_problems = read_allowed(allowed_path)
    classes = classes_by_name(scans)
    problems = list_problems + problems + stand_in_problems(cases, allowed, classes) + plain_host_problems(
        scans, classes)
    used = set()
    remaining = []
    for case in cases:
        key = variable_key(case)
        if key in allowed:
            used.add(key)
        else:
            remaining.append(case)
    problems += [f"{allowed_path}: {key} is allowed but holds no state there any more: remove its line"
                 for key in allowed if key not in used]

    baseline = {}
    for number, line in read_list(baseline_path):
        if line in baseline:
            problems.append(f"{baseline_path}:{number}: listed twice: {line}")
        baseline.setdefault(line, number)
    present = {c.key for c in remaining}
    problems += [f"{baseline_path}:{number}: no longer found, remove the line: {line}"
                 for line, number in baseline.items() if line not in present]
    problems += [str(c) for c in remaining if c.key not in baseline]

    known = [c for c in remaining if c.key in baseline]
    if known:
        print(f"{len(known)} case(s) still to move (listed in {baseline_path}):", file=out)
        for case in known:
            print(f"  {case}", file=out)
    if problems:
        print(f"{len(problems)} problem(s) in {len(scans)} files:", file=out)
        for p in problems:
            print(f"  {p}", file=out)
        return 1
    print(f"{len(scans)} files scanned in {time.monotonic() - started:.1f} s: no case beyond the "
          f"{len(known)} still to move", file=out)
    return 0


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--folders", required=True, help="the code folders from the lowest floor up, separated by commas")
    parser.add_argument("--allowed", help="the allowlist of mutable variables, with kinds and reasons")
    parser.add_argument("--baseline", help="the known cases still to move")
    parser.add_argument("--list", action="store_true", help="print every case not allowed, as the baseline takes it")
    args = parser.parse_args(argv)
    folders = [f for f in args.folders.split(",") if f]
    if not args.list:
        return check(args.source_dir, folders, args.allowed, args.baseline, sys.stdout)
    try:
        cases, problems = find_cases(scan_tree(args.source_dir, folders), folders)
    except ScanError as e:
        print(f"cannot scan the sources: {e}", file=sys.stderr)
        return 1
    allowed, list_problems = read_allowed(args.allowed)
    for case in cases:
        if variable_key(case) not in allowed:
            print(case.key)
    for p in list_problems + problems:
        print(p, file=sys.stderr)
    return 1 if list_problems or problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

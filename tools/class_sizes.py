#!/usr/bin/env python3
"""Lists the classes of src/**/*.h with the most member functions.

Counts the functions declared or defined in each class's body: constructors,
the destructor, operators and overrides included, static ones too; nested
classes are counted on their own. Beside it, how many of them are defined in
the body with one statement (accessors, and entry points that hand the work
to another object). Data members (function objects among them)
are not counted. It reads the text, not a compiler's tree: good enough to
see where a class has grown, not a parser of all of C++.

    python3 tools/class_sizes.py [SOURCE_DIR] [--top N]
"""
import pathlib
import re
import sys

HEAD = re.compile(r"\b(class|struct)\s+(?:alignas\([^)]*\)\s*)?([A-Za-z_]\w*)\s*(?:final\s*)?(?::[^;{()]*)?\{")
ACCESS = re.compile(r"\b(public|private|protected)\s*:(?!:)")
NOT_FUNCTIONS = ("typedef", "using", "friend", "static_assert", "enum", "class", "struct", "union")


def strip(text):
    """The text without comments, string and character literals (same length)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * (j - i - 2) + c if j - i >= 2 else c)
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def is_function(statement):
    s = ACCESS.sub(" ", statement).strip()
    s = re.sub(r"^template\s*<[^{};]*?>\s*", "", s)
    if not s or s.split()[0] in NOT_FUNCTIONS:
        return False
    # The first parenthesis outside angle brackets, before any '=' or brace.
    depth = 0
    i = 0
    while i < len(s):
        if s.startswith("operator", i) and not re.match(r"\w", s[i + 8:i + 9] or " "):
            return depth == 0
        c = s[i]
        if c == "<":
            depth += 1
        elif c == ">":
            depth = max(0, depth - 1)
        elif depth == 0 and c in "={;":
            return False
        elif depth == 0 and c == "(":
            return bool(re.search(r"[A-Za-z_~]\w*\s*$", s[:i]))
        i += 1
    return False


def body_end(text, open_brace):
    depth = 0
    for i in range(open_brace, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return i
    return len(text) - 1


def count_members(text, start, end):
    """Member functions in the class body text[start:end] and how many of them
    have a body of one statement written there; nested classes are skipped."""
    count = short = 0
    statement_start = start
    i = start
    while i < end:
        c = text[i]
        if c == ";":
            count += is_function(text[statement_start:i])
            statement_start = i + 1
        elif c == "{":
            head = text[statement_start:i]
            close = body_end(text, i)
            if re.search(r"\b(class|struct|union|enum)\b[^()]*$", head):
                # A nested type (counted on its own) or an enum; its own ';' follows.
                j = text.find(";", close)
                i = j if j >= 0 else close
                statement_start = i + 1
            elif is_function(head):
                count += 1
                short += text[i + 1:close].count(";") <= 1
                statement_start = close + 1
                i = close
            else:
                i = close  # a brace initialiser: the statement ends at its ';'
        i += 1
    return count, short


def classes(path, root):
    text = strip(path.read_text(encoding="utf-8", errors="replace"))
    for m in HEAD.finditer(text):
        before = text[max(0, m.start() - 12):m.start()]
        if re.search(r"\benum\s*$", before):
            continue
        open_brace = m.end() - 1
        close = body_end(text, open_brace)
        count, short = count_members(text, open_brace + 1, close)
        yield m.group(2), path.relative_to(root).as_posix(), count, short


def main():
    args = [a for a in sys.argv[1:]]
    top = 10
    if "--top" in args:
        k = args.index("--top")
        top = int(args[k + 1])
        del args[k:k + 2]
    root = pathlib.Path(args[0] if args else pathlib.Path(__file__).resolve().parent.parent)
    rows = []
    for path in sorted((root / "src").rglob("*.h")):
        rows.extend(classes(path, root))
    rows.sort(key=lambda r: (-r[2], r[0]))
    print("functions  one-statement bodies in the class  class")
    for name, where, n, short in rows[:top]:
        print(f"{n:9d}  {short:33d}  {name}  ({where})")
    return 0


if __name__ == "__main__":
    sys.exit(main())

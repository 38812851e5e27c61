#!/usr/bin/env python3
"""Checks that no source file of src/ is over 700 lines and no function over 80.

A function is counted from the first line of its declaration to its closing
brace; lambdas and local classes count as part of the function around them.
The scan strips comments, strings and preprocessor lines and follows the
braces; a brace opens a function body when the text before it ends in a
parameter list (with its qualifiers, trailing return type or member
initialisers) and is not a control statement.

    python3 tools/check_sizes.py [SOURCE_DIR]          check src/ of SOURCE_DIR
    python3 tools/check_sizes.py --top N [SOURCE_DIR]  list the N largest files and functions
"""
import pathlib
import re
import sys

MAX_FILE_LINES = 700
MAX_FUNCTION_LINES = 80
SUFFIXES = (".h", ".hpp", ".cpp", ".cc")

CONTROL = {"if", "for", "while", "switch", "catch", "return", "sizeof", "decltype", "alignof",
           "noexcept", "requires", "static_assert", "co_return", "co_await", "co_yield", "throw"}
SCOPE = re.compile(r"(^|[\s;}])(namespace|class|struct|union|enum)\b[^(]*$|extern\s*$", re.S)


def strip(text):
    """The text with comments, string and character literals and preprocessor
    lines blanked out (newlines kept, so line numbers still hold)."""
    out = []
    i, n = 0, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c == "#":
            # A preprocessor line, with its continuations.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append(" \n")
                    i += 2
                    continue
                out.append(" ")
                i += 1
            continue
        if c == "\n":
            out.append(c)
            at_line_start = True
            i += 1
            continue
        if not c.isspace():
            at_line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                out.append(" ")
                i += 1
            continue
        if text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:j]))
            i = j
            continue
        m = re.match(r'(u8|u|U|L)?R"([^(\s]*)\(', text[i:i + 40])
        if m and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            end = text.find(")" + m.group(2) + '"', i + m.end())
            end = n if end < 0 else end + len(m.group(2)) + 2
            out.append('""' + "".join(ch if ch == "\n" else " " for ch in text[i + 2:end]))
            i = end
            continue
        if c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum():
                out.append(c)  # a digit separator (1'000)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (min(j, n) - i - 1) + c)
            i = j + 1
            continue
        out.append(c)
        i += 1
    return "".join(out)


def split_initialisers(h):
    """(signature, member initialisers or None): cut at the first lone ':' after the parameter list."""
    depth = 0
    seen_params = False
    for k, ch in enumerate(h):
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
            seen_params = seen_params or (ch == ")" and depth == 0)
        elif (ch == ":" and depth == 0 and seen_params and h[k - 1] != ":"
              and (k + 1 == len(h) or h[k + 1] != ":")):
            return h[:k].rstrip(), h[k + 1:].strip()
    return h, None


def classify(head):
    """What a brace after `head` (the text since the last ; { or }) opens: ('function', name),
    ('init', None) for a member's brace initialiser, or ('other', None)."""
    h = head.strip()
    if not h or SCOPE.search(" " + h) or re.search(r"extern\s*\"\"\s*$", h):
        return "other", None
    if h[-1] in "=,(" or h.endswith("return"):
        return "other", None
    sig, inits = split_initialisers(h)
    if inits is not None and inits and inits[-1] not in ")}":
        return "init", None
    sig = re.sub(r"\s*noexcept\s*\([^()]*\)$", "", sig)
    sig = re.sub(r"(\s*\b(const|noexcept|override|final|volatile|mutable|try)\b|\s*&&?|\s*->\s*[\w:<>,\s*&]+)*$",
                 "", sig)
    if not sig.endswith(")"):
        return "other", None
    depth = 0
    for k in range(len(sig) - 1, -1, -1):
        if sig[k] == ")":
            depth += 1
        elif sig[k] == "(":
            depth -= 1
            if depth == 0:
                m = re.search(r"(~?[A-Za-z_][\w:]*(?:<[^<>]*>)?|operator\s*[^\s(]+|\])\s*$", sig[:k].rstrip())
                if not m or m.group(1) == "]" or m.group(1).split("::")[-1] in CONTROL:
                    return "other", None  # a lambda or a control statement
                return "function", m.group(1)
    return "other", None


def functions(text):
    """(name, first line, last line) of every function body outside other function bodies."""
    clean = strip(text)
    result = []
    stack = []  # per open brace: (kind, name, first line)
    head_start = 0
    for k, ch in enumerate(clean):
        if ch == "{":
            if any(kind == "function" for kind, _, _ in stack):
                stack.append(("other", None, 0))
                head_start = k + 1
                continue
            head = clean[head_start:k]
            kind, name = classify(head)
            first = head_start + len(head) - len(head.lstrip())
            stack.append((kind, name, clean.count("\n", 0, first) + 1))
            if kind != "init":
                head_start = k + 1
        elif ch == "}":
            kind, name, first = stack.pop() if stack else ("other", None, 0)
            if kind == "function":
                result.append((name, first, clean.count("\n", 0, k) + 1))
            if kind != "init":
                head_start = k + 1
        elif ch == ";" and not (stack and stack[-1][0] == "init"):
            head_start = k + 1
    return result


def sources(root):
    return sorted(p for p in (root / "src").rglob("*") if p.suffix in SUFFIXES and p.is_file())


def measure(root):
    files, funcs = [], []
    for path in sources(root):
        text = path.read_text(encoding="utf-8", errors="replace")
        rel = str(path.relative_to(root))
        files.append((text.count("\n") + (0 if text.endswith("\n") or not text else 1), rel))
        for name, first, last in functions(text):
            funcs.append((last - first + 1, f"{rel}:{first}", name))
    return files, funcs


def main(argv):
    top = None
    if argv[:1] == ["--top"]:
        top = int(argv[1])
        argv = argv[2:]
    root = pathlib.Path(argv[0] if argv else pathlib.Path(__file__).resolve().parent.parent)
    files, funcs = measure(root)
    if top:
        print("lines  file")
        for lines, rel in sorted(files, reverse=True)[:top]:
            print(f"{lines:5}  {rel}")
        print("\nlines  function")
        for lines, where, name in sorted(funcs, key=lambda f: (-f[0], f[1]))[:top]:
            print(f"{lines:5}  {name}  ({where})")
        return 0
    problems = [f"{rel}: {lines} lines, over {MAX_FILE_LINES}" for lines, rel in files if lines > MAX_FILE_LINES]
    problems += [f"{where}: {name} is {lines} lines, over {MAX_FUNCTION_LINES}"
                 for lines, where, name in funcs if lines > MAX_FUNCTION_LINES]
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} files or functions over their size")
        return 1
    print(f"sizes: {len(files)} files of at most {MAX_FILE_LINES} lines, "
          f"{len(funcs)} functions of at most {MAX_FUNCTION_LINES}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

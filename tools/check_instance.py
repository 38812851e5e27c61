#!/usr/bin/env python3
"""Checks who reaches shared objects through `X::Instance()`.

The application context owns the store, the language service, the records,
the rules engine and the computer player, and hands them to what it makes;
`Instance()` is the way in for code made without a context. The files that
still call it are listed in tools/instance_callers.txt with the number of
calls each makes: the check fails on a file not listed there, and on a listed
file that calls it more often than its number. A file that calls it less
often, or no more, passes and may have its line lowered or removed.

    python3 tools/check_instance.py [SOURCE_DIR [LIST]]
"""
import pathlib
import re
import sys

CALL = re.compile(r"\b[A-Za-z_][A-Za-z_0-9]*::Instance\(\)")


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    listed = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else root / "tools" / "instance_callers.txt"
    allowed = {}
    if listed.exists():
        for line in listed.read_text(encoding="utf-8").splitlines():
            line = line.split("#", 1)[0].strip()
            if line:
                path, count = line.rsplit(None, 1)
                allowed[path] = int(count)
    problems = []
    total = 0
    for path in sorted((root / "src").rglob("*")):
        if path.suffix not in (".cpp", ".h"):
            continue
        rel = path.relative_to(root).as_posix()
        calls = len(CALL.findall(path.read_text(encoding="utf-8", errors="replace")))
        total += calls
        if calls == 0:
            continue
        if rel not in allowed:
            problems.append(f"{rel}: {calls} calls of ::Instance(), from a file not in the list: use the context")
        elif calls > allowed[rel]:
            problems.append(f"{rel}: {calls} calls of ::Instance(), more than its {allowed[rel]}: use the context")
    for p in problems:
        print(p)
    print(f"{total} calls of ::Instance() in {root / 'src'}; {len(problems)} refused")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks that the folders of src/ depend downwards only.

Every folder of src/ has a level; a folder may include headers of, and link
the libraries of, folders on a lower level only (and its own). The check reads
each `#include "folder/..."` of the sources and each target_link_libraries()
of the folders' CMakeLists.txt, and fails naming every include or link that
reaches sideways or up, and every folder it does not know.

    python3 tools/check_layers.py [SOURCE_DIR]
"""
import pathlib
import re
import sys

# From the bottom up. Folders on one line share a level and do not use each other.
LEVELS = [
    ["engine"],
    ["rules", "localization"],
    ["storage", "notation"],
    ["ai", "resources", "analysis", "trainer"],
    ["context", "searchworker"],
    ["panelcore"],
    ["game"],
    ["screens"],
    ["scripting"],
    ["app", "uci"],
]
LEVEL = {folder: i for i, names in enumerate(LEVELS) for folder in names}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([A-Za-z0-9_]+)/[^"]+"', re.M)
ADD_LIBRARY = re.compile(r"add_library\(\s*([A-Za-z0-9_\-]+)")
LINK = re.compile(r"target_link_libraries\(\s*([A-Za-z0-9_\-]+)([^)]*)\)", re.S)


def allowed(user, used):
    return used == user or LEVEL[used] < LEVEL[user]


def main(root):
    src = root / "src"
    problems = []
    folders = sorted(p.name for p in src.iterdir() if p.is_dir())
    for folder in folders:
        if folder not in LEVEL:
            problems.append(f"src/{folder}: a folder without a level in tools/check_layers.py")
    known = [f for f in folders if f in LEVEL]

    # Includes.
    for folder in known:
        for path in sorted((src / folder).rglob("*")):
            if path.suffix not in (".h", ".hpp", ".cpp", ".cc"):
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for m in INCLUDE.finditer(text):
                used = m.group(1)
                if used in LEVEL and not allowed(folder, used):
                    line = text.count("\n", 0, m.start()) + 1
                    problems.append(f"{path.relative_to(root)}:{line}: {folder} includes {m.group(0).strip()}"
                                    f" from {used}, which is not below it")

    # Links: which folder makes each library, then what each library links.
    owner = {}
    cmake_text = {}
    for folder in known:
        cmake = src / folder / "CMakeLists.txt"
        if not cmake.exists():
            continue
        text = re.sub(r"#[^\n]*", "", cmake.read_text(encoding="utf-8"))
        cmake_text[folder] = text
        for m in ADD_LIBRARY.finditer(text):
            owner[m.group(1)] = folder
    for folder, text in cmake_text.items():
        for m in LINK.finditer(text):
            for lib in m.group(2).split():
                used = owner.get(lib)
                if used and not allowed(folder, used):
                    problems.append(f"src/{folder}/CMakeLists.txt: {m.group(1)} links {lib} of {used},"
                                    f" which is not below {folder}")

    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} dependencies against the order of the layers")
        return 1
    print("layers: " + " < ".join("/".join(names) for names in LEVELS) + ": every include and link looks down")
    return 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)))

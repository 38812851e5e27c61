#!/usr/bin/python3
"""Writes DIR/sw.js from packaging/web/sw.js: the list of every file of the web
build in DIR and a version that is the hash of their contents, so that a new
build replaces the cached one and an unchanged build keeps it.

    /usr/bin/python3 packaging/web/make_sw.py build/web
"""
import hashlib
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    out = sys.argv[1]
    files = sorted(f for f in os.listdir(out) if os.path.isfile(os.path.join(out, f)) and f != "sw.js")
    h = hashlib.sha256()
    for f in files:
        h.update(f.encode() + b"\0")
        with open(os.path.join(out, f), "rb") as fh:
            h.update(hashlib.sha256(fh.read()).digest())
    version = h.hexdigest()[:16]
    with open(os.path.join(HERE, "sw.js")) as fh:
        text = fh.read()
    # Every file, the analysis engine's too, is kept at the first start, so
    # that the game and its analysis work offline from then on.
    text = text.replace("@VERSION@", version).replace("@FILES@", json.dumps(files + ["sw.js"]))
    with open(os.path.join(out, "sw.js"), "w") as fh:
        fh.write(text)
    print(f"{out}/: version {version}, {len(files) + 1} files")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Fails when a file under src/ includes a header of a layer it may not call.

The layers and what each may call are the table under "## Layers" in docs/ARCHITECTURE.md, so
the document and the code cannot drift apart: a new layer or a new allowed call is a change of
that table. A quoted include whose first folder is a layer (`#include "ui/MainDlg.h"`) belongs to
that layer; "engine header" in the table stands for the engine's public headers (`vane/...`).

    check_layers.py ROOT            check the tree at ROOT
    check_layers.py --self-test     prove on a planted tree that an upward include is caught
"""
import pathlib
import re
import sys
import tempfile

ROW = re.compile(r"^\|[^|]*\|\s*`src/([\w/]+?)/?`\s*\|[^|]*\|([^|]*)\|\s*$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
ENGINE = "vane"


def read_layers(architecture):
    """{folder: set of folders it may include} from the layer table."""
    text = architecture.read_text(encoding="utf-8")
    section = text.split("## Layers", 1)[1].split("\n## ", 1)[0]
    layers = {}
    for line in section.splitlines():
        match = ROW.match(line)
        if match:
            layers[match.group(1)] = match.group(2)
    if not layers:
        raise SystemExit("no layer table under '## Layers' in " + str(architecture))
    allowed = {}
    for folder, calls in layers.items():
        names = {name.strip().strip("`") for name in calls.split(",")}
        permitted = {folder}
        for name in names:
            if name == "every layer":
                permitted |= set(layers) | {ENGINE}
            elif name == "engine header":
                permitted.add(ENGINE)
            elif name in layers:
                permitted.add(name)
        allowed[folder] = permitted
    return allowed


def violations(root):
    root = pathlib.Path(root)
    allowed = read_layers(root / "docs" / "ARCHITECTURE.md")
    known = set(allowed) | {ENGINE}
    found = []
    for path in sorted((root / "src").rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        own = path.relative_to(root / "src").parts[0]
        if own not in allowed:
            found.append(f"{path.relative_to(root)}: folder src/{own} is not in the layer table")
            continue
        text = path.read_text(encoding="utf-8", errors="replace")
        for match in INCLUDE.finditer(text):
            target = match.group(1).split("/", 1)[0]
            if "/" not in match.group(1) or target not in known or target in allowed[own]:
                continue
            line = text.count("\n", 0, match.start()) + 1
            found.append(f"{path.relative_to(root)}:{line}: includes \"{match.group(1)}\", "
                         f"but {own} may call only {', '.join(sorted(allowed[own] - {own})) or 'nothing'}")
    return found


def self_test():
    with tempfile.TemporaryDirectory() as tmp:
        tree = pathlib.Path(tmp)
        (tree / "docs").mkdir()
        (tree / "docs" / "ARCHITECTURE.md").write_text(
            "## Layers\n\n| layer | folder | built as | may call |\n|---|---|---|---|\n"
            "| low | `src/low/` | x | libraries |\n| high | `src/high/` | x | low, engine header |\n",
            encoding="utf-8")
        for folder, body in {"low": '#include "low/Other.h"\n', "high": '#include "low/A.h"\n#include "vane/Vane.h"\n'}.items():
            (tree / "src" / folder).mkdir(parents=True)
            (tree / "src" / folder / "A.h").write_text(body, encoding="utf-8")
        if violations(tree):
            print("self-test: a tree that keeps its layers was refused:", violations(tree))
            return 1
        (tree / "src" / "low" / "Planted.cpp").write_text('#include "high/A.h"\n', encoding="utf-8")
        found = violations(tree)
        if len(found) != 1 or "src/low/Planted.cpp:1" not in found[0]:
            print("self-test: the planted upward include was not reported:", found)
            return 1
    print("self-test: the planted upward include is reported")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print(__doc__)
        return 2
    found = violations(argv[1])
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

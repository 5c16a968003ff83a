#!/usr/bin/env python3
"""Takes the code of the plugin author's guide apart, so that the kit stage builds and runs it
as an author would copy it.

Usage: guide-code.py GUIDE TEMPLATE OUT

The guide's fenced blocks, by their info string and the line before the fence:
  ```cpp, ```cmake   quotes of the template (TEMPLATE/TouchCounter.cpp, TEMPLATE/CMakeLists.txt).
                     Each must be a verbatim part of its file. Put together in the order they
                     take in the file, they are written to OUT/plugin/ as a plugin project of
                     the guide's code alone: what the guide leaves out is missing there.
  ```cmake after a line <!-- superproject: NAME -->
                     an author's top-level CMakeLists.txt that adds the kit's project as a
                     subproject; written to OUT/superproject-NAME/CMakeLists.txt.
  ```sh              shell commands to run as written, in the guide's order, in one shell that
                     starts in the kit's project folder; written to OUT/commands.sh.
  ``` (no info)      output or text, not run.
Fails, naming the block, when a quote is not in the template or the guide quotes no code.
"""
import pathlib
import re
import sys

SUPERPROJECT = re.compile(r"<!-- superproject: ([a-z_-]+) -->")


def blocks(guide):
    """Yields (info, marker, code, line number) for each fenced block."""
    lines = guide.read_text().splitlines()
    i = 0
    while i < len(lines):
        if lines[i].startswith("```"):
            info = lines[i][3:].strip()
            start = i + 1
            marker = SUPERPROJECT.fullmatch(lines[i - 1].strip()) if i > 0 else None
            i += 1
            while i < len(lines) and lines[i] != "```":
                i += 1
            yield info, marker.group(1) if marker else None, "\n".join(lines[start:i]) + "\n", start
        i += 1


def main():
    if len(sys.argv) != 4:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    guide, template, out = (pathlib.Path(a) for a in sys.argv[1:])
    files = {"cpp": "TouchCounter.cpp", "cmake": "CMakeLists.txt"}
    sources = {info: (template / name).read_text() for info, name in files.items()}
    quotes = {info: [] for info in files}
    superprojects = {}
    commands = []
    failed = False
    for info, marker, code, line in blocks(guide):
        if info == "cmake" and marker:
            superprojects[marker] = code
        elif info in files:
            at = sources[info].find(code)
            if at < 0:
                print(f"{guide}:{line}: this {info} block is not in the template's "
                      f"{files[info]}:\n{code}", file=sys.stderr)
                failed = True
            quotes[info].append((at, code))
        elif info == "sh":
            commands.append(f"# {guide.name}:{line}\n{code}")
    if not quotes["cpp"] or not quotes["cmake"] or not commands:
        print(f"{guide}: no C++, CMake or shell block", file=sys.stderr)
        return 1
    if failed:
        return 1
    plugin = out / "plugin"
    plugin.mkdir(parents=True, exist_ok=True)
    for info, name in files.items():
        (plugin / name).write_text("".join(code for _, code in sorted(quotes[info])))
    for name, code in superprojects.items():
        folder = out / f"superproject-{name}"
        folder.mkdir(parents=True, exist_ok=True)
        (folder / "CMakeLists.txt").write_text(code)
    (out / "commands.sh").write_text("".join(commands))
    return 0


if __name__ == "__main__":
    sys.exit(main())

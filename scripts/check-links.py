#!/usr/bin/env python3
"""Checks the links of the README and the guides: every link to a file finds it, and every
link to a heading (#anchor, as the Markdown viewers name headings) finds the heading.

Usage: check-links.py ROOT [SOURCE]
ROOT holds README.md and docs/ (the source tree, or an unpacked release). With SOURCE, the
source tree of a release: a link into the source tree's code (the kit's template, say), which a
release leaves out, is not counted as broken there.
"""
import pathlib
import re
import sys

DOCUMENTS = {"README.md", "CHANGELOG.md", "LICENSE", "docs"}


def anchors(page):
    names = set()
    inside_code = False
    for line in page.read_text().splitlines():
        if line.startswith("```"):
            inside_code = not inside_code
        heading = re.match(r"#+\s+(.*)", line)
        if heading and not inside_code:
            text = re.sub(r"[^\w\- ]", "", heading.group(1).strip().lower())
            names.add(text.replace(" ", "-"))
    return names


def into_source_code(root, source, linked):
    """True when the missing file is code that the source tree holds and a release leaves out."""
    try:
        inside = linked.resolve().relative_to(root.resolve())
    except ValueError:
        return False
    return inside.parts[0] not in DOCUMENTS and (source / inside).exists()


def main():
    root = pathlib.Path(sys.argv[1])
    source = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else None
    broken = []
    for page in [root / "README.md", *sorted((root / "docs").glob("*.md"))]:
        text = re.sub(r"```.*?```", "", page.read_text(), flags=re.S)
        for target in re.findall(r"\]\(([^)\s]+)\)", text):
            if re.match(r"[a-z]+:", target):
                continue  # a web address
            path, _, anchor = target.partition("#")
            linked = (page.parent / path) if path else page
            name = f"{page.relative_to(root)} -> {target}"
            if not linked.exists():
                if not (source and into_source_code(root, source, linked)):
                    broken.append(name)
            elif anchor and linked.suffix == ".md" and anchor not in anchors(linked):
                broken.append(name + " (no such heading)")
    if broken:
        print("check-links: links that lead nowhere:", *broken, sep="\n  ", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

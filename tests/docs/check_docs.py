#!/usr/bin/env python3
"""Checks the README and the pages under docs/ against the project.

  check_docs.py links --root SRC
      Every relative link and image in README.md and docs/*.md names a file
      or folder that exists, and a link with an anchor ("page.md#heading",
      "#heading") names a heading of that page, as GitHub makes anchors.

  check_docs.py programs --root SRC --build BUILD --programs LIST
      Every `build/...` path the pages name is a program of the build (one of
      LIST's paths, each the file of an executable target, taken relative to
      BUILD), or a folder that holds one. The pages mean the Release build of
      test.sh in build/; any build folder of the same configuration stands
      for it.

Each problem is printed as FILE:LINE: what is wrong; the exit status is 1
when there is any.
"""

import argparse
import os
import re
import sys
import unicodedata

FENCE = re.compile(r"^\s*(```|~~~)")
HEADING = re.compile(r"^ {0,3}(#{1,6})\s+(.*?)\s*#*\s*$")
HTML_ANCHOR = re.compile(r"""<a\s+(?:name|id)=["']([^"']+)["']""")
INLINE_LINK = re.compile(r"\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE_DEF = re.compile(r"^ {0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+\"[^\"]*\")?\s*$")
CODE_SPAN = re.compile(r"(`+)(.+?)\1")
BUILD_PATH = re.compile(r"(?<![\w./$-])build/[\w./+-]*")


def pages(root):
    """README.md and every docs/*.md, as paths relative to root."""
    found = ["README.md"]
    docs = os.path.join(root, "docs")
    if os.path.isdir(docs):
        found += sorted(os.path.join("docs", name) for name in os.listdir(docs) if name.endswith(".md"))
    return found


def read_lines(root, page):
    with open(os.path.join(root, page), encoding="utf-8") as f:
        return f.read().split("\n")


def prose_lines(lines):
    """(number, line) for each line outside fenced code blocks."""
    fenced = None
    for number, line in enumerate(lines, 1):
        match = FENCE.match(line)
        if match:
            if fenced is None:
                fenced = match.group(1)
            elif match.group(1) == fenced:
                fenced = None
            continue
        if fenced is None:
            yield number, line


def slug(heading):
    """The anchor GitHub gives a heading: its text as rendered, lower case,
    with punctuation dropped and each space a hyphen."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)   # links: their text
    text = re.sub(r"<[^>]+>", "", text)                          # inline HTML
    text = text.lower()
    kept = []
    for c in text:
        if c in " -_" or unicodedata.category(c)[0] in "LN":
            kept.append("-" if c == " " else c)
    return "".join(kept)


def anchors(lines):
    """Every anchor a page has: its headings' slugs (a repeated one numbered
    as GitHub numbers it) and explicit <a id=...> anchors."""
    found = set()
    seen = {}
    for _, line in prose_lines(lines):
        match = HEADING.match(line)
        if match:
            base = slug(match.group(2))
            n = seen.get(base, 0)
            seen[base] = n + 1
            found.add(base if n == 0 else f"{base}-{n}")
        found.update(HTML_ANCHOR.findall(line))
    return found


def links(lines):
    """(number, target) for every link and image outside code."""
    for number, line in prose_lines(lines):
        text = CODE_SPAN.sub("", line)
        for target in INLINE_LINK.findall(text):
            yield number, target
        match = REFERENCE_DEF.match(text)
        if match:
            yield number, match.group(1)


def check_links(root):
    problems = []
    anchor_cache = {}

    def anchors_of(page):
        if page not in anchor_cache:
            anchor_cache[page] = anchors(read_lines(root, page))
        return anchor_cache[page]

    for page in pages(root):
        for number, target in links(read_lines(root, page)):
            if re.match(r"^[a-z][a-z0-9+.-]*:", target, re.I):
                continue   # http:, https:, mailto: ... are not checked here
            path, _, anchor = target.partition("#")
            if path:
                resolved = os.path.normpath(os.path.join(os.path.dirname(page), path))
                if resolved.startswith(".."):
                    problems.append(f"{page}:{number}: {target}: leaves the source tree")
                    continue
                if not os.path.exists(os.path.join(root, resolved)):
                    problems.append(f"{page}:{number}: {target}: no such file")
                    continue
            else:
                resolved = page
            if anchor:
                if not resolved.endswith(".md"):
                    problems.append(f"{page}:{number}: {target}: an anchor into a file that is no page")
                elif anchor not in anchors_of(resolved):
                    problems.append(f"{page}:{number}: {target}: {resolved} has no heading #{anchor}")
    return problems


def check_programs(root, build, listing):
    with open(listing, encoding="utf-8") as f:
        programs = set()
        for line in f:
            line = line.strip()
            if line:
                programs.add(os.path.relpath(line, build).replace(os.sep, "/"))
    folders = set()
    for program in programs:
        parts = program.split("/")[:-1]
        for i in range(1, len(parts) + 1):
            folders.add("/".join(parts[:i]))
    problems = []
    named = 0
    for page in pages(root):
        for number, line in enumerate(read_lines(root, page), 1):
            for path in BUILD_PATH.findall(line):
                inside = path[len("build/"):].rstrip(".,:;")
                if not inside:
                    continue   # the build folder itself
                named += 1
                if inside in programs or inside.rstrip("/") in folders:
                    continue
                problems.append(f"{page}:{number}: {path}: no program of the build is there")
    if named == 0:
        problems.append("no page names any build/... program: the check has nothing to check")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("check", choices=["links", "programs"])
    parser.add_argument("--root", required=True, help="the source tree")
    parser.add_argument("--build", help="the build folder (programs)")
    parser.add_argument("--programs", help="the build's program paths, one a line (programs)")
    args = parser.parse_args()
    if args.check == "links":
        problems = check_links(args.root)
    else:
        if not args.build or not args.programs:
            parser.error("programs needs --build and --programs")
        problems = check_programs(args.root, args.build, args.programs)
    for problem in problems:
        print(problem, file=sys.stderr)
    if not problems:
        print(f"docs: {args.check}: every one resolves ({len(pages(args.root))} pages)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

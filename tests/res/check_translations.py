#!/usr/bin/env python3
"""The shipped translations are complete and say what their sources say.

lupdate reads every source folder of the program into copies of the .ts
files, so a text added anywhere (res/ or a stray tr() elsewhere) without a
translation shows up as unfinished. Then, for every language: each message
is translated (every plural form too), keeps the source's placeholders
(%1..%9, %n), its line breaks (a prompt and its tooltip are split at the
first one), its tab (a menu item's shortcut) and its trailing spaces (a
verdict runs on into the digest); each menu of the menu bar keeps its
mnemonic letters apart; and the template lists exactly the sources.

usage: check_translations.py LUPDATE SOURCE_DIR
"""
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

LANGUAGES = ["de", "fr"]
SOURCE_FOLDERS = ["res", "check", "cli", "digest", "platform", "shell"]
PLACEHOLDER = re.compile(r"%(?:[1-9]|n)")


def messages(path):
    """(context, source, numerus, [translations], unfinished) per message."""
    out = []
    for ctx in ET.parse(path).getroot().findall("context"):
        name = ctx.find("name").text
        for m in ctx.findall("message"):
            source = m.find("source").text or ""
            tr = m.find("translation")
            numerus = m.get("numerus") == "yes"
            texts = [f.text or "" for f in tr.findall("numerusform")] if numerus else [tr.text or ""]
            unfinished = tr.get("type") in ("unfinished", "vanished", "obsolete")
            out.append((name, source, numerus, texts, unfinished))
    return out


def mnemonic(text):
    m = re.search(r"&([^&])", text.split("\t")[0])
    return m.group(1).lower() if m else None


def main():
    lupdate, root = sys.argv[1], Path(sys.argv[2])
    translations = root / "res" / "translations"
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        copies = []
        for name in [f"velmora_{l}.ts" for l in LANGUAGES] + ["velmora.ts"]:
            copy = Path(tmp) / name
            shutil.copy(translations / name, copy)
            copies.append(copy)
        sources = [str(root / folder) for folder in SOURCE_FOLDERS]
        run = subprocess.run([lupdate, "-silent", "-no-obsolete", "-locations", "none", "-source-language", "en",
                              "-extensions", "cpp,h", *sources, "-ts", *map(str, copies)],
                             capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stdout, run.stderr, sep="\n")
            return 1
        template = {(c, s) for c, s, *_ in messages(copies[-1])}
        if template != {(c, s) for c, s, *_ in messages(translations / "velmora.ts")}:
            problems.append("velmora.ts: the template does not list the sources as they are now "
                            "(cmake --build build --target update_translations)")
        for language, copy in zip(LANGUAGES, copies):
            found = messages(copy)
            if {(c, s) for c, s, *_ in found} != template:
                problems.append(f"{language}: its sources differ from the template's")
            menus = {}
            for context, source, numerus, texts, unfinished in found:
                where = f"{language}: {context}: {source!r}"
                if unfinished or any(not t for t in texts):
                    problems.append(f"{where}: not translated")
                    continue
                for text in texts:
                    if sorted(PLACEHOLDER.findall(source.replace("%n", "") if numerus else source)) != \
                            sorted(p for p in PLACEHOLDER.findall(text) if p != "%n"):
                        problems.append(f"{where}: placeholders differ in {text!r}")
                    if source.count("\n") != text.count("\n"):
                        problems.append(f"{where}: line breaks differ in {text!r}")
                    if source.count("\t") != text.count("\t"):
                        problems.append(f"{where}: the shortcut's tab differs in {text!r}")
                    if source.endswith("  ") != text.endswith("  "):
                        problems.append(f"{where}: trailing spaces differ in {text!r}")
                if context == "Menu" and mnemonic(texts[0]):
                    menus.setdefault(source, mnemonic(texts[0]))
            problems += clashes(language, menus)
    for p in problems:
        print(p)
    return 1 if problems else 0


# The menu bar's pop-ups and the items of each, as the window builds them
# (menu 138 with the items added to it, and the algorithm sub-menu in MD5).
MENUS = {
    "bar": ["File(&F)", "MD5(&M)", "Edit(&E)", "View(&V)", "Help(&H)"],
    "File": ["Open Single File\tCtrl+N(&N)", "Open MD5 MD5SUM* File...\tCtrl+O(&O)",
             "Add Folder...\tCtrl+Shift+N(&D)", "Save(&A)...", "Exit(&X)"],
    "MD5": ["Check Again\tF5(&A)", "Keep Going Past Unreadable Files(&K)", "Skip Files That Are Not Here(&S)"],
    "Edit": ["(&D)Delete Select", "Compare With Clipboard\tCtrl+Shift+V(&C)"],
    "View": ["Tool Bar(&T)", "Status Bar(&S)", "Problems Only\tCtrl+Shift+P(&P)", "Next Problem\tF8(&N)",
             "Previous Problem\tShift+F8(&R)"],
}


def clashes(language, menus):
    out = []
    for menu, items in MENUS.items():
        letters = [menus.get(item) for item in items]
        if None in letters:
            out.append(f"{language}: menu {menu}: an item lost its mnemonic")
        elif len(set(letters)) != len(letters):
            out.append(f"{language}: menu {menu}: mnemonics clash: {letters}")
    return out


if __name__ == "__main__":
    sys.exit(main())

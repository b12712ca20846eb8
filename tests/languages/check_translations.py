#!/usr/bin/env python3
"""Every text the program can show must be in every shipped language.

Usage: check_translations.py SRC_DIR LANGUAGES_DIR

Collected from the sources under SRC_DIR (comments left out), as English
texts with their "&" marks removed, one per line of a literal, blanks trimmed:
  1. every string literal in the arguments of the message and caption calls
     (CALLS below: Warning(, ErrorMsg(, Confirmation(, MessageDialog(,
     Translate(, AddColumn(, SetCaption( ...);
  2. the caption of a menu item, button, check box or label: the literal after
     the component's name in `new TMenuItem(owner, "Name", "Caption"` and its kin;
  3. the tables whose entries are shown (TABLES below: dialog button captions,
     message level names, duration words, the file transfer words, and the
     names of the global options and the version keys, which the options and
     About windows show with blanks added between their words).
A new text shown through one of these is collected by itself; a text shown
any other way needs its call added to CALLS or its table to TABLES.
Texts without two letters in a row, names of arrow buttons and the program's
own name are not collected.

Each language file (UTF-8 with byte-order mark, or ANSI; read as the program
reads it) must hold an entry for every collected text, with a translation that
keeps the text's "%n" arguments; and the text must come out as that
translation when translated with the whole file, as the program does (a
shorter entry with a longer translation would otherwise cut into a phrase).
Every problem is printed with the text and the language; the exit code is 1
when there is any.
"""
import os
import re
import sys

CALLS = ["Warning", "ErrorMsg", "Information", "Confirmation", "DialogText", "DialogMsg", "MessageDialog",
         "ShowMsg", "ErrorRetry", "IOErrorMessage", "IOErrorRetryMessage", "AbandonSafeWrite", "RetriedWith",
         "Translate", "SetCaption", "AddColumn", "SetColumn", "ShowOptions"]
COMPONENTS = ["TMenuItem", "TButton", "TDButton", "TCheckBox", "TLabel", "TDLabel"]
# file (relative to SRC_DIR), pattern whose literals are shown, how each is shown
TABLES = [
    ("diag/uMsg.cpp", r"Captions\[DlgButtonCount\]\s*=\s*\{(.*?)\};", None),
    ("diag/uMessageLevel.cpp", r"values\[\]\s*=\s*\{(.*?)\};", "level"),
    ("text/uOutputFormat.cpp", r"Part\([^;]*?(\"\w+\")\);", "plural"),
    ("files/uFile.cpp", r"const char\* (?:verb|direction) = ([^;]*);", None),
    ("windows/fAbout.cpp", r"Labels\[StatisticsRows\]\s*=\s*\{(.*?)\};", None),
    # the options window labels each option with its name, blanks added
    ("app/uCommonMenu.cpp", r"GlobalOptionNames\[\]\s*=\s*\{(.*?)\};", "option"),
    # the About window names each version value by its key, blanks added
    ("files/uProjectInfo.cpp", r"Keys\s*=\s*\{(.*?)\};", "spaced"),
]
PROGRAM_NAMES = {"Typekeeper"}
ARROWS = {"Up", "Left", "Down", "Right"}
CODE_PAGES = {"Czech": "cp1250"}  # every other language: cp1252

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def strip_comments(code):
    out, i, n = [], 0, len(code)
    while i < n:
        c = code[i]
        if c == '"' or c == "'":
            j = i + 1
            while j < n and code[j] != c:
                j += 2 if code[j] == "\\" else 1
            out.append(code[i:j + 1])
            i = j + 1
        elif code.startswith("//", i):
            j = code.find("\n", i)
            i = n if j < 0 else j
        elif code.startswith("/*", i):
            j = code.find("*/", i + 2)
            i = n if j < 0 else j + 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def unescape(s):
    return (s.replace("\\n", "\n").replace("\\t", "\t").replace('\\"', '"').replace("\\\\", "\\"))


def literals(text):
    """The string literals of a piece of code, adjacent ones joined."""
    found, last_end = [], None
    for m in LITERAL.finditer(text):
        value = unescape(m.group(1))
        if last_end is not None and text[last_end:m.start()].strip() == "" and found:
            found[-1] += value
        else:
            found.append(value)
        last_end = m.end()
    return found


def arguments(code, open_paren):
    depth, i = 0, open_paren
    while i < len(code):
        c = code[i]
        if c == '"':
            i += 1
            while i < len(code) and code[i] != '"':
                i += 2 if code[i] == "\\" else 1
        elif c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                return code[open_paren + 1:i]
        i += 1
    return code[open_paren + 1:]


def remove_accelerators(text):
    return re.sub(r"&(.)", r"\1", text)


def add_spaces(name):
    return re.sub(r"(?<=[a-z])(?=[A-Z])", " ", name)


def pieces(value):
    for line in value.split("\n"):
        line = remove_accelerators(line).strip()
        if re.search(r"[A-Za-z]{2}", line) and line.rstrip(".") not in PROGRAM_NAMES:
            yield line


def collect(src):
    texts = {}

    def add(value, where):
        for p in pieces(value):
            texts.setdefault(p, where)

    call = re.compile(r"\b(" + "|".join(CALLS) + r")\s*\(")
    component = re.compile(r"\bnew\s+(" + "|".join(COMPONENTS) + r")\s*\(")
    for root, _, files in os.walk(src):
        for f in sorted(files):
            if not f.endswith(".cpp"):
                continue
            path = os.path.join(root, f)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            code = strip_comments(open(path, encoding="utf-8").read())
            for m in call.finditer(code):
                if rel == "text/uTranslate.cpp":
                    continue
                # A width measured on a sample text shows nothing.
                args = re.sub(r"ColumnWidthFor\([^)]*\)", "", arguments(code, m.end() - 1))
                for value in literals(args):
                    add(value, rel)
            for m in component.finditer(code):
                found = literals(arguments(code, m.end() - 1))
                if len(found) >= 2 and not (m.group(1) == "TDButton" and found[1] in ARROWS):
                    add(found[1], rel)
    for rel, pattern, how in TABLES:
        code = strip_comments(open(os.path.join(src, rel), encoding="utf-8").read())
        matches = re.findall(pattern, code, re.S)
        if not matches:
            texts["<table " + pattern + " not found>"] = rel
        for body in matches:
            for value in literals(body):
                if how in ("level", "option"):
                    value = add_spaces(value[2:])
                    if how == "level" and value == "None":
                        continue
                if how == "spaced":
                    value = add_spaces(value)
                if how == "plural":
                    add(value + "s", rel)
                add(value, rel)
    return texts


def split_csv_line(line):
    cells, cell, quoted, i = [], "", False, 0
    while i < len(line):
        c = line[i]
        if c == '"':
            if quoted and i + 1 < len(line) and line[i + 1] == '"':
                cell += '"'
                i += 1
            else:
                quoted = not quoted
        elif c in ",;\t" and not quoted:
            cells.append(cell)
            cell = ""
        else:
            cell += c
        i += 1
    cells.append(cell)
    return cells


def read_language(path, codec):
    data = open(path, "rb").read()
    if data.startswith(b"\xef\xbb\xbf"):
        text = data[3:].decode("utf-8")
        text.encode(codec)  # the program converts it to the system code page
    else:
        text = data.decode(codec)
    entries = []
    for line in text.splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        cells = split_csv_line(line) + [""]
        entries.append((cells[0], cells[1]))
    return entries


def joins(c):
    return c.isascii() and (c.isalnum() or c == "_") or ord(c) >= 128


def translate(entries, text):
    """What the program's dictionary makes of text."""
    order = sorted(range(len(entries)), key=lambda i: (-len(entries[i][1]), -len(entries[i][0])))
    text = remove_accelerators(text)
    translated = [False] * len(text)
    for i in order:
        english, translation = entries[i]
        if not translation or not english:
            continue
        pattern, start = english.upper(), 0
        while start + 1 < len(text):
            p = text.upper().find(pattern, start)
            if p < 0 or p + 1 >= len(text):
                break
            end = p + len(pattern)
            alone = (p == 0 or (not joins(text[p - 1]) and text[p - 1] != "/")) and (
                end >= len(text) or not joins(text[end])) and not any(translated[p:end])
            if not alone:
                start = end
                continue
            t = translation
            if p == 0 and t[0] != text[0] and "A" <= text[0] <= "Z":
                t = t[0].upper() + t[1:]
            text = text[:p] + t + text[end:]
            translated[p:end] = [True] * len(t)
            start = p + len(t)
    return text


def main():
    src, languages = sys.argv[1], sys.argv[2]
    texts = collect(src)
    files = sorted(f for f in os.listdir(languages) if f.lower().endswith(".csv"))
    problems = []
    if not files:
        problems.append("no language files in " + languages)
    for f in files:
        language = f[:-4]
        try:
            entries = read_language(os.path.join(languages, f), CODE_PAGES.get(language, "cp1252"))
        except (UnicodeError, ValueError) as e:
            problems.append(f"{language}: {f} cannot be read in its code page: {e}")
            continue
        known = {}
        for english, translation in entries:
            known.setdefault(english.upper(), translation)
        for text, where in sorted(texts.items()):
            translation = known.get(text.upper())
            if translation is None:
                problems.append(f'{language}: missing "{text}" (from {where})')
            elif not translation.strip():
                problems.append(f'{language}: empty translation of "{text}"')
            elif sorted(re.findall(r"%\d", translation)) != sorted(re.findall(r"%\d", text)):
                problems.append(f'{language}: "{text}" -> "{translation}" changes the %n arguments')
            else:
                got = translate(entries, text)
                want = translate([(text, translation)], text)
                if got != want:
                    problems.append(f'{language}: "{text}" comes out as "{got}", not "{want}"')
    for p in problems:
        print(p)
    print(f"translations: {len(texts)} texts, {len(files)} languages, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

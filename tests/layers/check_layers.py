#!/usr/bin/env python3
"""Keeps the layers of src/ apart, and src/README.md true to the tree.

Each folder under src/ is one layer; a unit may include units of its own layer
and of the layers below it, never above. Portable layers never reach windows.h
(only the platform's win32/ backend does), and their headers name no class of
the Windows-only layers, not even declared ahead: what works on windows and
controls is declared a layer up. The unit table of src/README.md lists every
unit (a .h/.cpp pair or a lone file directly in a layer folder) once, and only
units that exist. The units of the program that work without a window (the
scripted run's) reach no window header, not even through other headers. Prints one line per breach, naming the file and line, and
exits 1 when there is any.
"""
import pathlib
import re
import sys

# Bottom up. The first PORTABLE layers build natively too.
LAYERS = ["platform", "text", "diag", "files", "parser", "config", "definitions", "bitmap",
          "toolkit", "registry", "kit", "windows", "app"]
PORTABLE = 8
SYSTEM_HEADERS = re.compile(r"<(windows|windowsx|commctrl|commdlg|shellapi|shlobj|shlwapi|wininet|mmsystem|"
                            r"uxtheme|winuser|wingdi|winbase|winreg|objbase|ole2|psapi|tlhelp32|intrin)\.h>",
                            re.IGNORECASE)
# Units of the program that work without a window: the scripted run includes
# them, so no header they reach, directly or through other headers, may be
# one of the windows' layers or a window of the program.
WINDOWLESS = ["app/uScript", "app/uDefinitionList", "app/uRegisterScope"]
WINDOW_HEADERS = re.compile(r"^(kit|windows)/|^app/u(Main|Typekeeper)\.h$")
INCLUDE = re.compile(r'^\s*#\s*include\s+(?:"([^"]+)"|(<[^>]+>))')


def layer_of(relative):
    """The layer index of a path relative to src/, or None outside the layers."""
    top = relative.split("/", 1)[0]
    return LAYERS.index(top) if top in LAYERS else None


# Comments, string and character literals; the sources are read without them.
CODE_NOISE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.DOTALL)
# A class, struct, union or enumeration with its body, or a namespace block.
TYPE_HEAD = re.compile(r"\b(?:(class|struct|union|enum(?:\s+class|\s+struct)?)\s+(?:\[\[[^\]]*\]\]\s*)?"
                       r"([A-Za-z_]\w*)\s*(?:final\b\s*)?(?::[^;{}()]*)?|(namespace)\b[\w:\s]*|"
                       r"extern\s*)\{|[{}]")
IDENTIFIER = re.compile(r"[A-Za-z_]\w*")


def code_of(path):
    """The text of a source with comments and literals blanked, lines kept."""
    text = path.read_text(errors="replace")
    return CODE_NOISE.sub(lambda m: re.sub(r"[^\n]", " ", m.group()), text)


def defined_types(path):
    """Names of the classes and enumerations a header defines at namespace scope."""
    code = code_of(path)
    names = {}
    scopes = []
    for match in TYPE_HEAD.finditer(code):
        kind, name, namespace = match.groups()
        token = match.group()
        if token == "}":
            if scopes:
                scopes.pop()
            continue
        outer = all(scope == "namespace" for scope in scopes)
        if kind and outer:
            names[name] = "an enumeration" if kind.startswith("enum") else "a class"
        scopes.append("namespace" if namespace or token.startswith("extern") else "block")
    return names


def upper_types(src, files):
    """The types defined only by headers of the Windows-only layers: name to (kind, header)."""
    upper, lower = {}, set()
    for path in files:
        if path.suffix != ".h":
            continue
        own = layer_of(path.relative_to(src).as_posix())
        if own is None:
            continue
        for name, kind in defined_types(path).items():
            if own >= PORTABLE:
                upper.setdefault(name, (kind, path.relative_to(src).as_posix()))
            else:
                lower.add(name)
    return {name: found for name, found in upper.items() if name not in lower}


def check_portable_header(src, path, upper):
    """A portable header that names a class of the Windows-only layers."""
    breaches = []
    relative = path.relative_to(src).as_posix()
    for number, line in enumerate(code_of(path).splitlines(), 1):
        named = []
        for word in IDENTIFIER.findall(line):
            if word in upper and word not in named:
                named.append(word)
        for word in named:
            kind, header = upper[word]
            layer = LAYERS[layer_of(header)]
            breaches.append(f"src/{relative}:{number}: portable header names {word}, {kind} of the {layer} "
                            f"layer (src/{header}); declare what uses it in the {layer} layer")
    return breaches


# A unit in the first cell of a row: `layer/uName`, more of the same folder as `uOther`.
UNIT_NAME = re.compile(r"`([^`]+)`")


def units_in_tree(src):
    """Every unit directly in a layer folder, by layer/name without .h or .cpp."""
    units = set()
    for layer in LAYERS:
        for path in (src / layer).glob("*"):
            if path.is_file() and path.suffix in (".h", ".cpp"):
                units.add(f"{layer}/{path.stem}")
    return units


def check_unit_table(src):
    """src/README.md's unit table against the tree."""
    readme = src / "README.md"
    if not readme.is_file():
        return ["src/README.md: missing; it lists every unit of src/ with what it holds"]
    breaches = []
    units = units_in_tree(src)
    listed = {}
    in_table = False
    for number, line in enumerate(readme.read_text(errors="replace").splitlines(), 1):
        if line.startswith("#"):
            in_table = line.strip() == "## Units"
            continue
        if not in_table or not line.startswith("|"):
            continue
        first = line.split("|")[1]
        folder = None
        for name in UNIT_NAME.findall(first):
            if "/" in name:
                folder, name = name.rsplit("/", 1)
            where = f"src/README.md:{number}"
            if folder is None:
                breaches.append(f"{where}: {name} has no folder; write it as layer/{name}")
                continue
            stem, dot, extension = name.rpartition(".")
            exact = dot and extension in ("h", "cpp")
            unit = f"{folder}/{stem if exact else name}"
            if exact and not (src / folder / name).is_file() or unit not in units:
                breaches.append(f"{where}: lists {folder}/{name}, which is not in src/; "
                                f"drop the row or correct the name")
            elif unit in listed:
                breaches.append(f"{where}: lists {unit} again (first on line {listed[unit]}); keep one row")
            else:
                listed[unit] = number
    for unit in sorted(units - set(listed)):
        breaches.append(f"src/README.md: unit {unit} is not in the Units table; add a row saying what it holds")
    return breaches


def local_includes(path):
    """The project headers a source includes, as written."""
    found = []
    for line in path.read_text(errors="replace").splitlines():
        match = INCLUDE.match(line)
        if match and match.group(1):
            found.append(match.group(1))
    return found


def check_windowless(src):
    """A windowless unit that reaches a window header."""
    breaches = []
    for unit in WINDOWLESS:
        for suffix in (".h", ".cpp"):
            start = src / (unit + suffix)
            if not start.is_file():
                continue
            # Every header reached, with the chain that reached it.
            seen = {}
            pending = [(name, [name]) for name in local_includes(start)]
            while pending:
                name, chain = pending.pop()
                if name in seen or not (src / name).is_file():
                    continue
                seen[name] = chain
                if WINDOW_HEADERS.search(name):
                    breaches.append(f"src/{unit}{suffix}: works without a window, yet reaches {name} "
                                    f"({' -> '.join(chain)})")
                    continue
                pending += [(other, chain + [other]) for other in local_includes(src / name)]
    return breaches


def check(src):
    breaches = []
    files = [path for path in sorted(src.rglob("*")) if path.suffix in (".h", ".cpp")]
    upper = upper_types(src, files)
    for path in files:
        relative = path.relative_to(src).as_posix()
        own = layer_of(relative)
        if own is None:
            breaches.append(f"src/{relative}: not in a layer folder ({', '.join(LAYERS)})")
            continue
        win32_backend = relative.startswith("platform/win32/")
        if own < PORTABLE and path.suffix == ".h":
            breaches += check_portable_header(src, path, upper)
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            local, system = match.groups()
            where = f"src/{relative}:{number}"
            if local:
                other = layer_of(local)
                if other is not None and other > own:
                    breaches.append(f"{where}: {LAYERS[own]} includes {local} from the higher layer {LAYERS[other]}")
                if local.startswith("platform/win32/") and not win32_backend and own < PORTABLE:
                    breaches.append(f"{where}: portable unit includes the Windows backend {local}")
            elif system and own < PORTABLE and not win32_backend and SYSTEM_HEADERS.search(system):
                breaches.append(f"{where}: portable unit includes {system}")
    return breaches + check_windowless(src) + check_unit_table(src)


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2] / "src")
    breaches = check(src)
    for breach in breaches:
        print(breach)
    print(f"layers: {len(breaches)} breaches in {src}")
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main())

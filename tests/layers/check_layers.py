#!/usr/bin/env python3
"""Keeps the layers of src/ apart.

Each folder under src/ is one layer; a unit may include units of its own layer
and of the layers below it, never above. Portable layers never reach windows.h
(only the platform's win32/ backend does). Prints one line per breach, naming
the file and line, and exits 1 when there is any.
"""
import pathlib
import re
import sys

# Bottom up. The first PORTABLE layers build natively too.
LAYERS = ["platform", "text", "diag", "files", "parser", "config", "bitmap",
          "toolkit", "kit", "windows", "app"]
PORTABLE = 7
SYSTEM_HEADERS = re.compile(r"<(windows|windowsx|commctrl|commdlg|shellapi|shlobj|shlwapi|wininet|mmsystem|"
                            r"uxtheme|winuser|wingdi|winbase|winreg|objbase|ole2|psapi|tlhelp32|intrin)\.h>",
                            re.IGNORECASE)
INCLUDE = re.compile(r'^\s*#\s*include\s+(?:"([^"]+)"|(<[^>]+>))')


def layer_of(relative):
    """The layer index of a path relative to src/, or None outside the layers."""
    top = relative.split("/", 1)[0]
    return LAYERS.index(top) if top in LAYERS else None


def check(src):
    breaches = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        relative = path.relative_to(src).as_posix()
        own = layer_of(relative)
        if own is None:
            breaches.append(f"src/{relative}: not in a layer folder ({', '.join(LAYERS)})")
            continue
        win32_backend = relative.startswith("platform/win32/")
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
    return breaches


def main():
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2] / "src")
    breaches = check(src)
    for breach in breaches:
        print(breach)
    print(f"layers: {len(breaches)} breaches in {src}")
    return 1 if breaches else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks that every #include follows the order of libraries in tools/layers.txt.

    tools/check-includes.py [--list] [--units]

A library's code includes only the library itself, the libraries of the
layers below it and the other libraries of its own layer. A test binary
(corv_test in tests/CMakeLists.txt) includes what the libraries it links may,
tests/support/ and the test helpers of those libraries. The build
refuses most wrong-way includes already (each library's include folder exposes
only itself and what it may use); this check also catches relative paths and
headers that no compiled file includes, and names the rule when it fails.
It also refuses headers of two libraries that include each other, directly
or round a loop of headers: the libraries of one layer may call each other,
but each header's contract stays readable without the other library's.
--list prints the order and exits. --units also reports the include cycles
of units (a unit is a .cpp with its header: one path without its suffix)
that pass through more than one library; these may exist only inside one
line of the order, where the libraries call each other, since a cycle
across lines needs a wrong-way include.
"""
import os
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
LAYERS_FILE = ROOT / "tools" / "layers.txt"
TESTS_FILE = ROOT / "tests" / "CMakeLists.txt"
SOURCE_SUFFIXES = {".h", ".hpp", ".inl", ".c", ".cc", ".cpp"}
# Top-level folders that are no library: consumers above every library, or no code.
NOT_LIBRARIES = {"bench", "fuzz", "tests", "tools", "cmake", "docs", "demo"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def read_layers():
    """Returns [(library, folder, layer number)] from the bottom up."""
    libraries = []
    layer = 0
    for line in LAYERS_FILE.read_text(encoding="utf-8").splitlines():
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        for entry in line.split():
            name, sep, folder = entry.partition("=")
            if not sep or not name or not folder:
                sys.exit("check-includes: bad entry %r in %s" % (entry, LAYERS_FILE))
            libraries.append((name, folder.strip("/"), layer))
        layer += 1
    return libraries


def order_text(libraries):
    layers = {}
    for name, _, layer in libraries:
        layers.setdefault(layer, []).append(name)
    return " → ".join(
        names[0] if len(names) == 1 else "{ " + ", ".join(names) + " }" for _, names in sorted(layers.items()))


class Order:
    def __init__(self, libraries):
        # Deepest folder first, so data/schema wins over data.
        self.by_folder = sorted(((folder, name, layer) for name, folder, layer in libraries),
                                key=lambda entry: -entry[0].count("/"))
        self.layer = {name: layer for name, _, layer in libraries}

    def library_of(self, relative):
        """The library whose folder holds the path (relative to the root), or None."""
        text = relative.as_posix()
        for folder, name, _ in self.by_folder:
            if text == folder or text.startswith(folder + "/"):
                return name
        return None


def read_test_binaries(order):
    """{test folder: highest layer among the libraries the binary links}."""
    binaries = {}
    text = re.sub(r"#.*", "", TESTS_FILE.read_text(encoding="utf-8"))
    for m in re.finditer(r"\bcorv_test\(([^)]*)\)", text):
        words = m.group(1).split()
        deps = []
        if "DEPS" in words:
            for word in words[words.index("DEPS") + 1:]:
                if word in ("ENV", "NAME", "EXCLUDE"):
                    break
                deps.append(word)
        layers = [order.layer[d] for d in deps if d in order.layer]
        if layers:
            binaries[words[0].strip("/")] = max(layers)
    return binaries


def source_files(root):
    """(path, path relative to the root) of every source file outside build folders."""
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders if not d.startswith(".") and not
                               (folder == str(root) and d.startswith("build")))
        for name in sorted(files):
            path = Path(folder) / name
            if path.suffix in SOURCE_SUFFIXES:
                yield path, path.relative_to(root)


def folder_of(order, library):
    return next(folder for folder, name, _ in order.by_folder if name == library)


def owner_of(relative, order, binaries):
    """(name for messages, layer, is a test) of a file that the check applies to, else None."""
    parts = relative.parts
    if parts[0] == "tests":
        if len(parts) < 3 or parts[1] == "support":
            return None
        inside = Path(*parts[1:]).as_posix()
        folders = [f for f in binaries if inside.startswith(f + "/")]
        if folders:
            folder = max(folders, key=len)
            return "tests/%s/" % folder, binaries[folder], True
        library = order.library_of(Path(*parts[1:]))
        return None if library is None else ("tests/%s/" % folder_of(order, library), order.layer[library], True)
    library = order.library_of(relative)
    return None if library is None else (library, order.layer[library], False)


def resolve(path, relative, spelling, quoted, is_test):
    """The included file relative to the root (existing or not), or None for an outside header."""
    candidates = []
    if quoted:
        candidates.append(path.parent / spelling)
    if is_test:
        candidates += [ROOT / "tests" / spelling, ROOT / "tests" / "support" / spelling]
    candidates.append(ROOT / spelling)
    for candidate in candidates:
        if candidate.is_file():
            try:
                return candidate.resolve().relative_to(ROOT)
            except ValueError:
                return None
    # A header of a library that does not have it yet is still placed by its folder.
    return Path(spelling) if ".." not in Path(spelling).parts else None


def header_cycles(headers, order):
    """The loops of includes (headers, or units) that pass through more than
    one library, each as a sorted list of paths (Tarjan's strongly connected
    components)."""
    index, low, stack, on_stack, loops = {}, {}, [], set(), []

    def visit(start):
        # Iterative, so a deep include chain does not meet Python's recursion limit.
        work = [(start, iter(sorted(headers.get(start, ()))))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        while work:
            node, targets = work[-1]
            advanced = False
            for target in targets:
                if target not in index:
                    index[target] = low[target] = len(index)
                    stack.append(target)
                    on_stack.add(target)
                    work.append((target, iter(sorted(headers.get(target, ())))))
                    advanced = True
                    break
                if target in on_stack:
                    low[node] = min(low[node], index[target])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len({order.library_of(Path(m)) for m in component}) > 1:
                    loops.append(sorted(component))

    for header in sorted(headers):
        if header not in index:
            visit(header)
    return loops


def main(argv):
    libraries = read_layers()
    if "--list" in argv:
        print(order_text(libraries))
        return 0
    order = Order(libraries)
    binaries = read_test_binaries(order)
    folders = {folder.split("/")[0] for _, folder, _ in libraries}
    problems = []
    # Header -> the headers of libraries it includes, for the loop check;
    # unit -> the units of libraries its files include, for --units.
    headers = {}
    units = {}
    checked = 0
    unknown = set()
    for path, relative in source_files(ROOT):
        top = relative.parts[0]
        if len(relative.parts) > 1 and top not in folders and top not in NOT_LIBRARIES:
            unknown.add(top)
        owner = owner_of(relative, order, binaries)
        if owner is None:
            continue
        user, layer, is_test = owner
        checked += 1
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            spelling = m.group(2)
            target = resolve(path, relative, spelling, m.group(1) == '"', is_test)
            if target is None:
                continue
            if not is_test and order.library_of(target) is not None:
                if relative.suffix in (".h", ".hpp", ".inl") and target.suffix in (".h", ".hpp", ".inl"):
                    headers.setdefault(relative.as_posix(), set()).add(target.as_posix())
                unit = relative.with_suffix("").as_posix()
                if target.with_suffix("").as_posix() != unit:
                    units.setdefault(unit, set()).add(target.with_suffix("").as_posix())
            if target.parts[0] == "tests":
                if not is_test:
                    problems.append("%s:%d: %s includes \"%s\", a test file" % (relative, number, user, spelling))
                    continue
                if len(target.parts) > 1 and target.parts[1] == "support":
                    continue
                used = order.library_of(Path(*target.parts[1:]))
                what = "the tests of %s" % used
            else:
                used = order.library_of(target)
                what = used
            if used is None or order.layer[used] <= layer:
                continue
            if is_test:
                problems.append("%s:%d: \"%s\" is in %s, above what the tests in %s link" % (
                    relative, number, spelling, what, user))
            else:
                problems.append("%s:%d: %s includes \"%s\" from %s, which is above it" % (
                    relative, number, user, spelling, what))
    for loop in header_cycles(headers, order):
        problems.append("%s: these headers of %s include each other" % (
            ", ".join(loop), " and ".join(sorted({order.library_of(Path(m)) for m in loop}))))
    for top in sorted(unknown):
        problems.append("%s/: holds sources but is no library of %s" % (top, LAYERS_FILE.relative_to(ROOT)))
    if "--units" in argv:
        cycles = header_cycles(units, order)
        for cycle in sorted(cycles, key=len, reverse=True):
            print("%d units of %s: %s" % (len(cycle), " and ".join(sorted({order.library_of(Path(m)) for m in cycle})),
                                           " ".join(cycle)))
        print("check-includes: %d include cycles of units across libraries" % len(cycles))
    if problems:
        sys.stderr.write("\n".join(problems) + "\n")
        sys.stderr.write("check-includes: %d wrong-way includes or header loops; the order is %s\n" % (
            len(problems), order_text(libraries)))
        return 1
    print("check-includes: %d files follow %s" % (checked, order_text(libraries)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

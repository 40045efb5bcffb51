#!/usr/bin/python3
"""Checks that the package lists hold everything the build and the tests use.

    scripts/package_closure.py --build BUILD_DIR [--source DIR]
        [--run-list FILE] [--test-list FILE] [--tools FILE]

Every file the build used outside the source and build trees must belong,
by `dpkg -S`, to an installed package of the dependency closure
(`apt-cache depends --recurse`, no recommends or suggests, installed
packages only; with the essential packages) of the run list, scripts/packages-run.txt:
- the CMake files a configure like ./run.sh's reads (a scratch configure
  with BUILD_TESTING=OFF; CMakeFiles/Makefile.cmake names every one: the
  package configurations found and what they include),
- the headers the programs and libraries include (the compiler's dependency
  files, CMakeFiles/*.dir/**/*.o.d) and the libraries they link (link.txt),
- the compiler and make program of CMakeCache.txt.
What the tests use must belong to the closure of the run and test lists
together (scripts/packages-test.txt): the CMake files of BUILD_DIR's own
configure (with the tests), the headers and libraries of the targets below
tests/, bench/ and fuzz/, and the tools of scripts/tools-test.txt (an
executable found by `command -v`, or "import MODULE" for a module of
/usr/bin/python3).

Prints each package to add, with the files that need it, and exits with 1
when there is one. Nothing is cached: every run asks dpkg and apt-cache.
"""
import argparse
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
TEST_FOLDERS = ("tests", "bench", "fuzz")
APT_CACHE_DEPENDS = ["apt-cache", "depends", "--recurse", "--installed", "--no-recommends", "--no-suggests",
                     "--no-conflicts", "--no-breaks", "--no-replaces", "--no-enhances"]


def read_list(path):
    """The package names of a list file (comments and blanks left out)."""
    names = []
    for line in pathlib.Path(path).read_text(encoding="utf-8").split("\n"):
        line = line.split("#", 1)[0].strip()
        if line:
            names.append(line)
    return names


def installed(packages):
    """The packages of the list that dpkg has installed."""
    run = subprocess.run(["dpkg-query", "-W", "-f", "${Package} ${db:Status-Abbrev}\n", *packages],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=False)
    return {line.split()[0] for line in run.stdout.splitlines() if len(line.split()) > 1 and line.split()[1] == "ii"}


def essential():
    """The installed packages marked Essential, which every Debian system has."""
    run = subprocess.run(["dpkg-query", "-W", "-f", "${Package} ${Essential} ${db:Status-Abbrev}\n"],
                         stdout=subprocess.PIPE, text=True, check=True)
    return {w[0] for w in map(str.split, run.stdout.splitlines()) if len(w) == 3 and w[1:] == ["yes", "ii"]}


def closure(packages):
    """The installed packages the given ones need, themselves and the
    essential ones included."""
    run = subprocess.run(APT_CACHE_DEPENDS + sorted(packages), stdout=subprocess.PIPE, text=True, check=True)
    names = essential()
    for line in run.stdout.splitlines():
        if line and not line[0].isspace():
            names.add(line.strip("<>").split(":")[0])
    return names


def aliases(path):
    """The names dpkg may know a file by: as given, without symbolic links,
    and with or without /usr in front (a merged /usr)."""
    names = [path, os.path.realpath(path)]
    for name in list(names):
        if name.startswith("/usr/"):
            names.append(name[4:])
        else:
            names.append("/usr" + name)
    return list(dict.fromkeys(names))


def owners(paths):
    """{path: set of packages} for every path a package owns (dpkg -S, in
    batches); paths no package owns are left out."""
    by_alias = {}
    for path in paths:
        for alias in aliases(path):
            by_alias.setdefault(alias, set()).add(path)
    found = {}
    names = sorted(by_alias)
    for start in range(0, len(names), 2000):
        run = subprocess.run(["dpkg", "-S", "--", *names[start:start + 2000]], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True, check=False)
        for line in run.stdout.splitlines():
            if line.startswith("diversion by") or ": " not in line:
                continue
            packages, name = line.split(": ", 1)
            for path in by_alias.get(name, ()):
                found.setdefault(path, set()).update(p.strip().split(":")[0] for p in packages.split(","))
    return found


def outside(path, trees):
    return path.startswith("/") and not any(path == t or path.startswith(t + "/") for t in trees)


def cmake_read_files(build):
    """The files the last configure of a build tree read (Makefile.cmake)."""
    text = (build / "CMakeFiles" / "Makefile.cmake").read_text(encoding="utf-8")
    block = re.search(r"set\(CMAKE_MAKEFILE_DEPENDS\n(.*?)\n\s*\)", text, re.S)
    return [os.path.normpath(m) for m in re.findall(r'"([^"]+)"', block.group(1))] if block else []


def cache_programs(build):
    """The compiler and make program a build tree uses."""
    programs = []
    for line in (build / "CMakeCache.txt").read_text(encoding="utf-8").split("\n"):
        match = re.match(r"(CMAKE_CXX_COMPILER|CMAKE_C_COMPILER|CMAKE_MAKE_PROGRAM):FILEPATH=(/.+)", line)
        if match:
            programs.append(match.group(2))
    return programs


def target_files(build):
    """(headers and libraries of the product targets, of the test targets)
    from the dependency files and link lines below a build tree."""
    product, test = set(), set()
    for folder, subfolders, files in os.walk(build):
        # Build trees inside this one (the tests' scratch projects) are not its own.
        subfolders[:] = [s for s in subfolders if not os.path.exists(os.path.join(folder, s, "CMakeCache.txt"))]
        relative = os.path.relpath(folder, build)
        into = test if relative.split(os.sep)[0] in TEST_FOLDERS else product
        for name in files:
            if name.endswith(".o.d"):
                text = pathlib.Path(folder, name).read_text(encoding="utf-8", errors="replace")
                # make syntax: "target: dep dep \" continued; blanks in names escaped.
                body = text.split(":", 1)[1] if ":" in text else ""
                for word in re.split(r"(?<!\\)\s+", body.replace("\\\n", " ")):
                    if word.startswith("/"):
                        into.add(os.path.normpath(word.replace("\\ ", " ")))
            elif name == "link.txt":
                for word in pathlib.Path(folder, name).read_text(encoding="utf-8").split():
                    if word.startswith("/") and re.search(r"\.(so(\.[0-9]+)*|a)$", word):
                        into.add(os.path.normpath(word))
    return product, test


def tool_files(tools_list):
    """{file: tool} for each tool of the list; tools not found go to the
    second value."""
    files, missing = {}, []
    for tool in read_list(tools_list):
        if tool.startswith("import "):
            module = tool.split()[1]
            run = subprocess.run(["/usr/bin/python3", "-c",
                                  f"import importlib.util; print(importlib.util.find_spec({module!r}).origin)"],
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=False)
            path = run.stdout.strip()
            if run.returncode != 0 or not path.startswith("/"):
                missing.append(f"{tool} (with /usr/bin/python3)")
                continue
        else:
            path = shutil.which(tool)
            if not path:
                missing.append(tool)
                continue
        files[os.path.normpath(path)] = tool
    return files, missing


def run_configure(source, scratch):
    """A configure as ./run.sh makes it (no tests), into a scratch folder."""
    run = subprocess.run(["cmake", "-S", str(source), "-B", str(scratch), "-DCMAKE_BUILD_TYPE=Release",
                          "-DBUILD_TESTING=OFF"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                         check=False)
    if run.returncode != 0:
        sys.stderr.write(run.stdout[-4000:])
        raise SystemExit("package_closure.py: the configure with BUILD_TESTING=OFF failed")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True, type=pathlib.Path, help="a configured and built build tree")
    parser.add_argument("--source", default=ROOT, type=pathlib.Path)
    parser.add_argument("--run-list", default=ROOT / "scripts" / "packages-run.txt")
    parser.add_argument("--test-list", default=ROOT / "scripts" / "packages-test.txt")
    parser.add_argument("--tools", default=ROOT / "scripts" / "tools-test.txt")
    args = parser.parse_args()
    build = args.build.resolve()
    source = args.source.resolve()

    run_list, test_list = read_list(args.run_list), read_list(args.test_list)
    problems = []
    have = installed(run_list + test_list)
    for name, listed in ((args.run_list, run_list), (args.test_list, test_list)):
        for package in listed:
            if package not in have:
                problems.append(f"{package} of {name} is not installed (scripts/setup.sh installs it)")
    run_closure = closure([p for p in run_list if p in have])
    test_closure = closure([p for p in run_list + test_list if p in have])

    with tempfile.TemporaryDirectory(prefix="package-closure-") as scratch:
        run_configure(source, pathlib.Path(scratch))
        trees = [str(source), str(build), os.path.realpath(scratch), scratch]
        # What each file is used for, the run's uses first.
        run_uses, test_uses = {}, {}
        for path in cmake_read_files(pathlib.Path(scratch)):
            run_uses.setdefault(path, "read by the configure")
        for path in cache_programs(pathlib.Path(scratch)):
            run_uses.setdefault(path, "the build's compiler or make")
    product, test = target_files(build)
    for path in product:
        run_uses.setdefault(path, "included or linked by the programs")
    for path in cmake_read_files(build):
        test_uses.setdefault(path, "read by the configure with the tests")
    for path in test:
        test_uses.setdefault(path, "included or linked by the tests")
    tools, missing_tools = tool_files(args.tools)
    for path, tool in tools.items():
        test_uses.setdefault(path, f"the tests run {tool}")
    for tool in missing_tools:
        problems.append(f"the tests run {tool}, which is not installed: add the package that has it to {args.test_list}")
    run_uses = {p: why for p, why in run_uses.items() if outside(p, trees)}
    test_uses = {p: why for p, why in test_uses.items() if outside(p, trees) and p not in run_uses}

    owned = owners(set(run_uses) | set(test_uses))
    to_add = {}  # (package, list) -> [file (use)]
    for uses, allowed, list_name in ((run_uses, run_closure, args.run_list), (test_uses, test_closure, args.test_list)):
        for path in sorted(uses):
            packages = owned.get(path)
            if not packages:
                problems.append(f"{path} ({uses[path]}) belongs to no Debian package: use one that does")
            elif not packages & allowed:
                to_add.setdefault((sorted(packages)[0], str(list_name)), []).append(f"{path} ({uses[path]})")
    for (package, list_name), files in sorted(to_add.items()):
        shown = files[:5] + ([f"and {len(files) - 5} more"] if len(files) > 5 else [])
        problems.append(f"add {package} to {list_name}: it holds\n    " + "\n    ".join(shown))
    for problem in problems:
        print(f"FAIL: {problem}", file=sys.stderr)
    if problems:
        return 1
    print(f"{len(run_uses)} files of the build in the closure of {len(run_list)} run packages "
          f"({len(run_closure)} installed), {len(test_uses)} more of the tests in that of "
          f"{len(run_list) + len(test_list)} packages ({len(test_closure)})")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Runs the command lines a Markdown file shows and compares what they print
with the text below them.

    scripts/readme_check.py --bin BUILD_DIR [--source DIR] FILE.md...
    scripts/readme_check.py --links FILE.md...

With --links it checks instead that every relative link and image of the
files (`[text](path)`, `![text](path)`) names a file or folder that exists.

Checked are the fenced blocks whose info string is `console`. In such a
block a line starting with "$ " is a command; the lines after it, up to the
next command or the end of the block, are what it prints (standard output
and standard error together). A line that is exactly "..." stands for any
number of lines, none included. Lines are compared without the blanks and
the carriage return at their end (a report's lines end with a blank and
CR LF; Markdown cannot show either).

The commands of all blocks of one file run one after the other with bash in
one scratch folder (the files one command writes are there for the next),
with BUILD_DIR first on PATH, LC_ALL=C, and the source tree's examples/
linked into the folder. A command that exits with a status other than 0 is
a failure. Exits with 1 on the first file that differs.
"""
import argparse
import os
import pathlib
import re
import subprocess
import sys
import tempfile

FENCE = re.compile(r"^(```+|~~~+)\s*(\S*)\s*$")
ELLIPSIS = "..."


def console_blocks(text):
    """Yields (line number of the fence, lines) of each console block."""
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        match = FENCE.match(lines[i])
        if not match:
            i += 1
            continue
        fence, info = match.group(1), match.group(2)
        start = i
        i += 1
        body = []
        while i < len(lines) and not lines[i].startswith(fence[0] * len(fence)):
            body.append(lines[i])
            i += 1
        i += 1
        if info == "console":
            yield start + 1, body


def commands(block_line, body):
    """Yields (line number, command, expected lines) of one block."""
    current = None
    for offset, line in enumerate(body, start=1):
        if line.startswith("$ "):
            if current:
                yield current
            current = (block_line + offset, line[2:], [])
        elif current is None:
            if line.strip():
                raise ValueError(f"line {block_line + offset}: output before the first command")
        else:
            current[2].append(line)
    if current:
        yield current


def normalised(lines):
    return [line.rstrip(" \r") for line in lines]


def matches(expected, actual):
    """Whether actual fits expected, where "..." lines match any run of lines."""
    if not expected:
        return not actual
    if expected[0] == ELLIPSIS:
        return any(matches(expected[1:], actual[k:]) for k in range(len(actual) + 1))
    return bool(actual) and expected[0] == actual[0] and matches(expected[1:], actual[1:])


def check_file(path, bin_dir, source):
    text = pathlib.Path(path).read_text(encoding="utf-8")
    env = dict(os.environ)
    env["PATH"] = f"{bin_dir}{os.pathsep}{env.get('PATH', '')}"
    env["LC_ALL"] = "C"
    env.pop("LANG", None)
    env.pop("LANGUAGE", None)
    ran = 0
    with tempfile.TemporaryDirectory(prefix="readme-check-") as scratch:
        env["HOME"] = scratch
        if (source / "examples").is_dir():
            os.symlink(source / "examples", pathlib.Path(scratch) / "examples")
        for block_line, body in console_blocks(text):
            for line, command, expected in commands(block_line, body):
                run = subprocess.run(["bash", "-c", command], cwd=scratch, env=env,
                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120)
                actual = run.stdout.decode("utf-8", errors="replace").split("\n")
                if actual and actual[-1] == "":
                    actual.pop()
                want = normalised(expected)
                while want and want[-1] == "":
                    want.pop()
                ran += 1
                if run.returncode != 0 or not matches(want, normalised(actual)):
                    print(f"{path}:{line}: $ {command}", file=sys.stderr)
                    if run.returncode != 0:
                        print(f"exit status {run.returncode}", file=sys.stderr)
                    print("--- the file shows\n" + "\n".join(want), file=sys.stderr)
                    print("--- the command printed\n" + "\n".join(normalised(actual)), file=sys.stderr)
                    return False
    if ran == 0:
        print(f"{path}: no console block with a command", file=sys.stderr)
        return False
    print(f"{path}: {ran} command lines print what the file shows")
    return True


LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")


def check_links(path):
    """Whether every relative link of a Markdown file leads to something."""
    base = pathlib.Path(path).resolve().parent
    missing = []
    in_code = False
    for number, line in enumerate(pathlib.Path(path).read_text(encoding="utf-8").split("\n"), start=1):
        if FENCE.match(line):
            in_code = not in_code
        if in_code:
            continue
        for target in LINK.findall(line):
            if re.match(r"^[a-z]+:", target) or target.startswith("#"):
                continue
            if not (base / target.split("#")[0]).exists():
                missing.append(f"{path}:{number}: {target}")
    for m in missing:
        print(f"{m} does not exist", file=sys.stderr)
    return not missing


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bin", help="folder of the programs, put first on PATH")
    parser.add_argument("--links", action="store_true", help="check the relative links instead")
    parser.add_argument("--source", default=pathlib.Path(__file__).resolve().parent.parent,
                        type=pathlib.Path, help="source tree (for examples/)")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    if args.links:
        return 0 if all([check_links(f) for f in args.files]) else 1
    if not args.bin:
        parser.error("--bin is required")
    bin_dir = str(pathlib.Path(args.bin).resolve())
    ok = all(check_file(f, bin_dir, args.source.resolve()) for f in args.files)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())

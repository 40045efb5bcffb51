#!/usr/bin/env python3
"""Checks every #include "..." of a source tree against the table of allowed
arrows (cmake/layers.txt).

Usage: check_layers.py ROOT [TABLE]

Every .h and .cpp file under ROOT belongs to a room: tests/X/... to the
room tests/X, desktop/X/... to desktop/X, any other file to its top folder.
An include is resolved as the compiler does for quotes: first beside the
including file (then it stays in that room: "fpu.h", "simd/twice.h"), then
in tests/support ("support"), then by its leading folder, "desktop/X/h.h"
to desktop/X, "velmora/version.h" to the generated "version", "room/h.h"
to room. Fails, naming file, line and arrow, for an include that reaches a
room not listed for the includer, a file in a room the table does not know,
or an include that resolves nowhere. Generated moc files (*.moc) are skipped.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = ('.h', '.cpp')


def read_table(path):
    allowed = {}
    with open(path, encoding='utf-8') as table:
        for number, line in enumerate(table, 1):
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            room, sep, targets = line.partition(':')
            if not sep or not room.strip():
                raise SystemExit(f'{path}:{number}: expected "room: rooms it may include"')
            allowed[room.strip()] = set(targets.split())
    return allowed


def room_of(relative):
    parts = relative.split('/')
    if parts[0] in ('tests', 'desktop') and len(parts) > 2:
        return parts[0] + '/' + parts[1]
    return parts[0]


def is_build_tree(folder):
    return os.path.exists(os.path.join(folder, 'CMakeCache.txt'))


def source_files(root):
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(s for s in subfolders
                               if not s.startswith('.') and not is_build_tree(os.path.join(folder, s)))
        if folder == root:
            continue  # files at the top belong to no room
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, '/')


def target_room(root, including, header, rooms):
    beside = os.path.normpath(os.path.join(root, os.path.dirname(including), header))
    if os.path.isfile(beside):
        relative = os.path.relpath(beside, root).replace(os.sep, '/')
        if relative.startswith('../'):
            return None
        room = room_of(relative)
        return room if room in rooms or room == room_of(including) else None
    if os.path.isfile(os.path.join(root, 'tests', 'support', header)):
        return 'support'
    if header.startswith('velmora/'):
        return 'version'
    parts = header.split('/')
    if len(parts) > 1 and os.path.isfile(os.path.join(root, header)):
        room = room_of(header)
        return room if room in rooms else None
    return None


def check(root, table):
    allowed = read_table(table)
    faults = []
    for relative in source_files(root):
        room = room_of(relative)
        if room == 'tests/support':
            room_name = 'support'
        else:
            room_name = room
        if room not in allowed:
            faults.append(f'{relative}: room {room} is not in {table}')
            continue
        with open(os.path.join(root, relative), encoding='utf-8', errors='replace') as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match or match.group(1).endswith('.moc'):
                    continue
                header = match.group(1)
                target = target_room(root, relative, header, allowed)
                if target is None:
                    faults.append(f'{relative}:{number}: "{header}" is in no room')
                elif target != room and target != room_name and target not in allowed[room]:
                    faults.append(f'{relative}:{number}: {room} -> {target} ("{header}") is not an allowed arrow')
    return faults


def main():
    if len(sys.argv) not in (2, 3):
        raise SystemExit(__doc__)
    root = os.path.abspath(sys.argv[1])
    table = sys.argv[2] if len(sys.argv) == 3 else os.path.join(root, 'cmake', 'layers.txt')
    faults = check(root, table)
    for fault in faults:
        print(fault)
    if faults:
        print(f'{len(faults)} include(s) break the layers of {table}')
        return 1
    print('every include follows ' + table)
    return 0


if __name__ == '__main__':
    sys.exit(main())

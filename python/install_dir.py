#!/usr/bin/python3
"""Prints the folder, relative to PREFIX, where this python3 finds a module
installed below PREFIX:

    install_dir.py PREFIX

- the user base (~/.local): the user site, lib/python3.X/site-packages;
- a prefix this python3 already searches (/usr: lib/python3/dist-packages,
  /usr/local: lib/python3.X/dist-packages on Debian): the first of its site
  folders below PREFIX;
- any other prefix: sysconfig's purelib of the posix_prefix scheme with the
  prefix in place of the interpreter's, lib/python3.X/site-packages, which
  PYTHONPATH must then name.
"""
import os
import site
import sys
import sysconfig


def module_dir(prefix):
    prefix = os.path.realpath(prefix)

    def below(path):
        path = os.path.realpath(path)
        return path.startswith(prefix + os.sep) and os.path.relpath(path, prefix)

    if prefix == os.path.realpath(site.getuserbase()):
        return below(site.getusersitepackages())
    for folder in site.getsitepackages():
        relative = below(folder)
        # A site folder of the prefix itself, not of a prefix below it (on
        # Debian, /usr/local/lib/... is not a folder of /usr).
        if relative and relative.startswith("lib" + os.sep):
            return relative
    path = sysconfig.get_path("purelib", "posix_prefix", vars={"base": prefix, "platbase": prefix})
    return os.path.relpath(path, prefix)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: install_dir.py PREFIX")
    print(module_dir(sys.argv[1]))

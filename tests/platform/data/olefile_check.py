#!/usr/bin/python3
"""Independent reading of a compound file with Debian's python3-olefile.

Prints one line per element, sorted by path:
    D <path>                      a storage
    S <path> <size> <crc32>       a stream with its size and the CRC-32 of its bytes (8 hex digits)
Paths join names with "/" (names are printed as UTF-8). Also checks that every storage's
children form a red-black tree ordered by name length, then upper-cased name; a violation
is printed as "E <message>" and the exit status is 2. Exit status 1 when olefile refuses the file.
"""
import sys

import zlib

import olefile


def key(name):
    return (len(name), name.upper())


def check_tree(ole, sid, errors):
    """Checks the red-black tree below sid; answers its black height."""
    NOSTREAM = 0xFFFFFFFF

    def walk(s, lo, hi, parent_red):
        if s == NOSTREAM:
            return 1
        e = ole.direntries[s] or ole._load_direntry(s)
        k = key(e.name)
        if (lo is not None and not lo < k) or (hi is not None and not k < hi):
            errors.append("order broken at %r" % e.name)
        red = e.color == 0
        if red and parent_red:
            errors.append("red node %r has a red parent" % e.name)
        left = walk(e.sid_left, lo, k, red)
        right = walk(e.sid_right, k, hi, red)
        if left != right:
            errors.append("black heights differ below %r" % e.name)
        return left + (0 if red else 1)

    if sid != NOSTREAM:
        root = ole.direntries[sid] or ole._load_direntry(sid)
        if root.color == 0:
            errors.append("tree root %r is red" % root.name)
    walk(sid, None, None, False)


def main():
    path = sys.argv[1]
    try:
        ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
    except Exception as exc:  # olefile refuses the file
        print("X %s" % exc)
        return 1
    errors = []
    lines = []

    def visit(entry, prefix):
        check_tree(ole, entry.sid_child, errors)
        for child in entry.kids:
            p = prefix + [child.name]
            name = "/".join(p)
            if child.entry_type == olefile.STGTY_STORAGE:
                lines.append("D %s" % name)
                visit(child, p)
            elif child.entry_type == olefile.STGTY_STREAM:
                data = ole.openstream(p).read()
                if len(data) != child.size:
                    errors.append("stream %s reads %d bytes of %d" % (name, len(data), child.size))
                lines.append("S %s %d %08x" % (name, len(data), zlib.crc32(data)))

    visit(ole.root, [])
    ole.close()
    for line in sorted(lines):
        sys.stdout.buffer.write((line + "\n").encode("utf-8"))
    for e in errors:
        print("E %s" % e)
    return 2 if errors else 0


if __name__ == "__main__":
    sys.exit(main())

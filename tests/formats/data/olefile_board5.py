#!/usr/bin/python3
"""Lists a version-5 board or library file as an independent compound-file reader sees it.

One line for the header text, then one line per storage: its name, the record count of its
"Header" stream and the size of its "Data" stream. Exit status 1 when the file is not a
compound file or an element is missing.
"""
import struct
import sys

import olefile


def main(path):
    if not olefile.isOleFile(path):
        print("not a compound file")
        return 1
    ole = olefile.OleFileIO(path)
    header = ole.openstream("FileHeader").read()
    (n,) = struct.unpack("<i", header[:4])
    print("header", header[5:5 + n].decode("latin-1"))
    storages = sorted({entry[0] for entry in ole.listdir(streams=True, storages=False) if len(entry) == 2})
    for name in storages:
        (count,) = struct.unpack("<i", ole.openstream([name, "Header"]).read()[:4])
        size = len(ole.openstream([name, "Data"]).read())
        print("%s %d %d" % (name, count, size))
    ole.close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))

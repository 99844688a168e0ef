"""Writes an ASCII DXF file in the binary form, group for group, through
ezdxf's writer of that form, which gives each value the binary kind of its
code. The drawings in this folder are those of the folder above, made so.
Arguments: the ASCII file, the binary file."""

import sys

from ezdxf.lldxf.tagwriter import BinaryTagWriter
from ezdxf.lldxf.types import BINARY_DATA


def main(source, target):
    with open(source, encoding="cp1252", newline="") as text:
        lines = text.read().split("\n")
    with open(target, "wb") as out:
        writer = BinaryTagWriter(out, dxfversion="AC1015", encoding="cp1252")
        writer.write_signature()
        for code, value in zip(lines[0::2], lines[1::2]):
            code = int(code)
            writer.write_tag2(code, bytes.fromhex(value) if code in BINARY_DATA else value)


if __name__ == "__main__":
    main(*sys.argv[1:])

"""Opens a DXF file with ezdxf, audits it, and prints the audit's errors and
the xdata of every object that has some, one line per group:

    audit <number of errors>
    object <handle> <kind>
    app <name>
    <code> <value>

Strings as they read (\\U+XXXX escapes decoded), binary chunks in upper-case
hexadecimal, reals and point coordinates as the 16 hexadecimal digits of their
bits (little-endian), integers in decimal. Objects are sorted by handle value.
"""

import re
import struct
import sys

import ezdxf


ESCAPE = re.compile(r"\\U\+([0-9A-Fa-f]{4})")


def real_bits(value):
    return struct.pack("<d", value).hex().upper()


def render(code, value):
    if 1010 <= code <= 1013:
        return " ".join(real_bits(axis) for axis in value)
    if 1040 <= code <= 1042:
        return real_bits(value)
    if code in (1070, 1071):
        return str(value)
    if code == 1004:
        return value.hex().upper() if isinstance(value, (bytes, bytearray)) else value.upper()
    # Escapes of either case are decoded here, as ezdxf leaves them in xdata;
    # a character beyond the Basic Multilingual Plane is escaped as its two
    # UTF-16 units, joined here.
    decoded = ESCAPE.sub(lambda unit: chr(int(unit.group(1), 16)), value)
    return decoded.encode("utf-16-le", "surrogatepass").decode("utf-16-le")


def main(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    for error in auditor.errors:
        print("error", error.code, error.message, file=sys.stderr)
    lines = ["audit %d" % len(auditor.errors)]
    objects = [entity for entity in doc.entitydb.values() if entity.xdata]
    for entity in sorted(objects, key=lambda e: int(e.dxf.handle, 16)):
        lines.append("object %s %s" % (entity.dxf.handle, entity.dxftype()))
        for app, tags in entity.xdata.data.items():
            lines.append("app %s" % app)
            for code, value in tags:
                if code != 1001:
                    lines.append("%d %s" % (code, render(code, value)))
    sys.stdout.buffer.write(("\n".join(lines) + "\n").encode("utf-8"))


if __name__ == "__main__":
    main(sys.argv[1])

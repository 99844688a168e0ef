"""Opens a DXF file with ezdxf, audits it, and prints the audit's errors and,
for every object that has xdata or is a point, line, circle or text, its
geometry and xdata, one line per group:

    audit <number of errors>
    object <handle> <kind>
    geometry <values>        (points, lines, circles and texts)
    app <name>
    <code> <value>

With --all, then every object of the file with all its attributes:

    entity <handle> <kind> <name>=<value> ...

With --blocks, then every block definition as ezdxf links it, with the
handles of its block record, its BLOCK and ENDBLK, and its entities:

    block <name> record=<handle> begin=<handle>:<owner> end=<handle>:<owner> <handle> ...

Strings as they read (\\U+XXXX escapes decoded), binary chunks in upper-case
hexadecimal, reals and point coordinates as the 16 hexadecimal digits of their
bits (little-endian), integers in decimal. Objects are sorted by handle value.
Geometry: a point's position; a line's start and end; a circle's center and
radius; a text's position, height and text.
"""

import re
import struct
import sys

import ezdxf


# Four digits, or eight for a character beyond the Basic Multilingual Plane
# (planes 10 and 13, which hold none, begin as a line break's escape does).
ESCAPE = re.compile(r"\\U\+(00(?:0[1-9B-Cb-cE-Fe-f]|10)[0-9A-Fa-f]{4}|[0-9A-Fa-f]{4})")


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
    # a character beyond the Basic Multilingual Plane escaped as its two
    # UTF-16 units is joined here.
    decoded = ESCAPE.sub(lambda unit: chr(int(unit.group(1), 16)), value)
    return decoded.encode("utf-16-le", "surrogatepass").decode("utf-16-le")


def render_attribute(value):
    if isinstance(value, float):
        return real_bits(value)
    if isinstance(value, str):
        return render(1000, value)
    try:
        return " ".join(real_bits(float(axis)) for axis in value)
    except TypeError:
        return str(value)


GEOMETRY = {
    "POINT": ("location",),
    "LINE": ("start", "end"),
    "CIRCLE": ("center", "radius"),
    "TEXT": ("insert", "height", "text"),
}


def contents(entity):
    """What an object holds beside its attributes: its extension dictionary, a
    polyline's points, a dictionary's entries, a paragraph's text."""
    held = []
    if entity.has_extension_dict:
        held.append(("extension", entity.get_extension_dict().dictionary.dxf.handle))
    kind = entity.dxftype()
    if kind == "LWPOLYLINE":
        held.append(("points", [axis for point in entity.get_points() for axis in point]))
    elif kind == "DICTIONARY":
        held.append(("entries", " ".join("%s:%s" % (key, value.dxf.handle if hasattr(value, "dxf")
                                                    else value) for key, value in entity.items())))
    elif kind == "MTEXT":
        held.append(("contents", entity.text))
    return held


def by_handle(entities):
    return sorted(entities, key=lambda e: int(e.dxf.handle, 16))


def main(path, everything, blocks):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    for error in auditor.errors:
        print("error", error.code, error.message, file=sys.stderr)
    lines = ["audit %d" % len(auditor.errors)]
    objects = [e for e in doc.entitydb.values() if e.xdata or e.dxftype() in GEOMETRY]
    for entity in by_handle(objects):
        lines.append("object %s %s" % (entity.dxf.handle, entity.dxftype()))
        if entity.dxftype() in GEOMETRY:
            values = (entity.dxf.get(name) for name in GEOMETRY[entity.dxftype()])
            lines.append("geometry " + " ".join(render_attribute(v) for v in values))
        if not entity.xdata:
            continue
        for app, tags in entity.xdata.data.items():
            lines.append("app %s" % app)
            for code, value in tags:
                if code != 1001:
                    lines.append("%d %s" % (code, render(code, value)))
    if everything:
        for entity in by_handle(doc.entitydb.values()):
            attributes = sorted(entity.dxfattribs().items()) + contents(entity)
            lines.append("entity %s %s %s" % (entity.dxf.handle, entity.dxftype(), " ".join(
                "%s=%s" % (name, render_attribute(value)) for name, value in attributes)))
    if blocks:
        for block in doc.blocks:
            record = block.block_record
            ends = ["%s:%s" % (e.dxf.handle, e.dxf.get("owner")) for e in (block.block, block.endblk)]
            lines.append("block %s record=%s begin=%s end=%s%s" % (
                block.name, record.dxf.handle, ends[0], ends[1],
                "".join(" " + e.dxf.handle for e in block)))
    sys.stdout.buffer.write(("\n".join(lines) + "\n").encode("utf-8"))


if __name__ == "__main__":
    main(sys.argv[1], "--all" in sys.argv[2:], "--blocks" in sys.argv[2:])

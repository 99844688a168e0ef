"""Writes a drawing with ezdxf: entities and objects of many kinds, each with
xdata of several applications. Arguments: the file and the release (R2000 or
R2018)."""

import sys

import ezdxf


def xdata_of(index):
    return {
        "FIRST": [(1000, "text %d" % index), (1002, "{"), (1070, index), (1071, -100000 - index),
                  (1040, index / 7.0), (1002, "}")],
        "SECOND": [(1010, (index, 0.5, -1.25)), (1041, 1e-9 * index), (1042, 3.0),
                   (1005, "1F"), (1003, "0"), (1004, b"\x00\x01\xfe\xff"),
                   (1000, "caf\u00e9 \u4e2d")],
    }


def main(path, release):
    doc = ezdxf.new(release)
    for app in ("FIRST", "SECOND"):
        doc.appids.new(app)
    msp = doc.modelspace()
    block = doc.blocks.new("TAGGED")
    block.add_circle((0, 0), 1)
    block.add_attdef("NAME", (0, 0))
    made = [
        msp.add_circle((1, 2), 3),
        msp.add_line((0, 0), (1, 1)),
        msp.add_lwpolyline([(0, 0), (1, 0), (1, 1)]),
        msp.add_polyline2d([(0, 0), (2, 0), (2, 2)]),
        msp.add_text("hello"),
        msp.add_mtext("multi\\Pline"),
        msp.add_point((5, 5)),
    ]
    insert = msp.add_blockref("TAGGED", (3, 3))
    made.append(insert)
    made.append(insert.add_attrib("NAME", "value", (3, 3)))
    made.append(doc.rootdict.add_new_dict("CADUTIL_TEST"))
    for index, entity in enumerate(made):
        for app, tags in xdata_of(index).items():
            entity.set_xdata(app, tags)
    doc.saveas(path)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])

"""Writes a drawing with ezdxf: entities and objects of many kinds, each with
xdata of several applications. Arguments: the file, the release (R12, R2000 or
R2018) and, optionally, the header's name of the code page of the text
(ANSI_936, say), which adds an application of Chinese name and text to the
first entity; with --binary, in the binary form of the file."""

import sys

import ezdxf
from ezdxf.tools.codepage import toencoding


def xdata_of(index):
    return {
        "FIRST": [(1000, "text %d" % index), (1002, "{"), (1070, index), (1071, -100000 - index),
                  (1040, index / 7.0), (1002, "}")],
        "SECOND": [(1010, (index, 0.5, -1.25)), (1041, 1e-9 * index), (1042, 3.0),
                   (1005, "1F"), (1003, "0"), (1004, b"\x00\x01\xfe\xff"),
                   (1000, "caf\u00e9 \u4e2d")],
    }


def main(path, release, codepage=None, binary=False):
    doc = ezdxf.new(release)
    r12 = release == "R12"  # no LWPOLYLINE, MTEXT or OBJECTS
    if codepage:
        doc.encoding = toencoding(codepage)
    for app in ("FIRST", "SECOND"):
        doc.appids.new(app)
    # Application records may carry flags and an extension dictionary.
    doc.appids.get("SECOND").dxf.flags = 1
    if not r12:
        doc.appids.get("FIRST").new_extension_dict()
    msp = doc.modelspace()
    block = doc.blocks.new("TAGGED")
    block.add_circle((0, 0), 1)
    block.add_attdef("NAME", (0, 0))
    made = [msp.add_circle((1, 2), 3), msp.add_line((0, 0), (1, 1))]
    if not r12:
        made.append(msp.add_lwpolyline([(0, 0), (1, 0), (1, 1)]))
    made += [msp.add_polyline2d([(0, 0), (2, 0), (2, 2)]), msp.add_text("hello")]
    if not r12:
        made.append(msp.add_mtext("multi\\Pline"))
    made.append(msp.add_point((5, 5)))
    insert = msp.add_blockref("TAGGED", (3, 3))
    made.append(insert)
    made.append(insert.add_attrib("NAME", "value", (3, 3)))
    if not r12:
        made.append(doc.rootdict.add_new_dict("CADUTIL_TEST"))
    # Table records, an application's record among them, and a block hold
    # xdata too.
    made += [doc.layers.new("WALLS"), doc.dimstyles.new("DS1"), doc.appids.get("FIRST"),
             block.block]
    for index, entity in enumerate(made):
        for app, tags in xdata_of(index).items():
            entity.set_xdata(app, tags)
    if codepage:
        # U+1EC7 and U+1F600 are not in the code page: ezdxf writes them as
        # escapes, of four digits and of eight.
        doc.appids.new("\u5e94\u7528")
        made[0].set_xdata("\u5e94\u7528", [(1000, "\u4e2d\u6587 \u0416 \u00fc"),
                                            (1000, "Vi\u1ec7t \U0001f600")])
    doc.saveas(path, fmt="bin" if binary else "asc")


if __name__ == "__main__":
    main(*[arg for arg in sys.argv[1:] if arg != "--binary"], binary="--binary" in sys.argv[2:])

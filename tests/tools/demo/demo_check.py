"""Runs the demo and reads back the files it saves: the workbook holds the
same parts, row for row, as the document's table, and the drawing opens in
ezdxf with the demo's xdata on it.

    demo_check.py DEMO FOLDER

FOLDER is where the demo saves its files. Exits 0 when the checks pass, 1
(saying why) when not.
"""

import os
import subprocess
import sys

import docx
import ezdxf
import openpyxl


def texts(row):
    return ["" if value is None else str(value) for value in row]


def main(demo, folder):
    done = subprocess.run([demo], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE)
    if done.returncode != 0:
        print("the demo failed: %s" % done.stderr.decode("utf-8", "replace"), file=sys.stderr)
        return 1
    failures = []
    table = docx.Document(os.path.join(folder, "parts.docx")).tables[0]
    document = [[cell.text for cell in row.cells] for row in table.rows]
    sheet = openpyxl.load_workbook(os.path.join(folder, "parts.xlsx")).worksheets[0]
    workbook = [texts(row) for row in sheet.iter_rows(values_only=True)]
    if workbook != document or len(document) != 5:
        failures.append("the workbook %r is not the document's table %r" % (workbook, document))
    drawing = ezdxf.readfile(os.path.join(folder, "drawing.dxf"))
    tagged = [entity for entity in drawing.entitydb.values() if entity.has_xdata("APP")]
    if len(tagged) != 1 or not tagged[0].has_xdata("OTHER"):
        failures.append("the drawing's entities with xdata of APP and OTHER: %r" % tagged)
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))

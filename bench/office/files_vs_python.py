#!/usr/bin/python3
"""The rounds of bench_office_files, in Python with python-docx and openpyxl,
interleaved with the C++ rounds so that both see the same machine.

Word round: open the template (a table of a header row and one empty row,
10 columns, made here with python-docx), grow the table to N / 10 rows of
cells and fill them row by row, save as .docx. Excel round: a new workbook
of two sheets, N cells written 10 to a row into the first, save as .xlsx.
The texts are the same on both sides; after the timed rounds the files both
sides saved are read back with python-docx and openpyxl and must hold the
same cell texts.

The spreadsheet round is also set against its floor (BM_ExcelLibraryAlone):
the same texts written straight through the .xlsx library, with the save's
options and two sheets, and saved, with no dispatch and no server; the
ratio of the Excel server to it is what our own code costs on top.

Every C++ round runs in a process of its own, and each batch runs the five
rounds in an order rotated by one from the batch before.

python-docx 0.8's Row.cells builds the cells of the whole table, so filling
through it is quadratic; the Python round takes the cells of each row from
the row's own XML instead, so that it is linear, as the C++ round is.

Run with Debian's Python (python3-docx, python3-openpyxl):
/usr/bin/python3 files_vs_python.py [path to bench_office_files]
[--batches K] [--seconds S]. Prints the median milliseconds per round of
each, the minimum in brackets and the ratios of the medians (of the minima
in brackets), in wall time and in the CPU
time of the process (on a loaded machine a round waits for a CPU, which
the wall time counts and the CPU time does not), and the load average
before and after.
"""

import argparse
import os
import statistics
import sys
import tempfile
import time

import docx
import docx.table
import openpyxl

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import google_benchmark  # noqa: E402

SIZES = (10000, 100000)
COLUMNS = 10
HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_BENCH = os.path.join(HERE, "..", "..", "build", "release", "bench", "office",
                             "bench_office_files")
CPP_ROUNDS = {"BM_WordFillAndSave": "docx", "BM_ExcelFillAndSave": "xlsx",
              "BM_ExcelLibraryAlone": "floor"}
# The rounds measured, as (side, kind).
ROUNDS = (("cpp", "docx"), ("py", "docx"), ("cpp", "xlsx"), ("py", "xlsx"), ("cpp", "floor"))


def rows_of(count):
    """The texts of count cells, a list a row (as the C++ rounds make them)."""
    texts = [str(i * 7919 % 100000) for i in range(count)]
    return [texts[i:i + COLUMNS] for i in range(0, count, COLUMNS)]


def make_template(path):
    document = docx.Document()
    document.add_paragraph("Before the table.")
    table = document.add_table(rows=2, cols=COLUMNS)
    table.style = "Table Grid"
    for column, cell in enumerate(table.rows[0].cells):
        cell.text = "Column %d" % (column + 1)
    document.add_paragraph("After the table.")
    document.save(path)


def fill_row(table, row, values):
    for tc, text in zip(row._tr.tc_lst, values):
        docx.table._Cell(tc, table).text = text


def docx_round(template, rows, path):
    document = docx.Document(template)
    table = document.tables[0]
    fill_row(table, table.rows[1], rows[0])
    for values in rows[1:]:
        fill_row(table, table.add_row(), values)
    document.save(path)
    return document


def xlsx_round(rows, path):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "Sheet1"
    book.create_sheet("Sheet2")
    for values in rows:
        sheet.append(values)
    book.save(path)
    return book


def python_batch(round_, seconds):
    """Median wall and CPU milliseconds of the rounds run for about
    `seconds` (at least one)."""
    wall, cpu = [], []
    deadline = time.perf_counter() + seconds
    while not wall or time.perf_counter() < deadline:
        start, start_cpu = time.perf_counter_ns(), time.process_time_ns()
        made = round_()
        stop, stop_cpu = time.perf_counter_ns(), time.process_time_ns()
        del made  # freed outside the timed part, as on the C++ side
        wall.append((stop - start) / 1e6)
        cpu.append((stop_cpu - start_cpu) / 1e6)
    return {"wall": statistics.median(wall), "cpu": statistics.median(cpu)}


def cpp_batch(bench, folder, name, n, seconds):
    """Mean wall and CPU milliseconds per round of one C++ round, run in a
    process of its own."""
    found = google_benchmark.entries(bench, [name], n, seconds,
                                     dict(os.environ, CADUTIL_BENCH_FOLDER=folder))
    return {"wall": found[name]["real_time"], "cpu": found[name]["cpu_time"]}  # in ms


def docx_texts(path):
    table = docx.Document(path).tables[0]
    return [[docx.table._Cell(tc, table).text for tc in tr.tc_lst] for tr in table._tbl.tr_lst]


def xlsx_texts(path):
    sheet = openpyxl.load_workbook(path)["Sheet1"]
    return [[cell.value for cell in row] for row in sheet.iter_rows()]


def check_files(folder, n):
    """The files both sides saved hold the same cells, as filled."""
    rows = rows_of(n)
    cpp_docx = docx_texts(os.path.join(folder, "cpp-%d.docx" % n))
    py_docx = docx_texts(os.path.join(folder, "py-%d.docx" % n))
    if cpp_docx != py_docx or cpp_docx[1:] != rows or len(cpp_docx[0]) != COLUMNS:
        sys.exit("the .docx files of %d cells differ" % n)
    cpp_xlsx = xlsx_texts(os.path.join(folder, "cpp-%d.xlsx" % n))
    py_xlsx = xlsx_texts(os.path.join(folder, "py-%d.xlsx" % n))
    floor_xlsx = xlsx_texts(os.path.join(folder, "floor-%d.xlsx" % n))
    if cpp_xlsx != py_xlsx or cpp_xlsx != rows or floor_xlsx != rows:
        sys.exit("the .xlsx files of %d cells differ" % n)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bench", nargs="?", default=DEFAULT_BENCH)
    parser.add_argument("--batches", type=int, default=5,
                        help="alternations of C++ and Python per size")
    parser.add_argument("--seconds", type=float, default=1.0,
                        help="time per batch")
    args = parser.parse_args()

    load_before = os.getloadavg()
    runs = {(n, side, kind): {"wall": [], "cpu": []} for n in SIZES for side, kind in ROUNDS}
    with tempfile.TemporaryDirectory(prefix="cadutil-bench-") as folder:
        template = os.path.join(folder, "template.docx")
        make_template(template)
        for batch in range(args.batches):
            for n in SIZES:
                rows = rows_of(n)
                docx_path = os.path.join(folder, "py-%d.docx" % n)
                xlsx_path = os.path.join(folder, "py-%d.xlsx" % n)
                python_rounds = {"docx": lambda: docx_round(template, rows, docx_path),
                                 "xlsx": lambda: xlsx_round(rows, xlsx_path)}
                # Each batch starts one round further on, so that no round
                # always follows the same one.
                for i in range(len(ROUNDS)):
                    side, kind = ROUNDS[(batch + i) % len(ROUNDS)]
                    if side == "cpp":
                        name = next(k for k, v in CPP_ROUNDS.items() if v == kind)
                        value = cpp_batch(args.bench, folder, name, n, args.seconds)
                    else:
                        value = python_batch(python_rounds[kind], args.seconds)
                    for clock in ("wall", "cpu"):
                        runs[(n, side, kind)][clock].append(value[clock])
        for n in SIZES:
            check_files(folder, n)
    load_after = os.getloadavg()

    print("median ms per round [min] over %d interleaved batches; python-docx %s, openpyxl %s"
          % (args.batches, docx.__version__, openpyxl.__version__))
    for clock, title in (("wall", "wall time"), ("cpu", "CPU time of the process")):
        print(title)
        print("%7s %20s %18s %16s %20s %18s %16s %18s %16s %16s" % (
            "cells", "python-docx", "Word server", "ratio", "openpyxl", "Excel server", "ratio",
            "library alone", "server/it", "openpyxl/it"))
        for n in SIZES:
            med = {key[1:]: statistics.median(v[clock]) for key, v in runs.items() if key[0] == n}
            low = {key[1:]: min(v[clock]) for key, v in runs.items() if key[0] == n}

            def cell(side, kind):
                return "%.1f [%.1f]" % (med[(side, kind)], low[(side, kind)])

            def ratio(slower, faster):
                return "%.2fx [%.2fx]" % (med[slower] / med[faster], low[slower] / low[faster])

            print("%7d %20s %18s %16s %20s %18s %16s %18s %16s %16s" % (
                n, cell("py", "docx"), cell("cpp", "docx"), ratio(("py", "docx"), ("cpp", "docx")),
                cell("py", "xlsx"), cell("cpp", "xlsx"), ratio(("py", "xlsx"), ("cpp", "xlsx")),
                cell("cpp", "floor"), ratio(("cpp", "xlsx"), ("cpp", "floor")),
                ratio(("py", "xlsx"), ("cpp", "floor"))))
    print("load average (1, 5, 15 min) before: %.2f %.2f %.2f, after: %.2f %.2f %.2f; %d CPUs"
          % (load_before + load_after + (os.cpu_count(),)))


if __name__ == "__main__":
    main()

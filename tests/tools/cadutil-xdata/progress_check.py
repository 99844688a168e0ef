"""Checks the progress cadutil-xdata shows on standard error while it reads a
drawing of several megabytes and goes through its objects.

    progress_check.py pipe|terminal|shared FOLDER TOOL [EMULATOR...]

pipe: with standard error a pipe, nothing is written there.
terminal: with standard error a pseudo-terminal, the reading is shown in
percent, rising, then the objects, and the line is blanked at the end; the
standard output is the same as with a pipe.
shared: with standard output and standard error one pseudo-terminal, what
the terminal shows at the end, line by line, is what a pipe gets, for a
listing and for --check: no progress is left in it or run into it.

The drawing is made in FOLDER. Exits 0 when the checks pass, 1 (saying why)
when not.
"""

import os
import pty
import re
import subprocess
import sys

POINTS = 40000  # about 2 MB, several progress steps of the reader


def make_drawing(path):
    parts = ["  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nAPPID\n 70\n1\n"
             "  0\nAPPID\n  2\nAPP\n 70\n0\n  0\nENDTAB\n  0\nENDSEC\n"
             "  0\nSECTION\n  2\nENTITIES\n"]
    for i in range(POINTS):
        parts.append("  0\nPOINT\n  8\n0\n 10\n%d\n 20\n%d\n 30\n0\n"
                     "1001\nAPP\n1000\npoint %d\n1070\n%d\n" % (i, i % 97, i, i % 1000))
    parts.append("  0\nENDSEC\n  0\nEOF\n")
    with open(path, "w", newline="\n") as out:
        out.write("".join(parts))


def run_with_pipe(command, folder):
    done = subprocess.run(command, cwd=folder, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return done.returncode, done.stdout, done.stderr


def run_on_terminal(command, folder, shared=False):
    """Runs command with standard error on a pseudo-terminal, and standard
    output there too when shared; the exit code, what went to standard output
    apart (None when shared), and what the terminal got."""
    master, slave = pty.openpty()
    process = subprocess.Popen(command, cwd=folder, stdin=subprocess.DEVNULL,
                               stdout=slave if shared else subprocess.PIPE, stderr=slave)
    os.close(slave)
    shown = b""
    while True:
        try:
            piece = os.read(master, 65536)
        except OSError:  # the terminal's other end is closed
            break
        if not piece:
            break
        shown += piece
    os.close(master)
    out = process.stdout.read() if not shared else None
    return process.wait(), out, shown


def screen_lines(shown):
    """The lines a terminal shows after shown, trailing blanks dropped: each
    carriage return goes back to its line's start, and what follows
    overwrites it."""
    lines = []
    line = []
    column = 0
    for char in shown.decode("utf-8"):
        if char == "\r":
            column = 0
        elif char == "\n":
            lines.append("".join(line).rstrip())
            line, column = [], 0
        else:
            line[column:column + 1] = [char]
            column += 1
    return lines + ["".join(line).rstrip()]


def last_line(shown):
    return screen_lines(shown)[-1]


def check_shared(command, folder):
    """Lists and checks the drawing with both streams on one terminal."""
    failures = []
    for args in (["drawing.dxf"], ["--check", "drawing.dxf"]):
        code, piped, _ = run_with_pipe(command + args, folder)
        code, _, shown = run_on_terminal(command + args, folder, shared=True)
        if code != 0:
            failures.append("exit code %d on a terminal" % code)
        wanted = piped.decode("utf-8").replace("\r\n", "\n").split("\n")
        lines = screen_lines(shown)
        if lines != wanted:
            mixed = [(i, line) for i, line in enumerate(lines)
                     if i >= len(wanted) or line != wanted[i]]
            failures.append("%s: the terminal shows other lines than a pipe gets, first %r" %
                            (" ".join(args), mixed[:2]))
    return failures


def check_terminal(shown, out, piped_out):
    text = shown.decode("utf-8")
    failures = []
    percents = [int(p) for p in re.findall(r"drawing\.dxf: reading (\d+)%", text)]
    if len(percents) < 3 or percents != sorted(set(percents)) or percents[-1] >= 100:
        failures.append("reading is not shown in rising percents below 100: %r" % percents)
    objects = re.findall(r"drawing\.dxf: object (\d+) of (\d+)", text)
    if ("%d" % (POINTS // 2), "%d" % (POINTS + 3)) not in objects:
        failures.append("the objects are not shown: %r" % objects[:3])
    if text.index("reading") > text.index("object"):
        failures.append("the objects are shown before the reading")
    if last_line(shown).strip():
        failures.append("the line is not blanked at the end: %r" % last_line(shown))
    if out != piped_out:
        failures.append("standard output differs from a run with a pipe: %r" % out)
    return failures


def main(mode, folder, command):
    drawing = os.path.join(folder, "drawing.dxf")
    make_drawing(drawing)
    if mode == "shared":
        failures = check_shared(command, folder)
        for failure in failures:
            print(failure, file=sys.stderr)
        return 1 if failures else 0
    command = command + ["--check", "drawing.dxf"]
    code, out, err = run_with_pipe(command, folder)
    out = out.replace(b"\r\n", b"\n")
    failures = []
    if code != 0:
        failures.append("exit code %d with a pipe" % code)
    if out != b"drawing.dxf: the xdata follows the host's rules\n":
        failures.append("standard output with a pipe: %r" % out)
    if mode == "pipe" and err:
        failures.append("standard error is not empty on a pipe: %r" % err[:200])
    if mode == "terminal":
        code, shown_out, shown = run_on_terminal(command, folder)
        if code != 0:
            failures.append("exit code %d on a terminal" % code)
        failures += check_terminal(shown, shown_out, out)
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    tool, emulator = sys.argv[3], sys.argv[4:]
    sys.exit(main(sys.argv[1], sys.argv[2], emulator + [tool]))

"""Reads what cadutil-xdata --json writes back with Python's json module and
checks its values against the fixture drawings.

    json_check.py FIXTURES TOOL [EMULATOR...]

Exits 0 when the checks pass, 1 (saying why) when not.
"""

import json
import subprocess
import sys


def run(command, folder, *args):
    done = subprocess.run(command + list(args), cwd=folder, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return done.returncode, json.loads(done.stdout.decode("ascii")), done.stderr.decode("utf-8")


def pairs(*flat):
    return [{"code": code, "value": value} for code, value in zip(flat[::2], flat[1::2])]


LINE_APP = {
    "name": "APP",
    "xdata": pairs(1001, "APP", 1000, "ID", 1071, 42, 1000, "NAME", 1000, "first line",
                   1000, "P", 1010, [1, 2, 3], 1000, "L", 1002, "{", 1070, 1, 1040, 2.5,
                   1002, "}"),
    "items": [
        {"tag": "ID", "kind": "long", "value": 42},
        {"tag": "NAME", "kind": "string", "value": "first line"},
        {"tag": "P", "kind": "point", "value": [1, 2, 3]},
        {"tag": "L", "kind": "list", "value": pairs(1070, 1, 1040, 2.5)},
    ],
}

TEXT = 'say "hi" \\ back, tab\there, \u00e9t\u00e9 \U0001F600'


def check_listing(command, folder):
    code, document, err = run(command, folder, "--json", "three-applications.dxf",
                              "missing.dxf", "texts-and-numbers.dxf")
    failures = []
    if code != 2:
        failures.append("exit code %d with a missing file, wanted 2" % code)
    if "missing.dxf: the file does not exist" not in err:
        failures.append("standard error does not name the missing file: %r" % err)
    files = document["files"]
    if [f["file"] for f in files] != ["three-applications.dxf", "missing.dxf",
                                      "texts-and-numbers.dxf"]:
        return failures + ["the files: %r" % [f.get("file") for f in files]]
    objects = files[0]["objects"]
    if [(o["handle"], o["record"], o["class"]) for o in objects] != [
            ("2A", "LINE", "AcDbLine"), ("2C", "DICTIONARY", "AcDbObject")]:
        failures.append("the objects: %r" % objects)
    elif objects[0]["applications"] != [LINE_APP, {
            "name": "OTHER", "xdata": pairs(1001, "OTHER", 1070, 7), "items": None}]:
        failures.append("the line's applications: %r" % objects[0]["applications"])
    if files[1] != {"file": "missing.dxf", "error": "the file does not exist"}:
        failures.append("the missing file: %r" % files[1])
    items = {i["tag"]: (i["kind"], i["value"])
             for i in files[2]["objects"][0]["applications"][0]["items"]}
    wanted = {"TEXT": ("string", TEXT), "TENTH": ("real", 0.1), "HUGE": ("real", 1e300),
              "WHERE": ("position", [0.5, -2, 1e-7]), "BY": ("handle", "2A"),
              "SIZE": ("distance", 12.5), "COUNT": ("integer", -7),
              "BYTES": ("binary", "00AB7F")}
    if items != wanted:
        failures.append("the items of texts and numbers: %r" % items)
    return failures


def check_places(command, folder):
    code, document, _ = run(command, folder, "--json", "--check", "rule-breaks.dxf",
                            "three-applications.dxf")
    failures = []
    if code != 1:
        failures.append("exit code %d of --check, wanted 1" % code)
    places = [(p["handle"], p["application"], p["rule"], p["node"], p["amount"])
              for p in document["files"][0]["places"]]
    if places != [("30", "NOPE", "unregistered-application", 1, 0),
                  ("31", "APP", "string-too-long", 3, 300),
                  ("32", "APP", "unbalanced-brace", 2, 0),
                  ("32", "APP", "unbalanced-brace", 4, 0),
                  ("33", None, "too-large", None, 16922)]:
        failures.append("the places: %r" % places)
    if document["files"][1] != {"file": "three-applications.dxf", "places": []}:
        failures.append("the clean file: %r" % document["files"][1])
    return failures


def main(folder, command):
    failures = check_listing(command, folder) + check_places(command, folder)
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[3:] + [sys.argv[2]]))

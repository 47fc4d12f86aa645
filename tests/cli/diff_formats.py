#!/usr/bin/env python3
"""vkcat diff's three forms read back by Python's own readers: the JSON with
json, the TSV split at tabs. Each must tell the same changes as the text
form, with the values of vkcat dump and the differences computed here, for
names that need quoting in JSON.

usage: diff_formats.py VKCAT"""

import json
import os
import subprocess
import sys
import tempfile

VKCAT = sys.argv[1]


def vkcat(*args, status=0):
    done = subprocess.run([VKCAT, *args], capture_output=True)
    if done.returncode != status:
        raise SystemExit(f"vkcat {' '.join(args)}: status {done.returncode}, {done.stderr.decode()}")
    return done.stdout.decode("utf-8")


def dump_rows(path):
    lines = vkcat("dump", path).rstrip("\n").split("\n")
    header = lines[0].split("\t")
    return header, [dict(zip(header, line.split("\t"))) for line in lines[1:]]


def build(folder, name, header, rows):
    tsv = os.path.join(folder, name + ".tsv")
    with open(tsv, "w", encoding="utf-8") as f:
        f.write("\t".join(header) + "\n")
        for row in rows:
            f.write("\t".join(row[c] for c in header) + "\n")
    path = os.path.join(folder, name + ".dat")
    vkcat("build", tsv, path)
    return path


def main():
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)

    sample = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "samples", "weapons.tsv")
    with tempfile.TemporaryDirectory() as folder:
        full = os.path.join(folder, "sample.dat")
        vkcat("build", sample, full)
        header, rows = dump_rows(full)
        old_rows = [dict(r) for r in rows[:6]]
        old_rows[1]["Name"] = 'Say "hi" \\ back'
        new_rows = [dict(r) for r in old_rows]
        new_rows[1]["Price"] = str(int(new_rows[1]["Price"]) + 250)
        new_rows[1]["Attribute"] = new_rows[1]["Attribute"] + "光"
        new_rows[3]["Power9"] = str(int(new_rows[3]["Power9"]) - 7)
        removed = new_rows.pop(4)
        new_rows.append(dict(rows[10], Name="新型\\砲"))
        old = build(folder, "old", header, old_rows)
        new = build(folder, "new", header, new_rows)

        text = vkcat("diff", old, new, status=1)
        tsv = vkcat("diff", old, new, "--format", "tsv", status=1).split("\n")
        objects = json.loads(vkcat("diff", old, new, "--format", "json", status=1))

        check(tsv[-1] == "", "the TSV ends with a line end")
        tsv_rows = [line.split("\t") for line in tsv[1:-1]]
        check(tsv[0].split("\t") == ["Change", "OldNumber", "NewNumber", "Name", "Field", "Old", "New", "Difference"],
              f"TSV header {tsv[0]}")

        # The text form built from the JSON; the TSV rows from it too.
        told, rows_from_json = [], []
        for o in objects:
            mark = {"added": "+", "removed": "-", "changed": "~"}[o["Change"]]
            number = o["OldNumber"] if o["Change"] == "removed" else o["NewNumber"]
            told.append(f"{mark} No.{number:03d} {o['Name']}")
            cells = [o["Change"], str(o["OldNumber"] or ""), str(o["NewNumber"] or ""), o["Name"]]
            if not o["Fields"]:
                rows_from_json.append(cells + ["", "", "", ""])
            for f in o["Fields"]:
                told.append(f"  {f['Field']}: {f['Old']} → {f['New']}")
                diff = "" if f["Difference"] is None else str(f["Difference"])
                rows_from_json.append(cells + [f["Field"], str(f["Old"]), str(f["New"]), diff])
        check("\n".join(told) + "\n" == text, f"JSON tells what the text tells:\n{told}\n{text}")
        check(rows_from_json == tsv_rows, f"TSV rows {tsv_rows} against JSON {rows_from_json}")

        # What changed, independently of vkcat.
        by_change = {o["Change"]: [] for o in objects}
        for o in objects:
            by_change[o["Change"]].append(o)
        check([o["Name"] for o in by_change.get("removed", [])] == [removed["Name"]], "the removed weapon")
        check([o["Name"] for o in by_change.get("added", [])] == ["新型\\砲"], "the added weapon, quoted back")
        changed = {o["Name"]: o["Fields"] for o in by_change.get("changed", [])}
        check(set(changed) == {'Say "hi" \\ back', old_rows[3]["Name"]}, f"changed weapons {set(changed)}")
        price = next(f for f in changed.get('Say "hi" \\ back', []) if f["Field"] == "Price")
        check(price["Difference"] == 250 and isinstance(price["Old"], int), f"the price {price}")
        attribute = next(f for f in changed.get('Say "hi" \\ back', []) if f["Field"] == "Attribute")
        check(attribute["New"] == old_rows[1]["Attribute"] + "光" and attribute["Difference"] is None,
              f"the attribute {attribute}")
        power = changed.get(old_rows[3]["Name"], [{}])
        check(power == [{"Field": "Power9", "Old": int(old_rows[3]["Power9"]), "New": int(old_rows[3]["Power9"]) - 7,
                         "Difference": -7}], f"the power {power}")

        check(vkcat("diff", full, full, "--format", "json") == "[]\n", "a file against itself")

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

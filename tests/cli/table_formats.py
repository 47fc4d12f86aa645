#!/usr/bin/env python3
"""vkcat table read back by Python's own readers: the CSV with the csv
module, the JSON with json, the TSV split at tabs. Each must hold the
columns of vkcat dump with the same values for the same weapons, then the
derived ones computed here independently, in the list's order.

usage: table_formats.py VKCAT"""

import csv
import io
import json
import os
import subprocess
import sys
import tempfile

VKCAT = sys.argv[1]
DERIVED = ["Record", "DefenceRate", "HitTakenRate", "InductionAsLoaded"]
TEXT_COLUMNS = {"Name", "Place", "Attribute", "Comment"}


def vkcat(*args):
    done = subprocess.run([VKCAT, *args], capture_output=True, check=True)
    return done.stdout.decode("utf-8")


def header_and_row(number, name, place, attribute, price, rounds, hit_taken, induction, comment):
    header = ["Number", "Name", "Place", "HandKind", "Attribute", "Price", "Weight", "Rounds", "Attacks",
              "AutoRounds"] + [f"HitRate{i}" for i in range(1, 10)] + [f"Power{i}" for i in range(1, 10)] + [
                 "Destruction", "AttackDown", "EvasionDown", "MoveDown", "ComputerDown", "SensorDown",
                 "BeamCoating", "HitTaken", "Armour", "Induction", "Comment"]
    row = [number, name, place, "0", attribute, price, "40", rounds, "2", "3"] + ["50"] * 9 + ["100"] * 9 + [
        "10", "0", "0", "0", "0", "0", "0", hit_taken, "300", induction, comment]
    return header, [str(v) for v in row]


WEAPONS = [
    # Number is the file's own field: the list numbers by position instead.
    ("77", 'Rifle, "long"', "手", "実", "3000", "10", "5", "2", "a, b"),
    ("2", "試作 ビーム", "肩", "光", "1000", "0", "12", "0", 'say "hi"'),
    ("3", "シールド", "腕", "盾", "2000", "0", "-7", "0", "guard"),
    ("4", "ミサイル", "肩", "実Ｍ爆", "500", "12", "20", "3000", "wraps past 32767"),
    ("5", "Quote\"Only", "手", "剣", "4000", "0", "9", "1", ""),
]


def expected_derived(record, dump_row):
    attribute = dump_row["Attribute"]
    hit_taken = int(dump_row["HitTaken"])
    shield = "盾" in attribute
    induction = int(dump_row["Induction"])
    if any(mark in attribute for mark in "ＭＧＲ"):
        induction = (induction * int(dump_row["Rounds"]) + 32768) % 65536 - 32768
    return {
        "Record": record,
        "DefenceRate": hit_taken if shield else 0,
        "HitTakenRate": int(hit_taken / 2) if shield else hit_taken,
        "InductionAsLoaded": induction,
    }


def main():
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)

    with tempfile.TemporaryDirectory() as folder:
        tsv_path = os.path.join(folder, "weapons.tsv")
        data_path = os.path.join(folder, "wepon.dat")
        lines = []
        for w in WEAPONS:
            header, row = header_and_row(*w)
            if not lines:
                lines.append("\t".join(header))
            lines.append("\t".join(row))
        with open(tsv_path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        subprocess.run([VKCAT, "build", tsv_path, data_path], check=True)

        dump = list(csv.DictReader(io.StringIO(vkcat("dump", data_path)), delimiter="\t",
                                   quoting=csv.QUOTE_NONE))
        dump_header = vkcat("dump", data_path).split("\n")[0].split("\t")
        # Every weapon but the one with 剣, by price, highest first.
        steps = ["--filter", "price=0..3000", "--descending", "--sort", "price"]
        order = sorted((r for r in range(1, 6) if int(dump[r - 1]["Price"]) <= 3000),
                       key=lambda r: -int(dump[r - 1]["Price"]))

        tsv_lines = vkcat("table", data_path, *steps, "--format", "tsv").split("\n")
        check(tsv_lines[-1] == "", "the TSV ends with a line end")
        tsv_rows = [line.split("\t") for line in tsv_lines[:-1]]
        check(tsv_rows[0] == dump_header + DERIVED + ["価格"], f"TSV header {tsv_rows[0]}")

        raw_csv = vkcat("table", data_path, *steps, "--format", "csv")
        check(raw_csv.count("\r\n") == len(order) + 1, "CSV lines end with CR LF")
        csv_rows = list(csv.reader(io.StringIO(raw_csv, newline="")))
        check(csv_rows == tsv_rows, "CSV reads back to the TSV's cells")

        objects = json.loads(vkcat("table", data_path, *steps, "--format", "json"))
        check(isinstance(objects, list) and len(objects) == len(order), "JSON is an array with one object each")
        for i, record in enumerate(order):
            source = dump[record - 1]
            obj = objects[i]
            check(list(obj.keys()) == tsv_rows[0], f"JSON keys in column order, object {i}")
            check(int(tsv_rows[i + 1][len(dump_header)]) == record, f"TSV row {i} is record {record}")
            for name in dump_header:
                value = source[name]
                want = value if name in TEXT_COLUMNS else int(value)
                check(obj[name] == want and type(obj[name]) is type(want),
                      f"record {record} {name}: {obj[name]!r}, dump {value!r}")
                check(tsv_rows[i + 1][dump_header.index(name)] == value, f"TSV record {record} {name}")
            for name, value in expected_derived(record, source).items():
                check(obj[name] == value, f"record {record} {name}: {obj[name]!r}, expected {value!r}")
            check(obj["価格"] == int(source["Price"]), f"record {record} key")

        names = [o["Name"] for o in objects]
        check('Rifle, "long"' in names and "試作 ビーム" in names, f"names kept whole: {names}")

        # Without a numeric step there is no key column; an empty list is an empty array.
        plain = vkcat("table", data_path, "--filter", "place=arm", "--format", "csv").split("\r\n")[0]
        check(plain.split(",") == dump_header + DERIVED, "no key column after a place filter")
        check(json.loads(vkcat("table", data_path, "--filter", "price=9000..", "--format", "json")) == [],
              "an empty selection")

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

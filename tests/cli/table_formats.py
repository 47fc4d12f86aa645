#!/usr/bin/env python3
"""vkcat table read back by Python's own readers: the CSV with the csv
module, the JSON with json, the TSV split at tabs, the workbook with
openpyxl. Each must hold the columns of vkcat dump with the same values for
the same weapons, then the derived ones computed here independently, in the
list's order. A CSV cell a spreadsheet would run as a formula is guarded
by an apostrophe; no other format changes it.

usage: table_formats.py VKCAT"""

import csv
import io
import json
import os
import re
import subprocess
import sys
import tempfile
import zipfile

import openpyxl

VKCAT = sys.argv[1]
DERIVED = ["Record", "DefenceRate", "HitTakenRate", "InductionAsLoaded"]
TEXT_COLUMNS = {"Name", "Place", "Attribute", "Comment"}


def vkcat_bytes(*args):
    return subprocess.run([VKCAT, *args], capture_output=True, check=True).stdout


def vkcat(*args):
    return vkcat_bytes(*args).decode("utf-8")


def csv_cell(tsv_cell):
    """What the CSV must hold for a TSV cell: formula-like texts guarded."""
    number = re.fullmatch(r"[+-]?[0-9]+(\.[0-9]+)?", tsv_cell)
    return "'" + tsv_cell if tsv_cell[:1] in ("=", "+", "-", "@") and not number else tsv_cell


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
    # Cells a spreadsheet would run; a negative number stays a number.
    ("6", '=HYPERLINK("http://x","y")', "手", "実", "100", "0", "9", "1", "+1+1"),
    ("7", "@SUM(A1)", "腕", "実", "200", "0", "9", "1", "-12"),
    ("8", "-2+3", "肩", "実", "300", "0", "9", "1", "=1"),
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
        order = sorted((r for r in range(1, len(WEAPONS) + 1) if int(dump[r - 1]["Price"]) <= 3000),
                       key=lambda r: -int(dump[r - 1]["Price"]))

        tsv_lines = vkcat("table", data_path, *steps, "--format", "tsv").split("\n")
        check(tsv_lines[-1] == "", "the TSV ends with a line end")
        tsv_rows = [line.split("\t") for line in tsv_lines[:-1]]
        check(tsv_rows[0] == dump_header + DERIVED + ["価格"], f"TSV header {tsv_rows[0]}")

        raw_csv = vkcat("table", data_path, *steps, "--format", "csv")
        check(raw_csv.count("\r\n") == len(order) + 1, "CSV lines end with CR LF")
        csv_rows = list(csv.reader(io.StringIO(raw_csv, newline="")))
        check(csv_rows == [[csv_cell(c) for c in row] for row in tsv_rows],
              "CSV reads back to the TSV's cells, formula-like ones guarded")
        check("'=HYPERLINK" in raw_csv and "'@SUM" in raw_csv and "'-2+3" in raw_csv and ",-12," in raw_csv,
              "the guard is where it belongs")

        excel = vkcat_bytes("table", data_path, *steps, "--format", "csv-excel")
        check(excel == b"\xef\xbb\xbf" + raw_csv.encode("utf-8"), "csv-excel is the CSV after a byte order mark")

        with tempfile.NamedTemporaryFile(suffix=".xlsx") as book_file:
            book_file.write(vkcat_bytes("table", data_path, *steps, "--format", "xlsx"))
            book_file.flush()
            check(zipfile.is_zipfile(book_file.name), "xlsx is a zip archive")
            book = openpyxl.load_workbook(book_file.name)
            check(len(book.worksheets) == 1, f"one sheet: {book.sheetnames}")
            sheet = book.worksheets[0]
            numeric = [name not in TEXT_COLUMNS for name in tsv_rows[0]]
            for r, (cells, tsv_row) in enumerate(zip(sheet.iter_rows(), tsv_rows)):
                check(len(cells) == len(tsv_row), f"xlsx row {r} has {len(cells)} cells")
                for cell, want, is_number in zip(cells, tsv_row, numeric):
                    if r > 0 and is_number:
                        check(cell.value == int(want) and type(cell.value) is int,
                              f"xlsx {cell.coordinate} {cell.value!r}, the TSV's number {want}")
                    else:
                        check(cell.value == want and cell.data_type == "s",
                              f"xlsx {cell.coordinate} {cell.value!r} ({cell.data_type}), the TSV's text {want!r}")
            check(sheet.max_row == len(tsv_rows), f"xlsx has {sheet.max_row} rows, the TSV {len(tsv_rows)}")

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
        check('Rifle, "long"' in names and "試作 ビーム" in names and "@SUM(A1)" in names,
              f"names kept whole: {names}")

        # Without a numeric step there is no key column; an empty list is an empty array.
        plain = vkcat("table", data_path, "--filter", "place=arm", "--format", "csv").split("\r\n")[0]
        check(plain.split(",") == dump_header + DERIVED, "no key column after a place filter")
        check(json.loads(vkcat("table", data_path, "--filter", "price=9000..", "--format", "json")) == [],
              "an empty selection")
        with tempfile.NamedTemporaryFile(suffix=".xlsx") as book_file:
            book_file.write(vkcat_bytes("table", data_path, "--filter", "price=9000..", "--format", "xlsx"))
            book_file.flush()
            rows = list(openpyxl.load_workbook(book_file.name).worksheets[0].iter_rows(values_only=True))
            check(rows == [tuple(dump_header + DERIVED + ["価格"])], f"an empty selection's workbook: {rows}")

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

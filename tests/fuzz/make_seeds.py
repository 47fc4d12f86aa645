#!/usr/bin/env python3
"""Seeds the fuzz targets' working corpora with inputs made from the sample
catalog and inputs at the readers' limits, too large or too binary to keep
in the tree:

    make_seeds.py SAMPLE_DAT CORPUS_DIR
"""
import os
import struct
import sys

sample_path, corpus = sys.argv[1], sys.argv[2]
with open(sample_path, "rb") as f:
    sample = f.read()
records = [sample[i:i + 180] for i in range(0, len(sample) - 179, 180)]


def put(target, name, data):
    folder = os.path.join(corpus, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data.encode("utf-8") if isinstance(data, str) else data)


def with_field(record, offset, value):
    return record[:offset] + value + record[offset + len(value):]


# The diff's input: the older file's length in records, the older file, the
# newer one.
def pair(older, newer):
    return struct.pack("<H", len(older)) + b"".join(older) + b"".join(newer)


edited = list(records)
edited[3] = with_field(edited[3], 52, struct.pack("<h", 12345))        # a price changed
edited[5] = with_field(edited[5], 2, "改".encode("cp932") + edited[5][2:30])[:180]  # renamed
edited[7] = with_field(edited[7], 57, b"\x07")                          # the unread byte only
del edited[10:12]                                                        # two removed
edited.append(records[0])                                                # one moved to the end
edited.append(with_field(records[1], 120, "新しい武装".encode("cp932")))  # one added
put("diff", "sample-edited.bin", pair(records, edited))
# Past the 400 records a catalog holds, with every weapon's name shared.
twins = [records[i % 3] for i in range(401)]
put("diff", "over-400-twins.bin", pair(twins, list(reversed(twins))))

# A chain at the limit of list-changing steps, directions between them not
# counted (filters that keep every weapon, the cheapest such steps, so the
# fuzzer is not slowed); the same with one step more; a line of a megabyte.
steps = "".join("--descending\n--filter price=..\n--ascending\n--filter weight=..\n" for _ in range(1000))
put("steps", "at-the-limit.txt", steps)
put("steps", "one-past-the-limit.txt", steps + "--undo\n")
# Disabled steps: each kind a line may hold, and the limit reached with them.
put("steps", "disabled.txt", "#disabled: --sort name\n--filter price=..\n#disabled: --descending --damage-mode 3 "
    "--sort expected@2..5\n#disabled: --ascending --filter place=arm\n#disabled: --undo\n#disabled:\n--undo\n")
put("steps", "disabled-at-the-limit.txt", "#disabled: --filter weight=..\n--filter price=..\n" * 1000)
# Search steps: the widths and kana the search folds, and one of a megabyte.
put("steps", "searches.txt", "--search ｿｰﾄ\n--search そーと\n--undo\n--search ＡＢｃ\n--search \n--search " +
    "ア" * 20 + "\n")
put("steps", "megabyte-search.txt", "--search " + "ア" * 333000 + "\n")
put("steps", "megabyte-line.txt", "--filter name-contains=" + "ア" * 330000 + "\n--sort name\n")

# Every column the table offers, as the table keeps them, cut to the 4095
# bytes a value holds.
every_column = b",".join(
    [b"Number", b"Name", b"Place", b"HandKind", b"Attribute", b"Price", b"Weight", b"Rounds", b"Attacks",
     b"AutoRounds"] + [b"HitRate%d" % d for d in range(1, 10)] + [b"Power%d" % d for d in range(1, 10)] +
    [b"Destruction", b"AttackDown", b"EvasionDown", b"MoveDown", b"ComputerDown", b"SensorDown", b"BeamCoating",
     b"HitTaken", b"Armour", b"Induction", b"Comment", b"Record", b"DefenceRate", b"HitTakenRate",
     b"InductionAsLoaded", b"ShownName", b"ShownAttribute", b"ShownComment", b"PlaceLabel", b"CoatingLabel"] +
    [b"%s@%d..%d" % (k, f, t) for k in (b"Damage", b"HitRateSum", b"ExpectedDamage") for f in range(1, 10)
     for t in range(f, 10)])[:4095]


# The [Extras] keys as the windows write them: the sample's first weapons
# compared (number, blank, Shift-JIS name), placements at the numbers' ends,
# every chart panel, folders at their 4096-byte limit. The target puts the
# section's header in front.
def compared(n):
    name = records[n][2:32].split(b"\0")[0]
    return str(n + 1).encode() + b" " + name


keys = [b"Compare=1", b"Chart=1", b"KeyColumn=1", b"CompareEight=1", b"ChartClip=1",
        b"ChartLog=power,hit-rate,expected", b"CompareRect=-32768 0 32767 32767", b"Compareflags=1",
        b"ChartRect=10 20 300 200", b"Chartflags=0", b"DiffRect=0 0 0 0", b"Diffflags=1",
        b"ExportFolder=/tmp", b"ChainFolder=/" + b"x" * 4095, b"DataFolder=/nonexistent",
        b"Editor=1", b"EditorRect=0 0 32767 32767", b"Editorflags=1", b"EditBackup=0",
        b"Table=1", b"TableRect=0 0 900 500", b"Tableflags=0", b"TableColumns=" + every_column,
        b"TableWidths=" + b" ".join(b"%d" % (w * 37 % 400 - 5) for w in range(len(every_column.split(b","))))]
keys += [b"Compare%d=" % (i + 1) + compared(i) for i in range(8)]
put("extras", "every-key.ini", b"\n".join(keys) + b"\n")
put("extras", "crlf-and-a-second-section.ini",
    b"\r\n".join(keys[:6]) + b"\r\n[Window]\r\nRect=0 0 32767 32767\r\n[Extras]\r\nChart=0\r\n")

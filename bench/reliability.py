#!/usr/bin/env python3
"""Kills at random moments and the figures of huge inputs.

    reliability.py BUILD kills [ROUNDS]   vkcat build, the viewer's exit,
                                          vkcat set and the editor's save,
                                          each killed ROUNDS times (500)
    reliability.py BUILD figures          a start and an exit with velko.ini
                                          files of every shape that once cost
                                          time or memory per line (to 64 MB),
                                          and with huge placements; vkcat dump
                                          of a 1 GB sparse file
    reliability.py BUILD bounded          hostile chains, texts and files,
                                          each told or done within a second
                                          and 64 MB: a table of time and peak

Every run works in a fresh temporary folder. The viewer runs offscreen.
"""
import hashlib
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

build = os.path.abspath(sys.argv[1])
part = sys.argv[2]
rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 500
vkcat = os.path.join(build, "cli", "vkcat")
velko = os.path.join(build, "shell", "velko")
sample_tsv = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samples", "weapons.tsv")
rng = random.Random(17)


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def big_tsv(path, copies, tag):
    # The sample's weapons many times over, each copy's numbers made to differ.
    with open(sample_tsv, encoding="utf-8") as f:
        header, *lines = f.read().splitlines()
    with open(path, "w", encoding="utf-8") as out:
        out.write(header + "\n")
        for n in range(copies):
            for line in lines:
                cells = line.split("\t")
                cells[0] = str((n * 7 + tag) % 30000)
                out.write("\t".join(cells) + "\n")


def catches_term(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("SigCgt:"):
                    return (int(line.split()[1], 16) >> (signal.SIGTERM - 1)) & 1
    except FileNotFoundError:
        pass
    return False


def wait_until_listening(proc, limit=60):
    end = time.monotonic() + limit
    while not catches_term(proc.pid):
        if proc.poll() is not None or time.monotonic() > end:
            sys.exit(f"the viewer never came up (status {proc.poll()})")
        time.sleep(0.005)


def kill_build(work):
    tsvs = [os.path.join(work, f"catalog{i}.tsv") for i in (0, 1)]
    for i, path in enumerate(tsvs):
        big_tsv(path, 200, i)  # about 35,000 weapons, 6 MB a file
    out_dir = os.path.join(work, "out")
    os.mkdir(out_dir)
    out = os.path.join(out_dir, "wepon.dat")
    wholes = set()
    for path in tsvs:
        subprocess.run([vkcat, "build", path, out], check=True)
        wholes.add(digest(out))
    # How long a build takes here, so the kills spread over all of it.
    start = time.monotonic()
    subprocess.run([vkcat, "build", tsvs[0], out], check=True)
    span = time.monotonic() - start
    counts = {"old": 0, "new": 0, "torn": 0, "stray": 0}
    stray_names = set()
    for r in range(rounds):
        before = digest(out)
        proc = subprocess.Popen([vkcat, "build", tsvs[r % 2], out], stderr=subprocess.DEVNULL)
        time.sleep(rng.uniform(0, span * 1.1))
        proc.send_signal(signal.SIGKILL)
        proc.wait()
        now = digest(out)
        if now not in wholes:
            counts["torn"] += 1
        elif now == before:
            counts["old"] += 1
        else:
            counts["new"] += 1
        names = os.listdir(out_dir)
        if names != ["wepon.dat"]:
            counts["stray"] += 1
            stray_names.update(n for n in names if n != "wepon.dat")
    # A save that is not killed removes what killed ones left.
    subprocess.run([vkcat, "build", tsvs[0], out], check=True)
    left = [n for n in os.listdir(out_dir) if n != "wepon.dat"]
    print(f"vkcat build killed {rounds} times over {span * 1000:.0f} ms: "
          f"old file {counts['old']}, new file {counts['new']}, torn {counts['torn']}, "
          f"named temporaries left by a kill {len(stray_names)} {sorted(stray_names)[:2]}, "
          f"left after the next whole save {len(left)}")
    return counts["torn"] == 0 and not left


def kill_saves(what, start, span, data, wholes, earliest=0.0):
    """Starts a save of the data file with start() ROUNDS times and kills it
    between earliest * span and 1.2 * span later; then lets one save run
    whole. The data file must always be one of `wholes`, its NAME~ too, and
    no temporary may outlive that last save."""
    folder, backup = os.path.dirname(data), data + "~"
    kept = ("wepon.dat", "wepon.dat~")
    counts = {"old": 0, "new": 0, "torn": 0, "stray": 0, "backup torn": 0}
    stray_names = set()
    for _ in range(rounds):
        before = digest(data)
        proc = start()
        time.sleep(rng.uniform(span * earliest, span * 1.2))
        proc.send_signal(signal.SIGKILL)
        proc.wait()
        now = digest(data)
        counts["torn" if now not in wholes else "old" if now == before else "new"] += 1
        if os.path.exists(backup) and digest(backup) not in wholes:
            counts["backup torn"] += 1
        extra = [n for n in os.listdir(folder) if n not in kept]
        if extra:
            counts["stray"] += 1
            stray_names.update(extra)
    if start().wait() != 0:
        sys.exit(f"{what}: the last, whole save failed")
    left = [n for n in os.listdir(folder) if n not in kept]
    print(f"{what} killed {rounds} times over its {span * 1000:.0f} ms: "
          f"old file {counts['old']}, new file {counts['new']}, torn {counts['torn']}, "
          f"a torn wepon.dat~ {counts['backup torn']}, rounds with a temporary left {counts['stray']} "
          f"{sorted(stray_names)[:2]}, left after the next whole save {len(left)}")
    return counts["torn"] == 0 and counts["backup torn"] == 0 and not left


def edited_folder(work, name):
    """A data file of about 35,000 weapons (the viewer lists 400, a save
    writes them all) in a folder of its own, and the files a price of 1000
    or 1001 for its first weapon makes of it, as vkcat set writes them."""
    tsv = os.path.join(work, f"{name}.tsv")
    big_tsv(tsv, 200, len(name))
    os.mkdir(os.path.join(work, name))
    data = os.path.join(work, name, "wepon.dat")
    subprocess.run([vkcat, "build", tsv, data], check=True)
    after = {}
    for price in ("1000", "1001"):
        out = os.path.join(work, f"{name}-{price}.dat")
        subprocess.run([vkcat, "set", data, "#1", f"Price={price}", "--output", out], check=True,
                       stderr=subprocess.DEVNULL)
        after[price] = digest(out)
    return data, after


def next_price(data, after):
    # Whichever price the file does not hold yet, so that there is a save.
    return "1001" if digest(data) == after["1000"] else "1000"


def kill_set(work):
    """vkcat set killed at random moments."""
    data, after = edited_folder(work, "set")
    wholes = {digest(data), *after.values()}

    def start():
        return subprocess.Popen([vkcat, "set", data, "#1", f"Price={next_price(data, after)}"],
                                stderr=subprocess.DEVNULL)

    begun = time.monotonic()
    start().wait()
    # Reading the file takes the first part of the run: most kills fall in
    # the writing of FILE~ and FILE after it.
    return kill_saves("vkcat set", start, time.monotonic() - begun, data, wholes, earliest=0.3)


def kill_editor(work):
    """武装の編集's データを保存 killed at random moments, in the real program
    (vk_bounded edit-save), from the moment the save begins."""
    data, after = edited_folder(work, "editor")
    wholes = {digest(data), *after.values()}
    harness = os.path.join(build, "bench", "vk_bounded")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=os.path.join(work, "editor-config"))

    def start():
        proc = subprocess.Popen([harness, "edit-save", data, next_price(data, after)], stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, env=env, text=True)
        for line in proc.stdout:
            if line.strip() == "saving":
                return proc
        sys.exit(f"the editor never came to its save (status {proc.wait()})")

    proc = start()
    begun = time.monotonic()
    saved = proc.stdout.readline().strip()
    span = time.monotonic() - begun
    # The editor's save must write what vkcat set writes.
    if proc.wait() != 0 or saved != "saved" or digest(data) not in after.values():
        sys.exit(f"the editor's save did not save as vkcat set does ({saved})")
    return kill_saves("the editor's save", start, span, data, wholes)


def viewer_folders(work):
    """The viewer's config folder, its velko.ini, the folder it starts in
    (with the sample catalog as wepon.dat) and its environment."""
    config = os.path.join(work, "config")
    os.mkdir(config)
    data = os.path.join(work, "data")
    os.mkdir(data)
    shutil.copy(os.path.join(build, "samples", "wepon.dat"), data)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=config)
    return config, os.path.join(config, "velko.ini"), data, env


def kill_exit(work):
    config, ini, data, env = viewer_folders(work)
    # Keys the exit rewrites, each with a word it never writes, behind 8 MB
    # of comment so the exit's update takes long enough to be hit.
    old = ("; " + "x" * 78 + "\n") * 100000 + (
        "[Window]\nRect=9 9 500 300 old\nflags=0 old\nEdRect=300 0 290 320 old\nEdflags=0 old\n"
        "LsRect=0 0 300 320 old\nLsflags=0 old\n[Option]\nSelect=0 5 old\n")

    def run(kill_after):
        with open(ini, "w") as f:
            f.write(old)
        proc = subprocess.Popen([velko], cwd=data, env=env, stderr=subprocess.DEVNULL)
        wait_until_listening(proc)
        start = time.monotonic()
        proc.send_signal(signal.SIGTERM)
        if kill_after is not None:
            time.sleep(kill_after)
            proc.send_signal(signal.SIGKILL)
        proc.wait()
        return time.monotonic() - start

    span = run(None)
    with open(ini) as f:
        new = f.read()
    if new.count(" old\n") != 0:
        sys.exit("the exit did not write every key:\n" + new[-300:])
    counts = {"old": 0, "new": 0, "torn": 0, "stray": 0}
    stray_names = set()
    for _ in range(rounds):
        run(rng.uniform(0, span * 1.2))
        with open(ini) as f:
            now = f.read()
        counts["old" if now == old else "new" if now == new else "torn"] += 1
        names = sorted(os.listdir(config))
        if names != ["velko.ini", "velko.ini.lock"]:
            counts["stray"] += 1
            stray_names.update(n for n in names if n not in ("velko.ini", "velko.ini.lock"))
    run(None)
    left = [n for n in os.listdir(config) if n not in ("velko.ini", "velko.ini.lock")]
    print(f"viewer exit (SIGTERM, then SIGKILL within {span * 1200:.0f} ms) {rounds} times: "
          f"old file {counts['old']}, new file {counts['new']}, torn {counts['torn']}, "
          f"named temporaries left by a kill {len(stray_names)} {sorted(stray_names)[:2]}, "
          f"left after the next whole exit {len(left)}")
    return counts["torn"] == 0 and not left


def under_time(work, cmd, **kw):
    """Starts cmd under GNU time, which alone can say the peak of the program
    itself (a forked child's own figure counts the parent it came from).
    Returns the process of the program and a function giving its peak in MB
    once it has ended."""
    report = os.path.join(work, "time.out")
    wrapper = subprocess.Popen(["/usr/bin/time", "-o", report, "-f", "%M", *cmd], **kw)
    children = f"/proc/{wrapper.pid}/task/{wrapper.pid}/children"
    while True:
        with open(children) as f:
            pids = f.read().split()
        if pids:
            break
        time.sleep(0.001)

    def peak():
        wrapper.wait()
        with open(report) as f:
            return int(f.read().split()[-1]) / 1024

    class Program:
        pid = int(pids[0])

        @staticmethod
        def poll():
            return wrapper.poll()

    return Program, peak


# velko.ini shapes that once cost time or memory per line: a header and the
# lines repeated to just under the 64 MB limit.
SETTINGS_SHAPES = (
    ("a velko.ini of the windows' places only", None, None),
    ("64 MB of empty lines", "", "\n"),
    ("64 MB of [a] lines", "", "[a]\n"),
    ("[Window] then 64 MB of = lines", "[Window]\n", "=\n"),
    ("64 MB of sections all named apart", "", None),
    ("[Window] then 64 MB of keys all named apart", "[Window]\n", None),
)


# The catalog windows' places, at the end of every shape so that reading
# them takes the whole file: the start-up probe waits for the list's first
# paint, which a list of no size never has.
PLACES = "EdRect=300 0 290 320\nLsRect=0 0 300 320\n"


def write_shape(path, head, line, apart):
    limit = 64_000_000
    with open(path, "w") as f:
        f.write(head)
        size = len(head)
        if line is not None:
            block = line * (1_000_000 // len(line))
            while size + len(block) <= limit:
                f.write(block)
                size += len(block)
        else:
            n = 0
            while size < limit - 64:
                chunk = "".join((f"[s{n + i}]\n" if apart == "sections" else f"k{n + i}=1\n") for i in range(100_000))
                f.write(chunk)
                size += len(chunk)
                n += 100_000
        f.write(PLACES if head.startswith("[Window]") else "[Window]\n" + PLACES)


HUGE_PLACEMENTS = ("[Window]\nRect=0 0 32767 32767\nEdRect=0 0 32767 32767\nLsRect=0 0 32767 32767\n"
                   "[Extras]\nChart=1\nChartRect=0 0 32767 32767\nCompare=1\nCompareRect=0 0 32767 32767\n")


def time_to_list(data, env):
    """From exec to the first paint of the list, by the start-up probe."""
    probe = os.path.join(build, "bench", "velko_startup")
    start = time.time_ns()
    run = subprocess.run([probe], cwd=data, env=dict(env, VK_STARTUP_PROBE="1"), stderr=subprocess.PIPE,
                         stdout=subprocess.DEVNULL, text=True, timeout=120)
    for line in run.stderr.splitlines():
        if line.startswith("ready "):
            return (int(line.split()[1]) - start) / 1e9
    sys.exit("the probe never saw the list:\n" + run.stderr[-500:])


def figures(work):
    _, ini, data, env = viewer_folders(work)
    for label, head, line in SETTINGS_SHAPES + (("every placement 32767 x 32767, the chart open", HUGE_PLACEMENTS, ""),):
        if head is None:
            with open(ini, "w") as f:
                f.write("[Window]\n" + PLACES)
        elif line == "":
            with open(ini, "w") as f:
                f.write(head)
        else:
            write_shape(ini, head, line, "sections" if "sections" in label else "keys")
        up = time_to_list(data, env)
        # The exit: signalled once the window has surely been up a while.
        program, peak = under_time(work, [velko], cwd=data, env=env, stderr=subprocess.DEVNULL)
        wait_until_listening(program)
        time.sleep(up * 2 + 0.3)
        stop = time.monotonic()
        os.kill(program.pid, signal.SIGTERM)
        mb = peak()
        down = time.monotonic() - stop
        print(f"viewer with {label}: list shown in {up * 1000:.0f} ms, exit with its writes "
              f"{down * 1000:.0f} ms, peak resident {mb:.0f} MB")
    sparse = os.path.join(work, "sparse.dat")
    with open(sparse, "wb") as f:
        f.truncate(1 << 30)
    start = time.monotonic()
    _, peak = under_time(work, [vkcat, "dump", sparse], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    mb = peak()
    print(f"vkcat dump of a 1 GB sparse file: {time.monotonic() - start:.1f} s, peak resident {mb:.1f} MB")
    return True


def timed(work, cmd):
    """Runs cmd to its end under GNU time: its status, first line of output
    or message, wall seconds and peak resident MB."""
    report = os.path.join(work, "time.out")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=os.path.join(work, "config"))
    done = subprocess.run(["/usr/bin/time", "-o", report, "-f", "%e %M", *cmd], capture_output=True, env=env)
    with open(report) as f:
        wall, kb = f.read().split()[-2:]
    lines = [line for line in (done.stdout + done.stderr).decode("utf-8", "replace").splitlines()
             if "propagateSizeHints" not in line and "XDG_RUNTIME_DIR" not in line]
    return done.returncode, (lines[0] if lines else ""), float(wall), int(kb) / 1024


def four_hundred_tsv(path):
    # The sample's weapons repeated to 400, each name its own, keys that differ.
    with open(sample_tsv, encoding="utf-8") as f:
        header, *lines = f.read().splitlines()
    names = header.split("\t")
    name_col, price_col = names.index("Name"), names.index("Price")
    with open(path, "w", encoding="utf-8") as out:
        out.write(header + "\n")
        for n in range(400):
            cells = lines[n % len(lines)].split("\t")
            cells[name_col] = f"{cells[name_col][:12]}{n:03d}"
            cells[price_col] = str((n * 7919) % 30000)
            out.write("\t".join(cells) + "\n")


def bounded(work):
    os.mkdir(os.path.join(work, "config"))
    data = os.path.join(work, "w400.dat")
    tsv = os.path.join(work, "w400.tsv")
    four_hundred_tsv(tsv)
    subprocess.run([vkcat, "build", tsv, data], check=True)
    records = open(data, "rb").read()
    # Two files of 65,535 records, the second with every seventh repriced.
    big = [os.path.join(work, f"big{i}.dat") for i in (0, 1)]
    whole = bytearray(b"".join(records[(r % 400) * 180:(r % 400 + 1) * 180] for r in range(65535)))
    with open(big[0], "wb") as f:
        f.write(whole)
    for r in range(0, 65535, 7):
        whole[r * 180 + 52] ^= 1
    with open(big[1], "wb") as f:
        f.write(whole)

    def chain(name, text):
        path = os.path.join(work, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    # The costliest steps there are, two sorts that undo each other's order.
    hard = "--sort expected@1..9\n--sort name\n"
    chains = {
        "100,000 sorts (1.2 MB)": chain("sorts.txt", "--sort name\n--sort price\n" * 50000),
        "100,000 undo steps (0.7 MB)": chain("undo.txt", "--undo\n" * 100000),
        "87,000 sorts in 1 MiB": chain("mib.txt", "--sort name\n" * 87000),
        "2,000 costliest sorts (the limit)": chain("limit.txt", hard * 1000),
        "1 MB chain line": chain("line.txt", "--filter name-contains=" + "ア" * 333333 + "\n"),
        "1 MB line of an unknown step": chain("word.txt", "--" + "x" * 1000000 + "\n"),
        "1 MB search text": chain("search.txt", "--search " + "ア" * 333000 + "\n"),
        "45,000 disabled steps (1 MB)": chain("disabled.txt", "#disabled: --sort name\n" * 45000),
        "2,000 disabled costliest steps (the limit)": chain("disabled-limit.txt",
                                                            "#disabled: --sort expected@1..9\n" * 2000),
    }
    viewer = os.path.join(build, "bench", "vk_bounded")
    cases = []
    for label, path in chains.items():
        cases.append((f"vkcat list --steps: {label}", [vkcat, "list", data, "--steps", path]))
        cases.append((f"手順を実行: {label}", [viewer, "run-steps", data, path]))
    every_column = ",".join(
        subprocess.run([vkcat, "dump", data], capture_output=True, text=True).stdout.split("\n")[0].split("\t") +
        ["Record", "DefenceRate", "HitTakenRate", "InductionAsLoaded", "ShownName", "ShownAttribute",
         "ShownComment", "PlaceLabel", "CoatingLabel"] +
        [f"{k}@{f}..{t}" for k in ("Damage", "HitRateSum", "ExpectedDamage") for f in range(1, 10)
         for t in range(f, 10)])
    columns = len(every_column.split(","))
    for form in ("tsv", "xlsx"):
        cases.append((f"vkcat table: every column ({columns}) at 400 weapons, {form}",
                      [vkcat, "table", data, "--columns", every_column, "--format", form]))
    cases.append((f"武装表: every column ({columns}) at 400 weapons, shown and sorted", [viewer, "table", data, every_column]))
    cases.append(("vkcat diff: two files of 65,535 records", [vkcat, "diff", big[0], big[1]]))
    cases.append(("別のデータと比べる: two files of 65,535 records", [viewer, "compare-other", big[0], big[1]]))
    rows = []
    ok = True
    for label, cmd in cases:
        status, said, wall, mb = timed(work, cmd)
        within = wall <= 1.0 and mb <= 64
        ok &= within
        rows.append((label, f"{status}: {said[:120]}", f"{wall:.2f} s", f"{mb:.0f} MB", "yes" if within else "NO"))
    print("| case | what it did (status, first line) | whole process | peak resident | within 1 s, 64 MB |")
    print("|---|---|---|---|---|")
    for row in rows:
        print("| " + " | ".join(row) + " |")
    return ok


with tempfile.TemporaryDirectory(prefix="vk-reliability-") as work:
    if part == "kills":
        ok = kill_build(work) & kill_exit(work) & kill_set(work) & kill_editor(work)
    elif part == "figures":
        ok = figures(work)
    elif part == "bounded":
        ok = bounded(work)
    else:
        sys.exit(f"unknown part {part}")
sys.exit(0 if ok else 1)

#!/usr/bin/env python3
"""Kills at random moments and the figures of huge inputs.

    reliability.py BUILD kills [ROUNDS]   vkcat build and the viewer's exit,
                                          each killed ROUNDS times (500)
    reliability.py BUILD figures          a start and an exit with velko.ini
                                          files of every shape that once cost
                                          time or memory per line (to 64 MB),
                                          and with huge placements; vkcat dump
                                          of a 1 GB sparse file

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


with tempfile.TemporaryDirectory(prefix="vk-reliability-") as work:
    if part == "kills":
        ok = kill_build(work) & kill_exit(work)
    elif part == "figures":
        ok = figures(work)
    else:
        sys.exit(f"unknown part {part}")
sys.exit(0 if ok else 1)

#!/usr/bin/env python3
"""Start-up of the catalog against two floors, as whole processes.

Each program runs from exec until it quits at its first paint of the filled
list (the start-up probe), in alternating rounds on one display. For each
program: the time to that paint, wall and CPU time from exec to exit and the
peak resident memory (wait4's rusage); then, in rounds of their own, the
instructions it runs in user space (perf stat, or callgrind's total where the
machine has no counter perf can read); for the catalog, the median of the
per-round ratios to each floor beside the goals.

  startup_figures.py BUILD RUNS [SESSION]...

VK_STARTUP_COUNT_RUNS sets the counting rounds (default 5; 0: none).

SESSION names a velko.ini the catalog starts from (default: fresh): fresh
holds the window placements of an earlier run and nothing else; extras also
has the added windows and the key column open as a closing session left them.
"""
import os, re, statistics, subprocess, sys, tempfile, time

PLACEMENTS = ("[Window]\nRect=0 0 600 400\nflags=0\nEdRect=300 0 290 320\nEdflags=0\n"
              "LsRect=0 0 300 320\nLsflags=0\n")


def session_file(name, build):
    """The bytes of velko.ini for the session called name."""
    if name == "fresh":
        # Without placements the catalog windows would be made with no size,
        # and no list would ever be painted.
        return PLACEMENTS.encode()
    # The first two weapons of the sample under comparison, kept as the
    # program keeps them: number and Shift-JIS name.
    with open(os.path.join(build, "bench", "sample_lines.txt"), encoding="utf-8") as lines:
        names = [line.encode("shift_jis")[:30].rstrip(b" ") for line in lines.readlines()[:2]]
    compared = b"".join(b"Compare%d=%d %s\n" % (i + 1, i + 1, n) for i, n in enumerate(names))
    return (PLACEMENTS + "[Extras]\nKeyColumn=1\nCompare=1\nChart=1\nCompareRect=0 200 300 150\n"
            "Compareflags=0\nChartRect=300 200 290 150\nChartflags=0\n").encode() + compared


# (ratio to, measure, goal) for the catalog.
GOALS = [("job", "instructions", 1.03), ("job", "cpu", 1.05), ("job", "wall", 1.05), ("job", "peak", 1.10),
         ("empty", "wall", 1.25), ("empty", "cpu", 1.25)]
MEASURES = [("paint", "first paint", "ms"), ("wall", "wall", "ms"), ("cpu", "CPU", "ms"),
            ("peak", "peak resident", "MiB")]


def run_once(cmd, cwd, env):
    with tempfile.TemporaryFile() as err:
        start = time.time_ns()
        child = subprocess.Popen(cmd, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=err)
        _, status, usage = os.wait4(child.pid, 0)
        end = time.time_ns()
        child.returncode = os.waitstatus_to_exitcode(status)
        err.seek(0)
        text = err.read().decode(errors="replace")
    for line in text.splitlines():
        if line.startswith("ready "):
            ready_ns = int(line.split()[1])
            return {"paint": (ready_ns - start) / 1e6, "wall": (end - start) / 1e6,
                    "cpu": (usage.ru_utime + usage.ru_stime) * 1e3, "peak": usage.ru_maxrss / 1024}
    sys.exit(f"{cmd[0]} never reported ready (exit {child.returncode}):\n{text[-800:]}")


def perf_counts():
    """Whether perf can count user-space instructions on this machine."""
    try:
        out = subprocess.run(["perf", "stat", "-x,", "-e", "instructions:u", "--", "true"],
                             capture_output=True, text=True).stderr
    except FileNotFoundError:
        return False
    return bool(re.search(r"^\d+,", out, re.M))


def count_once(cmd, cwd, env, counter):
    """User-space instructions of one start, from exec to exit."""
    with tempfile.TemporaryDirectory() as scratch:
        if counter == "perf":
            out = os.path.join(scratch, "perf")
            subprocess.run(["perf", "stat", "-x,", "-e", "instructions:u", "-o", out, "--"] + cmd, cwd=cwd,
                           env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
            with open(out) as f:
                return int(re.search(r"^(\d+),", f.read(), re.M).group(1))
        # Each process logs apart: the program's own total, not that of a
        # helper it forks.
        child = subprocess.Popen(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                                  "--log-file=" + os.path.join(scratch, "log.%p")] + cmd,
                                 cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        child.wait()
        with open(os.path.join(scratch, f"log.{child.pid}")) as f:
            found = re.findall(r"Collected : (\d+)", f.read())
        if not found:
            sys.exit(f"{cmd[0]}: callgrind counted nothing (exit {child.returncode})")
        return int(found[-1])


def main():
    build, runs = os.path.abspath(sys.argv[1]), int(sys.argv[2])
    sessions = sys.argv[3:] or ["fresh"]
    config = tempfile.TemporaryDirectory()
    env = dict(os.environ, VK_STARTUP_PROBE="1", XDG_CONFIG_HOME=config.name)
    env.pop("QT_QPA_PLATFORM", None)
    bench = os.path.join(build, "bench")
    programs = {
        "velko": ([os.path.join(bench, "velko_startup")], os.path.join(build, "samples")),
        "job": ([os.path.join(bench, "vk_job_floor")], build),
        "empty": ([os.path.join(bench, "vk_floor")], build),
    }
    count_runs = int(os.environ.get("VK_STARTUP_COUNT_RUNS", "5"))
    counter = "perf" if perf_counts() else "callgrind"
    print(f"machine: {os.cpu_count()} cores; instructions counted by {counter}"
          + ("" if counter == "perf" else " (perf cannot read an instruction counter here)"))
    print(f"load average before: {os.getloadavg()[0]:.1f} {os.getloadavg()[1]:.1f} {os.getloadavg()[2]:.1f}")
    for session in sessions:
        with open(os.path.join(config.name, "velko.ini"), "wb") as ini:
            ini.write(session_file(session, build))
        for _ in range(3):  # warm the caches; not counted
            for cmd, cwd in programs.values():
                run_once(cmd, cwd, env)
        figures = {name: [] for name in programs}
        for _ in range(runs):
            for name, (cmd, cwd) in programs.items():  # one of each, in turn
                figures[name].append(run_once(cmd, cwd, env))
        counts = {name: [] for name in programs}
        for _ in range(count_runs):
            for name, (cmd, cwd) in programs.items():
                counts[name].append(count_once(cmd, cwd, env, counter))
        print(f"-- session {session}: {runs} rounds, medians (min..max)")
        for name in programs:
            cells = []
            for key, label, unit in MEASURES:
                values = [f[key] for f in figures[name]]
                cells.append(f"{label} {statistics.median(values):.1f} {unit} "
                             f"({min(values):.1f}..{max(values):.1f})")
            if counts[name]:
                values = [n / 1e6 for n in counts[name]]
                cells.append(f"instructions {statistics.median(values):.2f} M ({min(values):.2f}..{max(values):.2f}, "
                             f"{len(values)} rounds)")
            print(f"{name:>6}: " + ", ".join(cells))
        for floor, key, goal in GOALS:
            if key == "instructions":
                if not count_runs:
                    continue
                ratios = [v / f for v, f in zip(counts["velko"], counts[floor])]
                ratio = statistics.median(ratios)
                verdict = "met" if ratio <= goal else "MISSED"
                print(f"velko/{floor} {key}: median of round ratios {ratio:.3f} (goal {goal:.2f}, {verdict})")
                continue
            ratios = [v[key] / f[key] for v, f in zip(figures["velko"], figures[floor])]
            ratio = statistics.median(ratios)
            verdict = "met" if ratio <= goal else "MISSED"
            print(f"velko/{floor} {key}: median of pair ratios {ratio:.3f} (goal {goal:.2f}, {verdict})")
        ratios = [v["paint"] / f["paint"] for v, f in zip(figures["velko"], figures["job"])]
        print(f"velko/job first paint: median of pair ratios {statistics.median(ratios):.3f}")
        if count_runs:
            ratios = [v / f for v, f in zip(counts["velko"], counts["empty"])]
            print(f"velko/empty instructions: median of round ratios {statistics.median(ratios):.3f}")
    print(f"load average after: {' '.join(f'{x:.1f}' for x in os.getloadavg())}")


if __name__ == "__main__":
    main()

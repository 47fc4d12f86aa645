"""The bash completion of vkcat in a real interactive bash on a terminal:
keys typed, Tab pressed, Enter, and the words vkcat would be given read
back. Readline quotes and replaces words itself, which calling the
completion function by hand never shows.

usage: completion_pty.py COMPLETION
"""
import os
import pty
import select
import subprocess
import sys
import tempfile
import time

completion = os.path.abspath(sys.argv[1])
failures = []

# What is typed, and the words the command must then be given. A stand-in
# vkcat prints each word it gets in brackets.
CASES = [
    ("vkcat list wepon.dat --filter pl\tsh\t\n", ["list", "wepon.dat", "--filter", "place=shoulder"]),
    ("vkcat list wepon.dat --filter place=arm,sh\t\n", ["list", "wepon.dat", "--filter", "place=arm,shoulder"]),
    ("vkcat list wepon.dat --filter pri\t1..2 --so\tweig\t\n",
     ["list", "wepon.dat", "--filter", "price=1..2", "--sort", "weight"]),
    ("vkcat table wepon.dat --format csv-\t\n", ["table", "wepon.dat", "--format", "csv-excel"]),
    # File names are still quoted as names.
    ("vkcat dump my\t\n", ["dump", "my data.dat"]),
]


def run_bash(folder, typed):
    rc = os.path.join(folder, "rc")
    with open(rc, "w") as f:
        f.write(f"PS1='$ '\nsource {completion}\nvkcat() {{ printf '<%s>\\n' \"$@\"; }}\n")
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": folder, "TERM": "dumb",
           "INPUTRC": "/dev/null", "HISTFILE": "/dev/null", "LC_ALL": "C.UTF-8"}
    main, side = pty.openpty()
    bash = subprocess.Popen(["bash", "--noprofile", "--rcfile", rc, "-i"], stdin=side, stdout=side, stderr=side,
                            cwd=folder, env=env, start_new_session=True)
    os.close(side)
    os.write(main, (typed + "exit\n").encode())
    out = b""
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        ready, _, _ = select.select([main], [], [], 0.5)
        if not ready:
            if bash.poll() is not None:
                break
            continue
        try:
            chunk = os.read(main, 4096)
        except OSError:  # the terminal closed with bash
            break
        if not chunk:
            break
        out += chunk
    bash.kill()
    bash.wait()
    os.close(main)
    text = out.decode("utf-8", "replace").replace("\r", "")
    return [line[1:-1] for line in text.splitlines() if line.startswith("<") and line.endswith(">")]


with tempfile.TemporaryDirectory() as folder:
    open(os.path.join(folder, "my data.dat"), "w").close()
    for typed, words in CASES:
        got = run_bash(folder, typed)
        if got != words:
            failures.append(f"{typed!r} gave the words {got}, not {words}")

for failure in failures:
    print("completion:", failure)
sys.exit(1 if failures else 0)

"""Keeps the manual pages in step with --help: every usage line of a
program's --help stands in the SYNOPSIS of its English and Japanese pages,
the pages and --help name the same options and steps, and man renders the
pages without a warning.

usage: man_pages.py PACKAGING VELKO VKCAT
"""
import os
import re
import subprocess
import sys

packaging, velko, vkcat = sys.argv[1:4]
failures = []
OPTION = re.compile(r"(?<![\w-])--?[a-z][a-z-]*")
# Section titles of the synopsis, English and Japanese.
SYNOPSIS = ("SYNOPSIS", "書式")


def render(page):
    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80")
    run = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", page], env=env, capture_output=True, text=True)
    if run.returncode != 0 or run.stderr.strip():
        failures.append(f"{page}: man says {run.stderr.strip()!r}")
    # Plain text: no overstriking, and one hyphen for every kind of dash.
    text = re.sub(r".\x08", "", run.stdout)
    return text.replace("\u2010", "-").replace("\u2212", "-")


def section(text, titles):
    lines, inside = [], False
    for line in text.splitlines():
        if line and not line[0].isspace():
            inside = line.strip() in titles
        elif inside:
            lines.append(" ".join(line.split()))
    return lines


def usage_lines(help_text, program):
    found = []
    for line in help_text.splitlines():
        words = line.replace("usage:", "").split()
        if words and words[0] == program:
            found.append(" ".join(words))
        elif found and not line.strip():
            break
    return found


for program, binary in (("velko", velko), ("vkcat", vkcat)):
    help_text = subprocess.run([binary, "--help"], capture_output=True, text=True, check=True).stdout
    usage = usage_lines(help_text, program)
    if len(usage) < 2:
        failures.append(f"{program} --help shows no usage lines")
    help_options = set(OPTION.findall(help_text)) - {"-h"}
    for page in (os.path.join(packaging, f"{program}.1"), os.path.join(packaging, "ja", f"{program}.1")):
        text = render(page)
        synopsis = section(text, SYNOPSIS)
        # A usage line too long for the page goes on in the next one.
        joined = " " + " ".join(line for line in synopsis if line) + " "
        for line in usage:
            if f" {line} " not in joined:
                failures.append(f"{page}: the synopsis lacks {line!r} (it has {synopsis})")
        page_options = set(OPTION.findall(text))
        if page_options != help_options:
            failures.append(f"{page}: options only on the page {sorted(page_options - help_options)}, "
                            f"only in --help {sorted(help_options - page_options)}")

render(os.path.join(packaging, "vkhelp.1"))

# Each page's title line names the version the programs report.
version = subprocess.run([vkcat, "--version"], capture_output=True, text=True,
                         check=True).stdout.splitlines()[0].split()[-1]
for page in ("velko.1", "vkcat.1", "vkhelp.1", "ja/velko.1", "ja/vkcat.1"):
    with open(os.path.join(packaging, page), encoding="utf-8") as source:
        title = next((line for line in source if line.startswith(".TH ")), "")
    if f'"velko {version}"' not in title:
        failures.append(f"{page}: its title line {title.strip()!r} does not name velko {version}")
for failure in failures:
    print("man:", failure)
sys.exit(1 if failures else 0)

"""Makes the Debian package from a build tree through debian/'s own rules
and checks it: twice, in parallel, with the same bytes; the files of the
install in their places under /usr, the control fields, lintian
--pedantic, and a desktop entry and AppStream metadata their validators
accept. debian/changelog, the project's version and the metainfo's
releases agree.

The build tree stands in for the one dpkg-buildpackage would make: what dh
runs for the binary package after its install step runs here, the install
being the build tree's own (scripts/package builds the whole package).

usage: debian_package.py BUILD SOURCE VERSION
"""
import glob
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from concurrent.futures import ThreadPoolExecutor

build, source, version = sys.argv[1:4]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


def last_commit_time():
    run = subprocess.run(["git", "-C", source, "log", "-1", "--format=%ct"], capture_output=True, text=True)
    return run.stdout.strip() if run.returncode == 0 and run.stdout.strip() else None


def make_package(folder):
    """The .deb made in `folder` from the build tree; its path."""
    src = os.path.join(folder, "src")
    os.makedirs(src)
    shutil.copytree(os.path.join(source, "debian"), os.path.join(src, "debian"))
    env = dict(os.environ, DEB_BUILD_OPTIONS="noddebs", LC_ALL="C.UTF-8")
    epoch = last_commit_time()
    if epoch:
        env["SOURCE_DATE_EPOCH"] = epoch
    sequence = subprocess.run(["dh", "binary", "--no-act"], cwd=src, env=env, capture_output=True, text=True,
                              check=True).stdout.split("\n")
    commands = [c.strip() for c in sequence if c.strip()]
    commands = commands[commands.index("dh_testroot"):]
    for command in commands:
        if command.startswith("dh_auto_install"):
            subprocess.run(["cmake", "--install", build, "--prefix", "/usr"], cwd=src, check=True,
                           env=dict(env, DESTDIR=os.path.join(src, "debian/velko")), stdout=subprocess.DEVNULL)
        else:
            subprocess.run(command, shell=True, cwd=src, env=env, check=True, stdout=subprocess.DEVNULL)
    debs = glob.glob(os.path.join(folder, "velko_*.deb"))
    if len(debs) != 1:
        raise RuntimeError(f"dh made {debs}")
    return debs[0]


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


with tempfile.TemporaryDirectory() as first, tempfile.TemporaryDirectory() as second:
    with ThreadPoolExecutor(2) as pool:
        deb, again = pool.map(make_package, (first, second))
    check(sha256(deb) == sha256(again), "two builds of the package differ")
    check(os.path.basename(deb) == f"velko_{version}_amd64.deb", f"the package is {os.path.basename(deb)}")

    listing = subprocess.run(["dpkg-deb", "-c", deb], capture_output=True, text=True, check=True).stdout
    files = {line.split()[-1].lstrip(".") for line in listing.splitlines() if not line.startswith("d")}
    wanted = {"/usr/bin/velko", "/usr/bin/vkcat", "/usr/bin/vkhelp", "/usr/share/velko/velko.hlp",
              "/usr/share/applications/velko.desktop", "/usr/share/mime/packages/velko.xml",
              "/usr/share/metainfo/org.example.kr_catalog.velko.metainfo.xml",
              "/usr/share/icons/hicolor/scalable/apps/velko.svg", "/usr/share/man/man1/velko.1.gz",
              "/usr/share/man/man1/vkcat.1.gz", "/usr/share/man/ja/man1/velko.1.gz",
              "/usr/share/man/ja/man1/vkcat.1.gz", "/usr/share/bash-completion/completions/vkcat",
              "/usr/share/doc/velko/copyright", "/usr/share/doc/velko/changelog.gz"}
    wanted |= {f"/usr/share/icons/hicolor/{n}x{n}/apps/velko.png" for n in (16, 32, 48, 64, 128, 256)}
    check(wanted <= files, f"the package lacks {sorted(wanted - files)}")
    for line in listing.splitlines():
        check(" root/root " in line, f"not owned by root: {line}")

    fields = {}
    for name in ("Package", "Version", "Maintainer", "Depends", "Recommends", "Description"):
        fields[name] = subprocess.run(["dpkg-deb", "-f", deb, name], capture_output=True, text=True,
                                      check=True).stdout.strip()
    check(fields["Package"] == "velko" and fields["Version"] == version, f"{fields['Package']} {fields['Version']}")
    for needed in ("fonts-ipafont-gothic", "libqt6widgets6", "libxlsxwriter", "libc6"):
        check(needed in fields["Depends"], f"Depends lacks {needed}: {fields['Depends']}")
    check("qt6-wayland" in fields["Recommends"], f"Recommends: {fields['Recommends']}")
    check("ＫＲ武装カタログ" in fields["Description"] and "武装データファイル" in fields["Description"],
          "the description has no Japanese")

    run = subprocess.run(["lintian", "--pedantic", "--fail-on", "error,warning,pedantic", "--tag-display-limit", "0",
                          deb], capture_output=True, text=True)
    tags = [line for line in run.stdout.splitlines() if line[:2] in ("E:", "W:", "P:", "I:")]
    # What the build tree's own flags decide (a test build is not hardened) is scripts/package's to check.
    own = [t for t in tags if not t.startswith("I:") and "hardening-no-" not in t]
    check(not own, f"lintian: {own}")
    for tag in tags:
        print("lintian:", tag)

    with tempfile.TemporaryDirectory() as tree:
        subprocess.run(["dpkg-deb", "-x", deb, tree], check=True)
        run = subprocess.run(["desktop-file-validate", os.path.join(tree, "usr/share/applications/velko.desktop")],
                             capture_output=True, text=True)
        check(run.returncode == 0 and not run.stdout.strip(), f"desktop-file-validate: {run.stdout}")
        run = subprocess.run(["appstreamcli", "validate-tree", "--pedantic", "--no-color", tree],
                             capture_output=True, text=True)
        check(run.returncode == 0 and "✔" in run.stdout, f"appstreamcli: {run.stdout}{run.stderr}")

# The version is one: the project's, the changelog's, the metainfo's newest release.
with open(os.path.join(source, "debian/changelog"), encoding="utf-8") as f:
    changelog = f.read()
entries = re.findall(r"^velko \(([^)]+)\).*?^ -- .*?  \w+, (\d+) (\w+) (\d+) ", changelog, re.S | re.M)
months = {m: i for i, m in enumerate("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split(), 1)}
logged = [(v, f"{y}-{months[m]:02d}-{int(d):02d}") for v, d, m, y in entries]
metainfo = ET.parse(os.path.join(source, "packaging/velko.metainfo.xml")).getroot()
released = [(r.get("version"), r.get("date")) for r in metainfo.iter("release")]
check(logged and logged[0][0] == version, f"debian/changelog's newest entry is {logged[:1]}, the project {version}")
check(released == logged, f"the metainfo's releases {released} are not the changelog's {logged}")

for failure in failures:
    print("package:", failure)
sys.exit(1 if failures else 0)

"""Installs the build tree under a prefix with DESTDIR, checks that every
file lands in its standard place, and that the installed programs find
what they need from there: velko its help file, the desktop its entry,
AppStream metadata, icons and MIME type (looked up by name, in any case, as GIO does).

usage: install_tree.py CMAKE BUILD VERSION
"""
import configparser
import os
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

cmake, build, version = sys.argv[1:4]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


PREFIX = "/opt/velko-test"
EXPECTED = {
    "bin/velko", "bin/vkcat", "bin/vkhelp",
    "share/velko/velko.hlp",
    "share/applications/velko.desktop",
    "share/metainfo/org.example.kr_catalog.velko.metainfo.xml",
    "share/mime/packages/velko.xml",
    "share/icons/hicolor/scalable/apps/velko.svg",
    "share/man/man1/velko.1.gz", "share/man/man1/vkcat.1.gz", "share/man/man1/vkhelp.1.gz",
    "share/man/ja/man1/velko.1.gz", "share/man/ja/man1/vkcat.1.gz",
    "share/bash-completion/completions/vkcat",
    "share/doc/velko/copyright", "share/doc/velko/changelog.gz",
}
SIZES = (16, 32, 48, 64, 128, 256)
EXPECTED |= {f"share/icons/hicolor/{n}x{n}/apps/velko.png" for n in SIZES}

with tempfile.TemporaryDirectory() as destdir:
    env = dict(os.environ, DESTDIR=destdir)
    subprocess.run([cmake, "--install", build, "--prefix", PREFIX], env=env, check=True,
                   stdout=subprocess.DEVNULL)
    root = destdir + PREFIX
    found = set()
    for folder, _, files in os.walk(destdir):
        for name in files:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    check(found == EXPECTED, f"installed files differ: missing {sorted(EXPECTED - found)}, "
                             f"unexpected {sorted(found - EXPECTED)}")
    for program in ("velko", "vkcat", "vkhelp"):
        check(os.access(os.path.join(root, "bin", program), os.X_OK), f"bin/{program} is not executable")

    # No display, no window: --version answers from the installed tree.
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["QT_QPA_PLATFORM"] = "none-such"  # a window would fail to start
    run = subprocess.run([os.path.join(root, "bin/velko"), "--version"], env=env, capture_output=True, text=True)
    check(run.returncode == 0, f"velko --version exits {run.returncode}: {run.stderr}")
    run_velko_version = run.stdout
    lines = run.stdout.splitlines()
    check(lines[:1] == [f"velko Version {version}"], f"velko --version says {lines[:1]}")
    hlp = os.path.realpath(os.path.join(root, "share/velko/velko.hlp"))
    check(f"help file: {hlp}" in lines, f"velko --version does not find the installed help file: {lines}")
    run = subprocess.run([os.path.join(root, "bin/velko"), "--help"], env=env, capture_output=True, text=True)
    check(run.returncode == 0 and run.stdout.startswith("usage: velko [QT-OPTION]... [FILE]\n") and not run.stderr,
          f"velko --help exits {run.returncode}: {run.stdout[:40]!r} {run.stderr!r}")
    usage = run.stdout
    run = subprocess.run([os.path.join(root, "bin/velko"), "--bogus"], env=env, capture_output=True, text=True)
    check(run.returncode == 2 and not run.stdout and run.stderr.endswith(usage),
          f"velko --bogus exits {run.returncode} and says {run.stderr[:60]!r}")
    # Each program tells its licence after its version, as GNU programs do.
    licence = ("Copyright (C) 2026 KR Catalog Team\nLicense MIT: <https://spdx.org/licenses/MIT.html>\n"
               "This is free software: you are free to change and redistribute it.\n"
               "There is NO WARRANTY, to the extent permitted by law.\n")
    check(run_velko_version.startswith(f"velko Version {version}\n{licence}"), "velko --version tells no licence")
    for program in ("vkcat", "vkhelp"):
        run = subprocess.run([os.path.join(root, "bin", program), "--version"], env=env, capture_output=True, text=True)
        check(run.returncode == 0 and run.stdout == f"{program} {version}\n{licence}",
              f"{program} --version says {run.stdout!r}")

    # The desktop entry names what was installed.
    desktop = os.path.join(root, "share/applications/velko.desktop")
    run = subprocess.run(["desktop-file-validate", desktop], capture_output=True, text=True)
    check(run.returncode == 0 and not run.stdout.strip(), f"desktop-file-validate: {run.stdout}{run.stderr}")
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(desktop, encoding="utf-8")
    section = entry["Desktop Entry"]
    check(section.get("Name") == "KR Weapon Catalog" and section.get("Name[ja]") == "ＫＲ武装カタログ",
          f"Name={section.get('Name')} Name[ja]={section.get('Name[ja]')}")
    for key in ("GenericName", "Comment"):
        check(section.get(key) and section.get(f"{key}[ja]"), f"{key} is not in English and Japanese")
    check(section.get("Exec") == "velko %f", f"Exec={section.get('Exec')}")
    check(section.get("Icon") == "velko", f"Icon={section.get('Icon')}")
    check(section.get("StartupWMClass") == "velko", "StartupWMClass is not velko")

    # Software centres find the program: the metadata is valid and its
    # launchable is the installed entry.
    run = subprocess.run(["appstreamcli", "validate-tree", "--pedantic", "--no-color", root],
                         capture_output=True, text=True)
    check(run.returncode == 0 and "✔" in run.stdout and not run.stderr.strip(),
          f"appstreamcli validate-tree: {run.stdout}{run.stderr}")

    # The icons are the sizes their folders say.
    for n in SIZES:
        with open(os.path.join(root, f"share/icons/hicolor/{n}x{n}/apps/velko.png"), "rb") as png:
            head = png.read(24)
        check(head[:8] == b"\x89PNG\r\n\x1a\n" and struct.unpack(">II", head[16:24]) == (n, n),
              f"the {n}px icon is not a {n} by {n} PNG")
    svg = ET.parse(os.path.join(root, "share/icons/hicolor/scalable/apps/velko.svg")).getroot()
    check(svg.get("viewBox") == "0 0 32 32" and len(svg) > 10, "the scalable icon holds no drawing")

    # The MIME type is the entry's, and the database matches it by name only.
    ns = {"m": "http://www.freedesktop.org/standards/shared-mime-info"}
    types = [t.get("type") for t in ET.parse(os.path.join(root, "share/mime/packages/velko.xml")).getroot()
             .findall("m:mime-type", ns)]
    check(section.get("MimeType") == "".join(t + ";" for t in types), f"MimeType={section.get('MimeType')}")
    mime = os.path.join(root, "share/mime")
    run = subprocess.run(["update-mime-database", mime], capture_output=True, text=True)
    check(run.returncode == 0, f"update-mime-database: {run.stderr}")
    with open(os.path.join(mime, "globs2"), encoding="utf-8") as globs:
        rules = [line.strip().split(":") for line in globs if not line.startswith("#")]
    check({tuple(r[1:3]) for r in rules} == {(types[0], "wepon.dat")}, f"globs: {rules}")
    # A copy from a FAT medium is WEPON.DAT: the name matches in any case.
    check(all(len(r) < 4 or "cs" not in r[3].split(",") for r in rules), f"the glob is case-sensitive: {rules}")
    with tempfile.TemporaryDirectory() as files:
        for name in ("wepon.dat", "WEPON.DAT", "Wepon.Dat", "wepon.dat.bak"):
            with open(os.path.join(files, name), "wb") as data:
                data.write(b"\x01\x00" + b" " * 178)
            lookup = subprocess.run(["gio", "info", "-a", "standard::content-type", os.path.join(files, name)],
                                    env=dict(os.environ, XDG_DATA_DIRS=os.path.join(root, "share"),
                                             XDG_DATA_HOME=os.path.join(files, "none")),
                                    capture_output=True, text=True)
            found = lookup.stdout.split("standard::content-type:")[-1].strip()
            check((found == types[0]) == (name != "wepon.dat.bak"), f"{name} is taken for {found!r}")
    check(not os.path.exists(os.path.join(mime, "magic")) or
          types[0].encode() not in open(os.path.join(mime, "magic"), "rb").read(),
          "a content rule claims other files")

for failure in failures:
    print("install:", failure)
sys.exit(1 if failures else 0)

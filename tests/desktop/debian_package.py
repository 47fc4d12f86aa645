"""Makes the Debian package from a build tree with CPack and checks it: the
files of the install in their places under /usr, the control fields, no
lintian error (its warnings are printed), and a desktop entry that
desktop-file-validate accepts.

usage: debian_package.py BUILD
"""
import glob
import os
import subprocess
import sys
import tempfile

build = sys.argv[1]
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)


with tempfile.TemporaryDirectory() as out:
    subprocess.run(["cpack", "-G", "DEB", "-B", out], cwd=build, check=True, stdout=subprocess.DEVNULL)
    debs = glob.glob(os.path.join(out, "velko_*.deb"))
    check(len(debs) == 1, f"cpack made {debs}")
    deb = debs[0]

    listing = subprocess.run(["dpkg-deb", "-c", deb], capture_output=True, text=True, check=True).stdout
    files = {line.split()[-1].lstrip(".") for line in listing.splitlines() if not line.startswith("d")}
    wanted = {"/usr/bin/velko", "/usr/bin/vkcat", "/usr/bin/vkhelp", "/usr/share/velko/velko.hlp",
              "/usr/share/applications/velko.desktop", "/usr/share/mime/packages/velko.xml",
              "/usr/share/icons/hicolor/scalable/apps/velko.svg", "/usr/share/man/man1/velko.1.gz",
              "/usr/share/man/man1/vkcat.1.gz", "/usr/share/man/ja/man1/velko.1.gz",
              "/usr/share/man/ja/man1/vkcat.1.gz", "/usr/share/bash-completion/completions/vkcat",
              "/usr/share/doc/velko/copyright", "/usr/share/doc/velko/changelog.gz"}
    wanted |= {f"/usr/share/icons/hicolor/{n}x{n}/apps/velko.png" for n in (16, 32, 48, 64, 128, 256)}
    check(wanted <= files, f"the package lacks {sorted(wanted - files)}")
    for line in listing.splitlines():
        check(" root/root " in line, f"not owned by root: {line}")

    fields = {}
    for name in ("Package", "Version", "Maintainer", "Depends", "Description"):
        fields[name] = subprocess.run(["dpkg-deb", "-f", deb, name], capture_output=True, text=True,
                                      check=True).stdout.strip()
    check(fields["Package"] == "velko", f"Package: {fields['Package']}")
    depends = fields["Depends"]
    for needed in ("fonts-ipafont-gothic", "libqt6widgets6", "libc6"):
        check(needed in depends, f"Depends lacks {needed}: {depends}")
    check("ＫＲ武装カタログ" in fields["Description"] and "武装データファイル" in fields["Description"],
          "the description has no Japanese")

    run = subprocess.run(["lintian", "--fail-on", "error", "--tag-display-limit", "0", deb],
                         capture_output=True, text=True)
    tags = [line for line in run.stdout.splitlines() if line[:2] in ("E:", "W:")]
    check(run.returncode == 0 and not any(t.startswith("E:") for t in tags), f"lintian errors: {tags}")
    for tag in tags:
        print("lintian:", tag)

    with tempfile.TemporaryDirectory() as tree:
        subprocess.run(["dpkg-deb", "-x", deb, tree], check=True)
        run = subprocess.run(["desktop-file-validate", os.path.join(tree, "usr/share/applications/velko.desktop")],
                             capture_output=True, text=True)
        check(run.returncode == 0 and not run.stdout.strip(), f"desktop-file-validate: {run.stdout}")

for failure in failures:
    print("package:", failure)
sys.exit(1 if failures else 0)

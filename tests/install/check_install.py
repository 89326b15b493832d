#!/usr/bin/env python3
"""Checks what a school gets when it installs the program.

    check_install.py --build DIR --scratch DIR --app-id ID --version V destdir
        `cmake --install` with DESTDIR set to a scratch folder
    check_install.py --build DIR --scratch DIR --app-id ID --version V deb
        `cpack -G DEB` in the build folder, read back with dpkg-deb
    check_install.py --build DIR --scratch DIR --app-id ID --version V lintian
        `cpack -G DEB`, then lintian, which must find no error and no warning

Either way exactly the expected files must land under /usr, and they must fit
together: the menu entry starts the installed executable and names the
installed icon, the metainfo names the menu entry and carries the version, the
manual page names the program and the version. The package carries its
copyright file and changelog besides, made from the licence and the version,
and signed by the package's maintainer.
"""

from __future__ import annotations

import argparse
import configparser
import gzip
import os
import re
import shutil
import stat
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path


class Failure(Exception):
    pass


def expect(condition: bool, message: str) -> None:
    if not condition:
        raise Failure(message)


DOC = "usr/share/doc/lagrange-interpolation"
MANUAL = "usr/share/man/man1/lagrange-interpolation.1.gz"
# Only the Debian package carries these.
DEBIAN_FILES = {f"{DOC}/copyright", f"{DOC}/changelog.Debian.gz", "usr/share/lintian/overrides/lagrange-interpolation"}


def expected_files(app_id: str, deb: bool = False) -> set[str]:
    """Every file the installation puts under /usr, and nothing else."""
    files = {
        "usr/bin/lagrange-interpolation",
        f"usr/share/applications/{app_id}.desktop",
        f"usr/share/metainfo/{app_id}.metainfo.xml",
        f"usr/share/icons/hicolor/scalable/apps/{app_id}.svg",
        MANUAL,
        f"{DOC}/LICENSE",
        f"{DOC}/README.md",
    }
    return files | DEBIAN_FILES if deb else files


def run(*command: str, env: dict[str, str] | None = None) -> str:
    done = subprocess.run(command, capture_output=True, env=env, timeout=240)
    if done.returncode != 0:
        raise Failure(f"{' '.join(command)}: exit {done.returncode}\n{done.stdout.decode(errors='replace')}"
                      f"{done.stderr.decode(errors='replace')}")
    return done.stdout.decode(errors="replace")


def files_under(root: Path) -> set[str]:
    return {str(p.relative_to(root)) for p in root.rglob("*") if p.is_file() or p.is_symlink()}


def check_tree(root: Path, app_id: str, version: str, deb: bool = False) -> None:
    """The installed files under root (which holds usr/)."""
    found = files_under(root)
    expected = expected_files(app_id, deb)
    expect(found == expected, f"installed files differ: missing {sorted(expected - found)}, "
                              f"unexpected {sorted(found - expected)}")

    executable = root / "usr/bin/lagrange-interpolation"
    expect(executable.stat().st_mode & stat.S_IXOTH != 0, f"{executable} is not executable for everyone")
    expect(executable.read_bytes()[:4] == b"\x7fELF", f"{executable} is not a program")

    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(root / f"usr/share/applications/{app_id}.desktop", encoding="utf-8")
    desktop = entry["Desktop Entry"]
    command = desktop["Exec"].split()[0]
    expect((root / "usr/bin" / command).is_file(), f"the menu entry starts {command!r}, which is not installed")
    expect(desktop["Icon"] == app_id, f"the menu entry names the icon {desktop['Icon']!r}, installed is {app_id!r}")
    expect("Education" in desktop["Categories"].split(";") and "Math" in desktop["Categories"].split(";"),
           f"categories {desktop['Categories']!r}")

    icon = ElementTree.parse(root / f"usr/share/icons/hicolor/scalable/apps/{app_id}.svg").getroot()
    expect(icon.tag.endswith("svg"), f"the icon is not an SVG picture: <{icon.tag}>")

    component = ElementTree.parse(root / f"usr/share/metainfo/{app_id}.metainfo.xml").getroot()
    expect(component.findtext("id") == app_id, f"metainfo id {component.findtext('id')!r}")
    expect(component.findtext("launchable") == f"{app_id}.desktop",
           f"metainfo launches {component.findtext('launchable')!r}")
    releases = [r.get("version") for r in component.iter("release")]
    expect(releases[:1] == [version], f"metainfo releases {releases}, expected the newest to be {version}")
    expect(component.findtext("screenshots/screenshot/image", "").startswith("https://"),
           "metainfo has no screenshot address")

    licence = (root / DOC / "LICENSE").read_text(encoding="utf-8")
    expect(licence.startswith("MIT License"), "the installed licence is not the MIT licence")

    manual = gzip.decompress((root / MANUAL).read_bytes()).decode("utf-8")
    header = re.search(r'^\.TH LAGRANGE-INTERPOLATION 1 "[0-9-]+" "lagrange-interpolation ([^"]+)"', manual, re.M)
    expect(header is not None and header.group(1) == version, f"manual page header: {manual.splitlines()[:4]}")
    for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "KEYBOARD", "MESSAGES", "EXIT STATUS", "ENVIRONMENT"):
        expect(f"\n.SH {section}\n" in manual, f"the manual page has no {section} section")


def check_debian_files(root: Path, version: str, maintainer: str) -> None:
    """The package's copyright file and changelog, under root."""
    copyright_text = (root / DOC / "copyright").read_text(encoding="utf-8")
    fields = dict(re.findall(r"^([A-Za-z-]+): *(.*)$", copyright_text, re.M))
    expect(fields.get("Format") == "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/",
           f"copyright Format {fields.get('Format')!r}")
    expect(fields.get("Files") == "*" and fields.get("License") == "Expat",
           f"copyright Files {fields.get('Files')!r}, License {fields.get('License')!r}")
    expect(fields.get("Upstream-Contact") == maintainer, f"copyright contact {fields.get('Upstream-Contact')!r}")
    # The licence text, as the continuation lines of the License field.
    licence = (root / DOC / "LICENSE").read_text(encoding="utf-8")
    body = copyright_text.split("License: Expat\n", 1)[1]
    unfolded = "\n".join("" if line == " ." else line.removeprefix(" ") for line in body.rstrip("\n").split("\n"))
    expect(licence.rstrip("\n").endswith("\n\n" + unfolded), "the copyright file's licence text is not LICENSE's")

    changelog = gzip.decompress((root / DOC / "changelog.Debian.gz").read_bytes()).decode("utf-8")
    first = changelog.splitlines()[0]
    expect(re.fullmatch(rf"lagrange-interpolation \({re.escape(version)}-[0-9]+\) \S+; urgency=\w+", first) is not None,
           f"changelog starts {first!r}")
    signature = re.search(r"^ -- (.+?)  (.+)$", changelog, re.M)
    expect(signature is not None and signature.group(1) == maintainer, f"changelog signed {signature and signature.group(1)!r}")


def check_destdir(build: Path, scratch: Path, app_id: str, version: str) -> None:
    env = dict(os.environ, DESTDIR=str(scratch / "root"))
    run("cmake", "--install", str(build), "--prefix", "/usr", env=env)
    check_tree(scratch / "root", app_id, version)
    expect(not (scratch / "root" / DOC / "copyright").exists(), "cmake --install put the Debian files in place")
    print(f"cmake --install: {len(expected_files(app_id))} files in place")


# Libraries the executable links, which dpkg-shlibdeps must have found, and
# what Qt loads only at run time, which the package names itself.
LINKED_PACKAGES = ["libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6"]
RUN_TIME_PACKAGES = ["qt6-qpa-plugins", "fonts-dejavu-core"]


def build_deb(build: Path, scratch: Path) -> Path:
    run("cpack", "-G", "DEB", "--config", str(build / "CPackConfig.cmake"), "-B", str(scratch))
    packages = sorted(scratch.glob("*.deb"))
    expect(len(packages) == 1, f"expected one .deb in {scratch}, found {[p.name for p in packages]}")
    return packages[0]


def check_deb(build: Path, scratch: Path, app_id: str, version: str) -> None:
    deb = build_deb(build, scratch)
    fields = {name: run("dpkg-deb", "-f", str(deb), name).strip()
              for name in ("Package", "Version", "Architecture", "Depends", "Maintainer")}
    expect(fields["Package"] == "lagrange-interpolation", f"package name {fields['Package']!r}")
    expect(fields["Version"].split("-")[0] == version, f"package version {fields['Version']!r}")
    expect(fields["Architecture"] == run("dpkg", "--print-architecture").strip(),
           f"architecture {fields['Architecture']!r}")

    depends = {}
    for entry in fields["Depends"].split(","):
        name, _, constraint = entry.strip().partition(" ")
        depends[name] = constraint
    missing = [p for p in LINKED_PACKAGES + RUN_TIME_PACKAGES if p not in depends]
    expect(not missing, f"Depends lacks {missing}: {fields['Depends']!r}")
    # Found from the binary: each with the lowest version its symbols need.
    unversioned = [p for p in LINKED_PACKAGES if not depends[p].startswith("(>=")]
    expect(not unversioned, f"Depends without a version for {unversioned}: {fields['Depends']!r}")

    expect(re.fullmatch(r"[^<>]+ <[^<>@\s]+@[^<>@\s]+\.[^<>@\s]+>", fields["Maintainer"]) is not None,
           f"Maintainer {fields['Maintainer']!r} is not a name and an address")

    unpacked = scratch / "unpacked"
    run("dpkg-deb", "-x", str(deb), str(unpacked))
    check_tree(unpacked, app_id, version, deb=True)
    check_debian_files(unpacked, fields["Version"].split("-")[0], fields["Maintainer"])
    listed = {line.split()[-1].removeprefix("./") for line in run("dpkg-deb", "-c", str(deb)).splitlines()
              if not line.startswith("d")}
    expect(listed == expected_files(app_id, deb=True), f"dpkg-deb -c lists {sorted(listed)}")
    kind = run("file", "-b", str(unpacked / "usr/bin/lagrange-interpolation"))
    expect("not stripped" not in kind, f"the packaged executable still carries its symbols: {kind.strip()}")
    print(f"{deb.name}: {deb.stat().st_size} bytes; Depends: {fields['Depends']}")


def check_lintian(build: Path, scratch: Path, app_id: str, version: str) -> None:
    deb = build_deb(build, scratch)
    # Overrides, each with its reason, travel in the package; lintian reads them.
    done = subprocess.run(["lintian", "--fail-on", "error,warning", str(deb)], capture_output=True, timeout=240)
    report = done.stdout.decode(errors="replace")
    complaints = [line for line in report.splitlines() if line[:2] in ("E:", "W:")]
    expect(done.returncode == 0 and not complaints,
           f"lintian {deb.name}: exit {done.returncode}\n{report}{done.stderr.decode(errors='replace')}")
    print(f"lintian {deb.name}: no errors, no warnings")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True, type=Path, help="the configured and built build folder")
    parser.add_argument("--scratch", required=True, type=Path, help="a folder this test may empty and fill")
    parser.add_argument("--app-id", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("what", choices=["destdir", "deb", "lintian"])
    args = parser.parse_args()

    shutil.rmtree(args.scratch, ignore_errors=True)
    args.scratch.mkdir(parents=True)
    try:
        check = {"destdir": check_destdir, "deb": check_deb, "lintian": check_lintian}[args.what]
        check(args.build.resolve(), args.scratch.resolve(), args.app_id, args.version)
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    shutil.rmtree(args.scratch, ignore_errors=True)
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())

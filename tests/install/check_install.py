#!/usr/bin/env python3
"""Checks what a school gets when it installs the program.

    check_install.py --build DIR --scratch DIR --app-id ID --version V destdir
        `cmake --install` with DESTDIR set to a scratch folder
    check_install.py --build DIR --scratch DIR --app-id ID --version V deb
        `cpack -G DEB` in the build folder, read back with dpkg-deb

Either way exactly the expected files must land under /usr, and they must fit
together: the menu entry starts the installed executable and names the
installed icon, the metainfo names the menu entry and carries the version.
"""

from __future__ import annotations

import argparse
import configparser
import os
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


def expected_files(app_id: str) -> set[str]:
    """Every file the installation puts under /usr, and nothing else."""
    return {
        "usr/bin/lagrange-interpolation",
        f"usr/share/applications/{app_id}.desktop",
        f"usr/share/metainfo/{app_id}.metainfo.xml",
        f"usr/share/icons/hicolor/scalable/apps/{app_id}.svg",
        "usr/share/doc/lagrange-interpolation/LICENSE",
        "usr/share/doc/lagrange-interpolation/README.md",
    }


def run(*command: str, env: dict[str, str] | None = None) -> str:
    done = subprocess.run(command, capture_output=True, env=env, timeout=240)
    if done.returncode != 0:
        raise Failure(f"{' '.join(command)}: exit {done.returncode}\n{done.stdout.decode(errors='replace')}"
                      f"{done.stderr.decode(errors='replace')}")
    return done.stdout.decode(errors="replace")


def files_under(root: Path) -> set[str]:
    return {str(p.relative_to(root)) for p in root.rglob("*") if p.is_file() or p.is_symlink()}


def check_tree(root: Path, app_id: str, version: str) -> None:
    """The installed files under root (which holds usr/)."""
    found = files_under(root)
    expected = expected_files(app_id)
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

    licence = (root / "usr/share/doc/lagrange-interpolation/LICENSE").read_text(encoding="utf-8")
    expect(licence.startswith("MIT License"), "the installed licence is not the MIT licence")


def check_destdir(build: Path, scratch: Path, app_id: str, version: str) -> None:
    env = dict(os.environ, DESTDIR=str(scratch / "root"))
    run("cmake", "--install", str(build), "--prefix", "/usr", env=env)
    check_tree(scratch / "root", app_id, version)
    print(f"cmake --install: {len(expected_files(app_id))} files in place")


# Libraries the executable links, which dpkg-shlibdeps must have found, and
# what Qt loads only at run time, which the package names itself.
LINKED_PACKAGES = ["libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6"]
RUN_TIME_PACKAGES = ["qt6-qpa-plugins", "fonts-dejavu-core"]


def check_deb(build: Path, scratch: Path, app_id: str, version: str) -> None:
    run("cpack", "-G", "DEB", "--config", str(build / "CPackConfig.cmake"), "-B", str(scratch))
    packages = sorted(scratch.glob("*.deb"))
    expect(len(packages) == 1, f"expected one .deb in {scratch}, found {[p.name for p in packages]}")
    deb = packages[0]

    fields = {name: run("dpkg-deb", "-f", str(deb), name).strip()
              for name in ("Package", "Version", "Architecture", "Depends")}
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

    unpacked = scratch / "unpacked"
    run("dpkg-deb", "-x", str(deb), str(unpacked))
    check_tree(unpacked, app_id, version)
    listed = {line.split()[-1].removeprefix("./") for line in run("dpkg-deb", "-c", str(deb)).splitlines()
              if not line.startswith("d")}
    expect(listed == expected_files(app_id), f"dpkg-deb -c lists {sorted(listed)}")
    kind = run("file", "-b", str(unpacked / "usr/bin/lagrange-interpolation"))
    expect("not stripped" not in kind, f"the packaged executable still carries its symbols: {kind.strip()}")
    print(f"{deb.name}: {deb.stat().st_size} bytes; Depends: {fields['Depends']}")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", required=True, type=Path, help="the configured and built build folder")
    parser.add_argument("--scratch", required=True, type=Path, help="a folder this test may empty and fill")
    parser.add_argument("--app-id", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("what", choices=["destdir", "deb"])
    args = parser.parse_args()

    shutil.rmtree(args.scratch, ignore_errors=True)
    args.scratch.mkdir(parents=True)
    try:
        check = check_destdir if args.what == "destdir" else check_deb
        check(args.build.resolve(), args.scratch.resolve(), args.app_id, args.version)
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    shutil.rmtree(args.scratch, ignore_errors=True)
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())

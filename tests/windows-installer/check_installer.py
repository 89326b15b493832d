#!/usr/bin/env python3
"""Installs, starts and uninstalls the Windows installer under Wine.

    check_installer.py --installer SETUP.EXE --workdir DIR --objdump PATH
                       --version V --title T --app-id ID --publisher P --program bin/NAME.exe

In a fresh Wine prefix (DIR/wine-prefix, with DIR/home as the home folder, so
nothing outside DIR is touched) on its own Xvfb server:

1. `SETUP.EXE /S` installs without asking anything, for the current user only:
   exactly the expected files in %LOCALAPPDATA%\\Programs\\<title>, a Start
   menu shortcut to the program with its icon, the entry in Apps & features
   under HKCU (name, version, icon, publisher, uninstall command, no modify or
   repair) and nothing under HKLM. The installed program is checked as
   check_executable.py does.
2. The program, started from the shortcut, opens its windows ("Control Panel"
   and the drawing). While it runs, the silent uninstaller removes nothing and
   ends with exit code 2. The program ends with exit code 0 when Windows asks
   its windows to close (taskkill without /F sends WM_CLOSE).
3. The uninstall command of the Apps & features entry, with /S, removes every
   file, the folder, the shortcut and the registry entry: the prefix holds no
   file that was not there before the installation.

The prefix and the logs stay in DIR for a look after a failure; each run starts
afresh.
"""

from __future__ import annotations

import argparse
import ctypes
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import time
from pathlib import Path, PureWindowsPath

sys.dont_write_bytecode = True  # no __pycache__ in the source folder
import check_executable  # noqa: E402

UNINSTALL_KEYS = r"Software\Microsoft\Windows\CurrentVersion\Uninstall"
PANEL_TITLE = "Control Panel"  # kPanelTitle in app/layout.h
DRAWING_TITLES = "Interpolation|2D - Curves"  # kDrawingTitle, kDrawingFirstTitle
WAIT = 60.0  # seconds for any one step; Wine's first start of a program is slow


class Failure(Exception):
    pass


def expect(condition: bool, message: str) -> None:
    if not condition:
        raise Failure(message)


def die_with_parent() -> None:
    """Run in a child before exec: SIGKILL when the test goes away, however it ends."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(1, signal.SIGKILL, 0, 0, 0)  # PR_SET_PDEATHSIG


class Wine:
    """A Wine prefix of its own, on an Xvfb server of its own."""

    def __init__(self, wine: str, workdir: Path):
        self.wine = wine
        self.workdir = workdir
        self.prefix = workdir / "wine-prefix"
        self.log = open(workdir / "wine-output.txt", "wb")
        self.xvfb: subprocess.Popen | None = None
        home = workdir / "home"
        home.mkdir()
        self.env = {k: v for k, v in os.environ.items()
                    if not k.startswith(("WINE", "XDG_", "DISPLAY", "WAYLAND_", "XAUTHORITY"))}
        self.env.update(
            HOME=str(home), WINEPREFIX=str(self.prefix), WINEARCH="win64", WINEDEBUG="-all",
            # No menu entries on the Linux desktop for the Start menu
            # shortcut, no offer to install Mono or Gecko.
            WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d")

    def start_display(self) -> None:
        read_end, write_end = os.pipe()
        try:
            with open(self.workdir / "xvfb-output.txt", "wb") as output:
                self.xvfb = subprocess.Popen(
                    ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                    pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=output,
                    preexec_fn=die_with_parent)
            os.close(write_end)
            write_end = -1
            number = b""
            deadline = time.monotonic() + WAIT
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read_end], [], [], left)[0]:
                    raise Failure("Xvfb did not report a display number")
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise Failure("Xvfb ended before it was ready (see xvfb-output.txt)")
                number += chunk
        finally:
            os.close(read_end)
            if write_end >= 0:
                os.close(write_end)
        self.env["DISPLAY"] = f":{int(number)}"

    def run(self, *command: str, timeout: float = WAIT, check: bool = True) -> subprocess.CompletedProcess:
        try:
            done = subprocess.run(command, env=self.env, capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"{' '.join(command)}: still running after {timeout:.0f} s")
        self.log.write(f"$ {' '.join(command)}\n".encode() + done.stdout + done.stderr)
        self.log.flush()
        if check and done.returncode != 0:
            raise Failure(f"{' '.join(command)}: exit {done.returncode}")
        return done

    def wine_run(self, *command: str, timeout: float = WAIT, check: bool = True) -> subprocess.CompletedProcess:
        return self.run(self.wine, *command, timeout=timeout, check=check)

    def start(self, *command: str) -> subprocess.Popen:
        return subprocess.Popen([self.wine, *command], env=self.env, stdin=subprocess.DEVNULL,
                                stdout=self.log, stderr=subprocess.STDOUT, preexec_fn=die_with_parent)

    def wait_idle(self) -> None:
        """Until every program in the prefix has ended (and Wine has written its registry)."""
        self.run("wineserver", "-w", timeout=WAIT)

    def folders(self, *variables: str) -> list[PureWindowsPath]:
        """Folders of the Windows user, as %variable% names them."""
        echo = " & ".join(f"echo %{v}%" for v in variables)
        lines = self.wine_run("cmd", "/c", echo).stdout.decode(errors="replace").splitlines()
        found = [PureWindowsPath(line.strip()) for line in lines if line.strip()]
        expect(len(found) == len(variables) and all("%" not in str(f) for f in found),
               f"Wine does not know {variables}: {lines}")
        return found

    def unix(self, path: PureWindowsPath) -> Path:
        """Where a path of the Windows side lies in the prefix (C: only)."""
        expect(path.drive.upper() == "C:", f"{path} is not on drive C:")
        return self.prefix / "drive_c" / Path(*path.parts[1:])

    def query(self, key: str) -> dict[str, tuple[str, str]] | None:
        """The values of a registry key, by name: (type, data); None if there is no such key."""
        done = self.wine_run("reg", "query", key, check=False)
        if done.returncode != 0:
            return None
        values = {}
        for line in done.stdout.decode(errors="replace").splitlines():
            match = re.match(r"^\s{4}(\S.*?)\s{4}(REG_\w+)\s{4}(.*)$", line)
            if match:
                values[match.group(1)] = (match.group(2), match.group(3))
        return values

    def close(self) -> None:
        # Whatever is still running in the prefix ends with it.
        if self.prefix.exists():
            subprocess.run(["wineserver", "-k"], env=self.env, capture_output=True, timeout=WAIT)
        if self.xvfb is not None and self.xvfb.poll() is None:
            self.xvfb.terminate()
            self.xvfb.wait(timeout=10)
        self.log.close()


def snapshot(root: Path) -> tuple[set[str], set[str]]:
    """The files and the folders under root (links not followed)."""
    files, folders = set(), set()
    for top, dirs, names in os.walk(root):
        base = Path(top)
        folders.update(str((base / d).relative_to(root)) for d in dirs)
        files.update(str((base / n).relative_to(root)) for n in names)
    return files, folders


def shortcut(data: bytes) -> dict[str, str]:
    """The target, working folder and icon of a shell link (.lnk) file."""
    expect(len(data) > 76 and struct.unpack_from("<I", data, 0)[0] == 0x4C, "not a shell link")
    flags = struct.unpack_from("<I", data, 20)[0]
    icon_index = struct.unpack_from("<i", data, 56)[0]
    at = 76
    if flags & 0x1:  # HasLinkTargetIDList
        at += 2 + struct.unpack_from("<H", data, at)[0]
    found = {"icon_index": str(icon_index)}
    if flags & 0x2:  # HasLinkInfo: the target as a local path
        size, _, info_flags, _, base, _, suffix = struct.unpack_from("<IIIIIII", data, at)
        if info_flags & 0x1:  # VolumeIDAndLocalBasePath
            def ansi(offset: int) -> str:
                return data[at + offset:data.index(b"\0", at + offset)].decode("latin-1")
            found["target"] = ansi(base) + ansi(suffix)
        at += size
    unicode = bool(flags & 0x80)
    for bit, name in ((0x4, "name"), (0x8, "relative_path"), (0x10, "working_dir"), (0x20, "arguments"),
                      (0x40, "icon")):
        if flags & bit:
            count = struct.unpack_from("<H", data, at)[0]
            width = 2 if unicode else 1
            raw = data[at + 2:at + 2 + count * width]
            # Wine counts a terminating NUL in; Windows does not.
            found[name] = raw.decode("utf-16-le" if unicode else "latin-1").rstrip("\0")
            at += 2 + count * width
    return found


def uninstall_in_place(wine: Wine, uninstaller: PureWindowsPath, install_dir: PureWindowsPath) -> int:
    """Runs the uninstaller silently in its own folder, waiting for it, and
    returns its exit code. (Started plainly, it copies itself to %TEMP%, starts
    the copy and ends at once with 0; `_?=FOLDER`, unquoted and last, makes it
    run in place. A batch file hands the command line over unquoted.)"""
    batch = wine.workdir / "uninstall-in-place.cmd"
    batch.write_text(f'"{uninstaller}" /S _?={install_dir}\r\nexit /b %ERRORLEVEL%\r\n')
    windows_batch = "Z:" + str(batch.resolve()).replace("/", "\\")
    return wine.wine_run("cmd", "/c", windows_batch, check=False).returncode


def same_path(a: str | PureWindowsPath, b: str | PureWindowsPath) -> bool:
    return str(a).lower() == str(b).lower()


def check(args: argparse.Namespace, wine: Wine, log) -> None:
    step = time.monotonic()

    def done(what: str) -> None:
        nonlocal step
        log(f"{what} ({time.monotonic() - step:.1f} s)")
        step = time.monotonic()

    wine.start_display()
    # Each command below finds Wine running still, except where the test
    # waits for every program to end: starting Wine takes seconds.
    wine.wine_run("wineboot", "-i", timeout=180)
    wine.wait_idle()  # the prefix is complete once all of Wine's own programs have ended
    local, roaming = wine.folders("LOCALAPPDATA", "APPDATA")
    done("fresh Wine prefix")

    install_dir = local / "Programs" / args.title
    link = roaming / "Microsoft" / "Windows" / "Start Menu" / "Programs" / f"{args.title}.lnk"
    program = install_dir / PureWindowsPath(args.program)
    uninstaller = install_dir / "Uninstall.exe"
    key = rf"HKCU\{UNINSTALL_KEYS}\{args.app_id}"
    drive_c = wine.prefix / "drive_c"
    files_before, folders_before = snapshot(drive_c)

    # -- install
    wine.wine_run(str(args.installer), "/S", timeout=120)  # returns when the installer has ended
    done("silent install")

    installed = {str(p.relative_to(wine.unix(install_dir))).replace("/", "\\").lower()
                 for p in wine.unix(install_dir).rglob("*") if p.is_file()}
    expected = {args.program.replace("/", "\\").lower(), "uninstall.exe", "license.txt"}
    expect(installed == expected, f"installed into {install_dir}: {sorted(installed)}, expected {sorted(expected)}")
    problems = check_executable.problems(wine.unix(program), args.objdump, args.version)
    expect(not problems, f"the installed program: {'; '.join(problems)}")

    expect(wine.unix(link).is_file(), f"no Start menu shortcut {link}")
    lnk = shortcut(wine.unix(link).read_bytes())
    expect(same_path(lnk.get("target", ""), program), f"the shortcut starts {lnk.get('target')}, not {program}")
    expect(same_path(lnk.get("icon", ""), program) and lnk["icon_index"] == "0",
           f"the shortcut's icon is {lnk.get('icon')},{lnk['icon_index']}, not the program's first icon")
    expect(same_path(lnk.get("working_dir", ""), install_dir),
           f"the shortcut starts in {lnk.get('working_dir')}, not {install_dir}")

    entry = wine.query(key)
    expect(entry is not None, f"no Apps & features entry {key}")
    wanted = {
        "DisplayName": ("REG_SZ", args.title),
        "DisplayVersion": ("REG_SZ", args.version),
        "DisplayIcon": ("REG_SZ", str(program)),
        "Publisher": ("REG_SZ", args.publisher),
        "UninstallString": ("REG_SZ", f'"{uninstaller}"'),
        "InstallLocation": ("REG_SZ", str(install_dir)),
        "NoModify": ("REG_DWORD", "0x1"),
        "NoRepair": ("REG_DWORD", "0x1"),
    }
    wrong = {name: entry.get(name) for name, value in wanted.items() if entry.get(name) != value}
    expect(not wrong, f"Apps & features entry: {wrong}, expected { {n: wanted[n] for n in wrong} }")
    for machine_key in (rf"HKLM\{UNINSTALL_KEYS}\{args.app_id}",
                        rf"HKLM\Software\WOW6432Node\Microsoft\Windows\CurrentVersion\Uninstall\{args.app_id}"):
        expect(wine.query(machine_key) is None, f"installed for the whole machine: {machine_key} exists")
    done("files, shortcut and Apps & features entry")

    # -- start from the Start menu, close the windows
    started = wine.start("start", "/wait", "/unix", str(wine.unix(link)))
    try:
        for title in (PANEL_TITLE, DRAWING_TITLES):
            found = wine.run("xdotool", "search", "--sync", "--onlyvisible", "--name", f"^({title})$", timeout=WAIT)
            expect(found.stdout.split(), f"no window {title}")
        done("the program's windows are up")

        # -- uninstalling while the program runs: refused, nothing removed
        code = uninstall_in_place(wine, uninstaller, install_dir)
        still = {str(p.relative_to(wine.unix(install_dir))).replace("/", "\\").lower()
                 for p in wine.unix(install_dir).rglob("*") if p.is_file()}
        expect(still == expected, f"after uninstalling while the program ran: {sorted(still)} installed, "
                                  f"expected {sorted(expected)}")
        expect(wine.unix(link).is_file(), "the uninstaller removed the Start menu shortcut while the program ran")
        expect(wine.query(key) is not None, "the uninstaller removed the Apps & features entry while the program ran")
        expect(code == 2, f"the silent uninstaller ended with {code}, not 2, while the program ran")
        done("uninstalling while the program runs: refused with exit code 2, nothing removed")
        wine.wine_run("taskkill", "/im", PureWindowsPath(args.program).name)
        try:
            code = started.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not end within {WAIT:.0f} s once its windows were asked to close")
        expect(code == 0, f"the program ended with exit code {code}")
    finally:
        if started.poll() is None:
            started.kill()
    # Until Wine has let go of the program's file too: the uninstaller
    # cannot delete a program that is still running.
    wine.wait_idle()
    done("closed")

    # -- uninstall as Apps & features does, silently
    wine.wine_run(str(uninstaller), "/S")
    wine.wait_idle()  # the uninstaller runs on from a copy in %TEMP%
    done("silent uninstall")

    expect(not wine.unix(install_dir).exists(), f"{install_dir} is still there after uninstalling")
    expect(not wine.unix(link).exists(), f"the shortcut {link} is still there after uninstalling")
    expect(wine.query(key) is None, f"the Apps & features entry {key} is still there after uninstalling")

    # The uninstaller runs from a copy in %TEMP%, which it cannot delete
    # while running: it leaves that to the next restart of Windows.
    wine.wine_run("wineboot", "-r")
    wine.wait_idle()
    files_after, folders_after = snapshot(drive_c)
    left = sorted(files_after - files_before)
    expect(not left, f"files left behind after uninstalling and restarting: {left}")
    # Folders that may stay, empty: the shared folder of per-user programs,
    # and the uninstaller's folder in %TEMP% (NSIS asks for it to be removed
    # at restart before the copy in it, so it outlives the copy).
    temp = str(wine.folders("TEMP")[0].relative_to("C:\\"))
    allowed = {str((local / "Programs").relative_to("C:\\"))}
    new_folders = sorted(folders_after - folders_before)
    for folder in new_folders:
        windows_folder = folder.replace("/", "\\")
        expect(windows_folder in allowed or PureWindowsPath(windows_folder).parent == PureWindowsPath(temp),
               f"folder left behind: C:\\{windows_folder}")
        expect(not any((drive_c / folder).iterdir()), f"C:\\{windows_folder} is not empty")
        log(f"  empty folder left: C:\\{windows_folder}")
    for hive in ("user.reg", "system.reg"):
        text = (wine.prefix / hive).read_text(errors="replace")
        mentions = [line for line in text.splitlines() if args.app_id in line or args.title in line]
        expect(not mentions, f"{hive} still mentions the program: {mentions[:5]}")
    done("nothing left behind")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--installer", type=Path, required=True)
    parser.add_argument("--workdir", type=Path, required=True)
    parser.add_argument("--wine", default="wine")
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--title", required=True)
    parser.add_argument("--app-id", required=True)
    parser.add_argument("--publisher", required=True)
    parser.add_argument("--program", required=True, help="the program's path in the installation folder")
    args = parser.parse_args()
    args.installer = args.installer.resolve()
    if not args.installer.is_file():
        print(f"check_installer: no installer {args.installer} (run cpack -G NSIS first)", file=sys.stderr)
        return 1

    # A test runner's timeout ends the test with SIGTERM: still stop Wine and Xvfb.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    if args.workdir.exists():
        shutil.rmtree(args.workdir)
    args.workdir.mkdir(parents=True)
    started = time.monotonic()
    wine = Wine(args.wine, args.workdir)
    try:
        check(args, wine, lambda text: print(text, flush=True))
    except Failure as failure:
        print(f"FAILED: {failure}\n(Wine's output: {args.workdir / 'wine-output.txt'})", file=sys.stderr)
        return 1
    finally:
        wine.close()
    print(f"passed in {time.monotonic() - started:.0f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The README's first steps, in its order, on a fresh clone.

    check_readme_install.py --source DIR --scratch DIR --app-id ID

1. `git clone` of the repository in DIR (what it has committed) into the
   scratch folder;
2. `scripts/start` there, on an Xvfb server of its own: it builds the program
   (only the program's target, no compiler cache) and starts it; once its
   windows are up, Ctrl+Q ends it, and scripts/start ends with 0;
3. `cmake --install build-app --prefix PREFIX`, which must succeed and put
   exactly the files of an installation there (the program, its menu entry,
   metainfo, icon, manual page, licence and README).

Exits with 77 (skipped) when DIR is not a git checkout, as in a source tarball.
"""

from __future__ import annotations

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "e2e"))
sys.dont_write_bytecode = True  # no __pycache__ in the source folder
import lagrange_e2e as e2e  # noqa: E402
from check_install import expected_files  # noqa: E402
from lagrange_e2e import Failure, expect  # noqa: E402

SKIPPED = 77
BUILD_WAIT = 1200.0  # seconds for the first build: about a minute on 2 idle cores


def plain_environment(env: dict[str, str]) -> dict[str, str]:
    """A user's environment: no compiler cache or build settings of this test run."""
    return {k: v for k, v in env.items()
            if not k.startswith(("CMAKE_", "CCACHE_", "CTEST_", "MAKEFLAGS", "DESTDIR"))}


def clone(source: Path, into: Path) -> None:
    done = subprocess.run(["git", "clone", "--quiet", "--no-hardlinks", str(source), str(into)],
                          capture_output=True, text=True, timeout=300)
    expect(done.returncode == 0, f"git clone: {done.stderr.strip()}")


def start_and_quit(desktop: e2e.Desktop, checkout: Path, log) -> None:
    """scripts/start in the clone: it builds and starts the program; Ctrl+Q ends it."""
    began = time.monotonic()
    with open(desktop.app_log, "wb") as output:
        desktop.app = subprocess.Popen([str(checkout / "scripts" / "start")], cwd=checkout,
                                       env=plain_environment(desktop.env), stdin=subprocess.DEVNULL,
                                       stdout=output, stderr=subprocess.STDOUT, preexec_fn=e2e.die_with_parent)

    def windows_up():
        if not desktop.program_running():
            raise Failure(f"scripts/start ended with {desktop.app.returncode} before the windows showed")
        return desktop.visible_windows("^Control Panel$") and desktop.visible_windows("^Interpolation$")
    e2e.poll("the program's windows", windows_up, timeout=BUILD_WAIT, interval=0.5)
    log(f"scripts/start built the program and showed its windows ({time.monotonic() - began:.0f} s)")

    panel = desktop.wait_for_window("^Control Panel$")
    desktop.key_on(panel, "ctrl+q")
    try:
        code = desktop.app.wait(timeout=e2e.WAIT)
    except subprocess.TimeoutExpired:
        raise Failure(f"the program still runs {e2e.WAIT:.0f} s after Ctrl+Q")
    expect(code == 0, f"scripts/start ended with {code} after Ctrl+Q")
    log("Ctrl+Q ended the program, scripts/start ended with 0")


def install(checkout: Path, prefix: Path, app_id: str, log) -> None:
    done = subprocess.run(["cmake", "--install", "build-app", "--prefix", str(prefix)], cwd=checkout,
                          env=plain_environment(dict(os.environ)), capture_output=True, text=True, timeout=300)
    expect(done.returncode == 0, f"cmake --install build-app --prefix {prefix}: exit {done.returncode}: "
                                 f"{(done.stdout + done.stderr).strip()[-2000:]}")
    installed = {str(p.relative_to(prefix)) for p in prefix.rglob("*") if p.is_file()}
    wanted = {f.removeprefix("usr/") for f in expected_files(app_id)}
    expect(installed == wanted, f"installed {sorted(installed - wanted)} besides, "
                                f"missing {sorted(wanted - installed)}")
    log(f"cmake --install put the {len(installed)} files of an installation into the prefix")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", type=Path, required=True, help="the repository to clone")
    parser.add_argument("--scratch", type=Path, required=True)
    parser.add_argument("--app-id", required=True)
    args = parser.parse_args()

    if not (args.source / ".git").exists():
        print(f"{args.source} is no git checkout: nothing to clone", flush=True)
        return SKIPPED
    began = time.monotonic()

    def log(message: str) -> None:
        print(f"[{time.monotonic() - began:6.1f} s] {message}", flush=True)

    shutil.rmtree(args.scratch, ignore_errors=True)
    args.scratch.mkdir(parents=True)
    workdir = Path(tempfile.mkdtemp(prefix="run-", dir=args.scratch))
    checkout = args.scratch / "lagrange-interpolation"
    desktop = e2e.Desktop("", workdir)
    try:
        clone(args.source, checkout)
        log("cloned")
        desktop.start_server()
        start_and_quit(desktop, checkout, log)
        install(checkout, args.scratch / "prefix", args.app_id, log)
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        if desktop.app_log.exists():
            print(f"scripts/start's output, the end:\n{desktop.app_log.read_text(errors='replace')[-3000:]}",
                  file=sys.stderr)
        return 1
    finally:
        desktop.close()
    # The clone is a full build folder; only its logs are worth keeping.
    shutil.rmtree(args.scratch, ignore_errors=True)
    log("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())

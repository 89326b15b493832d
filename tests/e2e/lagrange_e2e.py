#!/usr/bin/env python3
"""End-to-end test of the real Lagrange Interpolation program.

It starts the built program on its own Xvfb server, drives it with xdotool as a
person would (clicks on the drawing, clicks on Draw, Clear and Exit, keys in the
message boxes) and checks the pictures the windows show, read back with
ImageMagick's `import`.

    lagrange_e2e.py --program PATH --core-picture HELPER SCENARIO

    session              the whole interactive session
    no-display           start-up without any display
    placement            windows fitted into small or scaled screens
    keyboard             Enter, Return and Ctrl+Q; the keys that close a message
                         after a press on its text
    keyboard-points      points, Draw, Clear and Exit from the keyboard alone:
                         the same pictures as with the mouse
    accessibility        the windows as a screen reader finds them over AT-SPI,
                         and what it is told of a point and a curve (needs
                         Debian's python3 with pyatspi)
    unreachable-display  a display that is not there
    cut-short-curve      a Draw stopped by a fault
    minimise-focus       the panel's focus across minimise and restore (under
                         openbox)
    scaled               a projector at a scale of 2 (under openbox): presses on
                         every screen pixel of a block, title bars on the
                         screen, the panel above the drawing

The pictures are held pixel for pixel, labels included, against the picture
the program's core makes for the same presses without any window (HELPER,
e2e_core_picture, built from tests/support/core_picture.cpp).

Everything the test starts (Xvfb, the program) is stopped again when it ends,
whether it passes, fails or is interrupted. On failure the last screenshots
(PPM files) and the program's output are kept in --artifacts.
"""

from __future__ import annotations

import argparse
import ctypes
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass
from pathlib import Path

# --------------------------------------------------------------------------- what the program shows

IMAGE_SIZE = 500
IMAGE_AT = (311, 91)  # the drawing window's image on the screen (no window manager: no frame)
PANEL_AT = (5, 83)  # the control panel's client area on the screen

WHITE = (255, 255, 255)
RED = (255, 0, 0)  # axes and their labels
MARK = (0, 128, 0)  # point marks, palette index 2
CURVE = (51, 102, 153)  # the interpolation curve, palette index 61

AXIS_ROW = 250
AXIS_COLUMN = 250
ARM = 10  # a mark is a plus sign with 10-pixel arms: 21 pixels across and down
MARK_PIXELS = 4 * ARM + 1
LAST_SAMPLE_COLUMN = 497  # the 200th sample lies one step short of the right edge

# Panel controls, (left, top, width, height) in the panel's client area.
BUTTONS = {
    "Draw": (7, 7, 59, 26),
    "Clear": (72, 7, 60, 26),
    "Exit": (137, 7, 65, 26),
}
HINT_LABEL = (26, 46, 126, 20)  # "Set Points by Mouse"

# Places of the start-up picture that nothing is drawn on: away from both axes,
# their ticks and their labels.
EMPTY_PLACES = [(20, 20), (100, 100), (400, 100), (100, 400), (400, 400), (480, 480), (125, 200), (375, 320)]

# Points of the curve, with the mouse button pressing each one: every button
# enters a point. The cubic through them leaves the picture at the bottom-left
# (its value at column 0 lies near row 529) and stays inside up to column 497.
CURVE_POINTS = [(60, 300, 1), (180, 200, 3), (330, 320, 2), (440, 235, 1)]

# Two presses in one pixel column: the same x twice, which no polynomial fits.
SAME_COLUMN_POINTS = [(150, 120, 1), (150, 380, 1)]
AFTER_ERROR_POINT = (380, 420, 1)

WAIT = 20.0  # seconds for any one thing to show up; generous for sanitizer builds


class Failure(Exception):
    pass


# --------------------------------------------------------------------------- screenshots


@dataclass
class Shot:
    width: int
    height: int
    rgb: bytes  # 3 bytes a pixel, row by row

    def at(self, x: int, y: int) -> tuple[int, int, int]:
        i = 3 * (y * self.width + x)
        return (self.rgb[i], self.rgb[i + 1], self.rgb[i + 2])

    def pixels(self):
        """(x, y, colour) of every pixel, row by row."""
        rgb = self.rgb
        for i, colour in enumerate(zip(rgb[0::3], rgb[1::3], rgb[2::3])):
            yield i % self.width, i // self.width, colour

    def colours(self) -> set:
        rgb = self.rgb
        return set(zip(rgb[0::3], rgb[1::3], rgb[2::3]))

    def where(self, colour) -> list[tuple[int, int]]:
        return [(x, y) for x, y, c in self.pixels() if c == colour]

    def colours_in(self, left: int, top: int, width: int, height: int) -> set:
        return {self.at(x, y) for y in range(top, top + height) for x in range(left, left + width)}

    def to_ppm(self) -> bytes:
        return b"P6\n%d %d\n255\n" % (self.width, self.height) + self.rgb


def parse_ppm(data: bytes) -> Shot:
    """Reads a binary PPM (P6), 8 or 16 bits a sample, comments allowed."""
    fields: list[bytes] = []
    pos = 0
    while len(fields) < 4:
        while pos < len(data) and data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while end < len(data) and not data[end:end + 1].isspace():
            end += 1
        if end == pos:
            raise Failure("truncated PPM header")
        fields.append(data[pos:end])
        pos = end
    pos += 1  # the single whitespace byte before the raster
    if fields[0] != b"P6":
        raise Failure(f"not a binary PPM: {fields[0]!r}")
    width, height, maxval = int(fields[1]), int(fields[2]), int(fields[3])
    raster = data[pos:]
    if maxval < 256:
        if len(raster) < 3 * width * height:
            raise Failure("truncated PPM raster")
        rgb = bytes(raster[: 3 * width * height])
        if maxval != 255:
            rgb = bytes(round(v * 255 / maxval) for v in rgb)
    else:
        if len(raster) < 6 * width * height:
            raise Failure("truncated PPM raster")
        rgb = bytes(round(((raster[2 * i] << 8) | raster[2 * i + 1]) * 255 / maxval) for i in range(3 * width * height))
    return Shot(width, height, rgb)


# --------------------------------------------------------------------------- processes


def die_with_parent() -> None:
    """Run in a child before exec: it gets SIGKILL when this test goes away, even
    when the test itself is killed outright (as by a test runner's timeout)."""
    libc = ctypes.CDLL(None, use_errno=True)
    pr_set_pdeathsig = 1
    libc.prctl(pr_set_pdeathsig, signal.SIGKILL, 0, 0, 0)


def stop(process: subprocess.Popen | None) -> None:
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(timeout=5)


def poll(what: str, attempt, timeout: float | None = None, interval: float = 0.05):
    """Calls attempt() until it returns something true and returns that; fails
    with `what` and the last reason once timeout seconds (WAIT by default) have
    passed."""
    timeout = WAIT if timeout is None else timeout
    deadline = time.monotonic() + timeout
    last = "nothing happened"
    while True:
        try:
            result = attempt()
            if result:
                return result
        except Failure as reason:
            last = str(reason)
        if time.monotonic() >= deadline:
            raise Failure(f"{what}: gave up after {timeout:.0f} s ({last})")
        time.sleep(interval)


def clean_environment() -> dict[str, str]:
    """The test's environment without anything that picks a display or changes
    how Qt draws (platform, scaling, theme)."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("QT_")}
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"):
        env.pop(name, None)
    return env


class Desktop:
    """An Xvfb server on a free display number, the program on it, and the
    commands that drive and photograph it."""

    def __init__(self, program: str, workdir: Path, screen: str = "1024x768x24"):
        self.program = program
        self.screen = screen  # WIDTHxHEIGHTxDEPTH of Xvfb's screen
        self.workdir = workdir
        self.xvfb: subprocess.Popen | None = None
        self.app: subprocess.Popen | None = None
        self.env: dict[str, str] = {}
        self.app_log = workdir / "program-output.txt"
        self.shots: dict[str, Shot] = {}  # the latest picture of each kind, kept on failure

    # -- lifetime

    def start_server(self) -> None:
        read_end, write_end = os.pipe()
        try:
            # -displayfd: Xvfb picks a free display number itself and writes it
            # to the pipe once it accepts connections.
            with open(self.workdir / "xvfb-output.txt", "wb") as output:
                self.xvfb = subprocess.Popen(
                    ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen, "-nolisten", "tcp",
                     "-noreset"],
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
        runtime = self.workdir / "runtime"
        runtime.mkdir(mode=0o700)
        self.env = clean_environment()
        self.env.update(DISPLAY=f":{int(number)}", QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=str(runtime))

    def start_program(self) -> None:
        with open(self.app_log, "wb") as output:
            self.app = subprocess.Popen([self.program], env=self.env, stdin=subprocess.DEVNULL, stdout=output,
                                        stderr=subprocess.STDOUT, preexec_fn=die_with_parent)

    def close(self) -> None:
        stop(self.app)
        stop(self.xvfb)

    def program_running(self) -> bool:
        return self.app is not None and self.app.poll() is None

    # -- X commands

    def run(self, *command: str, timeout: float = WAIT) -> str:
        try:
            done = subprocess.run(command, env=self.env, capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"{' '.join(command)}: no answer within {timeout:.0f} s")
        if done.returncode != 0:
            raise Failure(f"{' '.join(command)}: exit {done.returncode}: {done.stderr.decode(errors='replace').strip()}")
        return done.stdout.decode(errors="replace")

    def visible_windows(self, name_pattern: str = ".*") -> list[str]:
        try:
            done = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name_pattern],
                                  env=self.env, capture_output=True, timeout=WAIT)
        except subprocess.TimeoutExpired:
            raise Failure("xdotool search: no answer")
        return done.stdout.decode().split()  # no match: exit 1 and no output

    def wait_for_window(self, name_pattern: str) -> str:
        """The one visible window whose title matches, waiting for it to appear."""
        if not self.program_running():
            raise Failure(f"the program has ended (exit {self.app.returncode}) while waiting for {name_pattern}")
        found = self.run("xdotool", "search", "--sync", "--onlyvisible", "--name", name_pattern).split()
        if len(found) != 1:
            raise Failure(f"expected one visible window {name_pattern}, found {found}")
        return found[0]

    def wait_gone(self, name_pattern: str) -> None:
        def attempt():
            still = self.visible_windows(name_pattern)
            if still:
                raise Failure(f"still visible: {still}")
            return True
        poll(f"window {name_pattern} to go away", attempt)

    def title(self, window: str) -> str:
        return self.run("xdotool", "getwindowname", window).rstrip("\n")

    def geometry(self, window: str) -> tuple[int, int, int, int]:
        values = dict(line.split("=", 1) for line in self.run("xdotool", "getwindowgeometry", "--shell", window).split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def origin(self, window: str) -> tuple[int, int]:
        """Where the window's contents begin on the screen (xdotool's geometry
        counts a window manager's frame twice)."""
        info = dict(line.strip().split(":", 1) for line in self.run("xwininfo", "-id", window).splitlines()
                    if line.strip().startswith("Absolute upper-left"))
        return int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"])

    def frame(self, window: str) -> tuple[int, int, int, int]:
        """(left, top, right, bottom) of the window with its window manager's
        frame, right and bottom exclusive; the window alone without a frame."""
        x, y = self.origin(window)
        _, _, width, height = self.geometry(window)
        extents = self.run("xprop", "-id", window, "_NET_FRAME_EXTENTS")
        left = right = top = bottom = 0
        if "=" in extents:
            left, right, top, bottom = (int(v) for v in extents.split("=", 1)[1].split(","))
        return x - left, y - top, x + width + right, y + height + bottom

    def stacking(self) -> list[str]:
        """The managed windows from bottom to top, as xdotool names them."""
        listing = self.run("xprop", "-root", "_NET_CLIENT_LIST_STACKING")
        return [str(int(v, 16)) for v in listing.split("#", 1)[1].split(",")] if "#" in listing else []

    def click(self, x: int, y: int, button: int = 1) -> None:
        self.run("xdotool", "mousemove", "--sync", str(x), str(y), "click", str(button))

    def click_on_image(self, x: int, y: int, button: int = 1) -> None:
        self.click(IMAGE_AT[0] + x, IMAGE_AT[1] + y, button)

    def press_button(self, name: str) -> None:
        left, top, width, height = BUTTONS[name]
        self.click(PANEL_AT[0] + left + width // 2, PANEL_AT[1] + top + height // 2)

    def key_on(self, window: str, key: str) -> None:
        # A key typed through XTEST goes to the focused window: make sure that is
        # this one. (Sending the key to the window directly races with the box
        # closing on the key press: the release would target a destroyed window.)
        if self.run("xdotool", "getwindowfocus").strip() != window:
            self.run("xdotool", "windowfocus", "--sync", window)
        self.run("xdotool", "key", key)

    def capture(self, window: str, kind: str) -> Shot:
        try:
            done = subprocess.run(["import", "-silent", "-window", window, "ppm:-"], env=self.env,
                                  capture_output=True, timeout=WAIT)
        except subprocess.TimeoutExpired:
            raise Failure(f"import of window {window}: no answer")
        if done.returncode != 0:
            raise Failure(f"import of window {window}: {done.stderr.decode(errors='replace').strip()}")
        shot = parse_ppm(done.stdout)
        self.shots[kind] = shot
        return shot

    def keep(self, artifacts: Path) -> None:
        artifacts.mkdir(parents=True, exist_ok=True)
        for kind, shot in self.shots.items():
            (artifacts / f"{kind}.ppm").write_bytes(shot.to_ppm())
        if self.xvfb is not None and self.xvfb.poll() is None:
            try:
                self.capture("root", "screen")
                (artifacts / "screen.ppm").write_bytes(self.shots["screen"].to_ppm())
            except Failure:
                pass
        for log in ("program-output.txt", "xvfb-output.txt"):
            if (self.workdir / log).exists():
                shutil.copy(self.workdir / log, artifacts / log)


# --------------------------------------------------------------------------- checks on pictures


def expect(condition: bool, message: str) -> None:
    if not condition:
        raise Failure(message)


# The e2e_core_picture helper (--core-picture).
CORE_PICTURE: str | None = None


def core_picture(*inputs) -> tuple[str, Shot]:
    """The outcome and the picture the core makes after these inputs, in order:
    (x, y) presses and "draw"."""
    if CORE_PICTURE is None:
        raise Failure("no --core-picture helper given")
    words = [f"{i[0]},{i[1]}" if isinstance(i, tuple) else i for i in inputs]
    try:
        done = subprocess.run([CORE_PICTURE, *words], capture_output=True, timeout=WAIT * 3)
    except subprocess.TimeoutExpired:
        raise Failure(f"{CORE_PICTURE}: no answer within {WAIT * 3:.0f} s")
    if done.returncode != 0:
        raise Failure(f"{CORE_PICTURE}: exit {done.returncode}: {done.stderr.decode(errors='replace').strip()}")
    lines = done.stdout.decode().splitlines()
    rows = lines[1:]
    if len(rows) != IMAGE_SIZE or any(len(row) != 6 * IMAGE_SIZE for row in rows):
        raise Failure(f"{CORE_PICTURE}: not a {IMAGE_SIZE}x{IMAGE_SIZE} picture")
    return lines[0], Shot(IMAGE_SIZE, IMAGE_SIZE, bytes.fromhex("".join(rows)))


def core_points(points) -> list[tuple[int, int]]:
    """Presses given as (x, y, button) as the core takes them."""
    return [(x, y) for x, y, *_ in points]


def start_picture_check():
    """What is wrong with a start-up picture: anything but white and red axes,
    ticks and labels, and any pixel other than the core's own start picture."""
    _, start = core_picture()
    same = same_picture_as(start)
    return lambda shot: start_picture_problems(shot) or same(shot)


def start_picture_problems(shot: Shot) -> list[str]:
    """What is wrong with a start-up picture: a white image with red axes on
    row 250 and column 250, red ticks and labels, nothing else."""
    problems = []
    if (shot.width, shot.height) != (IMAGE_SIZE, IMAGE_SIZE):
        return [f"image is {shot.width}x{shot.height}, not {IMAGE_SIZE}x{IMAGE_SIZE}"]
    off_row = [x for x in range(IMAGE_SIZE) if shot.at(x, AXIS_ROW) != RED]
    if off_row:
        problems.append(f"row {AXIS_ROW} not red at columns {off_row[:10]}")
    # The vertical axis runs from the bottom row up to row 1: a canvas line leaves
    # out its end pixel.
    off_column = [y for y in range(1, IMAGE_SIZE) if shot.at(AXIS_COLUMN, y) != RED]
    if off_column:
        problems.append(f"column {AXIS_COLUMN} not red at rows {off_column[:10]}")
    not_white = [(p, shot.at(*p)) for p in EMPTY_PLACES if shot.at(*p) != WHITE]
    if not_white:
        problems.append(f"not white at {not_white}")
    strangers = shot.colours() - {WHITE, RED}
    if strangers:
        problems.append(f"colours other than white and red: {sorted(strangers)[:5]}")
    # Axes, ticks and labels: more red than the two lines alone.
    red = len(shot.where(RED))
    if red <= 2 * IMAGE_SIZE:
        problems.append(f"only {red} red pixels: ticks and labels missing")
    return problems


def mark_problems(shot: Shot, x: int, y: int) -> list[str]:
    """What is wrong with the mark of a press at image pixel (x, y): a plus sign
    of 21 x 21 mark pixels centred on it, with nothing filled in between and
    nothing beyond its arms' ends."""
    problems = []
    arms = [(x + d, y) for d in range(-ARM, ARM + 1)] + [(x, y + d) for d in range(-ARM, ARM + 1)]
    missing = [p for p in arms if shot.at(*p) != MARK]
    if missing:
        problems.append(f"mark at ({x},{y}) missing pixels {missing[:6]}")
    beyond = [(x - ARM - 1, y), (x + ARM + 1, y), (x, y - ARM - 1), (x, y + ARM + 1),
              (x - 1, y - 1), (x + 1, y - 1), (x - 1, y + 1), (x + 1, y + 1)]
    extra = [p for p in beyond if shot.at(*p) == MARK]
    if extra:
        problems.append(f"mark at ({x},{y}) has mark colour outside the plus sign at {extra}")
    return problems


def marks_problems(shot: Shot, points) -> list[str]:
    problems = [p for x, y, _ in points for p in mark_problems(shot, x, y)]
    count = len(shot.where(MARK))
    if count != MARK_PIXELS * len(points):
        problems.append(f"{count} mark pixels, expected {MARK_PIXELS} for each of {len(points)} marks")
    return problems


def error_icon_problems(shot: Shot) -> list[str]:
    """A message box of the error kind carries a red error icon."""
    red = sum(1 for _, _, (r, g, b) in shot.pixels() if r >= 180 and g <= 90 and b <= 90)
    return [] if red >= 50 else [f"no red error icon ({red} red pixels)"]


def draw_into_error_report(desktop: Desktop, close_key: str) -> None:
    """Presses Draw, which must fail with the error report (a new window with
    the error icon), and closes the report with the key."""
    before = set(desktop.visible_windows())
    desktop.press_button("Draw")
    report = desktop.wait_for_window("^Lagrange Interpolation$")
    expect(report not in before, "the error report is not a new window")
    wait_for_picture(desktop, report, "error-report", error_icon_problems)
    desktop.key_on(report, close_key)
    desktop.wait_gone("^Lagrange Interpolation$")


def message_text_at(shot: Shot) -> tuple[int, int]:
    """The middle of a message box's text: the first band of dark rows from
    the top (the button with its caption lies lower down)."""
    dark = [(x, y) for x, y, (r, g, b) in shot.pixels() if max(r, g, b) < 100]
    if not dark:
        raise Failure("no text in the message box")
    rows = sorted({y for _, y in dark})
    last = rows[0]
    for y in rows[1:]:
        if y != last + 1:
            break
        last = y
    band = [(x, y) for x, y in dark if y <= last]
    xs = [x for x, _ in band]
    return (min(xs) + max(xs)) // 2, (rows[0] + last) // 2


# A press on the text with each mouse button, and each key that closes a box.
REPORT_PRESSES = [(1, "space"), (3, "Return"), (2, "KP_Enter"), (1, "Escape"), (3, "space"), (2, "space")]


def close_box_after_press_on_text(desktop: Desktop, title: str, button: int, key: str) -> None:
    """The box titled `title` is open: a press on its text, then the key must
    close it."""
    box = desktop.wait_for_window(f"^{title}$")
    shot = wait_for_picture(desktop, box, "message-box", error_icon_problems)
    x, y = message_text_at(shot)
    left, top = desktop.origin(box)
    desktop.click(left + x, top + y, button)
    expect(box in desktop.visible_windows(f"^{title}$"), f"{title}: the press on the text closed the box")
    desktop.key_on(box, key)
    try:
        desktop.wait_gone(f"^{title}$")
    except Failure:
        raise Failure(f"{title}: still open after a press (button {button}) on its text and {key}")


def check_report_keys_after_press_on_text(desktop: Desktop, presses, log) -> None:
    """Draw with no points, then with two points in one column: after a press
    on the text of the message, each key closes it. Leaves the drawing
    cleared."""
    desktop.press_button("Clear")
    for button, key in presses:
        desktop.press_button("Draw")
        close_box_after_press_on_text(desktop, "Error", button, key)
    log(f"\"Set Points by Mouse!\": {', '.join(key for _, key in presses)} close it after a press on its text")
    for x, y, button in SAME_COLUMN_POINTS:
        desktop.click_on_image(x, y, button)
    for button, key in presses:
        desktop.press_button("Draw")
        close_box_after_press_on_text(desktop, "Lagrange Interpolation", button, key)
    log(f"the error report: {', '.join(key for _, key in presses)} close it after a press on its text")
    expect(desktop.program_running(), "the program ended")
    desktop.press_button("Clear")


def wait_for_picture(desktop: Desktop, window: str, kind: str, problems_of) -> Shot:
    """Photographs the window until problems_of(shot) reports nothing."""
    def attempt():
        shot = desktop.capture(window, kind)
        problems = problems_of(shot)
        if problems:
            raise Failure("; ".join(problems))
        return shot
    return poll(f"picture '{kind}'", attempt)


def same_picture_as(expected: Shot):
    def problems_of(shot: Shot) -> list[str]:
        if (shot.width, shot.height) != (expected.width, expected.height):
            return [f"size {shot.width}x{shot.height}"]
        if shot.rgb == expected.rgb:
            return []
        differing = [(x, y) for (x, y, c) in shot.pixels() if c != expected.at(x, y)]
        return [f"{len(differing)} pixels differ, first at {differing[:5]}"]
    return problems_of


# --------------------------------------------------------------------------- the session


def check_session(desktop: Desktop, log) -> None:
    desktop.start_server()
    desktop.start_program()

    # 1. Start-up: both windows, the white picture with red axes, the panel's controls.
    image = desktop.wait_for_window("^Interpolation$")
    panel = desktop.wait_for_window("^Control Panel$")
    expect(desktop.geometry(image) == (IMAGE_AT[0], IMAGE_AT[1], IMAGE_SIZE, IMAGE_SIZE),
           f"drawing window geometry {desktop.geometry(image)}, expected {IMAGE_AT} and {IMAGE_SIZE}x{IMAGE_SIZE}")
    expect(desktop.geometry(panel)[:2] == PANEL_AT,
           f"control panel at {desktop.geometry(panel)[:2]}, expected {PANEL_AT}")
    start = wait_for_picture(desktop, image, "start", start_picture_check())

    def panel_problems(shot: Shot) -> list[str]:
        problems = []
        for name, rect in list(BUTTONS.items()) + [("hint label", HINT_LABEL)]:
            if len(shot.colours_in(*rect)) < 3:
                problems.append(f"{name} at {rect} is plain ({len(shot.colours_in(*rect))} colours)")
        return problems
    wait_for_picture(desktop, panel, "panel", panel_problems)
    log("start-up picture and panel ok")

    # 2. Presses on the picture leave marks centred on the pressed pixels.
    for x, y, button in CURVE_POINTS:
        desktop.click_on_image(x, y, button)
    _, core_marks = core_picture(*core_points(CURVE_POINTS))
    same_as_core_marks = same_picture_as(core_marks)
    with_marks = wait_for_picture(desktop, image, "marks",
                                  lambda shot: marks_problems(shot, CURVE_POINTS) or same_as_core_marks(shot))
    expect(not with_marks.where(CURVE), "curve colour before Draw")
    log(f"{len(CURVE_POINTS)} marks ok, the core's picture exactly")

    # 3. Draw: the curve through the points.
    desktop.press_button("Draw")

    def curve_problems(shot: Shot) -> list[str]:
        curve = shot.where(CURVE)
        if len(curve) < 300:
            return [f"only {len(curve)} curve pixels"]
        problems = []
        for x, y, _ in CURVE_POINTS:
            if not any(abs(cx - x) <= 2 and abs(cy - y) <= 2 for cx, cy in curve):
                problems.append(f"no curve pixel near the point ({x},{y})")
        columns = {cx for cx, _ in curve}
        if max(columns) != LAST_SAMPLE_COLUMN:
            problems.append(f"curve ends at column {max(columns)}, expected {LAST_SAMPLE_COLUMN}")
        if min(columns) <= 3:
            problems.append(f"curve shown at column {min(columns)}, where it lies below the picture")
        # Drawing the curve writes over marks and axes but never beside the curve.
        touched = [(x, y) for x, y, c in shot.pixels() if c != with_marks.at(x, y) and c != CURVE]
        if touched:
            problems.append(f"pixels changed to other colours than the curve's: {touched[:5]}")
        return problems
    outcome, core_curve = core_picture(*core_points(CURVE_POINTS), "draw")
    expect(outcome == "complete", f"the core's Draw ends in {outcome!r}")
    same_as_core_curve = same_picture_as(core_curve)
    wait_for_picture(desktop, image, "curve", lambda shot: curve_problems(shot) or same_as_core_curve(shot))
    log("curve ok, the core's picture exactly")

    # 4. Clear brings back the start-up picture; Draw then asks for points.
    desktop.press_button("Clear")
    wait_for_picture(desktop, image, "cleared", same_picture_as(start))
    before = set(desktop.visible_windows())
    desktop.press_button("Draw")
    box = desktop.wait_for_window("^Error$")
    expect(box not in before, "the Error box is not a new window")
    expect(desktop.title(box) == "Error", f"message box titled {desktop.title(box)!r}")
    wait_for_picture(desktop, box, "error-box", error_icon_problems)
    desktop.key_on(box, "Return")
    desktop.wait_gone("^Error$")
    wait_for_picture(desktop, image, "after-error-box", same_picture_as(start))
    log("Clear and the Error box ok")

    # 5. Two presses in one column: Draw fails with the error report, the program goes on.
    for x, y, button in SAME_COLUMN_POINTS:
        desktop.click_on_image(x, y, button)
    two_marks = wait_for_picture(desktop, image, "same-column-marks",
                                 lambda shot: marks_problems(shot, SAME_COLUMN_POINTS))
    draw_into_error_report(desktop, "Escape")
    # The failed Draw drew nothing.
    wait_for_picture(desktop, image, "after-error-report", same_picture_as(two_marks))
    expect(desktop.program_running(), "the program ended after the error report")
    # The press repaints whatever the screen does not show yet: a curve left
    # half-drawn in the bitmap would show up now.
    desktop.click_on_image(*AFTER_ERROR_POINT)

    def third_mark_problems(shot: Shot) -> list[str]:
        problems = marks_problems(shot, SAME_COLUMN_POINTS + [AFTER_ERROR_POINT])
        if shot.where(CURVE):
            problems.append(f"curve pixels after the failed Draw: {shot.where(CURVE)[:5]}")
        return problems
    wait_for_picture(desktop, image, "after-error-mark", third_mark_problems)
    log("error report ok, the program goes on")

    # 6. Exit ends the program with exit code 0.
    desktop.press_button("Exit")
    try:
        code = desktop.app.wait(timeout=WAIT)
    except subprocess.TimeoutExpired:
        raise Failure(f"the program still runs {WAIT:.0f} s after Exit")
    expect(code == 0, f"exit code {code} after Exit")
    log("Exit ok")


# --------------------------------------------------------------------------- a curve cut short by a fault

# Presses close together on the left: the polynomial through them climbs beyond
# the 32-bit pixel range near the left edge, so Draw stops with "Invalid floating
# point operation." after writing the segments before that sample.
CROWDED_POINTS = [(20, 250), (28, 200), (36, 260), (44, 230), (52, 250), (60, 240)]
OUTSIDE_MARK_MARGIN = (499, 499)  # a press here records a point but draws no mark


def plus_problems(shot: Shot, points) -> list[str]:
    """Marks that are not yet complete plus signs (the marks may overlap)."""
    missing = [(x, y) for x, y in points
               if any(shot.at(x + d, y) != MARK or shot.at(x, y + d) != MARK for d in range(-ARM, ARM + 1))]
    return [f"marks incomplete at {missing}"] if missing else []


def check_cut_short_curve(desktop: Desktop, log) -> None:
    outcome, expected = core_picture(*CROWDED_POINTS, "draw")
    expect(outcome == "Invalid floating point operation", f"the core's Draw ends in {outcome!r}")
    _, before = core_picture(*CROWDED_POINTS)
    written = [(x, y) for x, y, c in expected.pixels() if c == CURVE]
    expect(written, "the core wrote no curve pixel before the fault")
    log(f"the core writes {len(written)} curve pixels before the fault")

    desktop.start_server()
    desktop.start_program()
    image = desktop.wait_for_window("^Interpolation$")
    desktop.wait_for_window("^Control Panel$")
    wait_for_picture(desktop, image, "start", start_picture_check())
    for x, y in CROWDED_POINTS:
        desktop.click_on_image(x, y)
    same_as_before = same_picture_as(before)
    with_marks = wait_for_picture(desktop, image, "marks",
                                  lambda shot: plus_problems(shot, CROWDED_POINTS) or same_as_before(shot))
    expect(not with_marks.where(CURVE), "curve colour before Draw")

    draw_into_error_report(desktop, "Return")
    # The segments show as soon as the report is closed.
    wait_for_picture(desktop, image, "after-report", same_picture_as(expected))
    log("the segments drawn before the fault show once the report is closed")

    # A press outside the mark margin: a point, no mark, the same picture.
    desktop.click_on_image(*OUTSIDE_MARK_MARGIN)
    time.sleep(0.3)
    expect(desktop.program_running(), "the program ended after the press")
    problems = same_picture_as(expected)(desktop.capture(image, "after-press"))
    expect(not problems, f"after the press: {'; '.join(problems)}")
    log("after a press the screen still shows exactly those segments")

    desktop.press_button("Exit")
    try:
        code = desktop.app.wait(timeout=WAIT)
    except subprocess.TimeoutExpired:
        raise Failure(f"the program still runs {WAIT:.0f} s after Exit")
    expect(code == 0, f"exit code {code} after Exit")


# --------------------------------------------------------------------------- focus across minimise and restore

WINDOW_MANAGER = "openbox"  # minimising is the window manager's work; Xvfb alone has none
FOCUS_ROUNDS = 6


def start_window_manager(desktop: Desktop) -> subprocess.Popen:
    if shutil.which(WINDOW_MANAGER) is None:
        raise Failure(f"{WINDOW_MANAGER} is not installed (scripts/install-deps installs it)")
    with open(desktop.workdir / "wm-output.txt", "wb") as output:
        wm = subprocess.Popen([WINDOW_MANAGER], env=desktop.env, stdin=subprocess.DEVNULL, stdout=output,
                              stderr=subprocess.STDOUT, preexec_fn=die_with_parent)

    def ready():
        if wm.poll() is not None:
            raise Failure(f"{WINDOW_MANAGER} ended with {wm.returncode} (see wm-output.txt)")
        return "window id" in desktop.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK")
    poll(f"{WINDOW_MANAGER} to manage the screen", ready)
    return wm


def check_minimise_focus(desktop: Desktop, log) -> None:
    """Minimise and restore the drawing window, activate the panel, Tab, Space:
    the button after the one focused before the minimise is pressed, every
    round. The rounds alternate between the focus on Clear (Tab, Space presses
    Draw: with no points it asks for some) and on Exit (Tab, Space presses
    Clear: the point entered before goes away). Exit is never pressed."""
    desktop.start_server()
    wm = start_window_manager(desktop)
    try:
        desktop.start_program()
        image = desktop.wait_for_window("^Interpolation$")
        panel = desktop.wait_for_window("^Control Panel$")
        start = wait_for_picture(desktop, image, "start", start_picture_check())
        # xdotool's geometry counts the frame twice under a window manager.
        origin = dict(line.strip().split(":  ", 1) for line in desktop.run("xwininfo", "-id", image).splitlines()
                      if line.strip().startswith("Absolute upper-left"))
        left, top = int(origin["Absolute upper-left X"]), int(origin["Absolute upper-left Y"])
        log("start-up picture ok")

        def minimise_restore_and_press_next() -> None:
            desktop.run("xdotool", "windowminimize", "--sync", image)
            desktop.wait_gone("^Control Panel$")
            expect(not desktop.visible_windows("^Interpolation$"), "the drawing window is still shown")
            # Restoring: the window manager maps the drawing window again and the
            # panel comes back with it. (Waiting for the activation itself can
            # take long: the panel's return may take the focus first.)
            desktop.run("xdotool", "windowactivate", image)
            desktop.wait_for_window("^Interpolation$")
            expect(desktop.wait_for_window("^Control Panel$") == panel, "another panel came back")
            desktop.run("xdotool", "windowactivate", "--sync", panel)
            desktop.key_on(panel, "Tab")
            desktop.key_on(panel, "space")

        for round_number in range(1, FOCUS_ROUNDS + 1):
            if round_number % 2 == 1:  # the focus is on Clear
                minimise_restore_and_press_next()
                box = desktop.wait_for_window("^Error$")
                desktop.key_on(box, "Return")
                desktop.wait_gone("^Error$")
                desktop.key_on(panel, "Tab")  # on to Exit for the next round
                log(f"round {round_number}: focus kept on Clear, Tab and Space pressed Draw")
            else:  # the focus is on Exit
                # A new place each round: xdotool's --sync waits for the pointer
                # to move, which it would not do to where it already is.
                x, y = 100 + 30 * round_number, 100
                desktop.click(left + x, top + y)
                wait_for_picture(desktop, image, "point", lambda shot: mark_problems(shot, x, y))
                minimise_restore_and_press_next()
                wait_for_picture(desktop, image, "cleared", same_picture_as(start))
                log(f"round {round_number}: focus kept on Exit, Tab and Space pressed Clear")
            expect(desktop.program_running(), f"the program ended in round {round_number}")

        # The focus is on Clear: Shift+Tab reaches Exit, which ends the program.
        desktop.key_on(panel, "shift+Tab")
        desktop.key_on(panel, "space")
        try:
            code = desktop.app.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program still runs {WAIT:.0f} s after Exit")
        expect(code == 0, f"exit code {code} after Exit")
    finally:
        stop(wm)


# --------------------------------------------------------------------------- without a display

# Ways of having no display; each must give a one-line message and exit code 1.
NO_DISPLAY_CASES = {
    "DISPLAY unset": {},
    "DISPLAY empty": {"DISPLAY": ""},
}


def check_no_display(program: str, log) -> None:
    for name, extra in NO_DISPLAY_CASES.items():
        env = clean_environment()
        env.update(extra)
        try:
            done = subprocess.run([program], env=env, capture_output=True, timeout=WAIT, stdin=subprocess.DEVNULL)
        except subprocess.TimeoutExpired:
            raise Failure(f"{name}: the program did not end within {WAIT:.0f} s")
        lines = done.stderr.decode(errors="replace").splitlines()
        expect(done.returncode == 1, f"{name}: exit code {done.returncode} (negative: killed by a signal), stderr {lines}")
        expect(len(lines) == 1 and lines[0].strip(), f"{name}: expected a one-line message on stderr, got {lines}")
        expect("display" in lines[0].lower(), f"{name}: the message does not mention the display: {lines[0]!r}")
        expect(done.stdout == b"", f"{name}: unexpected output on stdout: {done.stdout[:200]!r}")
        log(f"{name}: {lines[0]}")


# --------------------------------------------------------------------------- placement on the screen

# Screens on which the windows' fixed places do not all fit, and where each
# window must then be, in screen pixels: (left, top, width, height) of the
# drawing window and (left, top) of the panel. A window that fits stays.
PLACEMENT_CASES = [
    # name, Xvfb screen, QT_SCALE_FACTOR, drawing window, panel
    ("touches the right and bottom edges: stays", "811x591x24", None, (311, 91, 500, 500), PANEL_AT),
    ("narrow screen: moved left", "700x600x24", None, (200, 91, 500, 500), PANEL_AT),
    ("low screen: moved up", "1024x550x24", None, (311, 50, 500, 500), PANEL_AT),
    # Twice the image and a title bar would not fit: one screen pixel per image
    # pixel, and the drawing stays at its place.
    ("projector, scale 2 on 1280x1024: image at 1 pixel, stays", "1280x1024x24", "2", (622, 182, 500, 500),
     (2 * PANEL_AT[0], 2 * PANEL_AT[1])),
]

MWM_HINTS_FUNCTIONS = 0x1
MWM_HINTS_DECORATIONS = 0x2
MWM_FUNC_ALL, MWM_FUNC_MAXIMIZE = 0x1, 0x10
MWM_DECOR_ALL, MWM_DECOR_MAXIMIZE = 0x1, 0x40


def frame_problems(desktop: Desktop, window: str, name: str) -> list[str]:
    """A fixed-size window offers no maximise button and carries the program's icon."""
    problems = []
    hints = desktop.run("xprop", "-id", window, "_MOTIF_WM_HINTS")
    if "=" not in hints:
        return [f"{name}: no _MOTIF_WM_HINTS ({hints.strip()})"]
    flags, functions, decorations = (int(v, 16) for v in hints.split("=", 1)[1].split(",")[:3])
    # With the ALL bit set the other bits name what is left out.
    maximise_function = bool(functions & MWM_FUNC_MAXIMIZE) != bool(functions & MWM_FUNC_ALL)
    maximise_button = bool(decorations & MWM_DECOR_MAXIMIZE) != bool(decorations & MWM_DECOR_ALL)
    if not flags & MWM_HINTS_FUNCTIONS or maximise_function:
        problems.append(f"{name}: the window manager may maximise it ({hints.strip()})")
    if not flags & MWM_HINTS_DECORATIONS or maximise_button:
        problems.append(f"{name}: it may get a maximise button ({hints.strip()})")
    icon = desktop.run("xprop", "-id", window, "_NET_WM_ICON")
    if "Icon (" not in icon:
        problems.append(f"{name}: no window icon ({icon.strip()[:80]})")
    return problems


def check_placement(program: str, workdir: Path, artifacts: Path, log) -> None:
    for name, screen, scale, drawing_at, panel_at in PLACEMENT_CASES:
        case_dir = Path(tempfile.mkdtemp(prefix="placement-", dir=workdir))
        desktop = Desktop(program, case_dir, screen=screen)
        try:
            desktop.start_server()
            if scale is not None:
                desktop.env["QT_SCALE_FACTOR"] = scale
            desktop.start_program()
            image = desktop.wait_for_window("^Interpolation$")
            panel = desktop.wait_for_window("^Control Panel$")
            expect(desktop.geometry(image) == drawing_at,
                   f"{name}: drawing window at {desktop.geometry(image)}, expected {drawing_at}")
            expect(desktop.geometry(panel)[:2] == panel_at,
                   f"{name}: control panel at {desktop.geometry(panel)[:2]}, expected {panel_at}")
            # The moved window shows the whole picture (where the panel does not
            # cover part of it: a narrow screen makes them overlap).
            panel_right = panel_at[0] + desktop.geometry(panel)[2]
            if scale is None and panel_right <= drawing_at[0]:
                wait_for_picture(desktop, image, "start", start_picture_check())
            problems = frame_problems(desktop, image, "drawing window") + frame_problems(desktop, panel, "panel")
            expect(not problems, f"{name}: " + "; ".join(problems))
        except Failure:
            desktop.keep(artifacts)
            raise
        finally:
            desktop.close()
        log(f"{name}: ok")


# --------------------------------------------------------------------------- a projector at a scale of 2

# Screens of a projector, with the program at QT_SCALE_FACTOR=2 under openbox,
# and the screen pixels per image pixel on each: 2 where the drawing window
# with twice the image fits the screen, title bar and all (openbox's slim
# frame just fits 1024 rows), else 1.
SCALED_SCREENS = [("1280x1024x24", 2), ("1024x768x24", 1)]
SCALE = 2

# Image pixels pressed, each on another screen pixel of its block: (dx, dy)
# is the pixel within a 2 x 2 block (taken modulo the block size). All lie
# right of the panel.
BLOCK_PRESSES = [(350, 200, 1, 1), (300, 260, 1, 0), (380, 300, 0, 1), (320, 330, 0, 0)]
LAST_COLUMN_ROW = 200  # the image row of a press on the last screen column


def frame_problems_on_screen(frame, screen_size, name: str) -> list[str]:
    """The whole frame, title bar and all, on the screen."""
    left, top, right, bottom = frame
    width, height = screen_size
    problems = []
    if left < 0 or top < 0:
        problems.append(f"{name}: the frame's top-left corner {left, top} is off the screen")
    if right > width:
        problems.append(f"{name}: cut off at the right (frame to {right} on a screen {width} wide)")
    if bottom > height:
        problems.append(f"{name}: cut off at the bottom (frame to {bottom} on a screen {height} high)")
    return problems


def block_mark_problems(shot: Shot, origin, x: int, y: int, block_size: int) -> list[str]:
    """A mark centred on image pixel (x, y) as the screen shows it in blocks of
    block_size: every screen pixel of the centre's block, of the arms' end
    blocks, and nothing beyond the arms or between them."""
    def block(px, py):
        return {shot.at(origin[0] + block_size * px + dx, origin[1] + block_size * py + dy)
                for dx in range(block_size) for dy in range(block_size)}
    problems = []
    for px, py in [(x, y), (x - ARM, y), (x + ARM, y), (x, y - ARM), (x, y + ARM)]:
        if block(px, py) != {MARK}:
            problems.append(f"image pixel ({px},{py}) shows {sorted(block(px, py))}, not the mark")
    for px, py in [(x - ARM - 1, y), (x + ARM + 1, y), (x, y - ARM - 1), (x, y + ARM + 1), (x + 1, y + 1),
                   (x - 1, y - 1)]:
        if MARK in block(px, py):
            problems.append(f"image pixel ({px},{py}) beside the mark of ({x},{y}) shows the mark")
    return problems


def check_scaled(program: str, workdir: Path, artifacts: Path, log) -> None:
    for screen, block_size in SCALED_SCREENS:
        case_dir = Path(tempfile.mkdtemp(prefix="scaled-", dir=workdir))
        desktop = Desktop(program, case_dir, screen=screen)
        wm = None
        try:
            desktop.start_server()
            wm = start_window_manager(desktop)
            desktop.env["QT_SCALE_FACTOR"] = str(SCALE)
            desktop.start_program()
            check_scaled_session(desktop, tuple(int(v) for v in screen.split("x")[:2]), block_size, log)
        except Failure:
            desktop.keep(artifacts)
            raise
        finally:
            desktop.close()
            stop(wm)


def check_scaled_session(desktop: Desktop, screen_size, block_size: int, log) -> None:
    name = f"{screen_size[0]}x{screen_size[1]}"
    k = block_size
    image = desktop.wait_for_window("^Interpolation$")
    panel = desktop.wait_for_window("^Control Panel$")

    # 1. Both windows whole on the screen (the windows settle once their
    #    frames are known), the image in blocks of k x k screen pixels.
    def placement_problems():
        problems = frame_problems_on_screen(desktop.frame(image), screen_size, "drawing window")
        if desktop.geometry(image)[2:] != (500 * k, 500 * k):
            problems.append(f"drawing window {desktop.geometry(image)[2:]}, expected {500 * k} square")
        problems += frame_problems_on_screen(desktop.frame(panel), screen_size, "panel")
        if problems:
            raise Failure("; ".join(problems))
        return True
    poll(f"{name}: windows on the screen", placement_problems)
    log(f"{name}: drawing window's frame at {desktop.frame(image)}, panel's at {desktop.frame(panel)}")

    origin = desktop.origin(image)
    panel_origin = desktop.origin(panel)

    def press_panel_button(button: str) -> None:
        left, top, width, height = BUTTONS[button]
        desktop.click(panel_origin[0] + SCALE * (left + width // 2), panel_origin[1] + SCALE * (top + height // 2))

    def panel_problems() -> list[str]:
        stack = desktop.stacking()
        if image not in stack or panel not in stack:
            return [f"windows missing from the stacking order {stack}"]
        if stack.index(panel) < stack.index(image):
            return ["the drawing window lies over the panel"]
        # On the screen, the panel's Exit button shows, not the drawing.
        shot = desktop.capture("root", "screen")
        left, top, width, height = BUTTONS["Exit"]
        exit_button = [shot.at(panel_origin[0] + SCALE * left + dx, panel_origin[1] + SCALE * top + dy)
                       for dx in range(SCALE * width) for dy in range(SCALE * height)]
        white = sum(1 for c in exit_button if c == WHITE)
        return [] if white < len(exit_button) // 2 else ["the Exit button is covered"]

    def expect_panel_on_top(when: str) -> None:
        problems = panel_problems()
        expect(not problems, f"{name}, {when}: {'; '.join(problems)}")

    expect_panel_on_top("at start-up")

    # 2. A press on the last screen column of the image is a point: Draw
    #    draws the constant through it instead of asking for points.
    before = set(desktop.visible_windows())
    desktop.click(origin[0] + k * 500 - 1, origin[1] + k * LAST_COLUMN_ROW + k - 1)
    expect_panel_on_top("after a press on the drawing")
    press_panel_button("Draw")

    def line_problems(shot: Shot) -> list[str]:
        row = [shot.at(origin[0] + k * x, origin[1] + k * LAST_COLUMN_ROW)
               for x in range(300, LAST_SAMPLE_COLUMN)]
        return [] if all(c == CURVE for c in row) else ["no curve along the row of the point"]
    wait_for_picture(desktop, "root", "screen", line_problems)
    expect(not set(desktop.visible_windows("^Error$")) - before, f"{name}: Draw asked for points")
    log(f"{name}: a press on the last screen column is a point; Draw draws through it")

    # 3. Presses on each screen pixel of a block mark the image pixel the block
    #    shows.
    press_panel_button("Clear")
    for x, y, dx, dy in BLOCK_PRESSES:
        desktop.click(origin[0] + k * x + dx % k, origin[1] + k * y + dy % k)
    def marks_problems_scaled(shot: Shot) -> list[str]:
        return [p for x, y, _, _ in BLOCK_PRESSES for p in block_mark_problems(shot, origin, x, y, k)]
    wait_for_picture(desktop, "root", "screen", marks_problems_scaled)
    expect_panel_on_top("after presses on the drawing")
    log(f"{name}: blocks of {k} x {k}; presses on every pixel of a block mark that block's image pixel; "
        "the panel stays on top")

    # 4. The message after a press on its text: Space closes it.
    press_panel_button("Clear")
    press_panel_button("Draw")
    close_box_after_press_on_text(desktop, "Error", 1, "space")
    log(f"{name}: Space closes \"Set Points by Mouse!\" after a press on its text")

    press_panel_button("Exit")
    try:
        code = desktop.app.wait(timeout=WAIT)
    except subprocess.TimeoutExpired:
        raise Failure(f"{name}: the program still runs {WAIT:.0f} s after Exit")
    expect(code == 0, f"{name}: exit code {code} after Exit")


# --------------------------------------------------------------------------- keyboard


def check_keyboard(desktop: Desktop, log) -> None:
    desktop.start_server()
    desktop.start_program()
    image = desktop.wait_for_window("^Interpolation$")
    panel = desktop.wait_for_window("^Control Panel$")
    start = wait_for_picture(desktop, image, "start", start_picture_check())
    for x, y, button in CURVE_POINTS:
        desktop.click_on_image(x, y, button)
    wait_for_picture(desktop, image, "marks", lambda shot: marks_problems(shot, CURVE_POINTS))

    # Clear has the focus at start-up; Tab moves it on to Draw.
    desktop.key_on(panel, "Tab")
    desktop.key_on(panel, "Return")

    def curve_problems(shot: Shot) -> list[str]:
        count = len(shot.where(CURVE))
        return [] if count >= 300 else [f"only {count} curve pixels"]
    wait_for_picture(desktop, image, "curve", curve_problems)
    log("Return on the focused Draw draws the curve")

    desktop.key_on(panel, "shift+Tab")
    desktop.key_on(panel, "KP_Enter")
    wait_for_picture(desktop, image, "cleared", same_picture_as(start))
    log("Enter on the focused Clear clears")

    check_report_keys_after_press_on_text(desktop, REPORT_PRESSES, log)

    # Ctrl+Q does what Exit does, from either window; on a layout without Latin
    # letters it is the key a US keyboard has Q on (Russian: short i).
    for target, layout, key in (("^Control Panel$", "us", "ctrl+q"), ("^Interpolation$", "us", "ctrl+q"),
                                ("^Interpolation$", "ru", "ctrl+Cyrillic_shorti")):
        if not desktop.program_running():
            desktop.start_program()
        window = desktop.wait_for_window(target)
        desktop.wait_for_window("^Interpolation$" if target != "^Interpolation$" else "^Control Panel$")
        desktop.run("setxkbmap", layout)
        try:
            desktop.key_on(window, key)
            try:
                code = desktop.app.wait(timeout=WAIT)
            except subprocess.TimeoutExpired:
                raise Failure(f"the program still runs {WAIT:.0f} s after {key} ({layout}) on {target}")
        finally:
            desktop.run("setxkbmap", "us")
        expect(code == 0, f"exit code {code} after {key} ({layout}) on {target}")
        log(f"{key} ({layout} layout) on {target} ends with 0")


# --------------------------------------------------------------------------- points from the keyboard

BLACK = (0, 0, 0)


def arrow_keys(start, target) -> list[str]:
    """The arrow keys a person types to take the cursor from `start` to
    `target`: tens with Shift, then single steps."""
    keys = []
    for distance, (back, forth) in ((target[0] - start[0], ("Left", "Right")), (target[1] - start[1], ("Up", "Down"))):
        key = forth if distance > 0 else back
        keys += [f"shift+{key}"] * (abs(distance) // 10) + [key] * (abs(distance) % 10)
    return keys


def two_decimals(value: float) -> str:
    """A world coordinate as the program says it: two decimals, a true minus."""
    hundredths = int(abs(value) * 100 + 0.5)
    text = f"{hundredths // 100}.{hundredths % 100:02d}"
    return "\u2212" + text if value < 0 and hundredths else text


def said_position(x: int, y: int) -> str:
    """Image pixel (x, y) in world coordinates, as the program says it."""
    return f"x {two_decimals(-5 + x * 10 / IMAGE_SIZE)}, y {two_decimals(6 - y * 12 / IMAGE_SIZE)}"


def cursor_problems(shot: Shot, x: int, y: int) -> list[str]:
    """What is wrong with the keyboard cursor's frame around image pixel (x, y)
    at a scale of 1: a white ring next to the pixel, a black ring around it,
    the pixel itself left showing."""
    problems = []
    for dx in range(-2, 3):
        for dy in range(-2, 3):
            ring = max(abs(dx), abs(dy))
            if ring == 0:
                continue
            want = WHITE if ring == 1 else BLACK
            if shot.at(x + dx, y + dy) != want:
                problems.append(f"cursor at ({x},{y}): {shot.at(x + dx, y + dy)} at ({x + dx},{y + dy}), not {want}")
    return problems[:4]


def no_cursor_problems(shot: Shot) -> list[str]:
    black = len(shot.where(BLACK))
    return [f"{black} black pixels: a cursor frame is showing"] if black else []


def check_keyboard_points(desktop: Desktop, log) -> None:
    desktop.start_server()
    desktop.start_program()
    image = desktop.wait_for_window("^Interpolation$")
    panel = desktop.wait_for_window("^Control Panel$")
    start = wait_for_picture(desktop, image, "start", start_picture_check())

    # The pictures the mouse gives, for the keyboard to match.
    for x, y, _ in CURVE_POINTS:
        desktop.click_on_image(x, y)
    by_mouse = wait_for_picture(desktop, image, "marks by mouse",
                                lambda shot: marks_problems(shot, CURVE_POINTS) + no_cursor_problems(shot))
    desktop.press_button("Draw")
    curve_by_mouse = wait_for_picture(
        desktop, image, "curve by mouse",
        lambda shot: no_cursor_problems(shot) + ([] if len(shot.where(CURVE)) >= 300 else ["no curve yet"]))
    desktop.press_button("Clear")
    wait_for_picture(desktop, image, "cleared by mouse", same_picture_as(start))
    log("the mouse's pictures taken; the cursor never showed")

    def focused_window() -> str:
        return desktop.run("xdotool", "getwindowfocus").strip()

    def typed(window: str, *keys: str) -> None:
        # Into whichever window has the focus now, which must be `window`: the
        # keys themselves move the focus, not the test.
        expect(focused_window() == window, f"the focus is on {focused_window()}, not {window}")
        desktop.run("xdotool", "key", "--delay", "5", *keys)

    # F6 takes the focus from the panel (Clear was clicked last) to the
    # drawing, whose cursor shows where the last press was.
    desktop.key_on(panel, "F6")
    poll("the drawing to take the focus", lambda: focused_window() == image)
    at = CURVE_POINTS[-1][:2]
    wait_for_picture(desktop, image, "cursor at the last press", lambda shot: cursor_problems(shot, *at))
    for x, y, _ in CURVE_POINTS:
        typed(image, *arrow_keys(at, (x, y)))
        typed(image, "space")
        at = (x, y)
        # The frame covers the mark's middle; the arms' ends show.
        wait_for_picture(desktop, image, f"cursor on ({x},{y})",
                         lambda shot, x=x, y=y: cursor_problems(shot, x, y) + [
                             f"no mark at ({x},{y})" for p in ((x - ARM, y), (x + ARM, y), (x, y - ARM), (x, y + ARM))
                             if shot.at(*p) != MARK])
    log(f"{len(CURVE_POINTS)} points entered with the arrows and Space, the cursor framing each")

    # Back to the panel: the frame goes, and the picture is the mouse's.
    typed(image, "shift+F6")
    poll("the panel to take the focus", lambda: focused_window() == panel)
    wait_for_picture(desktop, image, "marks by keyboard", same_picture_as(by_mouse))
    log("Shift+F6 goes back to the panel; the picture equals the mouse's, without a frame")

    typed(panel, "Tab", "space")  # from Clear to Draw
    wait_for_picture(desktop, image, "curve by keyboard", same_picture_as(curve_by_mouse))
    log("Tab to Draw and Space draw the mouse's curve")
    typed(panel, "shift+Tab", "space")
    wait_for_picture(desktop, image, "cleared by keyboard", same_picture_as(start))
    log("Shift+Tab to Clear and Space clear it")

    # The cursor shows only with the keyboard: a click on the drawing puts it away.
    desktop.key_on(panel, "F6")
    wait_for_picture(desktop, image, "cursor back", lambda shot: cursor_problems(shot, *at))
    desktop.click_on_image(100, 100)
    wait_for_picture(desktop, image, "cursor put away by a click",
                     lambda shot: no_cursor_problems(shot) + mark_problems(shot, 100, 100))
    log("a click puts the cursor away and enters its point")

    typed(image, "ctrl+q")
    try:
        code = desktop.app.wait(timeout=WAIT)
    except subprocess.TimeoutExpired:
        raise Failure(f"the program still runs {WAIT:.0f} s after Ctrl+Q")
    expect(code == 0, f"exit code {code} after Ctrl+Q")
    log("Ctrl+Q ends with 0")


# --------------------------------------------------------------------------- screen readers over AT-SPI


class AccessibilityBus:
    """A session bus and the accessibility bus started from it, on the
    desktop's display, with accessibility switched on as a screen reader
    does; `desktop.env` then leads the program to them."""

    def __init__(self, desktop: Desktop):
        self.processes: list[subprocess.Popen] = []
        session = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env=desktop.env,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                   preexec_fn=die_with_parent)
        self.processes.append(session)
        if not select.select([session.stdout], [], [], WAIT)[0]:
            raise Failure("the session bus did not report its address")
        address = session.stdout.readline().decode().strip()
        expect(address != "", "the session bus gave no address")
        desktop.env["DBUS_SESSION_BUS_ADDRESS"] = address
        with open(desktop.workdir / "at-spi-output.txt", "wb") as output:
            self.processes.append(subprocess.Popen(
                ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=desktop.env,
                stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.STDOUT, preexec_fn=die_with_parent))
        # This process reads the tree: it talks to the same buses.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ["DISPLAY"] = desktop.env["DISPLAY"]
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, Gio, GLib
        self.Atspi, self.GLib = Atspi, GLib
        bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)

        def switched_on():
            try:
                bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                              GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
                              None, Gio.DBusCallFlags.NONE, 2000, None)
                return True
            except GLib.Error as error:
                raise Failure(f"accessibility not switched on: {error.message}")
        poll("the accessibility bus", switched_on)
        Atspi.init()
        self.events: list[tuple[str, str]] = []
        self.listener = Atspi.EventListener.new(self.heard)
        for kind in ("object:property-change:accessible-name", "object:property-change:accessible-description"):
            self.listener.register(kind)

    def heard(self, event) -> None:
        # The new name or description travels with the event, as a string or
        # as the object's (updated) own.
        value = event.any_data if isinstance(event.any_data, str) else None
        if value is None and event.source is not None:
            event.source.clear_cache()
            value = (event.source.get_name() if event.type.endswith("accessible-name")
                     else event.source.get_description())
        self.events.append((event.type, value or ""))

    def pump(self) -> None:
        """Takes in the events that have arrived."""
        context = self.GLib.MainContext.default()
        while context.iteration(False):
            pass

    def application(self, name: str):
        desktop = self.Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == name:
                return app
        return None

    def close(self) -> None:
        for process in reversed(self.processes):
            stop(process)


def accessible_tree(node, depth: int = 0) -> list[tuple[int, str, str, str, object]]:
    """Every object under `node`: depth, role, name, description, the object."""
    node.clear_cache()
    found = [(depth, node.get_role_name(), node.get_name() or "", node.get_description() or "", node)]
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            found += accessible_tree(child, depth + 1)
    return found


def check_accessibility(desktop: Desktop, log) -> None:
    desktop.start_server()
    bus = AccessibilityBus(desktop)
    try:
        check_accessibility_session(desktop, bus, log)
    finally:
        bus.close()


def check_accessibility_session(desktop: Desktop, bus: AccessibilityBus, log) -> None:
    desktop.start_program()
    image = desktop.wait_for_window("^Interpolation$")
    panel = desktop.wait_for_window("^Control Panel$")
    wait_for_picture(desktop, image, "start", start_picture_check())
    app = poll("the program on the accessibility bus", lambda: bus.application("lagrange-interpolation"))

    def drawing():
        drawings = [entry for entry in accessible_tree(app) if entry[2] == "Interpolation drawing"]
        if len(drawings) != 1:
            raise Failure(f"{len(drawings)} objects named 'Interpolation drawing'")
        return drawings[0]

    def tree_problems() -> list[str]:
        tree = accessible_tree(app)
        problems = []
        for caption in ("Draw", "Clear", "Exit"):
            if not any(role == "push button" and name == caption for _, role, name, _, _ in tree):
                problems.append(f"no push button named {caption}")
        _, role, _, description, _ = drawing()
        if role != "image":
            problems.append(f"the drawing's role is {role}")
        if not description.startswith("No points. x from \u22125 to 5"):
            problems.append(f"the drawing's description is {description!r}")
        return problems
    poll("the accessibility tree", lambda: not tree_problems() or expect(False, "; ".join(tree_problems())))
    log("the tree holds the three push buttons and the drawing, an image, with their names and its description")

    def status_of(entry) -> str:
        node = entry[4]
        names = [node.get_child_at_index(i).get_name() for i in range(node.get_child_count())
                 if node.get_child_at_index(i).get_role_name() == "status bar"]
        return names[0] if names else ""

    def heard(description_start: str, sentence: str):
        def attempt():
            bus.pump()
            entry = drawing()
            problems = []
            if not entry[3].startswith(description_start):
                problems.append(f"description {entry[3][:80]!r}")
            if status_of(entry) != sentence:
                problems.append(f"status line {status_of(entry)!r}")
            if ("object:property-change:accessible-name", sentence) not in bus.events:
                problems.append(f"no name-change event with {sentence!r} among {bus.events[-3:]}")
            if problems:
                raise Failure("; ".join(problems))
            return True
        poll(f"what a screen reader hears: {sentence!r}", attempt)

    # From the keyboard alone: F6 to the drawing, one step right, Space.
    desktop.key_on(panel, "F6")
    poll("the drawing to take the focus", lambda: desktop.run("xdotool", "getwindowfocus").strip() == image)
    desktop.run("xdotool", "key", "Right")
    heard("No points", "x 0.02, y 0.00")
    desktop.run("xdotool", "key", "space")
    heard("1 point, no curve, last point x 0.02, y 0.00. ", "Point 1 at x 0.02, y 0.00")
    log("a cursor step and a press from the keyboard are told, the press in the drawing's description too")

    desktop.run("xdotool", "key", "shift+F6")
    poll("the panel to take the focus", lambda: desktop.run("xdotool", "getwindowfocus").strip() == panel)
    desktop.run("xdotool", "key", "Tab", "space")  # from Clear to Draw
    heard("1 point, curve drawn, last point x 0.02, y 0.00. ", "Curve drawn through 1 point")
    desktop.run("xdotool", "key", "shift+Tab", "space")
    heard("No points. ", "Drawing cleared")
    log("Draw and Clear are told")

    desktop.run("xdotool", "key", "ctrl+q")
    try:
        code = desktop.app.wait(timeout=WAIT)
    except subprocess.TimeoutExpired:
        raise Failure(f"the program still runs {WAIT:.0f} s after Ctrl+Q")
    expect(code == 0, f"exit code {code} after Ctrl+Q")


# --------------------------------------------------------------------------- a display that is not there


def unused_display_number() -> int:
    """A display number no X server on this machine has taken (Xvfb -displayfd
    picks the lowest free numbers, far below these)."""
    for number in range(7000 + os.getpid() % 500, 8000):
        if not Path(f"/tmp/.X11-unix/X{number}").exists() and not Path(f"/tmp/.X{number}-lock").exists():
            return number
    raise Failure("no free display number")


def check_unreachable_display(program: str, log) -> None:
    number = unused_display_number()
    cases = {
        "no X server": {"DISPLAY": f":{number}"},
        "no X server, xcb asked for": {"DISPLAY": f":{number}", "QT_QPA_PLATFORM": "xcb"},
        "DISPLAY not a display name": {"DISPLAY": "no-such-display"},
    }
    for name, extra in cases.items():
        env = clean_environment()
        env.update(extra)
        try:
            done = subprocess.run([program], env=env, capture_output=True, timeout=WAIT, stdin=subprocess.DEVNULL)
        except subprocess.TimeoutExpired:
            raise Failure(f"{name}: the program did not end within {WAIT:.0f} s")
        lines = done.stderr.decode(errors="replace").splitlines()
        expect(done.returncode == 1, f"{name}: exit code {done.returncode} (negative: killed by a signal), stderr {lines}")
        expect(len(lines) == 1, f"{name}: expected one line on stderr, got {lines}")
        expect("display" in lines[0].lower() and extra["DISPLAY"] in lines[0],
               f"{name}: the message does not name the display {extra['DISPLAY']!r}: {lines[0]!r}")
        expect(lines[0].rstrip().endswith("."), f"{name}: not a sentence: {lines[0]!r}")
        expect(done.stdout == b"", f"{name}: unexpected output on stdout: {done.stdout[:200]!r}")
        log(f"{name}: {lines[0]}")


# --------------------------------------------------------------------------- main


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", required=True, help="the built lagrange-interpolation binary")
    parser.add_argument("--artifacts", default="e2e-artifacts", help="where to keep screenshots on failure")
    parser.add_argument("--core-picture", required=True, help="the built e2e_core_picture helper")
    parser.add_argument("scenario", choices=["session", "no-display", "placement", "keyboard", "keyboard-points",
                                             "accessibility",
                                             "unreachable-display",
                                             "cut-short-curve", "minimise-focus", "scaled"])
    args = parser.parse_args()

    # A polite stop (test runner, Ctrl-C) unwinds through the clean-up below.
    def interrupted(signum, _frame):
        raise SystemExit(128 + signum)
    signal.signal(signal.SIGTERM, interrupted)
    signal.signal(signal.SIGHUP, interrupted)

    began = time.monotonic()

    def log(message: str) -> None:
        print(f"[{time.monotonic() - began:6.2f} s] {message}", flush=True)

    if not os.access(args.program, os.X_OK):
        print(f"FAIL: no program at {args.program}", file=sys.stderr)
        return 1

    global CORE_PICTURE
    CORE_PICTURE = args.core_picture

    if args.scenario in ("no-display", "unreachable-display"):
        check = check_no_display if args.scenario == "no-display" else check_unreachable_display
        try:
            check(args.program, log)
        except Failure as failure:
            print(f"FAIL: {failure}", file=sys.stderr)
            return 1
        log("PASS")
        return 0

    artifacts = Path(args.artifacts).resolve()
    artifacts.parent.mkdir(parents=True, exist_ok=True)
    workdir = Path(tempfile.mkdtemp(prefix="run-", dir=artifacts.parent))
    if args.scenario in ("placement", "scaled"):
        shutil.rmtree(artifacts, ignore_errors=True)
        check = check_placement if args.scenario == "placement" else check_scaled
        try:
            check(args.program, workdir, artifacts, log)
        except Failure as failure:
            print(f"FAIL: {failure}", file=sys.stderr)
            print(f"screenshots and output kept in {artifacts}", file=sys.stderr)
            return 1
        finally:
            shutil.rmtree(workdir, ignore_errors=True)
        log("PASS")
        return 0
    desktop = Desktop(args.program, workdir)
    scenarios = {
        "session": lambda: check_session(desktop, log),
        "keyboard": lambda: check_keyboard(desktop, log),
        "keyboard-points": lambda: check_keyboard_points(desktop, log),
        "accessibility": lambda: check_accessibility(desktop, log),
        "cut-short-curve": lambda: check_cut_short_curve(desktop, log),
        "minimise-focus": lambda: check_minimise_focus(desktop, log),
    }
    try:
        scenarios[args.scenario]()
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        shutil.rmtree(artifacts, ignore_errors=True)
        desktop.keep(artifacts)
        print(f"screenshots and output kept in {artifacts}", file=sys.stderr)
        if desktop.app_log.exists():
            sys.stderr.write(desktop.app_log.read_text(errors="replace"))
        return 1
    finally:
        desktop.close()
        shutil.rmtree(workdir, ignore_errors=True)
    log("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())

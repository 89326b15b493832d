#!/usr/bin/env python3
"""End-to-end test of the Windows program, under Wine on its own Xvfb server.

It drives the real .exe from outside as a person would (xdotool: clicks with
every mouse button, the panel's buttons, keys, closing windows), reads the
screen back with ImageMagick's `import` and holds it pixel for pixel against
the program's own drawing, labels included, computed without windows by
e2e_core_image (the same program, built for Windows, run under Wine), and
against the Linux build's picture too when there is one. A small Windows
helper, e2e_window_probe, reads from inside Wine what the screen cannot tell:
window frames, client sizes, the keyboard focus, the text of a message box.

    lagrange_win32_e2e.py --wine WINE --prefix DIR --program EXE \\
        --core-image EXE --probe EXE [--native-core-picture HELPER] SCENARIO

    session    start-up picture and layout, presses of every button, Draw, Clear,
               the message boxes, a curve cut short by a fault, Exit
    keyboard   Tab and Shift+Tab, Space, Return, Enter, Ctrl+Q in either window
    keyboard-points
               points, Draw, Clear and Exit from the keyboard alone (F6, arrows,
               Space), and what a screen reader reads of the drawing
    windows    minimise and restore (the panel goes and comes back with its
               focus), closing the panel, closing the drawing window (openbox)
    scaled     150 % and 200 %: whole image pixels, presses on the right pixel;
               the panel above the drawing where the two overlap
    failures   e2e_window_failures (GoogleTest): windows that cannot be made

The shared parts (Xvfb, xdotool, screenshots, checks of marks) come from the
Linux program's test, tests/e2e/lagrange_e2e.py. Each scenario runs its own
Wine session (wineserver) on its own display and ends it again.
"""

from __future__ import annotations

import argparse
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))
import lagrange_e2e as e2e  # noqa: E402
from lagrange_e2e import WAIT, Failure, Shot, expect, poll, stop  # noqa: E402

# --------------------------------------------------------------------------- what the program shows

IMAGE_SIZE = 500
CURVE_INDEX = 61

# The layout (app/layout.h) at 96 DPI: frames' top-left corners on the screen,
# client sizes, the controls in the panel's client area.
PANEL_FRAME_AT = (5, 83)
PANEL_CLIENT = (271, 111)
DRAWING_FRAME_AT = (311, 91)
BUTTONS = {"Draw": (7, 7, 59, 26), "Clear": (72, 7, 60, 26), "Exit": (137, 7, 65, 26)}
TAB_ORDER = ["Clear", "Draw", "Exit"]
FIRST_FOCUS = "Clear"
PANEL_TEXT = ("Set Points by Mouse", (26, 46, 126, 20))

# Presses with every mouse button: left, right, middle and the two X buttons
# (X buttons 8 and 9 are Windows' XBUTTON1 and XBUTTON2).
CURVE_PRESSES = [(60, 300, 1), (180, 200, 3), (330, 320, 2), (440, 235, 8), (250, 150, 9)]
DOUBLE_CLICK_AT = (150, 120)  # both presses of a double click: one column twice
AFTER_ERROR_PRESS = (380, 420)

NO_POINTS = ("Error", "Set Points by Mouse!")
DIVISION_BY_ZERO = ("Lagrange Interpolation", "Floating point division by zero.")


def scaled(length: int, dpi: int) -> int:
    """MulDiv(length, dpi, 96): rounded to nearest, halves away from zero."""
    return (2 * length * dpi + 96) // 192


# --------------------------------------------------------------------------- the program's own drawing


@dataclass
class CoreImage:
    messages: list[tuple[str, str]]
    palette: list[bytes]  # 3 bytes (RGB) for each index
    width: int
    height: int
    indices: bytes  # row by row

    def shot(self, scale: int = 1) -> Shot:
        """The image as a screen shows it: each pixel its palette colour, as a
        block of scale x scale."""
        rows = []
        for y in range(self.height):
            row = b"".join(self.palette[i] * scale for i in self.indices[y * self.width:(y + 1) * self.width])
            rows.append(row * scale)
        return Shot(self.width * scale, self.height * scale, b"".join(rows))

    def curve_pixels(self) -> set:
        return {(i % self.width, i // self.width) for i, v in enumerate(self.indices) if v == CURVE_INDEX}


def parse_core_image(lines: list[str]) -> CoreImage:
    messages = []
    palette: list[bytes] = []
    width = height = 0
    pos = 0
    while pos < len(lines):
        line = lines[pos]
        pos += 1
        if line.startswith("message "):
            caption, text = line[len("message "):].split("|", 1)
            messages.append((caption, text))
        elif line.startswith("palette "):
            palette = [bytes.fromhex(v) for v in line.split()[1:]]
        elif line.startswith("image "):
            width, height = (int(v) for v in line.split()[1:3])
            break
    rows = lines[pos:pos + height]
    if len(palette) != 256 or len(rows) != height or any(len(r) != 2 * width for r in rows):
        raise Failure(f"e2e_core_image: unexpected output ({len(palette)} colours, {len(rows)} of {height} rows)")
    return CoreImage(messages, palette, width, height, bytes.fromhex("".join(rows)))


# --------------------------------------------------------------------------- the desktop, with Wine


class WineDesktop(e2e.Desktop):
    """Xvfb and the program under Wine, in a Wine session of its own: Wine ties
    its desktop to the display of the session's first program."""

    def __init__(self, args, workdir: Path, screen: str = "1024x768x24"):
        super().__init__(args.program, workdir, screen=screen)
        self.wine = args.wine
        self.prefix = args.prefix
        self.core_image_helper = args.core_image
        self.probe_helper = args.probe
        self.wineserver = shutil.which("wineserver") or str(Path(args.wine).with_name("wineserver"))
        self.started_at = 0.0
        self.wm: subprocess.Popen | None = None
        self.restart_session = False

    def start_server(self) -> None:
        super().start_server()
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.update(WINEPREFIX=self.prefix, WINEDEBUG="-all")
        # A session already running (the console tests' one, kept alive by
        # scripts/test-windows) comes back after the test, without a display.
        self.restart_session = self.end_wine_session()

    def wait_for_window(self, name_pattern: str) -> str:
        # Wine makes and drops windows of its own while a program starts; one
        # going away while xdotool looks at it ends the search with BadWindow.
        for _ in range(2):
            try:
                return super().wait_for_window(name_pattern)
            except Failure as failure:
                if "BadWindow" not in str(failure):
                    raise
        return super().wait_for_window(name_pattern)

    def start_program(self) -> None:
        self.started_at = time.monotonic()
        with open(self.app_log, "ab") as output:
            self.app = subprocess.Popen([self.wine, self.program], env=self.env, stdin=subprocess.DEVNULL,
                                        stdout=output, stderr=subprocess.STDOUT, preexec_fn=e2e.die_with_parent)

    def end_wine_session(self) -> bool:
        """Ends every Wine process of the prefix and its wineserver; whether
        there was one running."""
        if not self.env:
            return False
        try:
            killed = subprocess.run([self.wineserver, "-k"], env=self.env, capture_output=True, timeout=WAIT)
            subprocess.run([self.wineserver, "-w"], env=self.env, capture_output=True, timeout=WAIT)
        except subprocess.TimeoutExpired:
            raise Failure("wineserver did not end")
        return killed.returncode == 0

    def close(self) -> None:
        stop(self.app)
        try:
            self.end_wine_session()
            if self.restart_session:
                # As scripts/test-windows starts it: its background processes
                # away from any test's output.
                headless = {k: v for k, v in self.env.items() if k != "DISPLAY"}
                quiet = dict(env=headless, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, timeout=WAIT)
                subprocess.run([self.wineserver, "-p"], **quiet)
                subprocess.run([self.wine, "cmd", "/c", "exit"], **quiet)
        finally:
            stop(self.wm)
            stop(self.xvfb)

    def run_windows(self, helper: str, *args: str) -> tuple[int, list[str]]:
        """Runs a Windows console helper in this Wine session: its exit code
        and its output lines."""
        try:
            done = subprocess.run([self.wine, helper, *args], env=self.env, capture_output=True, timeout=WAIT,
                                  stdin=subprocess.DEVNULL)
        except subprocess.TimeoutExpired:
            raise Failure(f"{Path(helper).name} {' '.join(args)}: no answer within {WAIT:.0f} s")
        return done.returncode, done.stdout.decode(errors="replace").replace("\r", "").splitlines()

    def core_image(self, *inputs) -> CoreImage:
        """The program's drawing after these inputs: (x, y) presses, "draw", "clear"."""
        words = [f"{i[0]},{i[1]}" if isinstance(i, tuple) else i for i in inputs]
        code, lines = self.run_windows(self.core_image_helper, *words)
        expect(code == 0, f"e2e_core_image {' '.join(words)}: exit {code}")
        return parse_core_image(lines)

    def probe(self, request: str, title: str) -> list[list[str]] | None:
        """What e2e_window_probe tells about the window; None when it finds none."""
        code, lines = self.run_windows(self.probe_helper, request, title)
        if code == 1:
            return None
        expect(code == 0, f"e2e_window_probe {request} {title}: exit {code} {lines}")
        return [line.split(" ") for line in lines]

    def focus(self, title: str) -> str:
        found = self.probe("focus", title)
        expect(found is not None, f"no window {title!r} to read the focus of")
        return " ".join(next(words for words in found if words[0] == "focus")[1:])

    def start_window_manager(self) -> subprocess.Popen:
        self.wm = e2e.start_window_manager(self)
        return self.wm

    def key_on(self, window: str, key: str) -> None:
        """Types the key into the window, made the active one first. Wine
        activates a window when the window manager hands it the focus
        (WM_TAKE_FOCUS), so under one the window is activated through it;
        without one, the window activated by the last click or by the program
        itself takes the key, and the X focus only has to be on the program."""
        if self.wm is not None:
            active = subprocess.run(["xdotool", "getactivewindow"], env=self.env, capture_output=True, timeout=WAIT)
            if active.returncode != 0 or active.stdout.decode().strip() != window:
                self.run("xdotool", "windowactivate", "--sync", window)
        else:
            focused = subprocess.run(["xdotool", "getwindowfocus"], env=self.env, capture_output=True, timeout=WAIT)
            # PointerRoot (no window manager) is a focus xdotool cannot name.
            if focused.returncode != 0 or focused.stdout.decode().strip() != window:
                self.run("xdotool", "windowfocus", "--sync", window)
        self.run("xdotool", "key", key)

    def client_origin(self, window: str) -> tuple[int, int]:
        """The window's client area on the X screen (under a window manager the
        X geometry counts the frame twice)."""
        origin = dict(line.strip().split(":  ", 1) for line in self.run("xwininfo", "-id", window).splitlines()
                      if line.strip().startswith("Absolute upper-left"))
        return int(origin["Absolute upper-left X"]), int(origin["Absolute upper-left Y"])

    def wait_for_end(self, after: str) -> float:
        """Waits for the program to end with exit code 0; the seconds it took."""
        began = time.monotonic()
        try:
            code = self.app.wait(timeout=WAIT)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program still runs {WAIT:.0f} s after {after}")
        expect(code == 0, f"exit code {code} after {after}")
        return time.monotonic() - began


# --------------------------------------------------------------------------- pieces of the scenarios


def picture_of(core: CoreImage, scale: int = 1, covered: tuple[int, int, int, int] | None = None):
    """The problems of a shot of the drawing against the program's image. With
    `covered` (left, top, right, bottom in the shot, the panel's frame over
    it), that part is left out, and the screen may cut off the bottom."""
    expected = core.shot(scale)
    if covered is None:
        return e2e.same_picture_as(expected)
    left, top, right, bottom = covered

    def problems_of(shot: Shot) -> list[str]:
        if shot.width != expected.width or not expected.height // 2 < shot.height <= expected.height:
            return [f"size {shot.width}x{shot.height}"]
        differing = [(x, y) for (x, y, c) in shot.pixels()
                     if not (left <= x < right and top <= y < bottom) and c != expected.at(x, y)]
        return [f"{len(differing)} pixels differ, first at {differing[:5]}"] if differing else []
    return problems_of


class Session:
    """The running program: its two windows and where the image is on the X screen."""

    def __init__(self, desktop: WineDesktop):
        self.desktop = desktop
        desktop.start_program()
        self.image = desktop.wait_for_window("^Interpolation$")
        self.panel = desktop.wait_for_window("^Control Panel$")
        # From starting the .exe to both windows on the screen.
        self.started_in = time.monotonic() - desktop.started_at
        self.image_at = desktop.client_origin(self.image)
        self.panel_at = desktop.client_origin(self.panel)

    def press(self, x: int, y: int, button: int = 1) -> None:
        self.desktop.click(self.image_at[0] + x, self.image_at[1] + y, button)

    def press_button(self, name: str, dpi: int = 96) -> None:
        left, top, width, height = (scaled(v, dpi) for v in BUTTONS[name])
        self.desktop.click(self.panel_at[0] + left + width // 2, self.panel_at[1] + top + height // 2)

    def expect_picture(self, kind: str, core: CoreImage, scale: int = 1, covered=None) -> Shot:
        return e2e.wait_for_picture(self.desktop, self.image, kind, picture_of(core, scale, covered))

    def panel_over_image(self) -> tuple[int, int, int, int]:
        """The panel's frame in the drawing's client area."""
        left, top, right, bottom = self.desktop.frame(self.panel)
        x, y = self.desktop.client_origin(self.image)
        return left - x, top - y, right - x, bottom - y


def wait_for_focus(desktop: WineDesktop, expected: str) -> None:
    """Waits for the panel's keyboard focus to be on the button captioned `expected`."""
    def attempt():
        focus = desktop.focus("Control Panel")
        if focus != expected:
            raise Failure(f"focus on {focus!r}")
        return True
    poll(f"the focus on {expected!r}", attempt)


def wait_for_active(desktop: WineDesktop, title: str) -> None:
    """Waits for Windows to have the window titled `title` as the program's active one."""
    def attempt():
        found = desktop.probe("focus", title)
        active = " ".join(next(w[1:] for w in found if w[0] == "active")) if found else None
        if active != title:
            raise Failure(f"{active!r} is active")
        return True
    poll(f"{title!r} to be active", attempt)


def check_layout(desktop: WineDesktop, dpi: int, drawing_at_its_place: bool = True, scale: int = 1) -> None:
    """Frames, client areas and controls as app/layout.h places them, at this
    DPI, with `scale` device pixels per image pixel (the drawing's frame
    elsewhere, and maybe cut off at the bottom, when it had to be moved onto
    the screen)."""
    s = lambda v: scaled(v, dpi)  # noqa: E731
    drawing = desktop.probe("window", "Interpolation")
    panel = desktop.probe("window", "Control Panel")
    expect(drawing is not None and panel is not None, "the probe finds no windows")
    fields = lambda found, key: next(w[1:] for w in found if w[0] == key)  # noqa: E731
    expect(fields(drawing, "dpi") == [str(dpi)], f"drawing window at {fields(drawing, 'dpi')} dpi, expected {dpi}")
    expect(not drawing_at_its_place or
           [int(v) for v in fields(drawing, "frame")[:2]] == [s(DRAWING_FRAME_AT[0]), s(DRAWING_FRAME_AT[1])],
           f"drawing window frame at {fields(drawing, 'frame')[:2]}")
    client = [int(v) for v in fields(drawing, "client")]
    # (On a screen lower than the window, the window manager cuts its bottom off.)
    expect(client == [IMAGE_SIZE * scale] * 2 or
           (not drawing_at_its_place and client[0] == IMAGE_SIZE * scale and client[1] < IMAGE_SIZE * scale),
           f"drawing window client area {client}, expected {IMAGE_SIZE * scale} square")
    expect([int(v) for v in fields(panel, "frame")[:2]] == [s(PANEL_FRAME_AT[0]), s(PANEL_FRAME_AT[1])],
           f"panel frame at {fields(panel, 'frame')[:2]}")
    expect([int(v) for v in fields(panel, "client")] == [s(PANEL_CLIENT[0]), s(PANEL_CLIENT[1])],
           f"panel client area {fields(panel, 'client')}")

    # The children in the order Tab goes through them, then the text.
    children = [w for w in panel if w[0] == "child"]
    buttons = [c for c in children if c[1].lower() == "button"]
    expect([" ".join(c[7:]) for c in buttons] == TAB_ORDER, f"buttons in the order {[c[7:] for c in buttons]}")
    for child in buttons:
        name = " ".join(child[7:])
        expect([int(v) for v in child[2:6]] == [s(v) for v in BUTTONS[name]], f"button {name} at {child[2:6]}")
        expect(child[6].startswith("tabstop"), f"button {name} is no tab stop")
    texts = [c for c in children if c[1].lower() == "static"]
    expect(len(texts) == 1 and " ".join(texts[0][7:]) == PANEL_TEXT[0], f"panel texts {[t[7:] for t in texts]}")
    left, top, width, height = (int(v) for v in texts[0][2:6])
    place = PANEL_TEXT[1]
    expect((left, top) == (s(place[0]), s(place[1])) and width >= s(place[2]) and height >= s(place[3]),
           f"panel text at {(left, top, width, height)}")
    expect(not texts[0][6].startswith("tabstop"), "the panel text is a tab stop")


def check_message_box(desktop: WineDesktop, expected: tuple[str, str],
                      owner: str = "Control Panel") -> tuple[str, tuple[int, int]]:
    """The open message box: its caption as X shows it, its text, error icon and
    single OK button as Windows has them, owned by the window the command came
    from, centred on the screen. Returns the X window and the centre of its OK
    button."""
    caption, text = expected
    box = desktop.wait_for_window(f"^{caption}$")
    expect(desktop.title(box) == caption, f"message box titled {desktop.title(box)!r}")
    found = poll(f"message box {caption!r} inside Wine", lambda: desktop.probe("box", caption))
    lines = {w[0]: w[1:] for w in found}
    texts = [" ".join(w[1:]) for w in found if w[0] == "text"]
    expect(texts == [text], f"message box {caption!r} says {texts}, expected {text!r}")
    expect("icon" in lines, f"message box {caption!r} has no icon")
    buttons = [w for w in found if w[0] == "button"]
    expect([b[1] for b in buttons] == ["OK"], f"message box {caption!r} has the buttons {[b[1] for b in buttons]}")
    expect(" ".join(lines["owner"]) == owner, f"message box {caption!r} is owned by {lines['owner']}, not {owner!r}")
    frame = [int(v) for v in lines["frame"]]
    work = [int(v) for v in lines["monitor"]]
    off_centre = (abs((frame[0] + frame[2]) - (work[0] + work[2])) // 2,
                  abs((frame[1] + frame[3]) - (work[1] + work[3])) // 2)
    expect(max(off_centre) <= 1, f"message box {caption!r} at {frame}: not centred on the screen {work}")
    e2e.wait_for_picture(desktop, box, "message-box", e2e.error_icon_problems)
    left, top, right, bottom = (int(v) for v in buttons[0][2:6])
    return box, ((left + right) // 2, (top + bottom) // 2)


def check_message_stays_on_top(desktop: WineDesktop, session: "Session", box: str) -> None:
    """Clicks the drawing window's title bar: the box stays the top window,
    above the panel and the drawing. Minimising the box minimises them all."""
    left, top, right, _ = desktop.frame(session.image)
    x, y = desktop.client_origin(session.image)
    desktop.click((left + right) // 2, (top + y) // 2)

    def box_on_top():
        stack = desktop.stacking()
        missing = [w for w in (box, session.panel, session.image) if w not in stack]
        expect(not missing, f"windows {missing} missing from the stacking order {stack}")
        expect(stack[-1] == box, f"the top window is {desktop.title(stack[-1])!r}, not the message")
        expect(stack.index(session.panel) > stack.index(session.image), "the drawing lies over the panel")
        return True
    # Give the window manager time to act on the click before judging.
    time.sleep(0.5)
    poll("the message on top", box_on_top)

    # Minimised, the message takes the program's windows along; they come
    # back with the drawing, the message on top and active again.
    desktop.run("xdotool", "windowminimize", "--sync", box)
    for title in (NO_POINTS[0], "Control Panel", "Interpolation"):
        desktop.wait_gone(f"^{title}$")
    desktop.run("xdotool", "windowactivate", session.image)
    expect(desktop.wait_for_window(f"^{NO_POINTS[0]}$") == box, "another message came back")
    poll("the message on top", box_on_top)
    wait_for_active(desktop, NO_POINTS[0])


# --------------------------------------------------------------------------- the session


def check_session(desktop: WineDesktop, native_core_picture: str | None, log) -> None:
    desktop.start_server()
    desktop.start_window_manager()
    start = desktop.core_image()
    expect(start.messages == [], f"messages at start-up: {start.messages}")

    session = Session(desktop)
    session.expect_picture("start", start)
    log(f"start-up picture is the program's image, pixel for pixel (windows {session.started_in:.2f} s, "
        f"picture {time.monotonic() - desktop.started_at:.2f} s after starting the .exe in a new Wine session)")
    check_layout(desktop, 96)
    expect(desktop.geometry(session.image)[2:] == (IMAGE_SIZE, IMAGE_SIZE),
           f"the image window is {desktop.geometry(session.image)[2:]} on the X screen")
    log("layout ok")

    # Presses with every button mark their points.
    points = [(x, y) for x, y, _ in CURVE_PRESSES]
    for x, y, button in CURVE_PRESSES:
        session.press(x, y, button)
    session.expect_picture("marks", desktop.core_image(*points))
    log(f"presses with buttons {[b for _, _, b in CURVE_PRESSES]} marked their points")

    session.press_button("Draw")
    drawn = desktop.core_image(*points, "draw")
    expect(drawn.messages == [], f"the program's Draw showed {drawn.messages}")
    expect(len(drawn.curve_pixels()) > 300, f"only {len(drawn.curve_pixels())} curve pixels")
    session.expect_picture("curve", drawn)
    log(f"Draw drew the program's {len(drawn.curve_pixels())} curve pixels exactly")
    if native_core_picture:
        e2e.CORE_PICTURE = native_core_picture
        for name, inputs, windows in (("start-up picture", (), start), ("curve", (*points, "draw"), drawn)):
            _, native = e2e.core_picture(*inputs)
            differing = e2e.same_picture_as(native)(windows.shot())
            expect(not differing, f"the Linux build's {name} differs: {'; '.join(differing)}")
        log("the start-up picture and the curve are the Linux build's, pixel for pixel, labels included")

    session.press_button("Clear")
    session.expect_picture("cleared", start)
    session.press_button("Draw")
    box, _ = check_message_box(desktop, NO_POINTS)
    desktop.key_on(box, "Return")
    desktop.wait_gone(f"^{NO_POINTS[0]}$")
    expect(desktop.program_running(), "the program ended after the no-points message")
    session.expect_picture("after-no-points", start)
    log("Clear, and Draw with no points asks for points")

    # A click on the drawing's title bar while a message is open leaves the
    # message on top, where it still takes a click.
    session.press_button("Draw")
    box, ok_button = check_message_box(desktop, NO_POINTS)
    check_message_stays_on_top(desktop, session, box)
    desktop.click(*ok_button)
    desktop.wait_gone(f"^{NO_POINTS[0]}$")
    expect(desktop.program_running(), "the program ended after the no-points message")
    log("a click on the drawing's title bar leaves the message on top, minimising it takes the program's "
        "windows along and they come back with it; OK still takes a click")

    # A double click: two presses in one column, which no polynomial fits.
    x, y = DOUBLE_CLICK_AT
    desktop.run("xdotool", "mousemove", "--sync", str(session.image_at[0] + x), str(session.image_at[1] + y),
                "click", "--repeat", "2", "--delay", "60", "1")
    session.expect_picture("double-click", desktop.core_image(DOUBLE_CLICK_AT, DOUBLE_CLICK_AT))
    session.press_button("Draw")
    failed = desktop.core_image(DOUBLE_CLICK_AT, DOUBLE_CLICK_AT, "draw")
    expect(failed.messages == [DIVISION_BY_ZERO], f"the program's Draw showed {failed.messages}")
    _, ok_button = check_message_box(desktop, DIVISION_BY_ZERO)
    desktop.click(*ok_button)
    desktop.wait_gone(f"^{DIVISION_BY_ZERO[0]}$")
    expect(desktop.program_running(), "the program ended after the error report")
    session.expect_picture("after-error-report", failed)
    session.press(*AFTER_ERROR_PRESS)
    session.expect_picture("after-error-press", desktop.core_image(DOUBLE_CLICK_AT, DOUBLE_CLICK_AT, "draw",
                                                                   AFTER_ERROR_PRESS))
    log("a double click is two presses; the division by zero is reported, OK closes it, the program goes on")

    # A Draw cut short by a fault: the segments drawn before it show as soon as
    # the report is closed (the shell tells the program what it has painted).
    session.press_button("Clear")
    session.expect_picture("cleared-again", start)
    for x, y in e2e.CROWDED_POINTS:
        session.press(x, y)
    session.expect_picture("crowded-marks", desktop.core_image(*e2e.CROWDED_POINTS))
    session.press_button("Draw")
    cut_short = desktop.core_image(*e2e.CROWDED_POINTS, "draw")
    fault = ("Lagrange Interpolation", "Invalid floating point operation.")
    expect(cut_short.messages == [fault], f"the program's Draw showed {cut_short.messages}")
    expect(cut_short.curve_pixels(), "the program's Draw wrote no curve pixel before the fault")
    box, _ = check_message_box(desktop, fault)
    desktop.key_on(box, "space")
    desktop.wait_gone(f"^{fault[0]}$")
    session.expect_picture("cut-short-curve", cut_short)
    log(f"a Draw cut short by a fault shows its {len(cut_short.curve_pixels())} curve pixels once the report is closed")

    session.press_button("Exit")
    desktop.wait_gone("^Interpolation$")
    took = desktop.wait_for_end("Exit")
    log(f"Exit ends the program with 0 ({took:.2f} s)")


# --------------------------------------------------------------------------- keyboard


def check_keyboard(desktop: WineDesktop, log) -> None:
    desktop.start_server()
    # Making a window the active one from outside takes a window manager.
    desktop.start_window_manager()
    start = desktop.core_image()
    session = Session(desktop)
    session.expect_picture("start", start)
    panel = session.panel

    wait_for_focus(desktop, FIRST_FOCUS)
    for key, expected in [("Tab", "Draw"), ("Tab", "Exit"), ("Tab", "Clear"), ("shift+Tab", "Exit"),
                          ("shift+Tab", "Draw")]:
        desktop.key_on(panel, key)
        wait_for_focus(desktop, expected)
    log("Tab and Shift+Tab go Clear, Draw, Exit and back")

    desktop.key_on(panel, "space")
    box, _ = check_message_box(desktop, NO_POINTS)
    desktop.key_on(box, "Escape")
    desktop.wait_gone(f"^{NO_POINTS[0]}$")
    log("Space pressed Draw; Escape closed its message")

    session.image_at = desktop.client_origin(session.image)
    points = [(x, y) for x, y, _ in CURVE_PRESSES[:4]]
    for x, y in points:
        session.press(x, y)
    session.expect_picture("marks", desktop.core_image(*points))
    # The presses made the drawing window active; back in the panel, the focus
    # is where it was.
    desktop.run("xdotool", "windowactivate", "--sync", panel)
    wait_for_focus(desktop, "Draw")
    desktop.key_on(panel, "Return")
    session.expect_picture("curve", desktop.core_image(*points, "draw"))
    log("the focus came back to Draw with the panel; Return pressed it")

    desktop.key_on(panel, "shift+Tab")
    wait_for_focus(desktop, "Clear")
    desktop.key_on(panel, "KP_Enter")
    session.expect_picture("cleared", start)
    log("Enter pressed the focused Clear")

    # Ctrl+Q where the drawing window is the active one, then where the panel is.
    desktop.run("xdotool", "windowactivate", "--sync", session.image)
    wait_for_active(desktop, "Interpolation")
    desktop.key_on(session.image, "ctrl+q")
    log(f"Ctrl+Q on the drawing window ends the program with 0 ({desktop.wait_for_end('Ctrl+Q'):.2f} s)")
    session = Session(desktop)
    log(f"started again in the running Wine session: windows {session.started_in:.2f} s after starting the .exe")
    desktop.run("xdotool", "windowactivate", "--sync", session.panel)
    wait_for_active(desktop, "Control Panel")
    desktop.key_on(session.panel, "ctrl+q")
    log(f"Ctrl+Q on the panel ends the program with 0 ({desktop.wait_for_end('Ctrl+Q'):.2f} s)")


# --------------------------------------------------------------------------- points from the keyboard, for screen readers

ROLE_GRAPHIC = "40"  # ROLE_SYSTEM_GRAPHIC


def accessible_drawing(desktop: WineDesktop) -> dict[str, str]:
    """The drawing's client object as a screen reader reads it inside Wine
    (AccessibleObjectFromWindow): role, name, description, value."""
    found = desktop.probe("accessible", "Interpolation")
    expect(found is not None, "the probe finds no drawing window")
    return {words[0]: " ".join(words[1:]) for words in found if words}


def check_keyboard_points(desktop: WineDesktop, log) -> None:
    desktop.start_server()
    desktop.start_window_manager()
    start = desktop.core_image()
    session = Session(desktop)
    session.expect_picture("start", start)
    wait_for_focus(desktop, FIRST_FOCUS)
    seen = accessible_drawing(desktop)
    expect(seen.get("role") == ROLE_GRAPHIC and seen.get("name") == "Interpolation drawing"
           and seen.get("description", "").startswith("No points. x from \u22125 to 5"),
           f"the drawing as a screen reader finds it: {seen}")
    log("a screen reader finds the drawing: a graphic, its name, its state in the description")

    def typed(*keys: str) -> None:
        # Into whichever window is active: the keys themselves move the focus.
        desktop.run("xdotool", "key", "--delay", "20", *keys)

    def told(description_start: str, sentence: str) -> None:
        def attempt():
            seen = accessible_drawing(desktop)
            if not seen.get("description", "").startswith(description_start) or seen.get("value") != sentence:
                raise Failure(f"the drawing tells {seen}")
            return True
        poll(f"the drawing to tell {sentence!r}", attempt)

    # F6 from the panel: the drawing has the focus, its cursor at the centre.
    typed("F6")
    wait_for_active(desktop, "Interpolation")
    at = (IMAGE_SIZE // 2, IMAGE_SIZE // 2)
    e2e.wait_for_picture(desktop, session.image, "cursor at the centre",
                         lambda shot: e2e.cursor_problems(shot, *at))
    points = [(x, y) for x, y, _ in CURVE_PRESSES[:3]]
    def held(count: int) -> str:
        return "No points" if count == 0 else f"{count} point{'s' if count > 1 else ''}, no curve"
    for number, point in enumerate(points, 1):
        typed(*e2e.arrow_keys(at, point))
        told(held(number - 1), e2e.said_position(*point))
        typed("space")
        at = point
        told(f"{held(number)}, last point {e2e.said_position(*point)}. ", f"Point {number} at {e2e.said_position(*point)}")
        e2e.wait_for_picture(desktop, session.image, f"cursor on {point}",
                             lambda shot, p=point: e2e.cursor_problems(shot, *p))
    log("three points with the arrows and Space; each told in the drawing's value and description")

    typed("shift+F6")
    wait_for_active(desktop, "Control Panel")
    wait_for_focus(desktop, FIRST_FOCUS)
    session.expect_picture("marks by keyboard", desktop.core_image(*points))
    log("Shift+F6 back to the panel's Clear; the picture is the presses' own, without the cursor")
    typed("Tab")
    wait_for_focus(desktop, "Draw")
    typed("space")
    session.expect_picture("curve by keyboard", desktop.core_image(*points, "draw"))
    told("3 points, curve drawn", "Curve drawn through 3 points")
    typed("shift+Tab")
    wait_for_focus(desktop, "Clear")
    typed("space")
    session.expect_picture("cleared by keyboard", start)
    told("No points", "Drawing cleared")
    log("Tab to Draw and Space draw the curve, Shift+Tab and Space clear, each told")
    typed("ctrl+q")
    log(f"Ctrl+Q ends the program with 0 ({desktop.wait_for_end('Ctrl+Q'):.2f} s)")


# --------------------------------------------------------------------------- minimising and closing windows


def check_windows(desktop: WineDesktop, log) -> None:
    desktop.start_server()
    desktop.start_window_manager()
    start = desktop.core_image()
    session = Session(desktop)
    session.expect_picture("start", start)
    for _ in range(2):
        desktop.key_on(session.panel, "Tab")
    wait_for_focus(desktop, "Exit")

    # Minimising the drawing window takes the panel along; restoring brings
    # both back, the panel with its focus.
    desktop.run("xdotool", "windowminimize", "--sync", session.image)
    desktop.wait_gone("^Control Panel$")
    expect(not desktop.visible_windows("^Interpolation$"), "the drawing window is still shown")
    desktop.run("xdotool", "windowactivate", session.image)
    desktop.wait_for_window("^Interpolation$")
    expect(desktop.wait_for_window("^Control Panel$") == session.panel, "another panel came back")
    desktop.run("xdotool", "windowactivate", "--sync", session.panel)
    wait_for_focus(desktop, "Exit")
    log("minimise takes the panel along, restore brings it back with the focus on Exit")

    # Closing the panel only hides it; the drawing still takes points.
    wait_for_active(desktop, "Control Panel")
    desktop.key_on(session.panel, "alt+F4")
    desktop.wait_gone("^Control Panel$")
    expect(desktop.program_running(), "the program ended when the panel was closed")
    session.image_at = desktop.client_origin(session.image)
    session.press(200, 330)
    session.expect_picture("after-panel-closed", desktop.core_image((200, 330)))
    log("closing the panel hides it; the drawing still takes points")

    desktop.run("xdotool", "windowactivate", "--sync", session.image)
    wait_for_active(desktop, "Interpolation")
    desktop.key_on(session.image, "alt+F4")
    log(f"closing the drawing window ends the program with 0 ({desktop.wait_for_end('closing it'):.2f} s)")


# --------------------------------------------------------------------------- windows that cannot be made


def check_failures(desktop: WineDesktop, helper: str, log) -> None:
    expect(bool(helper) and Path(helper).is_file(), f"no e2e_window_failures ({helper!r})")
    desktop.start_server()
    code, lines = desktop.run_windows(helper)
    for line in lines:
        print(f"    {line}", flush=True)
    expect(code == 0, f"e2e_window_failures: exit {code}")
    log("windows that cannot be made: the program ends with the reason, no window left behind")


# --------------------------------------------------------------------------- scaled screens

SCALED_CASES = [
    # DPI, Xvfb screen, device pixels per image pixel, whether the drawing
    # window has room at its scaled place. The scale is the whole number the
    # DPI asks for (150 % asks for none) as long as the whole drawing window
    # fits the screen: on 1280 x 1024 at 200 % twice the image and the title
    # bar do not, and the drawing, at one device pixel per image pixel, stays
    # at its place, every row of it on the screen.
    (144, "1280x1024x24", 1, True),
    (192, "1700x1300x24", 2, True),
    (192, "1280x1024x24", 1, True),
]


def set_dpi(desktop: WineDesktop, dpi: int | None) -> None:
    """Sets the screen's DPI of the Wine prefix (None: back to the default);
    each program reads it when it starts."""
    key = r"HKCU\Control Panel\Desktop"
    command = ["reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f"] if dpi else \
        ["reg", "delete", key, "/v", "LogPixels", "/f"]
    try:
        done = subprocess.run([desktop.wine, *command], env=desktop.env, capture_output=True, timeout=WAIT)
    except subprocess.TimeoutExpired:
        raise Failure("wine reg: no answer")
    expect(done.returncode == 0 or dpi is None, f"wine reg add LogPixels: exit {done.returncode}")


def check_scaled(args, workdir: Path, artifacts: Path, log) -> None:
    for dpi, screen, scale, at_its_place in SCALED_CASES:
        desktop = WineDesktop(args, Path(tempfile.mkdtemp(prefix=f"dpi-{dpi}-{screen}-", dir=workdir)), screen=screen)
        try:
            desktop.start_server()
            desktop.start_window_manager()
            set_dpi(desktop, dpi)
            start = desktop.core_image()
            session = Session(desktop)
            # Moved onto the screen, the drawing lies partly under the panel,
            # its bottom cut off by the screen.
            covered = None if at_its_place else session.panel_over_image()
            session.expect_picture("start", start, scale, covered)
            check_layout(desktop, dpi, at_its_place, scale)
            # A press on the last device pixel of a block lands on that block's image pixel.
            x, y = 140, 330
            session.press(scale * x + scale - 1, scale * y + scale - 1)
            session.expect_picture("press", desktop.core_image((x, y)), scale, covered)
            # The press made the drawing active; the panel stays above it, and
            # a click on Exit ends the program.
            time.sleep(0.5)  # for the window manager to act on the press
            stack = desktop.stacking()
            expect(session.panel in stack and session.image in stack, f"windows missing from the stacking {stack}")
            expect(stack.index(session.panel) > stack.index(session.image), "the drawing lies over the panel")
            session.press_button("Exit", dpi)
            desktop.wait_for_end("Exit")
            log(f"{dpi} dpi on {screen}: the image at {scale} device pixels a pixel, presses on the right pixel, "
                f"layout scaled, the panel above the drawing")
        except Failure:
            desktop.keep(artifacts / f"dpi-{dpi}-{screen}")
            raise
        finally:
            try:
                if desktop.env:
                    set_dpi(desktop, None)
            finally:
                desktop.close()


# --------------------------------------------------------------------------- main


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--wine", required=True, help="the wine loader")
    parser.add_argument("--prefix", required=True, help="the Wine prefix (WINEPREFIX) to run in")
    parser.add_argument("--program", required=True, help="lagrange-interpolation.exe")
    parser.add_argument("--core-image", required=True, help="e2e_core_image.exe")
    parser.add_argument("--probe", required=True, help="e2e_window_probe.exe")
    parser.add_argument("--window-failures", default="", help="e2e_window_failures.exe (scenario failures)")
    parser.add_argument("--native-core-picture", default="", help="e2e_core_picture of a Linux build (optional)")
    parser.add_argument("--artifacts", default="e2e-artifacts", help="where to keep screenshots on failure")
    parser.add_argument("scenario", choices=["session", "keyboard", "keyboard-points", "windows", "scaled", "failures"])
    args = parser.parse_args()

    def interrupted(signum, _frame):
        raise SystemExit(128 + signum)
    signal.signal(signal.SIGTERM, interrupted)
    signal.signal(signal.SIGHUP, interrupted)

    began = time.monotonic()

    def log(message: str) -> None:
        print(f"[{time.monotonic() - began:6.2f} s] {message}", flush=True)

    for path in (args.program, args.core_image, args.probe):
        if not Path(path).is_file():
            print(f"FAIL: no file {path}", file=sys.stderr)
            return 1
    native = args.native_core_picture or None
    if native and not Path(native).is_file():
        print(f"FAIL: no file {native}", file=sys.stderr)
        return 1

    artifacts = Path(args.artifacts).resolve()
    shutil.rmtree(artifacts, ignore_errors=True)
    artifacts.parent.mkdir(parents=True, exist_ok=True)
    workdir = Path(tempfile.mkdtemp(prefix="run-", dir=artifacts.parent))
    if args.scenario == "scaled":
        try:
            check_scaled(args, workdir, artifacts, log)
        except Failure as failure:
            print(f"FAIL: {failure}", file=sys.stderr)
            print(f"screenshots and output kept in {artifacts}", file=sys.stderr)
            return 1
        finally:
            shutil.rmtree(workdir, ignore_errors=True)
        log("PASS")
        return 0

    desktop = WineDesktop(args, workdir)
    scenarios = {
        "session": lambda: check_session(desktop, native, log),
        "keyboard": lambda: check_keyboard(desktop, log),
        "keyboard-points": lambda: check_keyboard_points(desktop, log),
        "windows": lambda: check_windows(desktop, log),
        "failures": lambda: check_failures(desktop, args.window_failures, log),
    }
    try:
        scenarios[args.scenario]()
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        desktop.keep(artifacts)
        print(f"screenshots and output kept in {artifacts}", file=sys.stderr)
        return 1
    finally:
        desktop.close()
        shutil.rmtree(workdir, ignore_errors=True)
    log("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""End-to-end tests of the program in a web browser: the built site served on
localhost, driven in headless Chromium through selenium and the DevTools
protocol, its canvas read back and held against the core's own picture.

    web_e2e.py --site DIR --core-picture core_picture.js [--only NAME ...]

The core's picture comes from tests/web/core_picture.cpp (WebAssembly, under
node), given the label glyphs the page rendered, so the whole image must match,
labels included. Everything started here (server, browsers) is stopped again.
"""

from __future__ import annotations

import argparse
import base64
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import traceback
import zlib
from pathlib import Path

from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

SIZE = 500
WAIT = 20.0
CURVE = (51, 102, 153)  # palette index 61
MARK = (0, 128, 0)      # palette index 2

# Points of a cubic-like wave in distinct columns: a complete curve.
WAVE = [(60, 300), (150, 180), (250, 260), (330, 330), (420, 200)]
# Close together on the left: the curve leaves the 32-bit pixel range, Draw
# stops with "Invalid floating point operation." after some segments.
CROWDED = [(20, 250), (28, 200), (36, 260), (44, 230), (52, 250), (60, 240)]
# Two presses in one column: Draw divides by zero at once.
SAME_COLUMN = [(200, 150), (200, 350)]


class Failure(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Failure(message)


def free_port() -> int:
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Server:
    """python3 -m http.server on a loopback address (127.0.0.1 unless told),
    serving the site."""

    def __init__(self, site: Path, host="127.0.0.1"):
        self.site = site
        self.host = host
        self.port = free_port()
        self.process = None

    def start(self):
        self.process = subprocess.Popen(
            [sys.executable, "-m", "http.server", str(self.port), "--bind", self.host, "--directory", str(self.site)],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            try:
                with socket.create_connection((self.host, self.port), timeout=0.5):
                    return
            except OSError:
                time.sleep(0.05)
        raise Failure("the web server did not start")

    def serve(self, site: Path):
        """Serves another folder at the same address."""
        self.stop()
        self.site = site
        self.start()

    def stop(self):
        if self.process is not None:
            self.process.terminate()
            self.process.wait(timeout=10)
            self.process = None

    @property
    def url(self):
        return f"http://{self.host}:{self.port}/"


class Browser:
    """Headless Chromium with a new, empty profile."""

    def __init__(self, scale: float | None = None):
        self.profile = tempfile.mkdtemp(prefix="lagrange-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
        for argument in ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                         "--disable-background-networking", "--disable-component-update", "--disable-sync",
                         "--disable-dev-shm-usage", f"--user-data-dir={self.profile}", "--window-size=1000,800"]:
            options.add_argument(argument)
        if scale is not None:
            options.add_argument(f"--force-device-scale-factor={scale}")
        service = Service(shutil.which("chromedriver") or "/usr/bin/chromedriver")
        self.driver = webdriver.Chrome(service=service, options=options)

    def quit(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def cdp(self, command, **params):
        return self.driver.execute_cdp_cmd(command, params)

    def wait(self, what, condition, timeout=WAIT):
        deadline = time.monotonic() + timeout
        while True:
            value = condition()
            if value:
                return value
            if time.monotonic() > deadline:
                raise Failure(f"timed out waiting for {what}")
            time.sleep(0.05)

    # ------------------------------------------------------------ the page

    def open(self, url):
        self.driver.get(url)
        self.wait_for_program()

    def reload(self):
        self.driver.refresh()
        self.wait_for_program()

    def wait_for_program(self):
        self.wait("the first picture", lambda: self.js(
            "return !!window.lagrangePage && performance.getEntriesByName('lagrange-first-picture').length > 0"))

    def first_picture_ms(self):
        return self.js("return performance.getEntriesByName('lagrange-first-picture')[0].startTime")

    def scale(self):
        return self.js("const c = document.getElementById('image'); return c.width / 500")

    def canvas(self):
        """The canvas as image pixels: [(r, g, b)] * 500 * 500, after checking
        that every image pixel is a uniform block of canvas pixels."""
        data = self.js("""
            const canvas = document.getElementById('image');
            const k = canvas.width / 500;
            const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            const out = new Uint8Array(500 * 500 * 3);
            let blurred = 0;
            for (let y = 0; y < 500; ++y) for (let x = 0; x < 500; ++x) {
              const first = ((y * k) * canvas.width + x * k) * 4;
              for (let dy = 0; dy < k; ++dy) for (let dx = 0; dx < k; ++dx) {
                const p = ((y * k + dy) * canvas.width + x * k + dx) * 4;
                if (rgba[p] !== rgba[first] || rgba[p + 1] !== rgba[first + 1] || rgba[p + 2] !== rgba[first + 2]) ++blurred;
              }
              out.set([rgba[first], rgba[first + 1], rgba[first + 2]], (y * 500 + x) * 3);
            }
            let text = '';
            for (let i = 0; i < out.length; i += 8192) text += String.fromCharCode.apply(null, out.subarray(i, i + 8192));
            return [btoa(text), blurred];
        """)
        raw = base64.b64decode(data[0])
        expect(data[1] == 0, f"{data[1]} canvas pixels differ from their image pixel's block")
        return [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]

    def labels(self):
        return self.js("return window.lagrangePage.renderedLabels()")

    def client_point(self, x, y):
        """The middle of image pixel (x, y) in CSS pixels of the viewport."""
        box = self.js("const r = document.getElementById('image').getBoundingClientRect();"
                      "return [r.left, r.top, r.width, r.height]")
        return box[0] + (x + 0.5) * box[2] / SIZE, box[1] + (y + 0.5) * box[3] / SIZE

    def mouse_press(self, x, y, button="left"):
        cx, cy = self.client_point(x, y)
        held = {"left": 1, "right": 2, "middle": 4}[button]
        self.cdp("Input.dispatchMouseEvent", type="mouseMoved", x=cx, y=cy)
        self.cdp("Input.dispatchMouseEvent", type="mousePressed", x=cx, y=cy, button=button, buttons=held, clickCount=1)
        self.cdp("Input.dispatchMouseEvent", type="mouseReleased", x=cx, y=cy, button=button, buttons=0, clickCount=1)

    def touch(self, x, y):
        cx, cy = self.client_point(x, y)
        self.cdp("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": cx, "y": cy}])
        self.cdp("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def button(self, caption):
        return self.driver.find_element(By.XPATH, f"//div[@id='panel-client']/button[normalize-space()='{caption}']")

    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()

    def message(self):
        return self.js("""const d = document.getElementById('message');
            return d.open ? [document.getElementById('message-caption').textContent,
                             document.getElementById('message-text').textContent] : null""")

    def focused(self):
        return self.js("return document.activeElement && document.activeElement.textContent")


class Core:
    """The core's picture, by tests/web/core_picture under node."""

    def __init__(self, helper: Path, workdir: Path):
        self.helper = helper
        self.labels = workdir / "labels.txt"

    def picture(self, labels, presses=(), draw=False):
        with open(self.labels, "w") as out:
            for cell in labels:
                out.write(f"{cell['text'].encode().hex()} {cell['width']} {cell['height']} {cell['ink']}\n")
        command = ["node", "--no-experimental-fetch", str(self.helper), str(self.labels)]
        command += [f"{x},{y}" for x, y in presses] + (["draw"] if draw else [])
        done = subprocess.run(command, capture_output=True, timeout=120)
        if done.returncode != 0:
            raise Failure(f"core_picture: exit {done.returncode}: {done.stderr.decode(errors='replace').strip()}")
        lines = done.stdout.decode().splitlines()
        pixels = []
        for row in lines[1:]:
            pixels += [tuple(bytes.fromhex(row[i:i + 6])) for i in range(0, len(row), 6)]
        expect(len(pixels) == SIZE * SIZE, f"core_picture printed {len(pixels)} pixels")
        return lines[0], pixels


def decode_png(data: bytes):
    """Width, height and rows (bytes, r g b for each pixel) of an 8-bit,
    non-interlaced RGB or RGBA PNG, as Chromium's screenshots are."""
    expect(data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG")
    at, chunks, header = 8, [], None
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            chunks.append(body)
        at += 12 + length
    width, height = int.from_bytes(header[0:4], "big"), int.from_bytes(header[4:8], "big")
    depth, colour, interlace = header[8], header[9], header[12]
    expect(depth == 8 and colour in (2, 6) and interlace == 0, f"PNG kind {depth}/{colour}/{interlace}")
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        if kind == 1:
            for i in range(step, stride):
                line[i] = (line[i] + line[i - step]) & 255
        elif kind == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, previous))
        elif kind == 3:
            for i in range(stride):
                line[i] = (line[i] + ((line[i - step] if i >= step else 0) + previous[i]) // 2) & 255
        elif kind == 4:
            for i in range(stride):
                a = line[i - step] if i >= step else 0
                b = previous[i]
                c = previous[i - step] if i >= step else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        previous = line
        rows.append(bytes(line) if step == 3 else bytes(v for i, v in enumerate(line) if i % 4 != 3))
    return width, height, rows


def differences(shown, wanted):
    return [(i % SIZE, i // SIZE, shown[i], wanted[i]) for i in range(SIZE * SIZE) if shown[i] != wanted[i]]


def wait_for_picture(browser: Browser, wanted, what):
    """Polls the canvas until it is the wanted picture, pixel for pixel."""
    deadline = time.monotonic() + WAIT
    while True:
        wrong = differences(browser.canvas(), wanted)
        if not wrong:
            return
        if time.monotonic() > deadline:
            raise Failure(f"{what}: {len(wrong)} pixels differ from the core's picture, first (x, y, shown, core): "
                          f"{wrong[:5]}")
        time.sleep(0.1)


def close_message(browser: Browser, how):
    if how == "OK":
        browser.driver.find_element(By.ID, "message-ok").click()
    else:
        browser.keys({"Enter": Keys.ENTER, "Escape": Keys.ESCAPE, "Space": Keys.SPACE}[how])
    browser.wait(f"the message to close with {how}", lambda: browser.message() is None)


def expect_message(browser: Browser, caption, text):
    shown = browser.wait(f'the message "{text}"', browser.message)
    expect(shown == [caption, text], f"message shows {shown}, expected {[caption, text]}")
    expect(browser.js("return document.querySelector('#message .error-icon') !== null"), "no error icon")


# --------------------------------------------------------------------------- the checks

def check_start_picture(ctx):
    browser = ctx.browser()
    browser.open(ctx.server.url)
    labels = browser.labels()
    expect(len(labels) > 10, f"only {len(labels)} labels rendered")
    expect(all(cell["height"] > 0 for cell in labels), "a label of no height")
    expect(any("1" in cell["ink"] for cell in labels), "no label has ink")
    outcome, wanted = ctx.core.picture(labels)
    expect(outcome == "start", outcome)
    wait_for_picture(browser, wanted, "start-up picture")
    expect(browser.js("return document.title") == "Lagrange Interpolation", "page title")
    titles = browser.js("return [document.getElementById('panel-title').textContent,"
                        " document.getElementById('drawing-title').textContent,"
                        " document.getElementById('panel-text').textContent]")
    expect(titles == ["Control Panel", "Interpolation", "Set Points by Mouse"], f"titles {titles}")
    places = browser.js("""return ['panel', 'drawing'].map((id) => {
        const r = document.getElementById(id).getBoundingClientRect(); return [r.left, r.top]; })""")
    expect(places == [[5, 83], [311, 91]], f"window frames at {places}")
    size = browser.js("const r = document.getElementById('image').getBoundingClientRect(); return [r.width, r.height]")
    expect(size == [500, 500], f"image shown {size} CSS pixels at devicePixelRatio 1")
    name = browser.js("const c = document.getElementById('image'); return [c.getAttribute('role'),"
                      " c.getAttribute('aria-label'), document.getElementById('image-description').textContent]")
    expect(name[0] == "img" and name[1] == "Interpolation drawing" and name[2].startswith("x from \u22125 to 5"),
           f"accessible name {name}")
    first = browser.first_picture_ms()
    reloads = []
    for _ in range(3):
        browser.driver.refresh()
        browser.wait_for_program()
        reloads.append(browser.first_picture_ms())
    wait_for_picture(browser, wanted, "start-up picture after a reload")
    ctx.log(f"time from navigation to the first picture: first visit {first:.0f} ms, "
            f"reloads {', '.join(f'{t:.0f}' for t in reloads)} ms")


def check_presses(ctx):
    browser = ctx.browser()
    browser.open(ctx.server.url)
    labels = browser.labels()
    presses = [((100, 100), "left"), ((400, 120), "middle"), ((120, 400), "right"), ((380, 380), "touch"),
               ((0, 0), "left"), ((499, 250), "left")]
    events = browser.js("""window.contextMenus = [];
        window.addEventListener('contextmenu', (e) => window.contextMenus.push(e.defaultPrevented));
        return getComputedStyle(document.getElementById('image')).touchAction""")
    expect(events == "none", f"touch-action {events}")
    done = []
    for (x, y), how in presses:
        if how == "touch":
            browser.touch(x, y)
        else:
            browser.mouse_press(x, y, how)
        done.append((x, y))
        _, wanted = ctx.core.picture(labels, done)
        wait_for_picture(browser, wanted, f"after a {how} press at {(x, y)}")
    menus = browser.js("return window.contextMenus")
    expect(menus and all(menus), f"the right press's context menu was not prevented: {menus}")
    # Draw with these points: the core's curve exactly.
    browser.button("Draw").click()
    outcome, wanted = ctx.core.picture(labels, done, draw=True)
    if outcome == "complete":
        wait_for_picture(browser, wanted, "the curve")
    else:
        ctx.log(f"(the presses' Draw ends in {outcome})")


def check_draw(ctx):
    browser = ctx.browser()
    browser.open(ctx.server.url)
    labels = browser.labels()
    for x, y in WAVE:
        browser.mouse_press(x, y)
    browser.button("Draw").click()
    outcome, wanted = ctx.core.picture(labels, WAVE, draw=True)
    expect(outcome == "complete", f"the core's Draw ends in {outcome}")
    expect(sum(1 for p in wanted if p == CURVE) > 100, "the core drew almost no curve")
    wait_for_picture(browser, wanted, "the curve through the wave")
    expect(browser.message() is None, "a message after a complete Draw")
    # Clear: the start-up picture again, and Draw then has no points.
    browser.button("Clear").click()
    _, start = ctx.core.picture(labels)
    wait_for_picture(browser, start, "the picture after Clear")


def check_messages(ctx):
    browser = ctx.browser()
    browser.open(ctx.server.url)
    labels = browser.labels()
    # No points: "Set Points by Mouse!", closed with OK, then with Enter, Escape.
    for how in ["OK", "Enter", "Escape"]:
        browser.button("Draw").click()
        expect_message(browser, "Error", "Set Points by Mouse!")
        close_message(browser, how)
    # Two presses in one column: division by zero, with OK and with Enter.
    for x, y in SAME_COLUMN:
        browser.mouse_press(x, y)
    for how in ["OK", "Enter"]:
        browser.button("Draw").click()
        expect_message(browser, "Lagrange Interpolation", "Floating point division by zero.")
        # The program is modal to its message: a press now adds no point, and
        # the focus stays on OK, also when Tab or Shift+Tab would move it on.
        browser.mouse_press(300, 300)
        expect(browser.focused() == "OK", f"focus on {browser.focused()!r} after a press beside the message")
        browser.keys(Keys.TAB)
        expect(browser.focused() == "OK", f"Tab in the message moves the focus to {browser.focused()!r}")
        ActionChains(browser.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
        expect(browser.focused() == "OK", f"Shift+Tab in the message moves the focus to {browser.focused()!r}")
        close_message(browser, how)
    outcome, wanted = ctx.core.picture(labels, SAME_COLUMN, draw=True)
    expect(outcome == "Floating point division by zero", outcome)
    wait_for_picture(browser, wanted, "the picture after the division by zero")
    expect(browser.focused() == "Draw", f"focus after the message on {browser.focused()!r}")


def check_cut_short_curve(ctx):
    browser = ctx.browser()
    browser.open(ctx.server.url)
    labels = browser.labels()
    for x, y in CROWDED:
        browser.mouse_press(x, y)
    browser.button("Draw").click()
    expect_message(browser, "Lagrange Interpolation", "Invalid floating point operation.")
    close_message(browser, "OK")
    outcome, wanted = ctx.core.picture(labels, CROWDED, draw=True)
    expect(outcome == "Invalid floating point operation", outcome)
    expect(any(p == CURVE for p in wanted), "the core drew no curve before the fault")
    wait_for_picture(browser, wanted, "the curve cut short")


def check_keyboard(ctx):
    browser = ctx.browser()
    browser.open(ctx.server.url)
    expect(browser.focused() == "Clear", f"first focus on {browser.focused()!r}")
    order = []
    for _ in range(2):
        browser.keys(Keys.TAB)
        order.append(browser.focused())
    expect(order == ["Draw", "Exit"], f"Tab goes on to {order}")
    ActionChains(browser.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
    expect(browser.focused() == "Draw", "Shift+Tab back to Draw")
    for key in [Keys.ENTER, Keys.SPACE]:
        browser.keys(key)
        expect_message(browser, "Error", "Set Points by Mouse!")
        close_message(browser, "Enter")
    # Ctrl+Q ends the program, as Exit does.
    ActionChains(browser.driver).key_down(Keys.CONTROL).send_keys("q").key_up(Keys.CONTROL).perform()
    browser.wait("the ended page", lambda: browser.js("return !document.getElementById('ended').hidden"))


def ctrl_key(browser, key, code, virtual_key):
    """Ctrl and a key as a keyboard layout makes it: the character it types
    (key) at a place of the keyboard (code)."""
    for kind in ("rawKeyDown", "keyUp"):
        browser.cdp("Input.dispatchKeyEvent", type=kind, modifiers=2, key=key, code=code,
                    windowsVirtualKeyCode=virtual_key)


def check_ctrl_q_on_other_layouts(ctx):
    browser = ctx.browser()
    ended = lambda: browser.js("return !document.getElementById('ended').hidden")
    for layout, key, code, virtual_key, ends in [
        ("French: the key at the US Q types A", "a", "KeyQ", 65, False),
        ("French: Q where a US keyboard has A", "q", "KeyA", 81, True),
        ("Russian: short i at the US Q", "\u0439", "KeyQ", 81, True),
        ("Greek: a semicolon at the US Q", ";", "KeyQ", 81, True),
    ]:
        browser.open(ctx.server.url)
        ctrl_key(browser, key, code, virtual_key)
        if ends:
            browser.wait(f"the ended page after Ctrl+{key} ({layout})", ended)
        else:
            # The key has been handled once a later one has: Tab moves the focus on.
            browser.keys(Keys.TAB)
            browser.wait("Tab after the key", lambda: browser.focused() == "Draw")
            expect(not ended(), f"Ctrl+{key} ({layout}) ended the program")
        ctx.log(f"Ctrl+{key} ({layout}) {'ends' if ends else 'does not end'} the program")


def check_exit(ctx):
    browser = ctx.browser()
    browser.open(ctx.server.url)
    browser.button("Exit").click()
    browser.wait("the ended page", lambda: browser.js("return !document.getElementById('ended').hidden"))
    state = browser.js("return [document.getElementById('desktop').hidden, document.getElementById('drawing').hidden,"
                       " document.getElementById('ended-text').textContent]")
    expect(state == [True, True, "Lagrange Interpolation has ended."], f"ended page {state}")
    # Start again starts anew.
    browser.driver.find_element(By.ID, "restart").click()
    browser.wait("the program started again", lambda: browser.js(
        "return !!document.getElementById('ended') && document.getElementById('ended').hidden && "
        "performance.getEntriesByName('lagrange-first-picture').length > 0"))


def check_scaled(ctx):
    """At devicePixelRatio 1.5, 2 and 3 an image pixel is max(1, floor(ratio))
    device pixels across, on the screen too (no blended colours), and a press
    lands on the image pixel under the pointer."""
    presses = [(101, 203), (250, 250), (333, 77), (498, 1)]
    for ratio in (1.5, 2, 3):
        browser = ctx.browser(scale=ratio)
        browser.open(ctx.server.url)
        shown_ratio = browser.js("return window.devicePixelRatio")
        expect(shown_ratio == ratio, f"devicePixelRatio {shown_ratio}, not {ratio}")
        k = max(1, int(ratio))
        expect(browser.scale() == k, f"at {ratio}: {browser.scale()} canvas pixels per image pixel, not {k}")
        labels = browser.labels()
        for x, y in presses:
            browser.mouse_press(x, y)
        _, wanted = ctx.core.picture(labels, presses)
        wait_for_picture(browser, wanted, f"presses at devicePixelRatio {ratio}")

        # The screen: every image pixel a block of k x k device pixels of its colour.
        box = browser.js("const r = document.getElementById('image').getBoundingClientRect();"
                         "return [r.left, r.top, r.width]")
        expect(abs(box[2] * ratio - SIZE * k) < 0.01, f"at {ratio}: image {box[2]} CSS pixels wide")
        left, top = box[0] * ratio, box[1] * ratio
        # (Layout keeps 1/64 of a CSS pixel: the rest is below its precision.)
        expect(abs(left - round(left)) < 0.05 and abs(top - round(top)) < 0.05,
               f"at {ratio}: the image starts between device pixels, at {left}, {top}")
        side = SIZE * k / ratio
        shot = browser.cdp("Page.captureScreenshot", format="png",
                           clip={"x": round(left) / ratio, "y": round(top) / ratio, "width": side, "height": side,
                                 "scale": 1})
        width, height, rows = decode_png(base64.b64decode(shot["data"]))
        expect((width, height) == (SIZE * k, SIZE * k), f"at {ratio}: screenshot {width} x {height}")
        wrong = []
        for y in range(SIZE):
            line = b"".join(bytes(wanted[y * SIZE + x]) * k for x in range(SIZE))
            for dy in range(k):
                if rows[y * k + dy] != line:
                    wrong.append(y)
                    break
        expect(not wrong, f"at {ratio}: {len(wrong)} image rows differ on the screen from the core's, "
                          f"first {wrong[:5]}")
        browser.quit()
        ctx.browsers.remove(browser)


def check_offline(ctx):
    browser = ctx.browser()
    browser.open(ctx.server.url)
    browser.wait("the service worker", lambda: browser.js("return !!navigator.serviceWorker.controller"))
    cached = browser.driver.execute_async_script("""const done = arguments[arguments.length - 1];
        caches.keys().then((names) => Promise.all(names.map((n) => caches.open(n).then((c) => c.keys()))))
          .then((lists) => done(lists.flat().map((r) => new URL(r.url).pathname)));""")
    for name in ["/", "/index.html", "/lagrange.js", "/lagrange.wasm", "/app.js", "/style.css"]:
        expect(name in cached, f"{name} not cached: {cached}")
    labels = browser.labels()
    ctx.server.stop()
    try:
        browser.driver.refresh()
        browser.wait_for_program()
        network = browser.driver.execute_async_script("""const done = arguments[arguments.length - 1];
            fetch('/not-in-the-cache').then(() => done('reached'), () => done('offline'));""")
        expect(network == "offline", "the server still answers")
        _, wanted = ctx.core.picture(labels)
        wait_for_picture(browser, wanted, "the start-up picture offline")
        browser.mouse_press(250, 100)
        _, wanted = ctx.core.picture(labels, [(250, 100)])
        wait_for_picture(browser, wanted, "a press offline")
    finally:
        ctx.server.start()


def check_installable(ctx):
    browser = ctx.browser()
    browser.open(ctx.server.url)
    browser.wait("the service worker", lambda: browser.js("return !!navigator.serviceWorker.controller"))
    errors = browser.cdp("Page.getInstallabilityErrors").get("installabilityErrors", [])
    expect(errors == [], f"not installable: {errors}")
    manifest = json.loads((ctx.server.site / "manifest.webmanifest").read_text())
    expect(manifest["name"] == "Lagrange Interpolation" and manifest["display"] == "standalone",
           f"manifest {manifest}")
    sizes = sorted(icon["sizes"] for icon in manifest["icons"])
    expect(sizes == ["192x192", "512x512"], f"icons {sizes}")
    for icon in manifest["icons"]:
        data = (ctx.server.site / icon["src"]).read_bytes()
        width, height = int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")
        expect(data[:8] == b"\x89PNG\r\n\x1a\n" and f"{width}x{height}" == icon["sizes"], f"icon {icon['src']}")


# A test build: a page script first in <head> that records which build each
# file of the page came from, and a mark of the build in app.js, lagrange.js
# and (as a custom section) lagrange.wasm.
BUILD_PROBE = """<script>
window.lagrangeBuilds = { page: '%s' };
for (const name of ['instantiate', 'instantiateStreaming', 'compile', 'compileStreaming']) {
  const original = WebAssembly[name];
  WebAssembly[name] = async function (...args) {
    const made = await original.apply(this, args);
    const module = made instanceof WebAssembly.Module ? made : made.module;
    if (module) {
      const marks = WebAssembly.Module.customSections(module, 'lagrange-test-build');
      window.lagrangeBuilds.wasm = marks.length ? new TextDecoder().decode(marks[0]) : 'none';
    }
    return made;
  };
}
</script>"""


def wasm_custom_section(name: str, payload: bytes) -> bytes:
    def leb(n):
        out = bytearray()
        while True:
            byte = n & 0x7F
            n >>= 7
            out.append(byte | (0x80 if n else 0))
            if not n:
                return bytes(out)
    body = leb(len(name)) + name.encode() + payload
    return b"\x00" + leb(len(body)) + body


def make_build(site: Path, into: Path, name: str, version: str, modified: float):
    """A copy of the site marked as build `name`, its site version replaced by
    `version`, every file dated `modified` (seconds since the epoch)."""
    shutil.copytree(site, into)
    old = re.search(r"'(?:lagrange-interpolation-)?([0-9a-f]{16})'", (site / "service-worker.js").read_text()).group(1)
    for path in into.iterdir():
        if path.suffix in (".html", ".js", ".webmanifest"):
            path.write_text(path.read_text().replace(old, version))
    index = into / "index.html"
    index.write_text(index.read_text().replace("<head>", "<head>\n" + BUILD_PROBE % name, 1))
    with open(into / "app.js", "a") as out:
        out.write(f"\nwindow.lagrangeBuilds.app = '{name}';\n")
    with open(into / "lagrange.js", "a") as out:
        out.write(f"\nwindow.lagrangeBuilds.module = '{name}';\n")
    with open(into / "lagrange.wasm", "ab") as out:
        out.write(wasm_custom_section("lagrange-test-build", name.encode()))
    for path in into.iterdir():
        os.utime(path, (modified, modified))


def check_update(ctx):
    """Build A published a month ago, then build B at the same address: B runs
    by the second reload at the latest, and no page ever mixes the two."""
    with tempfile.TemporaryDirectory(prefix="lagrange-update-") as work:
        a, b = Path(work) / "a", Path(work) / "b"
        now = time.time()
        make_build(ctx.server.site, a, "A", "a" * 16, now - 30 * 86400)
        make_build(ctx.server.site, b, "B", "b" * 16, now)
        browser = ctx.browser()

        def visit(reload):
            if reload:
                browser.reload()
            else:
                browser.open(ctx.server.url)
            # A visit lasts until the service worker has settled (a person
            # looks at the page for a while; Chromium looks for a new worker
            # only a moment after the page has loaded).
            time.sleep(2)
            browser.wait("the service worker to settle", lambda: browser.js("""return navigator.serviceWorker
                .getRegistration().then((r) => !!r && !!r.active && !r.installing && !r.waiting)"""))
            builds = browser.js("return window.lagrangeBuilds")
            expect(len(set(builds.values())) == 1 and len(builds) == 4, f"one page of two builds: {builds}")
            return builds["page"]

        original = ctx.server.site
        try:
            ctx.server.serve(a)
            expect(visit(False) == "A", "build A does not run")
            for _ in range(2):
                visit(True)
            ctx.server.serve(b)
            runs = [visit(True) for _ in range(3)]
            expect("B" in runs[:2], f"after B was published, reloads ran {runs}")
            expect(runs[runs.index("B"):] == ["B"] * (3 - runs.index("B")), f"back to A after B: {runs}")
        finally:
            ctx.server.serve(original)


def check_load_failure(ctx):
    """A browser without what the program needs, or a load that fails, is told
    so in words, with what to do, instead of "Loading..." forever."""
    cases = [
        ("no WebAssembly", "<script>delete window.WebAssembly;</script>", None,
         "This browser cannot run Lagrange Interpolation: it has no WebAssembly.", False),
        ("no <dialog>", "<script>delete window.HTMLDialogElement;</script>", None,
         "This browser cannot run Lagrange Interpolation: it has no dialog windows.", False),
        ("the module missing", "", "lagrange.wasm",
         "Lagrange Interpolation could not be loaded. Check the network connection", True),
        ("its script missing", "", "lagrange.js",
         "Lagrange Interpolation could not be loaded. Check the network connection", True),
    ]
    browser = ctx.browser()
    for what, script, removed, text, retry in cases:
        with tempfile.TemporaryDirectory(prefix="lagrange-broken-") as work:
            site = Path(work) / "site"
            shutil.copytree(ctx.server.site, site)
            (site / "service-worker.js").unlink()
            if removed:
                (site / removed).unlink()
            index = site / "index.html"
            index.write_text(index.read_text().replace("<head>", "<head>\n" + script, 1))
            # A server of its own, at an address with nothing in the browser's cache.
            server = Server(site)
            server.start()
            try:
                browser.driver.get(server.url)
                shown = browser.wait(f"the page to say what failed ({what})", lambda: browser.js(
                    """const f = document.getElementById('load-failed');
                       return f && !f.hidden ? [f.textContent.trim(), document.getElementById('loading').hidden,
                         !document.getElementById('load-retry').hidden] : null"""), timeout=10)
            finally:
                server.stop()
            expect(shown[0].startswith(text) and shown[1] and shown[2] == retry, f"{what}: the page shows {shown}")
            if retry:
                expect(browser.focused() == "Reload", f"{what}: focus on {browser.focused()!r}")

def check_first_picture(ctx):
    """Time from the navigation to the first picture: first visits (each at an
    address of its own, so nothing is cached and the page gets a new renderer
    process), then reloads from the service worker's cache; with the processor
    at full speed and slowed down four times (as on a low-end Chromebook)."""
    browser = ctx.browser()
    figures = []
    host = 10
    for slowdown in (1, 4):
        browser.cdp("Emulation.setCPUThrottlingRate", rate=slowdown)
        firsts, reloads = [], []
        for _ in range(5):
            host += 1
            server = Server(ctx.server.site, host=f"127.0.0.{host}")
            server.start()
            try:
                browser.open(server.url)
                firsts.append(browser.first_picture_ms())
                browser.wait("the service worker", lambda: browser.js("return !!navigator.serviceWorker.controller"))
                for _ in range(2):
                    browser.reload()
                    reloads.append(browser.first_picture_ms())
            finally:
                server.stop()
        figures.append((slowdown, sorted(firsts), reloads))
    browser.cdp("Emulation.setCPUThrottlingRate", rate=1)
    load = os.getloadavg()[0]
    for slowdown, firsts, reloads in figures:
        ctx.log(f"first picture, processor {'at full speed' if slowdown == 1 else f'slowed {slowdown}x'}: "
                f"first visit median {firsts[2]:.0f} ms ({', '.join(f'{t:.0f}' for t in firsts)}); "
                f"reload median {sorted(reloads)[len(reloads) // 2]:.0f} ms (load average {load:.1f} on {os.cpu_count()} cores)")


CHECKS = {
    "start-picture": check_start_picture,
    "presses": check_presses,
    "draw": check_draw,
    "messages": check_messages,
    "cut-short-curve": check_cut_short_curve,
    "keyboard": check_keyboard,
    "ctrl-q-layouts": check_ctrl_q_on_other_layouts,
    "exit": check_exit,
    "scaled": check_scaled,
    "offline": check_offline,
    "installable": check_installable,
    "update": check_update,
    "load-failure": check_load_failure,
    "first-picture": check_first_picture,
}


class Context:
    def __init__(self, server, core, log):
        self.server = server
        self.core = core
        self.log = log
        self.browsers = []

    def browser(self, scale=None):
        browser = Browser(scale)
        self.browsers.append(browser)
        return browser

    def close(self):
        for browser in self.browsers:
            try:
                browser.quit()
            except WebDriverException:
                pass
        self.browsers = []


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--site", required=True, type=Path)
    parser.add_argument("--core-picture", required=True, type=Path)
    parser.add_argument("--only", nargs="*", choices=sorted(CHECKS))
    args = parser.parse_args()
    expect((args.site / "index.html").is_file(), f"no site in {args.site}")

    # Stopped from outside (ctest's timeout, Ctrl+C): the finally blocks still
    # stop the browsers and the server.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    server = Server(args.site)
    failed = []
    with tempfile.TemporaryDirectory(prefix="lagrange-web-e2e-") as workdir:
        core = Core(args.core_picture, Path(workdir))
        server.start()
        try:
            for name in args.only or CHECKS:
                started = time.monotonic()
                ctx = Context(server, core, lambda text: print(f"   {text}", flush=True))
                try:
                    CHECKS[name](ctx)
                    print(f"PASS {name} ({time.monotonic() - started:.1f} s)", flush=True)
                except (Failure, WebDriverException, subprocess.SubprocessError) as error:
                    failed.append(name)
                    print(f"FAIL {name}: {error}", flush=True)
                    if not isinstance(error, Failure):
                        traceback.print_exc()
                finally:
                    ctx.close()
        finally:
            server.stop()
    print(f"{len(failed)} of {len(args.only or CHECKS)} web end-to-end checks failed: {failed}" if failed
          else "all web end-to-end checks passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

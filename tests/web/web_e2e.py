#!/usr/bin/env python3
"""End-to-end tests of the program in web browsers: the built site served on
localhost, driven in Chromium (chromedriver and the DevTools protocol),
Firefox ESR (WebDriver BiDi) and WebKitGTK (WebKitWebDriver, MiniBrowser under
Xvfb), all from Debian's packages, the canvas read back and held against the
core's own picture.

    web_e2e.py --site DIR --core-picture core_picture.js
               [--browser chromium firefox webkit] [--axe axe.min.js] [--only NAME ...]

The core's picture comes from tests/support/core_picture.cpp (WebAssembly,
under node): the whole image must match, labels included. Everything started
here (server, browsers, X server) is stopped again.
"""

from __future__ import annotations

import argparse
import base64
import json
import math
import os
import random
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import traceback
from pathlib import Path

import websocket
from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.common.options import ArgOptions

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
# Entered from the keyboard: a parabola.
KEYBOARD_POINTS = [(100, 300), (250, 150), (400, 300)]
MINUS = "\u2212"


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
    """One browser with a new, empty profile; what every engine does alike.
    The engines below supply js, navigate, refresh, the pointer and the keys."""

    engine = ""
    # Whether a focused button is pressed with Enter and Space by this driver.
    keys_press_buttons = True
    # Whether this driver can touch.
    touches = True
    # Whether this driver puts the pointer on whole CSS pixels only.
    whole_css_pixels = False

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
        self.navigate(url)
        self.wait_for_program()

    def reload(self):
        self.refresh()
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

    def box(self, element_id):
        """An element's box in CSS pixels of the viewport: left, top, width, height."""
        return self.js("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                       "return [r.left, r.top, r.width, r.height]", element_id)

    def client_point(self, x, y):
        """The middle of image pixel (x, y) in CSS pixels of the viewport."""
        left, top, width, height = self.box("image")
        return left + (x + 0.5) * width / SIZE, top + (y + 0.5) * height / SIZE

    def mouse_press(self, x, y, button="left"):
        self.press_at(*self.client_point(x, y), button)

    def touch(self, x, y):
        self.touch_at(*self.client_point(x, y))

    def click_element(self, element_id):
        """A left click in the middle of the element, as a person makes it."""
        left, top, width, height = self.box(element_id)
        self.press_at(left + width / 2, top + height / 2, "left")

    def click_button(self, caption):
        element_id = self.js("""for (const b of document.querySelectorAll('#panel-client button'))
              if (b.textContent.trim() === arguments[0]) { b.id = b.id || 'button-' + arguments[0]; return b.id; }
            return null""", caption)
        expect(element_id is not None, f"no button {caption}")
        self.click_element(element_id)

    def message(self):
        return self.js("""const d = document.getElementById('message');
            return d.open ? [document.getElementById('message-caption').textContent,
                             document.getElementById('message-text').textContent] : null""")

    def focused(self):
        return self.js("return document.activeElement && document.activeElement.textContent.trim()")


class Chromium(Browser):
    """Headless Chromium through chromedriver (selenium) and the DevTools protocol."""

    engine = "chromium"

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="lagrange-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
        for argument in ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                         "--disable-background-networking", "--disable-component-update", "--disable-sync",
                         "--disable-dev-shm-usage", f"--user-data-dir={self.profile}", "--window-size=1000,800"]:
            options.add_argument(argument)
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

    def navigate(self, url):
        self.driver.get(url)

    def refresh(self):
        self.driver.refresh()

    def press_at(self, cx, cy, button):
        held = {"left": 1, "right": 2, "middle": 4}[button]
        self.cdp("Input.dispatchMouseEvent", type="mouseMoved", x=cx, y=cy)
        self.cdp("Input.dispatchMouseEvent", type="mousePressed", x=cx, y=cy, button=button, buttons=held, clickCount=1)
        self.cdp("Input.dispatchMouseEvent", type="mouseReleased", x=cx, y=cy, button=button, buttons=0, clickCount=1)

    def emulate_screen(self, width, height=None, ratio=None):
        """A tablet's or phone's screen with touch (width x height CSS
        pixels at a ratio), or with None the desktop again."""
        if width is None:
            self.cdp("Emulation.clearDeviceMetricsOverride")
            self.cdp("Emulation.setTouchEmulationEnabled", enabled=False)
            return
        self.cdp("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        self.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=ratio,
                 mobile=True)

    def touch_at(self, cx, cy):
        self.cdp("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": cx, "y": cy}])
        self.cdp("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def key(self, name):
        selenium_key(self.driver, name)


SELENIUM_KEYS = {"Tab": Keys.TAB, "Enter": Keys.ENTER, "Escape": Keys.ESCAPE, "Space": Keys.SPACE}


def selenium_key(driver, name):
    """Tab, Enter, Escape, Space, and Shift+ or Ctrl+ one of them or a letter."""
    *modifiers, key = name.split("+")
    chain = ActionChains(driver)
    held = [{"Shift": Keys.SHIFT, "Ctrl": Keys.CONTROL}[m] for m in modifiers]
    for modifier in held:
        chain.key_down(modifier)
    chain.send_keys(SELENIUM_KEYS.get(key, key.lower()))
    for modifier in reversed(held):
        chain.key_up(modifier)
    chain.perform()


class Firefox(Browser):
    """Headless Firefox ESR driven over WebDriver BiDi, its own protocol (no
    geckodriver): a websocket to the browser, one browsing context."""

    engine = "firefox"
    # Firefox takes a synthesised Enter or Space on a focused button without
    # pressing it; the page's own handling of those keys is the browser's.
    keys_press_buttons = False
    whole_css_pixels = True

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="lagrange-firefox-")
        (Path(self.profile) / "user.js").write_text(
            'user_pref("browser.shell.checkDefaultBrowser", false);\n'
            'user_pref("datareporting.policy.dataSubmissionEnabled", false);\n'
            'user_pref("app.update.disabledForTesting", true);\n'
            'user_pref("browser.startup.homepage_override.mstone", "ignore");\n'
            'user_pref("network.captive-portal-service.enabled", false);\n'
            'user_pref("network.connectivity-service.enabled", false);\n'
            'user_pref("browser.safebrowsing.update.enabled", false);\n'
            'user_pref("extensions.update.enabled", false);\n'
            'user_pref("services.settings.server", "http://127.0.0.1:9/");\n'
            'user_pref("remote.prefs.recommended", true);\n')
        port = free_port()
        self.process = subprocess.Popen(
            [shutil.which("firefox-esr") or "firefox", "--headless", "--no-remote", "--profile", self.profile,
             f"--remote-debugging-port={port}", "--width=1000", "--height=800", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        self.next_id = 0
        self.socket = None
        deadline = time.monotonic() + 60
        while self.socket is None:
            try:
                self.socket = websocket.create_connection(f"ws://127.0.0.1:{port}/session", timeout=WAIT * 3,
                                                          suppress_origin=True)
            except (OSError, websocket.WebSocketException):
                if time.monotonic() > deadline or self.process.poll() is not None:
                    self.quit()
                    raise Failure("Firefox's WebDriver BiDi did not answer")
                time.sleep(0.2)
        self.command("session.new", capabilities={})
        self.context = self.command("browsingContext.getTree")["contexts"][0]["context"]
        self.own_screen = self.js("return [innerWidth, innerHeight, devicePixelRatio]")

    def quit(self):
        try:
            if self.socket is not None:
                try:
                    self.command("session.end")
                except (Failure, OSError, websocket.WebSocketException):
                    pass
                self.socket.close()
        finally:
            if self.process.poll() is None:
                os.killpg(self.process.pid, signal.SIGTERM)
                try:
                    self.process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    os.killpg(self.process.pid, signal.SIGKILL)
                    self.process.wait()
            shutil.rmtree(self.profile, ignore_errors=True)

    def command(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            answer = json.loads(self.socket.recv())
            if answer.get("id") == self.next_id:
                if answer.get("type") == "error":
                    raise Failure(f"{method}: {answer.get('error')}: {answer.get('message')}")
                return answer["result"]

    def js(self, script, *args):
        done = self.command("script.callFunction", functionDeclaration=f"function () {{ {script} }}",
                            arguments=[to_bidi(a) for a in args], awaitPromise=True,
                            target={"context": self.context})
        if done["type"] == "exception":
            raise Failure(f"script failed: {done['exceptionDetails'].get('text')}")
        return from_bidi(done["result"])

    def navigate(self, url):
        self.command("browsingContext.navigate", context=self.context, url=url, wait="complete")

    def refresh(self):
        self.command("browsingContext.reload", context=self.context, wait="complete")

    def actions(self, *sources):
        self.command("input.performActions", context=self.context, actions=list(sources))

    # Firefox rounds a pointer's place to whole CSS pixels: given the pixel
    # that holds the point.
    def press_at(self, cx, cy, button):
        code = {"left": 0, "middle": 1, "right": 2}[button]
        self.actions({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": [
            {"type": "pointerMove", "x": int(cx), "y": int(cy), "origin": "viewport"},
            {"type": "pointerDown", "button": code}, {"type": "pointerUp", "button": code}]})

    def emulate_screen(self, width, height=None, ratio=None):
        """A screen of width x height CSS pixels at a ratio (touch goes as
        touch pointers), or with None the window's own again."""
        if width is None:
            width, height, ratio = self.own_screen
        self.command("browsingContext.setViewport", context=self.context,
                     viewport={"width": width, "height": height}, devicePixelRatio=ratio)

    def touch_at(self, cx, cy):
        self.actions({"type": "pointer", "id": "finger", "parameters": {"pointerType": "touch"}, "actions": [
            {"type": "pointerMove", "x": int(cx), "y": int(cy), "origin": "viewport"},
            {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]})

    def key(self, name):
        *modifiers, key = name.split("+")
        codes = [{"Shift": "\ue008", "Ctrl": "\ue009"}[m] for m in modifiers]
        code = {"Tab": "\ue004", "Enter": "\ue007", "Escape": "\ue00c", "Space": " "}.get(key, key.lower())
        steps = [{"type": "keyDown", "value": c} for c in codes + [code]]
        steps += [{"type": "keyUp", "value": c} for c in reversed(codes + [code])]
        self.actions({"type": "key", "id": "keyboard", "actions": steps})


def to_bidi(value):
    if isinstance(value, str):
        return {"type": "string", "value": value}
    if isinstance(value, bool):
        return {"type": "boolean", "value": value}
    if isinstance(value, (int, float)):
        return {"type": "number", "value": value}
    raise TypeError(value)


def from_bidi(value):
    """A BiDi remote value as the Python value selenium would give."""
    kind = value["type"]
    if kind in ("undefined", "null"):
        return None
    if kind in ("string", "boolean"):
        return value["value"]
    if kind == "number":
        number = value["value"]
        if isinstance(number, str):
            return float(number.replace("Infinity", "inf")) if number != "NaN" else float("nan")
        return number
    if kind == "array":
        return [from_bidi(v) for v in value.get("value", [])]
    if kind == "object":
        return {k if isinstance(k, str) else from_bidi(k): from_bidi(v) for k, v in value.get("value", [])}
    return value.get("value")


class WebKit(Browser):
    """WebKitGTK's MiniBrowser through WebKitWebDriver, in an X server of its
    own (Xvfb). WebKitWebDriver loses the release of a right press, so the
    pointer is real X input (xdotool), placed by the page's own report of
    where the X pointer is."""

    engine = "webkit"
    touches = False
    whole_css_pixels = True

    def __init__(self):
        self.display = f":{random.randint(200, 899)}"
        self.xvfb = subprocess.Popen(["Xvfb", self.display, "-screen", "0", "1100x900x24", "-nolisten", "tcp"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        self.environment = dict(os.environ, DISPLAY=self.display)
        self.driver_process = None
        self.driver = None
        self.offset = None
        try:
            deadline = time.monotonic() + WAIT
            while subprocess.run(["xdpyinfo"], env=self.environment, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL).returncode != 0:
                if time.monotonic() > deadline or self.xvfb.poll() is not None:
                    raise Failure("Xvfb did not start")
                time.sleep(0.1)
            port = free_port()
            self.driver_process = subprocess.Popen(["WebKitWebDriver", f"--port={port}"], env=self.environment,
                                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                                   start_new_session=True)
            options = ArgOptions()
            options.set_capability("browserName", "MiniBrowser")
            options.set_capability("webkitgtk:browserOptions",
                                   {"binary": minibrowser(), "args": ["--automation", "--geometry=1000x800"]})
            deadline = time.monotonic() + WAIT
            while True:
                try:
                    with socket.create_connection(("127.0.0.1", port), timeout=0.5):
                        break
                except OSError:
                    if time.monotonic() > deadline or self.driver_process.poll() is not None:
                        raise Failure("WebKitWebDriver did not start")
                    time.sleep(0.1)
            self.driver = webdriver.Remote(f"http://127.0.0.1:{port}", options=options)
        except BaseException:
            self.quit()
            raise

    def quit(self):
        try:
            if self.driver is not None:
                self.driver.quit()
        except WebDriverException:
            pass
        for process in (self.driver_process, self.xvfb):
            if process is not None and process.poll() is None:
                os.killpg(process.pid, signal.SIGTERM)
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def navigate(self, url):
        self.driver.get(url)

    def refresh(self):
        self.driver.refresh()

    def xdotool(self, *arguments):
        subprocess.run(["xdotool", *map(str, arguments)], env=self.environment, check=True)

    def screen_offset(self):
        """Where the viewport's (0, 0) is on the X screen: the pointer moved
        to two places, and the page says where it saw it."""
        self.js("""window.lagrangeTestPointer = null;
            addEventListener('pointermove', (e) => { window.lagrangeTestPointer = [e.clientX, e.clientY]; });""")
        seen = []
        for x, y in ((300, 300), (400, 350)):
            self.js("window.lagrangeTestPointer = null")
            self.xdotool("mousemove", x, y)
            seen.append(((x, y), self.wait("the X pointer on the page", lambda: self.js(
                "return window.lagrangeTestPointer"), timeout=5)))
        (x0, y0), (cx0, cy0) = seen[0]
        (x1, y1), (cx1, cy1) = seen[1]
        expect(x1 - x0 == cx1 - cx0 and y1 - y0 == cy1 - cy0, f"the page sees the X pointer moved by {seen}")
        return x0 - cx0, y0 - cy0

    def press_at(self, cx, cy, button):
        if self.offset is None:
            self.offset = self.screen_offset()
        self.xdotool("mousemove", int(self.offset[0] + cx), int(self.offset[1] + cy),
                     "click", {"left": 1, "middle": 2, "right": 3}[button])

    def touch_at(self, cx, cy):
        raise Failure("no touch in WebKitWebDriver")

    def key(self, name):
        selenium_key(self.driver, name)


def minibrowser():
    for found in sorted(Path("/usr/lib").glob("*/webkit2gtk-4.*/MiniBrowser")):
        return str(found)
    raise Failure("no MiniBrowser (webkit2gtk-driver)")


class Core:
    """The core's picture, by tests/support/core_picture under node."""

    def __init__(self, helper: Path):
        self.helper = helper

    def picture(self, presses=(), draw=False):
        command = ["node", "--no-experimental-fetch", str(self.helper)]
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
        browser.click_element("message-ok")
    else:
        browser.key(how)
    browser.wait(f"the message to close with {how}", lambda: browser.message() is None)


def expect_message(browser: Browser, caption, text):
    shown = browser.wait(f'the message "{text}"', browser.message)
    expect(shown == [caption, text], f"message shows {shown}, expected {[caption, text]}")
    expect(browser.js("return document.querySelector('#message .error-icon') !== null"), "no error icon")


def image_device_box(browser, ratio):
    """The image's corner and size in device pixels, checked to lie on whole
    device pixels (layout keeps 1/64 of a pixel: less is below its precision)."""
    left, top, width, height = browser.box("image")
    scroll = browser.js("return [window.scrollX, window.scrollY]")
    device = [(left + scroll[0]) * ratio, (top + scroll[1]) * ratio, width * ratio, height * ratio]
    # Its corner on a device pixel; its size never short of whole device
    # pixels, at most a hair long where the layout cannot hold it exactly.
    expect(all(abs(v - round(v)) < 0.05 for v in device[:2]) and all(0 <= v - round(v) < 0.25 for v in device[2:]),
           f"at {ratio}: the image lies between device pixels: {device}")
    return [round(v) for v in device]


def press_block_corners(browser, ratio, k, presses):
    """Presses at image pixels, alternately at the first and at the last
    device pixel of each one's k x k block (the viewport scrolled to the
    image's top at most). A driver that places the pointer on whole CSS
    pixels only (Firefox's) presses at the CSS pixel holding that place
    instead: the image pixel whose block holds that point is the one wanted.
    Returns the image pixels pressed."""
    left, top, _, _ = image_device_box(browser, ratio)
    scroll = browser.js("return [window.scrollX, window.scrollY]")
    pressed = []
    for i, (x, y) in enumerate(presses):
        inside = 0.5 if i % 2 == 0 else k - 0.5
        cx, cy = (left + x * k + inside) / ratio - scroll[0], (top + y * k + inside) / ratio - scroll[1]
        if browser.whole_css_pixels:
            cx, cy = math.floor(cx), math.floor(cy)
            x = (math.floor((cx + scroll[0]) * ratio) - left) // k
            y = (math.floor((cy + scroll[1]) * ratio) - top) // k
        pressed.append((x, y))
        if browser.touches and i % 3 == 2:
            browser.touch_at(cx, cy)
        else:
            browser.press_at(cx, cy, "left")
    return pressed


def screen_against_canvas(browser, ratio):
    """The whole viewport's screenshot against the canvas, device pixel for
    device pixel over the image; the differing rows and columns."""
    shot = browser.cdp("Page.captureScreenshot", format="png")["data"]
    left, top, width, height = image_device_box(browser, ratio)
    return browser.js("""
        const [data, left, top, width, height] = arguments;
        const picture = new Image();
        picture.src = 'data:image/png;base64,' + data;
        return picture.decode().then(() => {
          const canvas = document.createElement('canvas');
          canvas.width = picture.naturalWidth;
          canvas.height = picture.naturalHeight;
          const context = canvas.getContext('2d');
          context.drawImage(picture, 0, 0);
          const shown = context.getImageData(left - scrollX * devicePixelRatio, top - scrollY * devicePixelRatio,
                                             width, height).data;
          const image = document.getElementById('image');
          const wanted = image.getContext('2d').getImageData(0, 0, image.width, image.height).data;
          if (image.width !== width || image.height !== height) return {size: [image.width, image.height, width, height]};
          const rows = new Set(), columns = new Set();
          for (let y = 0; y < height; ++y) for (let x = 0; x < width; ++x) {
            const p = (y * width + x) * 4;
            if (shown[p] !== wanted[p] || shown[p + 1] !== wanted[p + 1] || shown[p + 2] !== wanted[p + 2]) {
              rows.add(y); columns.add(x);
            }
          }
          return {screen: [picture.naturalWidth, picture.naturalHeight], rows: [...rows].slice(0, 5), rowCount: rows.size,
                  columns: [...columns].slice(0, 5), columnCount: columns.size};
        });""", shot, left, top, width, height)


# Image pixels pressed at the corners of their blocks on every screen.
CORNER_PRESSES = [(101, 203), (250, 250), (333, 77), (498, 1), (0, 499), (499, 0), (1, 1)]



# --------------------------------------------------------------------------- the keyboard and screen readers

def two_decimals(value):
    """A world coordinate as the program says it: two decimals, a true minus."""
    hundredths = int(abs(value) * 100 + 0.5)
    text = f"{hundredths // 100}.{hundredths % 100:02d}"
    return MINUS + text if value < 0 and hundredths else text


def said_position(x, y):
    """Image pixel (x, y) in world coordinates, as the program says it."""
    return f"x {two_decimals(-5 + x * 10 / SIZE)}, y {two_decimals(6 - y * 12 / SIZE)}"


def chromium_keys(browser: Chromium, *keys, shift=False):
    """Keys typed into the focused element, with Shift held or not."""
    chain = ActionChains(browser.driver)
    if shift:
        chain.key_down(Keys.SHIFT)
    chain.send_keys(*keys)
    if shift:
        chain.key_up(Keys.SHIFT)
    chain.perform()


def arrow_keys(browser: Chromium, start, target):
    """Takes the cursor from `start` to `target` as a person would: tens with
    Shift, then single steps."""
    for distance, (back, forth) in ((target[0] - start[0], (Keys.ARROW_LEFT, Keys.ARROW_RIGHT)),
                                    (target[1] - start[1], (Keys.ARROW_UP, Keys.ARROW_DOWN))):
        key = forth if distance > 0 else back
        if abs(distance) >= 10:
            chromium_keys(browser, key * (abs(distance) // 10), shift=True)
        if abs(distance) % 10:
            chromium_keys(browser, key * (abs(distance) % 10))


def announcement(browser: Browser):
    return browser.js("return document.getElementById('announcement').textContent")


def cursor_layer_problems(browser: Browser, at):
    """What is wrong with the cursor's frame around image pixel `at` on its
    layer: a white ring and a black ring, each a block thick, around the
    block, which stays clear; with `at` None, a layer with nothing on it."""
    return browser.js("""
        const layer = document.getElementById('cursor-layer');
        const image = document.getElementById('image');
        const at = arguments[0];
        if (layer.width !== image.width || layer.height !== image.height) return ['layer size differs from the image'];
        const k = image.width / 500;
        const rgba = layer.getContext('2d').getImageData(0, 0, layer.width, layer.height).data;
        const problems = [];
        if (at === null) {
          let painted = 0;
          for (let i = 3; i < rgba.length; i += 4) if (rgba[i] !== 0) ++painted;
          return painted ? [`${painted} device pixels of a frame still shown`] : [];
        }
        const look = (dx, dy, want) => {
          const x = at[0] * k + dx, y = at[1] * k + dy;
          const p = (y * layer.width + x) * 4;
          const seen = [rgba[p], rgba[p + 1], rgba[p + 2], rgba[p + 3]].join(',');
          if (seen !== want) problems.push(`device pixel (${x},${y}) is ${seen}, not ${want}`);
        };
        const white = '255,255,255,255', black = '0,0,0,255', clear = '0,0,0,0';
        for (let d = 0; d < k; ++d) {
          look(d, d, clear);
          look(-1 - d, 0, white); look(k + d, k - 1, white); look(0, -1 - d, white); look(k - 1, k + d, white);
          look(-k - 1 - d, 0, black); look(2 * k + d, 0, black); look(0, -k - 1 - d, black); look(0, 2 * k + d, black);
        }
        return problems.slice(0, 4);""", list(at) if at is not None else None)


def live_region_holds(browser: Chromium, sentence):
    """Whether Chromium's accessibility tree has the sentence in a polite live
    region, as a screen reader is handed it."""
    browser.cdp("Accessibility.enable")
    nodes = {node["nodeId"]: node for node in browser.cdp("Accessibility.getFullAXTree")["nodes"]}

    def texts(node):
        if node.get("ignored"):
            return []
        found = [node.get("name", {}).get("value")] if node.get("role", {}).get("value") == "StaticText" else []
        for child in node.get("childIds", []):
            if child in nodes:
                found += texts(nodes[child])
        return found
    for node in nodes.values():
        properties = {p["name"]: p.get("value", {}).get("value") for p in node.get("properties", [])}
        if properties.get("live") == "polite" and sentence in texts(node):
            return True
    return False


def run_axe(ctx, browser: Chromium, what):
    """axe-core's verdict on the page as it is now: no violation."""
    expect(ctx.axe is not None, "no axe-core given (--axe)")
    browser.js(ctx.axe.read_text())
    violations = browser.driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        axe.run(document).then((result) => done(result.violations.map(
            (v) => [v.id, v.impact, v.nodes.map((n) => n.target.join(' ')).slice(0, 3)])),
          (error) => done([['axe failed', String(error), []]]));""")
    expect(not violations, f"axe-core on {what}: {violations}")
    ctx.log(f"axe-core finds no violation on {what}")


# --------------------------------------------------------------------------- the checks

def check_start_picture(ctx):
    browser = ctx.browser()
    browser.open(ctx.server.url)
    outcome, wanted = ctx.core.picture()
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
    expect(name[0] == "img" and name[1] == "Interpolation drawing" and name[2].startswith("No points. x from \u22125 to 5"),
           f"accessible name {name}")
    first = browser.first_picture_ms()
    reloads = []
    for _ in range(3):
        browser.reload()
        reloads.append(browser.first_picture_ms())
    wait_for_picture(browser, wanted, "start-up picture after a reload")
    ctx.log(f"time from navigation to the first picture: first visit {first:.0f} ms, "
            f"reloads {', '.join(f'{t:.0f}' for t in reloads)} ms")


def check_presses(ctx):
    browser = ctx.browser()
    browser.open(ctx.server.url)
    presses = [((100, 100), "left"), ((400, 120), "middle"), ((120, 400), "right"), ((380, 380), "touch"),
               ((0, 0), "left"), ((499, 250), "left")]
    events = browser.js("""window.contextMenus = [];
        window.addEventListener('contextmenu', (e) => window.contextMenus.push(e.defaultPrevented));
        return getComputedStyle(document.getElementById('image')).touchAction""")
    expect(events == "none", f"touch-action {events}")
    done = []
    for (x, y), how in presses:
        if how == "touch" and not browser.touches:
            how = "left"
        if how == "touch":
            browser.touch(x, y)
        else:
            browser.mouse_press(x, y, how)
        done.append((x, y))
        _, wanted = ctx.core.picture(done)
        wait_for_picture(browser, wanted, f"after a {how} press at {(x, y)}")
    menus = browser.js("return window.contextMenus")
    expect(menus and all(menus), f"the right press's context menu was not prevented: {menus}")
    # Draw with these points: the core's curve exactly.
    browser.click_button("Draw")
    outcome, wanted = ctx.core.picture(done, draw=True)
    if outcome == "complete":
        wait_for_picture(browser, wanted, "the curve")
    else:
        ctx.log(f"(the presses' Draw ends in {outcome})")


def check_draw(ctx):
    browser = ctx.browser()
    browser.open(ctx.server.url)
    for x, y in WAVE:
        browser.mouse_press(x, y)
    browser.click_button("Draw")
    outcome, wanted = ctx.core.picture(WAVE, draw=True)
    expect(outcome == "complete", f"the core's Draw ends in {outcome}")
    expect(sum(1 for p in wanted if p == CURVE) > 100, "the core drew almost no curve")
    wait_for_picture(browser, wanted, "the curve through the wave")
    expect(browser.message() is None, "a message after a complete Draw")
    # Clear: the start-up picture again, and Draw then has no points.
    browser.click_button("Clear")
    _, start = ctx.core.picture()
    wait_for_picture(browser, start, "the picture after Clear")


def check_messages(ctx):
    browser = ctx.browser()
    browser.open(ctx.server.url)
    # No points: "Set Points by Mouse!", closed with OK, then with Enter, Escape.
    keys = ["Enter"] if browser.keys_press_buttons else ["Escape"]
    for how in ["OK", *keys, "Escape"]:
        browser.click_button("Draw")
        expect_message(browser, "Error", "Set Points by Mouse!")
        close_message(browser, how)
    # Two presses in one column: division by zero, with OK and with Enter.
    for x, y in SAME_COLUMN:
        browser.mouse_press(x, y)
    for how in ["OK", *keys]:
        browser.click_button("Draw")
        expect_message(browser, "Lagrange Interpolation", "Floating point division by zero.")
        # The program is modal to its message: a press now adds no point, and
        # the focus stays on OK, also when Tab or Shift+Tab would move it on.
        browser.mouse_press(300, 300)
        expect(browser.focused() == "OK", f"focus on {browser.focused()!r} after a press beside the message")
        browser.key("Tab")
        expect(browser.focused() == "OK", f"Tab in the message moves the focus to {browser.focused()!r}")
        browser.key("Shift+Tab")
        expect(browser.focused() == "OK", f"Shift+Tab in the message moves the focus to {browser.focused()!r}")
        close_message(browser, how)
    outcome, wanted = ctx.core.picture(SAME_COLUMN, draw=True)
    expect(outcome == "Floating point division by zero", outcome)
    wait_for_picture(browser, wanted, "the picture after the division by zero")
    expect(browser.focused() == "Draw", f"focus after the message on {browser.focused()!r}")


def check_cut_short_curve(ctx):
    browser = ctx.browser()
    browser.open(ctx.server.url)
    for x, y in CROWDED:
        browser.mouse_press(x, y)
    browser.click_button("Draw")
    expect_message(browser, "Lagrange Interpolation", "Invalid floating point operation.")
    close_message(browser, "OK")
    outcome, wanted = ctx.core.picture(CROWDED, draw=True)
    expect(outcome == "Invalid floating point operation", outcome)
    expect(any(p == CURVE for p in wanted), "the core drew no curve before the fault")
    wait_for_picture(browser, wanted, "the curve cut short")


def check_keyboard(ctx):
    browser = ctx.browser()
    browser.open(ctx.server.url)
    expect(browser.focused() == "Clear", f"first focus on {browser.focused()!r}")
    order = []
    for _ in range(2):
        browser.key("Tab")
        order.append(browser.focused())
    expect(order == ["Draw", "Exit"], f"Tab goes on to {order}")
    browser.key("Shift+Tab")
    expect(browser.focused() == "Draw", "Shift+Tab back to Draw")
    for key in ["Enter", "Space"] if browser.keys_press_buttons else []:
        browser.key(key)
        expect_message(browser, "Error", "Set Points by Mouse!")
        close_message(browser, "Enter")
    # Ctrl+Q ends the program, as Exit does.
    browser.key("Ctrl+Q")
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
            browser.key("Tab")
            browser.wait("Tab after the key", lambda: browser.focused() == "Draw")
            expect(not ended(), f"Ctrl+{key} ({layout}) ended the program")
        ctx.log(f"Ctrl+{key} ({layout}) {'ends' if ends else 'does not end'} the program")


def check_keyboard_points(ctx):
    browser = ctx.browser()
    browser.open(ctx.server.url)
    expect(browser.focused() == "Clear", f"first focus on {browser.focused()!r}")
    expect(cursor_layer_problems(browser, None) == [], "a cursor before the image has the focus")

    # F6 takes the focus to the image; its cursor shows at the centre.
    chromium_keys(browser, Keys.F6)
    expect(browser.js("return document.activeElement.id") == "image", "F6 does not focus the image")
    at = (SIZE // 2, SIZE // 2)
    browser.wait("the cursor at the centre", lambda: cursor_layer_problems(browser, at) == [])
    for number, point in enumerate(KEYBOARD_POINTS, 1):
        arrow_keys(browser, at, point)
        at = point
        browser.wait(f"the cursor on {point}", lambda: announcement(browser) == said_position(*point))
        expect(cursor_layer_problems(browser, at) == [], f"cursor frame: {cursor_layer_problems(browser, at)}")
        browser.key("Space")
        sentence = f"Point {number} at {said_position(*point)}"
        browser.wait(f"'{sentence}' in the live region", lambda: announcement(browser) == sentence)
    _, wanted = ctx.core.picture(KEYBOARD_POINTS)
    wait_for_picture(browser, wanted, "three points from the keyboard")
    expect(live_region_holds(browser, sentence), f"no polite live region says {sentence!r} in the accessibility tree")
    description = browser.js("return document.getElementById('image-description').textContent")
    expect(description.startswith(f"3 points, no curve, last point {said_position(*at)}. "),
           f"the image's description: {description!r}")
    ctx.log("three points from the arrows and Space: the mouse's picture, each told in the live region")

    # Back to the panel with F6, Tab to Draw, Space.
    chromium_keys(browser, Keys.F6)
    expect(browser.focused() == "Clear", f"F6 from the image goes to {browser.focused()!r}")
    expect(cursor_layer_problems(browser, None) == [], "the cursor stays after the focus left")
    browser.key("Tab")
    expect(browser.focused() == "Draw", f"Tab goes to {browser.focused()!r}")
    browser.key("Space")
    _, wanted = ctx.core.picture(KEYBOARD_POINTS, draw=True)
    wait_for_picture(browser, wanted, "the curve drawn from the keyboard")
    browser.wait("the curve told", lambda: announcement(browser) == "Curve drawn through 3 points")
    browser.key("Shift+Tab")
    browser.key("Space")
    _, start = ctx.core.picture()
    wait_for_picture(browser, start, "cleared from the keyboard")
    browser.wait("the clearing told", lambda: announcement(browser) == "Drawing cleared")
    browser.key("Ctrl+Q")
    browser.wait("the ended page", lambda: browser.js("return !document.getElementById('ended').hidden"))
    ctx.log("F6, Tab to Draw and Space draw the curve, Shift+Tab and Space clear, Ctrl+Q ends")


def check_axe(ctx):
    browser = ctx.browser()
    browser.open(ctx.server.url)
    run_axe(ctx, browser, "the start page")
    browser.click_button("Draw")
    expect_message(browser, "Error", "Set Points by Mouse!")
    run_axe(ctx, browser, "the page with a message open")
    close_message(browser, "OK")
    browser.click_button("Exit")
    browser.wait("the ended page", lambda: browser.js("return !document.getElementById('ended').hidden"))
    run_axe(ctx, browser, "the ended page")


def check_exit(ctx):
    browser = ctx.browser()
    browser.open(ctx.server.url)
    browser.click_button("Exit")
    browser.wait("the ended page", lambda: browser.js("return !document.getElementById('ended').hidden"))
    state = browser.js("return [document.getElementById('desktop').hidden, document.getElementById('drawing').hidden,"
                       " document.getElementById('ended-text').textContent]")
    expect(state == [True, True, "Lagrange Interpolation has ended."], f"ended page {state}")
    # Start again starts anew.
    browser.click_element("restart")
    browser.wait("the program started again", lambda: browser.js(
        "return !!document.getElementById('ended') && document.getElementById('ended').hidden && "
        "performance.getEntriesByName('lagrange-first-picture').length > 0"))


def check_scaled(ctx):
    """At every display scale the image is a whole number of device pixels per
    image pixel (the largest the scale asks for), on whole device pixels, the
    screen shows the canvas to the pixel, and a press at either corner of an
    image pixel's block lands on that pixel."""
    browser = ctx.browser()
    made = None
    for ratio in (1, 1.25, 1.5, 1.75, 2, 2.5, 3):
        browser.cdp("Emulation.setDeviceMetricsOverride", width=1000, height=800, deviceScaleFactor=ratio,
                    mobile=False)
        browser.open(ctx.server.url)
        shown_ratio = browser.js("return window.devicePixelRatio")
        expect(shown_ratio == ratio, f"devicePixelRatio {shown_ratio}, not {ratio}")
        k = int(ratio)
        expect(browser.scale() == k, f"at {ratio}: {browser.scale()} device pixels per image pixel, not {k}")
        places = browser.js("""return ['panel', 'drawing'].map((id) => {
            const r = document.getElementById(id).getBoundingClientRect(); return [r.left, r.top]; })""")
        # (The drawing may move right and down by a few CSS pixels, for its
        # image to start on a device pixel the layout holds exactly.)
        expect(places[0] == [5, 83] and 0 <= places[1][0] - 311 < 4 and 0 <= places[1][1] - 91 < 4,
               f"at {ratio}: windows at {places}, not side by side as on the desktop")
        pressed = press_block_corners(browser, ratio, k, CORNER_PRESSES)
        if pressed != made:
            made = pressed
            _, wanted = ctx.core.picture(pressed)
        wait_for_picture(browser, wanted, f"presses at block corners at devicePixelRatio {ratio}")
        compared = screen_against_canvas(browser, ratio)
        expect(compared.get("rowCount") == 0,
               f"at {ratio}: the screen differs from the canvas: {compared}")
    # A zoom under the open page (the ratio and the page's width in CSS
    # pixels change together): laid out anew, still exact.
    for ratio, width in ((1.75, 1100), (2, 1000)):
        browser.cdp("Emulation.setDeviceMetricsOverride", width=width, height=800, deviceScaleFactor=ratio,
                    mobile=False)
        browser.wait(f"the page laid out for {ratio}", lambda: browser.scale() == int(ratio))
        compared = screen_against_canvas(browser, ratio)
        expect(compared.get("rowCount") == 0,
               f"changed to {ratio} under the open page: the screen differs from the canvas: {compared}")
        wait_for_picture(browser, wanted, f"the picture after a change to {ratio}")
    browser.cdp("Emulation.clearDeviceMetricsOverride")


# Tablets and phones: width x height in CSS pixels, devicePixelRatio, the
# layout wanted and device pixels per image pixel.
SCREENS = [
    (768, 1024, 2, "stacked", 2),      # a tablet upright
    (1024, 768, 2, "side by side", 2),  # the same tablet lying
    (390, 844, 3, "stacked", 2),        # a phone: 1000 device pixels fit, 1500 do not
    (360, 640, 2, "stacked", 1),        # a small phone
]


def check_small_screens(ctx):
    """On tablets and phones (touch): no sideways scrolling, both windows and
    the whole image on the page, the image crisp and as large as fits, presses
    exact, and a message whole on the screen and in its middle."""
    browser = ctx.browser()
    try:
        small_screens(ctx, browser)
    finally:
        browser.emulate_screen(None)


def small_screens(ctx, browser):
    made = None
    for width, height, ratio, layout, k in SCREENS:
        screen = f"{width} x {height} at {ratio}"
        browser.emulate_screen(width, height, ratio)
        browser.open(ctx.server.url)
        view = browser.js("return [document.documentElement.clientWidth, document.documentElement.scrollWidth,"
                          " window.innerWidth, window.devicePixelRatio]")
        expect(view[0] == width and view[2] == width and view[3] == ratio, f"{screen}: viewport {view}")
        expect(view[1] <= width, f"{screen}: the page is {view[1]} CSS pixels wide, it scrolls sideways")
        panel, drawing = browser.box("panel"), browser.box("drawing")
        for name, box in (("panel", panel), ("drawing", drawing)):
            expect(box[0] >= 0 and box[0] + box[2] <= width, f"{screen}: the {name} is cut at the sides: {box}")
        shown = "side by side" if drawing[0] >= panel[0] + panel[2] else "stacked"
        if shown == "stacked":
            expect(drawing[1] >= panel[1] + panel[3], f"{screen}: the drawing overlaps the panel")
        expect(shown == layout, f"{screen}: windows {shown}, wanted {layout}")
        expect(browser.scale() == k, f"{screen}: {browser.scale()} device pixels per image pixel, wanted {k}")
        image = browser.box("image")
        # (Never short of whole device pixels; a hair long where the layout
        # cannot hold the length exactly.)
        expect(0 <= image[2] * ratio - SIZE * k < 0.25, f"{screen}: image {image[2]} CSS pixels wide")
        # Scrolled to the image's top for the presses, as a person would.
        browser.js("window.scrollTo(0, arguments[0])", max(0, image[1] - 1 + browser.js("return scrollY")))
        pressed = press_block_corners(browser, ratio, k, CORNER_PRESSES)
        if pressed != made:
            made = pressed
            _, wanted = ctx.core.picture(pressed)
        wait_for_picture(browser, wanted, f"{screen}: the presses")
        # A message: whole on the screen, in its middle.
        browser.js("window.scrollTo(0, 0)")
        browser.click_button("Clear")
        browser.click_button("Draw")
        expect_message(browser, "Error", "Set Points by Mouse!")
        box = browser.box("message")
        visible = browser.js("return [window.innerWidth, window.innerHeight]")
        expect(box[0] >= 0 and box[1] >= 0 and box[0] + box[2] <= visible[0] and box[1] + box[3] <= visible[1],
               f"{screen}: the message at {box} is not whole on a screen of {visible}")
        expect(abs(box[0] - (visible[0] - box[0] - box[2])) <= 1, f"{screen}: the message at {box} is off centre")
        close_message(browser, "OK")


def check_offline(ctx):
    browser = ctx.browser()
    browser.open(ctx.server.url)
    browser.wait("the service worker", lambda: browser.js("return !!navigator.serviceWorker.controller"))
    cached = browser.js("""return caches.keys()
        .then((names) => Promise.all(names.map((n) => caches.open(n).then((c) => c.keys()))))
        .then((lists) => lists.flat().map((r) => new URL(r.url).pathname))""")
    for name in ["/", "/index.html", "/lagrange.js", "/lagrange.wasm", "/app.js", "/style.css"]:
        expect(name in cached, f"{name} not cached: {cached}")
    ctx.server.stop()
    try:
        browser.reload()
        network = browser.js("return fetch('/not-in-the-cache').then(() => 'reached', () => 'offline')")
        expect(network == "offline", "the server still answers")
        _, wanted = ctx.core.picture()
        wait_for_picture(browser, wanted, "the start-up picture offline")
        browser.mouse_press(250, 100)
        _, wanted = ctx.core.picture([(250, 100)])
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
                browser.open(server.url)
            # A visit lasts until the service worker has settled (a person
            # looks at the page for a while; Chromium looks for a new worker
            # only a moment after the page has loaded).
            time.sleep(2)
            browser.wait("the service worker to settle", lambda: browser.js("""return navigator.serviceWorker
                .getRegistration().then((r) => !!r && !!r.active && !r.installing && !r.waiting)"""))
            builds = browser.js("return window.lagrangeBuilds")
            expect(len(set(builds.values())) == 1 and len(builds) == 4, f"one page of two builds: {builds}")
            return builds["page"]

        # A host of its own: nothing of the other checks' visits there.
        server = Server(a, host="127.0.0.2")
        server.start()
        try:
            expect(visit(False) == "A", "build A does not run")
            for _ in range(2):
                visit(True)
            server.serve(b)
            runs = [visit(True) for _ in range(3)]
            expect("B" in runs[:2], f"after B was published, reloads ran {runs}")
            expect(runs[runs.index("B"):] == ["B"] * (3 - runs.index("B")), f"back to A after B: {runs}")
        finally:
            server.stop()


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
                browser.navigate(server.url)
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
        firsts, reloads, steps = [], [], []
        for _ in range(5):
            host += 1
            server = Server(ctx.server.site, host=f"127.0.0.{host}")
            server.start()
            try:
                browser.open(server.url)
                firsts.append(browser.first_picture_ms())
                steps.append(browser.js("""const at = (name) => performance.getEntriesByName(name)[0];
                    const wasm = performance.getEntriesByType('resource').find((e) => e.name.includes('.wasm'));
                    const navigation = performance.getEntriesByType('navigation')[0];
                    return [navigation.responseEnd, navigation.domContentLoadedEventStart, wasm ? wasm.responseEnd : 0,
                            at('lagrange-runtime-ready').startTime, at('lagrange-first-picture').startTime]"""))
                browser.wait("the service worker", lambda: browser.js("return !!navigator.serviceWorker.controller"))
                for _ in range(2):
                    browser.reload()
                    reloads.append(browser.first_picture_ms())
            finally:
                server.stop()
        steps.sort(key=lambda step: step[-1])
        figures.append((slowdown, sorted(firsts), reloads, steps[len(steps) // 2]))
    browser.cdp("Emulation.setCPUThrottlingRate", rate=1)
    load = os.getloadavg()[0]
    for slowdown, firsts, reloads, step in figures:
        ctx.log(f"first picture, processor {'at full speed' if slowdown == 1 else f'slowed {slowdown}x'}: "
                f"first visit median {firsts[2]:.0f} ms ({', '.join(f'{t:.0f}' for t in firsts)}); "
                f"reload median {sorted(reloads)[len(reloads) // 2]:.0f} ms (load average {load:.1f} on "
                f"{os.cpu_count()} cores)")
        ctx.log("   the median first visit: page received {:.0f} ms, DOMContentLoaded {:.0f}, module received {:.0f}, "
                "module running {:.0f}, first picture {:.0f}".format(*step))


CHECKS = {
    "start-picture": check_start_picture,
    "presses": check_presses,
    "draw": check_draw,
    "messages": check_messages,
    "cut-short-curve": check_cut_short_curve,
    "keyboard": check_keyboard,
    "ctrl-q-layouts": check_ctrl_q_on_other_layouts,
    "keyboard-points": check_keyboard_points,
    "axe": check_axe,
    "exit": check_exit,
    "scaled": check_scaled,
    "small-screens": check_small_screens,
    "offline": check_offline,
    "installable": check_installable,
    "update": check_update,
    "load-failure": check_load_failure,
    "first-picture": check_first_picture,
}
# What needs the DevTools protocol (device emulation, screenshots of a clip,
# installability, processor throttling, the accessibility tree) or selenium
# (axe-core's asynchronous run, arrow keys and F6) runs in Chromium only; the
# rest in every engine, each in one browser.
CHROMIUM_ONLY = {"scaled", "installable", "first-picture", "ctrl-q-layouts", "keyboard-points", "axe"}
# Firefox can be given a screen's size and ratio (WebDriver BiDi); WebKitWebDriver cannot.
NOT_IN_WEBKIT = {"small-screens"}
ENGINES = {"chromium": Chromium, "firefox": Firefox, "webkit": WebKit}


class Context:
    def __init__(self, engine, server, core, log, axe=None):
        self.engine = engine
        self.server = server
        self.core = core
        self.log = log
        self.axe = axe
        self.browsers = []
        self.shared = None

    def browser(self):
        """Chromium: a new browser for each check (starting one is quick);
        Firefox and WebKit: one browser for all checks."""
        if self.engine == "chromium":
            browser = Chromium()
            self.browsers.append(browser)
            return browser
        if self.shared is None:
            self.shared = ENGINES[self.engine]()
        return self.shared

    def close_check(self):
        for browser in self.browsers:
            try:
                browser.quit()
            except WebDriverException:
                pass
        self.browsers = []

    def close(self):
        self.close_check()
        if self.shared is not None:
            self.shared.quit()
            self.shared = None


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--site", required=True, type=Path)
    parser.add_argument("--core-picture", required=True, type=Path)
    parser.add_argument("--browser", nargs="*", choices=sorted(ENGINES), default=["chromium"])
    parser.add_argument("--axe", type=Path, help="axe-core's axe.min.js (npm package axe-core)")
    parser.add_argument("--only", nargs="*", choices=sorted(CHECKS))
    args = parser.parse_args()
    expect((args.site / "index.html").is_file(), f"no site in {args.site}")

    # Stopped from outside (ctest's timeout, Ctrl+C): the finally blocks still
    # stop the browsers and the server.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    server = Server(args.site)
    failed, ran = [], 0
    core = Core(args.core_picture)
    server.start()
    try:
        for engine in args.browser:
            started_engine = time.monotonic()
            ctx = Context(engine, server, core, lambda text: print(f"   {text}", flush=True), args.axe)
            try:
                for name in args.only or CHECKS:
                    if (engine != "chromium" and name in CHROMIUM_ONLY) or (engine == "webkit" and name in NOT_IN_WEBKIT):
                        continue
                    started = time.monotonic()
                    ran += 1
                    try:
                        CHECKS[name](ctx)
                        print(f"PASS {engine} {name} ({time.monotonic() - started:.1f} s)", flush=True)
                    except Exception as error:  # noqa: BLE001 - any fault fails this check only
                        failed.append(f"{engine} {name}")
                        print(f"FAIL {engine} {name}: {error}", flush=True)
                        if not isinstance(error, Failure):
                            traceback.print_exc()
                    finally:
                        ctx.close_check()
            finally:
                ctx.close()
            print(f"   ({engine}: {time.monotonic() - started_engine:.0f} s)", flush=True)
    finally:
        server.stop()
    print(f"{ran - len(failed)} passed, {len(failed)} failed" + (f": {failed}" if failed else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

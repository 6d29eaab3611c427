#!/usr/bin/python3
"""The browser pages played in headless Chromium under phone emulation, through touch alone.

    tests/web/test_browser.py SITE_DIR [SCREENSHOT_DIR]

SITE_DIR is what ./scripts/web builds (build/web/site). Exits 77 (skipped) when it is missing.
Screenshots of each step are written to SCREENSHOT_DIR (default build/web/screenshots) so that a
person can look at them. Software WebGL draws a few frames a second: these are state and picture
checks, never timing checks.
"""

import functools
import http.server
import io
import os
import shutil
import sys
import tempfile
import threading
import time
import unittest

SITE = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else ""
SHOTS = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else os.path.join(os.path.dirname(SITE), "screenshots")

# A phone held upright: CSS pixels and the device pixel ratio.
PHONE = {"width": 412, "height": 846, "pixelRatio": 2.625}


def chromium_path():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    return None


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(site):
    handler = functools.partial(QuietHandler, directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def open_browser(profile):
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    options = webdriver.ChromeOptions()
    options.binary_location = chromium_path()
    for flag in ("--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--no-first-run", "--disable-quic", "--autoplay-policy=no-user-gesture-required",
                 "--user-data-dir=" + profile):
        options.add_argument(flag)
    # Chromium refuses to start as root with its sandbox; the project's users are not root.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.add_experimental_option("mobileEmulation", {"deviceMetrics": PHONE,
                                                        "userAgent": "Mozilla/5.0 (Linux; Android 14) Mobile"})
    driver = webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)
    driver.set_page_load_timeout(120)
    return driver


def picture_stats(png):
    """Share of pixels that differ from the most common colour, and the count of distinct colours."""
    from PIL import Image
    image = Image.open(io.BytesIO(png)).convert("RGB").resize((103, 211))
    colours = image.getcolors(maxcolors=103 * 211)
    colours.sort(reverse=True)
    total = sum(c for c, _ in colours)
    return 1.0 - colours[0][0] / total, len(colours)


class Page:
    """One program's page: waits, touches and looks."""

    def __init__(self, test, driver, url):
        self.test, self.driver = test, driver
        driver.get(url)
        self.wait_for("window.programStarted === true", 240, "the program did not start")
        self.wait_frames(10)

    def js(self, script):
        return self.driver.execute_script(script)

    def wait_for(self, condition, seconds, why):
        end = time.time() + seconds
        while time.time() < end:
            if self.js("return !!(" + condition + ")"):
                return
            time.sleep(0.25)
        log = "\n".join(self.js("return window.programLog || []")[-20:])
        self.test.fail(why + "; the program printed:\n" + log)

    def frames(self):
        return self.js("return Module._programFrameCount ? Module._programFrameCount() : -1")

    def scene(self):
        return self.js("return Module._programActiveScene ? Module._programActiveScene() : -1")

    def wait_frames(self, n):
        target = self.frames() + n
        self.wait_for("Module._programFrameCount && Module._programFrameCount() >= %d" % target, 120,
                      "the frame loop did not run %d frames" % n)

    def touch(self, kind, x, y):
        """A touch at a point given as a share of the page's width and height."""
        points = [] if kind == "touchEnd" else [{"x": x * PHONE["width"], "y": y * PHONE["height"], "id": 1}]
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def tap(self, x, y):
        self.touch("touchStart", x, y)
        self.wait_frames(3)
        self.touch("touchEnd", x, y)
        self.wait_frames(3)

    def drag(self, x0, y0, x1, y1, steps=6):
        self.touch("touchStart", x0, y0)
        self.wait_frames(2)
        for i in range(1, steps + 1):
            self.touch("touchMove", x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps)
            self.wait_frames(1)
        self.touch("touchEnd", x1, y1)
        self.wait_frames(2)

    def look(self, name):
        png = self.driver.get_screenshot_as_png()
        os.makedirs(SHOTS, exist_ok=True)
        with open(os.path.join(SHOTS, name + ".png"), "wb") as f:
            f.write(png)
        busy, colours = picture_stats(png)
        self.test.assertGreater(busy, 0.05, name + ": the page is one flat colour")
        self.test.assertGreater(colours, 40, name + ": the page shows too few colours to be a scene")
        return png


class BrowserTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = serve(SITE)
        cls.base = "http://127.0.0.1:%d/" % cls.server.server_address[1]
        cls.profile = tempfile.mkdtemp(prefix="stackrun-browser-")
        cls.driver = open_browser(cls.profile)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.shutdown()
        shutil.rmtree(cls.profile, ignore_errors=True)

    def test_canvas_fills_the_phone_screen_at_its_pixel_ratio(self):
        page = Page(self, self.driver, self.base + "crowdkit.html")
        size = page.js("var c = document.getElementById('canvas');"
                       "return [c.width, c.height, c.clientWidth, c.clientHeight];")
        self.assertEqual(size[2:], [PHONE["width"], PHONE["height"]])
        self.assertAlmostEqual(size[0], PHONE["width"] * PHONE["pixelRatio"], delta=2)
        self.assertAlmostEqual(size[1], PHONE["height"] * PHONE["pixelRatio"], delta=2)

    def test_kit_title_and_a_track_played_by_touch(self):
        page = Page(self, self.driver, self.base + "crowdkit.html")
        self.assertEqual(page.scene(), 0)
        title = page.look("kit-title")
        # The title's track buttons stand in two columns; the top left one starts track 1.
        page.tap(0.27, 0.765)
        page.wait_for("Module._programActiveScene() === 1", 60, "no track started from a tap on the title")
        page.wait_frames(20)
        page.drag(0.5, 0.75, 0.25, 0.75)
        page.drag(0.25, 0.75, 0.7, 0.75)
        track = page.look("kit-track")
        self.assertNotEqual(title, track)

    def test_game_title_first_level_and_a_save_kept_over_a_reload(self):
        root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
        if not os.path.exists(os.path.join(root, "assets", "game", "build.json")):
            self.skipTest("the game has no scenes yet")
        saves = "try { return FS.readdir('/libsdl/stackrun').filter(n => n.endsWith('.data')).sort(); }" \
                " catch (e) { return []; }"
        page = Page(self, self.driver, self.base + "stackrun.html")
        self.assertEqual(page.scene(), 0)
        page.look("game-title")
        # The options' data reset writes the gold and the level to resume.
        page.tap(0.1, 0.052)
        page.wait_frames(10)
        page.look("game-options")
        page.tap(0.25, 0.286)
        page.wait_for("(function () { %s })().length >= 2" % saves, 60, "the data reset wrote no save files")
        written = page.js(saves)
        self.assertIn("gold.data", written)
        # A fresh page has an empty file system: the saves come back only from IndexedDB.
        page.driver.refresh()
        page = Page(self, self.driver, self.base + "stackrun.html")
        self.assertEqual(page.js(saves), written, "the saves did not survive the reload")
        # Play: the first level, steered by a drag.
        page.tap(0.5, 0.84)
        page.wait_for("Module._programActiveScene() === 1", 60, "no level started from a tap on PLAY")
        page.wait_frames(20)
        page.look("game-level")


def main():
    if not SITE or not os.path.isdir(SITE) or not chromium_path():
        print("browser test skipped: no site at %r or no chromium" % SITE)
        return 77
    result = unittest.main(argv=[sys.argv[0], "-v"], exit=False).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The web page in the two other engines that Debian packages, judged as in
Chromium against the native program: Firefox ESR (Gecko), driven by
puppeteer-core over WebDriver BiDi, and WebKitGTK (WebKit, the engine of
every iPhone), its MiniBrowser driven by Selenium through WebKitWebDriver on
Xvfb's screen. In each, every key script of key_scripts.txt, and the ways of
typing that its driver can give besides keys: text inserted with no key
event (Firefox), numbers and answers alike.

usage: test_engines.py PAGE_FOLDER NATIVE_PROGRAM BRIDGE_SCRIPT [InFirefox | InWebKit]
"""

import glob
import json
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_session  # noqa: E402
from page_session import Key, Server, harness, key_for, read_table  # noqa: E402

PAGE = NATIVE = BRIDGE = None  # set from the command line

# The key scripts' named keys by puppeteer's names for them.
PUPPETEER_KEYS = {
    "Enter": "Enter", "BSpace": "Backspace", "Space": " ", "Tab": "Tab", "Escape": "Escape",
    "Up": "ArrowUp", "Down": "ArrowDown", "Right": "ArrowRight", "Left": "ArrowLeft",
    "Home": "Home", "Delete": "Delete", "F1": "F1",
    "C-a": ("KeyA", True), "C-c": ("KeyC", True), "C-d": ("KeyD", True),
    "C-backslash": ("Backslash", True),
}


class Firefox(page_session.PageProbes):
    """Headless Firefox ESR through tests/web/firefox_bridge.js."""

    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="quorvane-firefox-")
        self.bridge = subprocess.Popen(
            ["node", BRIDGE, shutil.which("firefox-esr"), self.profile],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
            env=dict(os.environ, NODE_PATH=os.path.join(page_session.ROOT, "node_modules")))

    def close(self):
        self.bridge.stdin.close()
        self.bridge.stdout.close()
        try:
            self.bridge.wait(harness.PATIENCE)
        except subprocess.TimeoutExpired:
            self.bridge.kill()
            self.bridge.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def ask(self, **request):
        self.bridge.stdin.write(json.dumps(request) + "\n")
        self.bridge.stdin.flush()
        answer = self.bridge.stdout.readline()
        if not answer:
            raise AssertionError("Firefox's bridge ended")
        answer = json.loads(answer)
        if "error" in answer:
            raise AssertionError(f"Firefox: {answer['error']}")
        return answer.get("value")

    def script(self, source, *arguments):
        return self.ask(evaluate=f"(function () {{ {source} }}).apply(null, {json.dumps(arguments)})")

    def load(self, url):
        self.ask(goto=url)
        self.watch()

    def press(self, key):
        if key.name:
            named = PUPPETEER_KEYS[key.name]
            code, control = named if isinstance(named, tuple) else (named, False)
            self.ask(press=code, control=control)
        else:
            self.ask(type=key.data.decode())

    def insert(self, key):
        """Text put in with no key event, as a suggestion or dictation does."""
        if key.name:
            self.type(key)
        else:
            for character in key.data.decode():  # one at a time, as puppeteer can
                self.ask(insert=character)

    def errors(self):
        return self.ask(errors=True)

    def resize(self, width, height):
        self.ask(viewport=[width, height])


class WebKit(page_session.WindowedBrowser):
    """WebKitGTK's MiniBrowser through WebKitWebDriver, on an Xvfb screen of
    its own."""

    def __init__(self):
        from selenium import webdriver

        self.screen = page_session.XScreen()
        os.environ["DISPLAY"] = self.screen.display
        options = webdriver.WebKitGTKOptions()
        options.binary_location = glob.glob("/usr/lib/*/webkit2gtk-4.1/MiniBrowser")[0]
        options.add_argument("--automation")
        self.driver = webdriver.WebKitGTK(executable_path=shutil.which("WebKitWebDriver"),
                                          options=options)

    def load(self, url):
        from selenium.webdriver.common.by import By

        self.driver.get(url)
        if self.width:
            self.script("document.documentElement.style.width = arguments[0] + 'px'", self.width)
        self.watch()
        self.keyboard = self.driver.find_element(By.ID, "keys")

    def press(self, key):
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.keys import Keys

        if isinstance(key.press, tuple) and key.press[0] is page_session.CONTROL:
            ActionChains(self.driver).key_down(Keys.CONTROL).send_keys(key.press[1]) \
                .key_up(Keys.CONTROL).perform()
        else:
            self.keyboard.send_keys(key.press)

    def errors(self):
        return []  # WebKitWebDriver keeps no log of the page's

    def resize(self, width, height):
        """The page at that size from its next load on. MiniBrowser's window
        is never narrower than its toolbar, about 450 pixels, so the page's
        root is held to the width, which its layout follows as it follows a
        phone's screen."""
        self.driver.set_window_size(max(width, 1100), height)
        self.width = width if width < 1100 else None

    width = None


class Engine:
    """The tests every engine passes; its class names its browser."""

    browser = None

    @classmethod
    def setUpClass(cls):
        cls.server = Server(PAGE)
        cls.addClassCleanup(cls.server.close)
        cls.page = cls.browser()
        cls.addClassCleanup(cls.page.close)

    def setUp(self):
        super().setUp()
        self.native = NATIVE

    def test_the_page_shows_what_the_native_program_shows(self):
        for script in read_table():
            with self.subTest(script.name):
                self.run_script(script, self.server.url)

    def test_the_page_runs_opened_from_a_file(self):
        self.run_script(read_table()[0], "file://" + PAGE + "/")

    def test_no_word_or_placeholder_is_cut_and_every_text_has_its_contrast_in_a_phones_width(self):
        with open(os.path.join(PAGE, "index.html"), encoding="utf-8") as html:
            starting = page_session.text_of(html.read(), "starting")
        self.addCleanup(self.page.resize, 1100, 1000)
        for width, height in [(320, 568), (360, 640), (430, 932)]:
            with self.subTest(f"{width}x{height}"):
                self.page.resize(width, height)
                self.page.load(self.server.url + "index.html")
                for key in WHOLE_RUN:
                    self.page.type(key)
                self.page.wait_for("the end of the run",
                                   lambda: page_session.NOTICE in self.page.lines()[-1])
                self.page.script(page_session.SHOW_STARTING, starting)
                self.assertEqual(self.page.cut_words(), [])
                self.assertEqual(self.page.cut_placeholders(), [])
                self.assertEqual(self.page.low_contrast(), [])


# A run that shows the opening, results, an invalid number and the page's
# notice at the end.
WHOLE_RUN = [key_for(w) for w in "1111111111111111b <Enter> y x <Enter> n".split()]

# Numbers and answers typed by a way other than keys.
TYPED = page_session.Script("typed another way", "/h",
                            [key_for(w) for w in "1Ah <Enter> y 255 <Enter> n".split()])


class InFirefox(Engine, page_session.SessionTest):
    browser = Firefox

    def test_text_inserted_with_no_key_event_reaches_the_program(self):
        self.run_script(TYPED, self.server.url, self.page.insert)

    def test_the_line_being_typed_stays_in_view_when_the_phone_turns(self):
        self.addCleanup(self.page.resize, 1100, 1000)
        self.page.resize(390, 844)
        self.page.load(self.server.url + "index.html?/d")
        for key in [key_for(w) for w in "65535 <Enter> y".split()] * 18 + [key_for("9")]:
            self.page.type(key)
        self.page.wait_for("the number typed",
                           lambda: self.page.lines()[-1:] == [page_session.TEXT_OF["prompt"] + " 9"])
        for width, height in [(844, 390), (390, 844), (390, 500)]:
            with self.subTest(f"{width}x{height}"):
                self.page.resize(width, height)
                self.wait_for(lambda: (self.page.field_in_view() or {}).get("shown"),
                              lambda: "out of sight: %r" % self.page.field_in_view())


class InWebKit(Engine, page_session.SessionTest):
    browser = WebKit


if __name__ == "__main__":
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))  # Ctrl-\ ends the native program with no core file
    PAGE, NATIVE, BRIDGE = (os.path.abspath(a) for a in sys.argv[1:4])
    sys.exit(harness.run_unittests(3))

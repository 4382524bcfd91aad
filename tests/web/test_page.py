#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The web page in real headless Chromium, judged against the native program:
each key script of key_scripts.txt is typed into the page and into the
native program in tmux, and the two sessions, read as lines, must match, with
the same exit status and bells. Also: the page fetches nothing from anywhere
but the address it was loaded from and logs no error, it runs opened from a
file, and it behaves as a page for people should (a new run on a key, the
Run button, the console filling the window, Ctrl+V, the bell in words), and
axe-core finds nothing wrong in it.

On a phone (Chromium's device metrics, with touch): every way a phone's
keyboard gives text reaches the program, a finger scrolls the history back
and a long press selects and copies, no word is cut, and every text is
large enough and, light or dark, has its contrast.

The zip of the page, unpacked, must work as the page's folder does, opened
from a file and served.

usage: test_page.py PAGE_FOLDER NATIVE_PROGRAM SCREENSHOT_FOLDER AXE_SCRIPT PAGE_ZIP
"""

import json
import os
import re
import resource
import shutil
import struct
import subprocess
import sys
import unittest
import zipfile
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_session  # noqa: E402
from page_session import (  # noqa: E402
    CONTROL, KEYS, NOTICE, TEXT_OF, Key, Server, harness, key_for, query, read_table, text_of)

PAGE = NATIVE = SCREENSHOTS = AXE = ZIP = None  # set from the command line
WINDOW = (1100, 1000)
# The bell's words, and a number as long as the line editor takes: both name
# the most characters a number may have, as the core defines it.
BELL_WORDS = f"Not taken: a number has at most {harness.NUMBER_CAPACITY} characters."
LONGEST_NUMBER = "0" * harness.NUMBER_CAPACITY
PROMPT = TEXT_OF["prompt"]
QUESTION = TEXT_OF["ask"]


class Page(page_session.PageProbes):
    """Headless Chromium showing the page. Nothing the page asks for may
    leave 127.0.0.1: every other name fails to resolve."""

    def __init__(self):
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium")
        options.add_argument("--headless=new")
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium's sandbox refuses root
        options.add_argument(f"--window-size={WINDOW[0]},{WINDOW[1]}")
        options.add_argument("--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1")
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service(shutil.which("chromedriver")),
                                       options=options)

    def close(self):
        self.driver.quit()

    def script(self, source, *arguments):
        return self.driver.execute_script(source, *arguments)

    def load(self, url):
        self.driver.get(url)
        self.watch()
        self.keyboard = self.driver.find_element(By.ID, "keys")

    def cdp(self, command, parameters=None):
        return self.driver.execute_cdp_cmd(command, parameters or {})

    def press(self, key):
        """A key of the hardware keyboard, as Selenium presses it."""
        if isinstance(key.press, tuple) and key.press[0] is CONTROL:
            ActionChains(self.driver).key_down(Keys.CONTROL).send_keys(key.press[1]) \
                .key_up(Keys.CONTROL).perform()
        else:
            self.keyboard.send_keys(key.press)

    def errors(self):
        return [entry for entry in self.driver.get_log("browser") if entry["level"] == "SEVERE"]

    def paste(self, text, origin):
        """Puts the text on the clipboard and presses Ctrl+V, as a user would."""
        self.cdp("Browser.grantPermissions", {
            "origin": origin, "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        failed = self.driver.execute_async_script(
            "navigator.clipboard.writeText(arguments[0]).then(() => arguments[1](null),"
            " (e) => arguments[1](String(e)))", text)
        assert failed is None, failed
        ActionChains(self.driver).key_down(Keys.CONTROL).send_keys("v") \
            .key_up(Keys.CONTROL).perform()

    def clipboard(self):
        return self.driver.execute_async_script(
            "navigator.clipboard.readText().then(arguments[0], (e) => arguments[0](String(e)))")


BROWSER = {}


def setUpModule():
    BROWSER["server"] = Server(PAGE)
    BROWSER["page"] = Page()


def tearDownModule():
    BROWSER["page"].close()
    BROWSER["server"].close()


class PageTest(page_session.SessionTest):
    """One browser and one server for all the tests."""

    def setUp(self):
        super().setUp()
        self.page, self.server = BROWSER["page"], BROWSER["server"]
        self.native = NATIVE


class KeyScripts(PageTest):
    def test_the_page_shows_what_the_native_program_shows(self):
        for script in read_table():
            with self.subTest(script.name):
                self.run_script(script, self.server.url)

    def test_the_page_runs_opened_from_a_file(self):
        session = read_table()[0]
        self.run_script(session, "file://" + os.path.abspath(PAGE) + "/")
        self.page.driver.save_screenshot(os.path.join(SCREENSHOTS, "session.png"))

    def test_the_zip_unpacked_is_a_folder_that_runs_opened_from_a_file_and_served(self):
        with zipfile.ZipFile(ZIP) as archive:
            names = archive.namelist()
            archive.extractall(self.folder)
        folder, = {name.split("/")[0] for name in names}
        self.assertEqual(folder, os.path.basename(ZIP)[:-len(".zip")])
        self.assertEqual(names, sorted(names))
        self.assertEqual(sorted(name.split("/", 1)[1] for name in names), sorted(os.listdir(PAGE)))
        unpacked = os.path.join(self.folder, folder)
        with open(os.path.join(unpacked, "LICENSE.txt")) as shipped, \
                open(os.path.join(page_session.ROOT, "LICENSE")) as ours:
            self.assertEqual(shipped.read(), ours.read())
        session = read_table()[0]
        self.run_script(session, "file://" + unpacked + "/")
        served = Server(unpacked)
        self.addCleanup(served.close)
        self.run_script(session, served.url)


LICENCE_LINE = "SPDX-License-Identifier: MIT (LICENSE.txt)"


def png_chunks(data):
    """A PNG file's chunks, as (kind, data), after its signature."""
    assert data.startswith(b"\x89PNG\r\n\x1a\n"), "not a PNG file"
    chunks, at = [], 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        chunks.append((kind, data[at + 8:at + 8 + length]))
        at += 12 + length
    return chunks


def png_rows(data):
    """An 8-bit RGBA PNG file's rows of pixels, unfiltered."""
    chunks = png_chunks(data)
    width, height, depth, colour = struct.unpack(">IIBB", dict(chunks)[b"IHDR"][:10])
    assert (depth, colour) == (8, 6), "not 8-bit RGBA"
    raw = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
    stride, rows, previous = width * 4, [], bytes(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - 4] if x >= 4 else 0
            up, corner = previous[x], previous[x - 4] if x >= 4 else 0
            guess = left + up - corner
            nearest = min((abs(guess - left), 0, left), (abs(guess - up), 1, up),
                          (abs(guess - corner), 2, corner))[2]
            line[x] = (line[x] + [0, left, up, (left + up) // 2, nearest][kind]) & 0xFF
        rows.append(bytes(line))
        previous = line
    return rows


class ShippedFiles(unittest.TestCase):
    def test_each_file_names_its_licence_and_asks_for_no_file_that_is_not_there(self):
        for name in sorted(os.listdir(PAGE)):
            with self.subTest(name), open(os.path.join(PAGE, name), "rb") as file:
                data = file.read()
                if name == "LICENSE.txt":
                    continue
                if name.endswith(".png"):
                    comments = [body for kind, body in png_chunks(data) if kind == b"tEXt"]
                    self.assertTrue(any(LICENCE_LINE.encode() in body for body in comments))
                    continue
                text = data.decode("utf-8")
                if name.endswith(".json"):  # a format with no comments: LICENSE.txt beside it
                    for icon in json.loads(text)["icons"]:
                        self.assertTrue(os.path.isfile(os.path.join(PAGE, icon["src"])), icon["src"])
                    continue
                self.assertIn(LICENCE_LINE, text.split("\n", 3)[1]
                              if text.startswith("<!DOCTYPE") else text.split("\n", 1)[0])
                self.assertNotIn("sourceMappingURL", text)

    def test_the_icons_are_the_pages_mark_as_its_script_draws_it(self):
        sys.path.insert(0, os.path.join(page_session.ROOT, "src", "platforms", "web"))
        import make_icons
        with open(os.path.join(PAGE, "favicon.svg"), encoding="utf-8") as file:
            self.assertEqual(file.read(), make_icons.svg())
        with open(os.path.join(PAGE, "manifest.json"), encoding="utf-8") as file:
            icons = {icon["src"]: icon for icon in json.load(file)["icons"]}
        self.assertEqual(sorted(icons), sorted(make_icons.ICONS))
        for name, (size, maskable) in make_icons.ICONS.items():
            with self.subTest(name), open(os.path.join(PAGE, name), "rb") as file:
                self.assertEqual(icons[name]["sizes"], f"{size}x{size}")
                self.assertEqual(icons[name]["purpose"], "maskable" if maskable else "any")
                self.assertTrue(png_rows(file.read()) == make_icons.pixels(size, maskable),
                                "not the pixels make_icons.py draws")

    def test_the_service_worker_keeps_every_file_the_page_loads(self):
        with open(os.path.join(PAGE, "service-worker.js"), encoding="utf-8") as file:
            kept = re.search(r"const pageFiles = \[(.*)\];", file.read()).group(1)
        self.assertEqual(sorted(re.findall(r"'([^']+)'", kept)),
                         sorted(set(os.listdir(PAGE)) - {"LICENSE.txt", "service-worker.js"}))


class OpenPage(PageTest):
    """A page at its first prompt or question."""

    def load(self, command_line=""):
        self.page.load(self.server.url + "index.html" + query(command_line))
        self.wait_for(lambda: any(PROMPT in line or QUESTION in line for line in self.page.lines()),
                      lambda: "no prompt: %r" % self.page.lines())

    def screen_text(self):
        return "\n".join(self.page.lines())

    def type_all(self, *presses):
        for press in presses:
            self.page.type(Key(b"", press))


class PageForPeople(OpenPage):
    def test_a_key_after_the_end_starts_a_new_run(self):
        self.load("/h")
        self.type_all("1", Keys.ENTER, "n", "x")
        self.wait_for(lambda: self.screen_text().endswith(
            NOTICE + "0. Press any key or Run to start again.]\n\n" + PROMPT),
            lambda: "no new run: %r" % self.screen_text())

    def test_the_run_button_runs_the_command_line_in_the_field(self):
        self.load()
        field = self.page.driver.find_element(By.ID, "command-line")
        field.send_keys("7 /b")
        self.page.driver.find_element(By.CSS_SELECTOR, "#command button").click()
        self.wait_for(lambda: self.screen_text().endswith(
            f"{PROMPT}\n[Quorvane stopped.]\n\n{TEXT_OF['bin']} 111B\n{QUESTION}"),
            lambda: "no run of 7 /b: %r" % self.screen_text())
        self.assertTrue(self.page.driver.current_url.endswith("index.html?7%20/b"))
        # The keys go to the console again, not to the field.
        self.page.type(Key(b"", "n"))
        self.wait_for(lambda: NOTICE in self.screen_text(), lambda: self.screen_text())
        self.assertEqual(field.get_attribute("value"), "7 /b")

    def test_keys_go_to_the_console_after_a_click_elsewhere(self):
        self.load("/d")
        self.page.driver.find_element(By.TAG_NAME, "footer").click()
        ActionChains(self.page.driver).send_keys("7", Keys.ENTER).perform()
        self.wait_for(lambda: f"{TEXT_OF['dec']} 7" in self.screen_text(),
                      lambda: self.screen_text())

    def test_ctrl_c_copies_a_selection_and_interrupts_without_one(self):
        self.load("/d")
        self.page.driver.set_permissions("clipboard-read", "granted")
        # A double click on the prompt's first word selects it.
        line = self.page.line_element(PROMPT)
        ActionChains(self.page.driver).move_to_element_with_offset(
            line, -line.size["width"] // 2 + 10, 0).double_click().perform()
        control_c = Key(*KEYS["C-c"])
        self.page.type(control_c)
        self.assertEqual(self.page.clipboard(), PROMPT.split()[0])
        self.page.type(Key(b"", "7"))
        self.page.type(control_c)
        self.wait_for(lambda: self.screen_text().endswith(
            f"{PROMPT} 7^C\n{NOTICE}130. Press any key or Run to start again.]"),
            lambda: self.screen_text())

    def test_each_bell_is_one_flash_however_far_apart(self):
        # The second key comes only once the first flash is over, as it does
        # when the machine is slow: still two flashes, not three.
        self.load("/h")
        self.page.type(Key(b"", LONGEST_NUMBER))
        for flashes in (1, 2):
            self.page.type(Key(b"", "1"))
            self.wait_for(lambda: self.page.bells() == flashes and not self.page.lit(),
                          lambda: "flashes: %r, lit: %r" % (self.page.bells(), self.page.lit()))
        self.assertEqual(self.page.bells(), 2)

    def test_screen_readers_have_the_session_as_a_log_and_the_field_has_a_name(self):
        self.load("/h")
        self.type_all("255", Keys.ENTER)
        self.wait_for(lambda: f"{TEXT_OF['hex']} FFH" in self.screen_text(), lambda: self.screen_text())
        log, field = self.page.script("""
            const log = document.querySelector('[role=log]');
            const keys = document.getElementById('keys');
            return [[log.getAttribute('aria-label'), log.textContent],
                    [keys.getAttribute('aria-label'), document.activeElement === keys]];
        """)
        self.assertTrue(log[0])
        self.assertIn(f"{TEXT_OF['hex']} FFH", log[1])
        self.assertTrue(field[0])
        self.assertTrue(field[1], "the keys' field does not have the focus")

    def test_the_console_fills_the_window_and_follows_its_size(self):
        self.load()
        height = self.page.console_height()
        self.page.driver.set_window_size(WINDOW[0], WINDOW[1] // 2)
        try:
            self.wait_for(lambda: self.page.console_height() < height * 2 // 3,
                          lambda: "still %d pixels high" % self.page.console_height())
        finally:
            self.page.driver.set_window_size(*WINDOW)
        self.assertGreater(height, WINDOW[1] * 0.6)


class PasteAndWords(OpenPage):
    def origin(self):
        return self.server.url.rstrip("/")

    def test_ctrl_v_pastes_at_the_prompt_and_at_the_question(self):
        self.load("/b")
        self.page.paste("1Ah", self.origin())
        self.wait_for(lambda: self.screen_text().endswith(f"{PROMPT} 1Ah"),
                      lambda: "nothing pasted at the prompt: %r" % self.screen_text())
        self.page.type(Key(*KEYS["Enter"]))
        self.wait_for(lambda: self.screen_text().endswith(QUESTION), lambda: self.screen_text())
        self.page.paste("n", self.origin())
        self.wait_for(lambda: self.screen_text().endswith(
            f"{TEXT_OF['bin']} 11010B\n{QUESTION} n\n"
            + NOTICE + "0. Press any key or Run to start again.]"),
            lambda: "not answered by the paste: %r" % self.screen_text())

    def test_a_line_break_pasted_is_enter(self):
        self.load("/h")
        self.page.paste("255\n", self.origin())
        self.wait_for(lambda: self.screen_text().endswith(f"{TEXT_OF['hex']} FFH\n{QUESTION}"),
                      lambda: self.screen_text())

    def words(self):
        return self.page.script("return document.getElementById('bell-words').textContent")

    def test_a_refused_character_is_said_in_words(self):
        self.load("/h")
        self.page.type(Key(b"", LONGEST_NUMBER + "1"))
        self.wait_for(lambda: BELL_WORDS in self.words(), lambda: "said: %r" % self.words())
        # A live region that a screen reader hears although it is out of sight.
        live, heard = self.page.script("""
            const words = document.getElementById('bell-words');
            const style = getComputedStyle(words);
            return [words.getAttribute('role') === 'status' ||
                        ['polite', 'assertive'].includes(words.getAttribute('aria-live')),
                    style.display !== 'none' && style.visibility === 'visible' &&
                        !words.closest('[aria-hidden=true]')];
        """)
        self.assertTrue(live, "the words are not in a live region")
        self.assertTrue(heard, "the words are hidden from screen readers")
        # Refused again, it is said again.
        self.page.type(Key(b"", "2"))
        self.wait_for(lambda: self.page.bells_in_words() == 2,
                      lambda: "said %d times" % self.page.bells_in_words())
        self.assertIn(BELL_WORDS, self.words())

    def test_the_page_says_how_to_leave_the_console_and_that_way_works(self):
        self.load()
        hint = self.page.script("""
            const id = document.activeElement.getAttribute('aria-describedby');
            return id && document.getElementById(id).textContent.replace(/\\s+/g, ' ');
        """)
        self.assertIsNotNone(hint, "the console's field has no description")
        self.assertIn("Shift+Tab leaves the console", hint)
        ActionChains(self.page.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB) \
            .key_up(Keys.SHIFT).perform()
        self.assertEqual(self.page.script(
            "return document.activeElement.closest('#command') !== null"), True)

    def test_a_line_break_inside_the_address_is_refused_as_by_the_native_program(self):
        native = subprocess.run([NATIVE, "12\r/h"], stdin=subprocess.DEVNULL,
                                capture_output=True, check=False).stdout
        first_line = native.split(b"\r\n")[0].decode()
        self.assertTrue(native.startswith(harness.TEXTS["paramerr"]))
        self.page.load(self.server.url + "index.html" + query("12\r/h"))
        self.wait_for(lambda: self.screen_text().startswith(first_line + "\n"),
                      lambda: "not refused: %r" % self.screen_text())


# Phones, in portrait, with the on-screen keyboard open (a shorter screen
# stands in for it), and in landscape with and without it.
PHONES = [(360, 640), (390, 844), (412, 915), (430, 932), (844, 390), (390, 480), (844, 220)]
# A phone in portrait, its keyboard opened and closed, turned and turned back,
# and its keyboard opened in landscape.
TURNS = [(390, 844), (390, 500), (390, 844), (844, 390), (390, 844), (390, 380), (844, 220),
         (390, 844)]
# Shown in screenshots, light and dark.
SHOWN = PHONES[:5]
# The narrowest phones and the widest in portrait, where no word may be cut.
NARROW = [(320, 568), (360, 640), (430, 932)]
# The share of the visible height that the console keeps.
CONSOLE_SHARE = 0.75


def emulate_phone(page, width, height, scheme="light"):
    page.cdp("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": 3, "mobile": True})
    page.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    page.cdp("Emulation.setEmulatedMedia", {"features": [{"name": "prefers-color-scheme", "value": scheme}]})


def stop_emulating_phone(page):
    page.cdp("Emulation.clearDeviceMetricsOverride")
    page.cdp("Emulation.setTouchEmulationEnabled", {"enabled": False})
    page.cdp("Emulation.setEmulatedMedia", {"features": []})


# The ways a phone's keyboard gives text, each typing a script's text as that
# keyboard would; Enter and Backspace come as the keyboard sends them too, or
# from a hardware keyboard where it has no way of its own. Each is given the
# page.
def android_keyboard(page, key):
    """Android's keyboards: a key-down with key code 229, the text inserted
    into the field, a key-up; Backspace too is key code 229, and the field
    loses a character (Enter is a key of its own)."""
    if key.name == "Enter":
        return hardware_keyboard(page, key)
    edits = [None] if key.name == "BSpace" else list(key.data.decode())
    for character in edits:
        page.cdp("Input.dispatchKeyEvent", {"type": "rawKeyDown", "windowsVirtualKeyCode": 229,
                                            "key": "Unidentified"})
        if character is None:
            page.script("document.execCommand('delete')")
        else:
            page.cdp("Input.insertText", {"text": character})
        page.cdp("Input.dispatchKeyEvent", {"type": "keyUp", "windowsVirtualKeyCode": 229,
                                            "key": "Unidentified"})


def inserted_text(page, key):
    """A tapped suggestion, swipe typing or dictation: the whole text
    inserted, with no key event at all."""
    if key.name:
        return hardware_keyboard(page, key)
    page.cdp("Input.insertText", {"text": key.data.decode()})


def composition(page, key):
    """A composition, as swipe typing and Asian input methods make: the text
    grows, is rewritten on the way (its last character first guessed wrong),
    and is committed."""
    if key.name:
        return hardware_keyboard(page, key)
    text = key.data.decode()
    steps = [text[:i] for i in range(1, len(text) + 1)]
    steps.insert(-1, text[:-1] + ("x" if text[-1] != "x" else "z"))
    for step in steps:
        page.cdp("Input.imeSetComposition", {"text": step, "selectionStart": len(step),
                                             "selectionEnd": len(step)})
    page.cdp("Input.insertText", {"text": text})


# The named keys a phone's session uses, as a hardware keyboard sends them.
HARDWARE_KEYS = {
    "Enter": {"key": "Enter", "code": "Enter", "windowsVirtualKeyCode": 13, "text": "\r"},
    "BSpace": {"key": "Backspace", "code": "Backspace", "windowsVirtualKeyCode": 8},
}


def hardware_keyboard(page, key):
    """A keyboard joined to the phone: a key event for each key."""
    if key.name:
        down = HARDWARE_KEYS[key.name]
        events = [("rawKeyDown", {k: v for k, v in down.items() if k != "text"})]
        if "text" in down:
            events.append(("char", {"key": down["key"], "text": down["text"]}))
        events.append(("keyUp", {k: v for k, v in down.items() if k != "text"}))
    else:
        events = [(kind, {"key": c, "text": c} if kind != "keyUp" else {"key": c})
                  for c in key.data.decode() for kind in ("keyDown", "keyUp")]
    for kind, event in events:
        page.cdp("Input.dispatchKeyEvent", dict(event, type=kind))


class PastedText:
    """Pasted from the clipboard, as a long press on the field and Paste do."""

    def __init__(self, page, origin):
        self.page, self.origin = page, origin

    def __call__(self, page, key):
        if key.name == "BSpace":
            return hardware_keyboard(page, key)
        self.page.paste(key.data.decode().replace("\r", "\n"), self.origin)


class OnAPhone(PageTest):
    def setUp(self):
        super().setUp()
        self.addCleanup(stop_emulating_phone, self.page)

    def test_every_way_a_phones_keyboard_types_reaches_the_program(self):
        # Numbers and answers, each typed the one way, at the prompt and at
        # the question, compared with the native program given those keys.
        script = page_session.Script("typed on a phone", "/h",
                                     [key_for(w) for w in
                                      "1Ah <Enter> y 2 <BSpace> 255 <Enter> Y 78 <BSpace> <Enter> n".split()])
        typists = [("key code 229 and inserted text", android_keyboard),
                   ("inserted text alone", inserted_text),
                   ("composition", composition),
                   ("paste", PastedText(self.page, self.server.url.rstrip("/"))),
                   ("a hardware keyboard", hardware_keyboard)]
        for (name, typist), (width, height) in zip(typists, PHONES):
            with self.subTest(f"{name}, at {width}x{height}"):
                emulate_phone(self.page, width, height)
                self.run_script(script, self.server.url, lambda key: typist(self.page, key))

    def long_session(self):
        """The whole opening and a few conversions: more than a phone's screen."""
        self.page.load(self.server.url + "index.html")
        for word in ["255", "\r", "y", "1Ah", "\r", "y", "11010b", "\r"]:
            self.page.type(Key(word.encode(), word.replace("\r", Keys.ENTER)))
        self.page.wait_for("the session", lambda: self.page.lines()[-1:] == [QUESTION])

    def touch(self, kind, x, y):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "radiusX": 5, "radiusY": 5}]
        self.page.cdp("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def test_a_finger_scrolls_the_history_back(self):
        emulate_phone(self.page, 360, 640)
        self.long_session()
        at_bottom = self.page.script("return document.getElementById('session').scrollTop")
        self.assertGreater(at_bottom, 0, "the session fits the screen: nothing to scroll")
        # Drags down, as to see what came before, until the banner shows.
        self.touch("touchStart", 180, 150)
        for step in range(1, 41):
            self.touch("touchMove", 180, 150 + step * 10)
        self.touch("touchEnd", 0, 0)
        banner = TEXT_OF["banner"]
        self.wait_for(lambda: self.page.script("""
                const line = [...document.querySelectorAll('#output span')]
                    .find((span) => span.textContent.startsWith(arguments[0]));
                const box = line.getBoundingClientRect();
                const view = document.getElementById('session').getBoundingClientRect();
                return box.top >= view.top - 1 && box.bottom <= view.bottom + 1;
            """, banner), lambda: "the banner is not in sight after the drag; scrolled to %r" %
                      self.page.script("return document.getElementById('session').scrollTop"))

    def test_a_long_press_selects_a_result_and_the_browser_copies_it(self):
        # Desktop Chromium, even emulating touch, has no selection of its own
        # on a long press; the page is held to what would stop one on a phone:
        # a touch it cancels, or text that cannot be selected. The word under
        # the finger is then selected as a phone's long press selects it, and
        # the browser's own copy command copies it.
        emulate_phone(self.page, 390, 844)
        self.page.load(self.server.url + "index.html?1Ah%20/b")
        self.page.wait_for("the result", lambda: QUESTION in self.page.lines()[-1:])
        self.page.cdp("Browser.grantPermissions", {
            "origin": self.server.url.rstrip("/"), "permissions": ["clipboardReadWrite"]})
        x, y = self.page.script("""
            window.cancelled = [];
            for (const kind of ['touchstart', 'touchend', 'contextmenu'])
                window.addEventListener(kind, (event) => {
                    if (event.defaultPrevented)
                        cancelled.push(kind);
                });
            const line = [...document.querySelectorAll('#output span')]
                .find((span) => span.textContent.includes('11010B'));
            const text = line.firstChild;
            const range = document.createRange();
            const at = text.data.indexOf('11010B');
            range.setStart(text, at + 2);
            range.setEnd(text, at + 3);
            const box = range.getBoundingClientRect();
            return [box.left + box.width / 2, box.top + box.height / 2];
        """)
        self.page.cdp("Input.synthesizeTapGesture", {"x": x, "y": y, "duration": 1000,
                                                      "gestureSourceType": "touch"})
        selected = self.page.script("""
            const at = document.caretRangeFromPoint(arguments[0], arguments[1]);
            const selection = getSelection();
            selection.collapse(at.startContainer, at.startOffset);
            selection.modify('move', 'backward', 'word');
            selection.modify('extend', 'forward', 'word');
            return selection.toString();
        """, x, y)
        self.assertEqual(self.page.script("return cancelled"), [])
        self.assertEqual(selected.strip(), "11010B")
        self.page.cdp("Input.dispatchKeyEvent", {"type": "rawKeyDown", "commands": ["copy"]})
        self.page.cdp("Input.dispatchKeyEvent", {"type": "keyUp"})
        self.assertEqual(self.page.clipboard().strip(), "11010B")

    def whole_run(self, width, height, scheme="light"):
        """A run that shows every text the program and the page have: the
        opening, results, an invalid number, a stopped run and an ended one."""
        emulate_phone(self.page, width, height, scheme)
        self.page.load(self.server.url + "index.html")
        for word in ["1111111111111111b", "\r", "y", "x", "\r", "Y"]:
            self.page.type(Key(word.encode(), word.replace("\r", Keys.ENTER)))
        self.page.wait_for("the second prompt", lambda: self.page.lines()[-1:] == [PROMPT])
        self.page.driver.find_element(By.CSS_SELECTOR, "#command button").click()
        self.page.wait_for("a stopped run", lambda: self.page.lines()[-1:] == [PROMPT])
        self.page.keyboard.send_keys("7", Keys.ENTER, "n")
        self.page.wait_for("the end of the run", lambda: NOTICE in self.page.lines()[-1])

    def test_no_word_is_cut_on_a_narrow_phone(self):
        with open(os.path.join(PAGE, "index.html"), encoding="utf-8") as html:
            starting = text_of(html.read(), "starting")
        for width, height in NARROW:
            with self.subTest(f"{width}x{height}"):
                self.whole_run(width, height)
                self.page.script(page_session.SHOW_STARTING, starting)
                self.assertEqual(self.page.cut_words(), [])
                self.assertEqual(self.page.cut_placeholders(), [])

    def test_text_and_controls_are_large_enough_and_every_text_has_its_contrast(self):
        for scheme in ("light", "dark"):
            for width, height in SHOWN:
                with self.subTest(f"{scheme}, {width}x{height}"):
                    self.whole_run(width, height, scheme)
                    self.assertEqual(self.page.low_contrast(), [])
                    self.assertEqual(self.page.small_text(14), [])
                    self.assertEqual(self.page.small_controls(44), [])
                    self.assertEqual(self.page.past_the_screen(), [])
                    self.page.driver.save_screenshot(
                        os.path.join(SCREENSHOTS, f"phone-{width}x{height}-{scheme}.png"))
        # Light and dark are two faces, not one.
        backgrounds = set()
        for scheme in ("light", "dark"):
            emulate_phone(self.page, 360, 640, scheme)
            backgrounds.add(self.page.script("return getComputedStyle(document.body).backgroundColor"))
        self.assertEqual(len(backgrounds), 2)

    def test_the_line_being_typed_stays_in_view_as_the_screen_changes(self):
        # A history longer than the screen, and a number being typed: the
        # keyboard opens and closes, the phone turns and turns back, and with
        # no key pressed the line being typed shows each time.
        emulate_phone(self.page, *TURNS[0])
        self.page.load(self.server.url + "index.html?/d")
        for _ in range(18):
            self.page.type(Key(b"65535", "65535"))
            self.page.type(Key(b"\r", Keys.ENTER))
            self.page.type(Key(b"y", "y"))
        self.page.type(Key(b"9", "9"))
        self.page.wait_for("the number typed", lambda: self.page.lines()[-1:] == [f"{PROMPT} 9"])
        for width, height in TURNS[1:]:
            with self.subTest(f"{width}x{height}"):
                emulate_phone(self.page, width, height)
                self.wait_for(lambda: (self.page.field_in_view() or {}).get("shown"),
                              lambda: "out of sight: %r" % self.page.field_in_view())
                self.page.driver.save_screenshot(
                    os.path.join(SCREENSHOTS, f"typing-{width}x{height}.png"))
        # A reader who has scrolled back through the history is left there.
        self.page.script("document.getElementById('session').scrollTop = 0")
        self.page.frames_drawn()
        for width, height in TURNS[1:3]:
            emulate_phone(self.page, width, height)
            self.page.wait_for("the page to follow the size", self.page.field_in_view)
            self.page.frames_drawn()
            self.assertEqual(self.page.field_in_view()["scrolled"], 0, f"moved at {width}x{height}")

    def test_the_console_keeps_the_screen_on_every_phone(self):
        for width, height in PHONES:
            with self.subTest(f"{width}x{height}"):
                emulate_phone(self.page, width, height)
                self.page.load(self.server.url + "index.html?65535")
                self.page.wait_for("the result", lambda: QUESTION in self.page.lines()[-1:])
                view = self.page.script("""
                    const view = document.getElementById('session').getBoundingClientRect();
                    const caret = document.getElementById('keys').getBoundingClientRect();
                    return {share: view.height / visualViewport.height,
                            inside: view.bottom <= visualViewport.height + 0.5,
                            caretShown: caret.top >= view.top - 11 && caret.bottom <= view.bottom + 11,
                            viewport: document.querySelector('meta[name=viewport]').content};
                """)
                self.assertGreaterEqual(view["share"], CONSOLE_SHARE)
                self.assertTrue(view["inside"], "the console runs off the screen")
                self.assertTrue(view["caretShown"], "the field is out of sight")
                self.assertNotRegex(view["viewport"], "user-scalable|maximum-scale",
                                    "pinch-zoom is disabled")


class AnApp(PageTest):
    """The page served, kept by its service worker: installable, and opened
    again with its server gone. Each test has a server, and so an origin and
    a worker, of its own; the tests have a browser of their own, whose
    workers' words (an update refused by a server that is gone) reach no
    other test's log."""

    @classmethod
    def setUpClass(cls):
        cls.own_page = Page()
        cls.addClassCleanup(cls.own_page.close)

    def setUp(self):
        super().setUp()
        self.page = self.own_page
        self.page.errors()  # what a test before left in the log is not this test's

    def serve_a_copy(self):
        folder = os.path.join(self.folder, "page")
        shutil.copytree(PAGE, folder)
        server = Server(folder)
        self.addCleanup(server.close)
        return folder, server

    def open_kept(self, url):
        """Loads the page and waits until its worker has kept its files and
        answers for the page; gives the names of the caches."""
        self.page.load(url)
        self.page.wait_for("the service worker", lambda: self.page.script(
            "return navigator.serviceWorker.controller !== null"))
        return self.caches()

    def caches(self):
        return self.page.script("return caches.keys()")

    def converts(self, url, shown):
        self.page.load(url + "index.html?1Ah%20/b")
        self.page.wait_for("the result", lambda: QUESTION in self.page.lines()[-1:])
        self.assertIn(f"{TEXT_OF['bin']} 11010B", self.page.lines())
        self.page.driver.save_screenshot(os.path.join(SCREENSHOTS, shown))

    def test_chromium_finds_nothing_that_stops_an_install(self):
        folder, server = self.serve_a_copy()
        self.open_kept(server.url + "index.html")
        self.assertEqual(self.page.cdp("Page.getInstallabilityErrors")["installabilityErrors"], [])
        manifest = self.page.cdp("Page.getAppManifest")
        self.assertEqual(manifest["errors"], [])
        manifest = json.loads(manifest["data"])
        self.assertEqual(manifest["display"], "standalone")
        dark = manifest["user_preferences"]["color_scheme_dark"]
        self.assertNotEqual(dark["background_color"], manifest["background_color"])
        self.assertEqual({(icon["sizes"], icon["purpose"]) for icon in manifest["icons"]},
                         {("192x192", "any"), ("512x512", "any"), ("512x512", "maskable")})

    def test_once_opened_the_page_opens_again_and_converts_with_its_server_gone(self):
        folder, server = self.serve_a_copy()
        self.open_kept(server.url + "index.html")
        server.close()
        self.converts(server.url, "offline.png")
        self.assertEqual(self.page.errors(), [])

    def test_the_page_says_so_when_it_cannot_keep_its_files(self):
        folder, server = self.serve_a_copy()
        os.remove(os.path.join(folder, "service-worker.js"))
        self.page.load(server.url + "index.html")
        status = lambda: self.page.script("return document.getElementById('status').textContent")
        self.page.wait_for("the page to say so", lambda: status().startswith("Not kept for use offline"))
        self.assertEqual(self.page.lines()[-1:], [PROMPT])

    def test_a_new_releases_files_replace_the_old_ones_at_the_next_visit(self):
        folder, server = self.serve_a_copy()
        old, = self.open_kept(server.url + "index.html")
        # A new release: a page of new text, and a worker of a new name.
        page = os.path.join(folder, "index.html")
        with open(page, encoding="utf-8") as file:
            text = file.read()
        with open(page, "w", encoding="utf-8") as file:
            file.write(text.replace("<title>", "<title>New: "))
        worker = os.path.join(folder, "service-worker.js")
        with open(worker, encoding="utf-8") as file:
            text = file.read()
        with open(worker, "w", encoding="utf-8") as file:
            file.write(re.sub(r"const release = '(\w+)'", "const release = 'new'", text))
        # The next visit has the old page, and keeps the new files in place
        # of the old; the visit after it has the new page, with the server
        # gone too, and the page has said nothing of it.
        self.page.load(server.url + "index.html")
        self.page.wait_for("the new files kept in place of the old", lambda: self.caches() == [
            old.rsplit(" ", 1)[0] + " new"])
        self.page.load(server.url + "index.html")
        self.assertTrue(self.page.script("return document.title").startswith("New: "))
        server.close()
        self.converts(server.url, "offline-new-release.png")
        self.assertTrue(self.page.script("return document.title").startswith("New: "))
        self.assertEqual(self.page.script("return document.getElementById('status').textContent"),
                         "Running.")
        self.assertEqual(self.page.errors(), [])


class AppWindow(page_session.WindowedBrowser):
    """Chromium showing the page in a window of its own with no browser
    around it, as an installed app opens (--app), on an Xvfb screen: the
    installing itself is a question the browser puts to its user, which
    Chromium's protocol does not give its headless or scripted browser."""

    def __init__(self, url, width, height, folder):
        self.screen = page_session.XScreen()
        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium")
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        for argument in (f"--app={url}", f"--window-size={width},{height}", "--no-first-run",
                         f"--user-data-dir={folder}",
                         "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"):
            options.add_argument(argument)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        try:
            self.driver = webdriver.Chrome(options=options, service=Service(
                shutil.which("chromedriver"), env=dict(os.environ, DISPLAY=self.screen.display)))
        except BaseException:
            self.screen.close()
            raise

    def press(self, key):
        self.driver.find_element(By.ID, "keys").send_keys(key.press)

    errors = Page.errors


class AsAnApp(PageTest):
    def test_opened_as_an_app_the_page_runs_standalone_and_again_with_its_server_gone(self):
        folder = os.path.join(self.folder, "page")
        shutil.copytree(PAGE, folder)
        server = Server(folder)
        self.addCleanup(server.close)
        app = AppWindow(server.url + "index.html?/h", 412, 915, os.path.join(self.folder, "profile"))
        self.addCleanup(app.close)
        app.watch()
        self.assertTrue(app.script("return matchMedia('(display-mode: standalone)').matches"))
        app.wait_for("the service worker",
                     lambda: app.script("return navigator.serviceWorker.controller !== null"))
        for shown in ("app.png", "app-offline.png"):
            app.wait_for("the prompt", lambda: app.lines()[-1:] == [PROMPT])
            for word in ("1Ah", Keys.ENTER):
                app.type(Key(b"", word))
            app.wait_for("the result", lambda: app.lines()[-1:] == [QUESTION])
            self.assertIn(f"{TEXT_OF['hex']} 1AH", app.lines())
            app.driver.save_screenshot(os.path.join(SCREENSHOTS, shown))
            server.close()
            app.driver.refresh()
            app.watch()
        self.assertEqual(app.errors(), [])


class NothingForAxe(OpenPage):
    """axe-core, the accessibility checker, at the prompt with a bell just
    rung, and after the run, at a desktop's size and a phone's."""

    def violations(self):
        if not self.page.script("return typeof axe !== 'undefined'"):
            with open(AXE, encoding="utf-8") as script:
                self.page.script(script.read())
        return self.page.driver.execute_async_script(
            "axe.run(document).then((r) => arguments[0](r.violations.map((v) =>"
            " [v.id, v.help, v.nodes.map((n) => n.target.join(' '))])),"
            " (e) => arguments[0](String(e)))")

    def check_a_run(self):
        self.load("/d")
        self.page.type(Key(b"", LONGEST_NUMBER + "1"))
        self.wait_for(lambda: self.page.bells_in_words() == 1, lambda: self.screen_text())
        self.assertEqual(self.violations(), [], "during a run")
        self.type_all(Keys.ENTER, "n")
        self.wait_for(lambda: NOTICE in self.screen_text(), lambda: self.screen_text())
        self.assertEqual(self.violations(), [], "after a run")

    def test_at_a_desktops_size(self):
        self.check_a_run()

    def test_on_a_phone_light_and_dark(self):
        self.addCleanup(stop_emulating_phone, self.page)
        for scheme in ("light", "dark"):
            with self.subTest(scheme):
                emulate_phone(self.page, 390, 844, scheme)
                self.check_a_run()


if __name__ == "__main__":
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))  # Ctrl-\ ends the native program with no core file
    PAGE, NATIVE, SCREENSHOTS, AXE, ZIP = (os.path.abspath(a) for a in sys.argv[1:6])
    os.makedirs(SCREENSHOTS, exist_ok=True)
    sys.exit(harness.run_unittests(5))

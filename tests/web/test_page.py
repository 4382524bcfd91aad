#!/usr/bin/python3
"""The web page in real headless Chromium, judged against the native program:
each key script of key_scripts.txt is typed into the page and into the
native program in tmux, and the two screens, read as text, must match, with
the same exit status. Also: the page fetches nothing from anywhere but the
address it was loaded from and logs no error, it runs opened from a file, and
it behaves as a page for people should (a new run on a key, the Run button,
the terminal filling the window, Ctrl+V, the bell in words, a phone's
screen), and axe-core finds nothing wrong in it.

The zip of the page, unpacked, must work as the page's folder does, opened
from a file and served.

usage: test_page.py PAGE_FOLDER NATIVE_PROGRAM SCREENSHOT_FOLDER AXE_SCRIPT PAGE_ZIP
"""

import functools
import http.server
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import termios
import threading
import time
import unittest
import zipfile
from dataclasses import dataclass

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

PAGE = NATIVE = SCREENSHOTS = AXE = ZIP = None  # set from the command line
TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "key_scripts.txt")
WINDOW = (1100, 1000)  # tall enough that no script scrolls the screen
SETTLE_TIMEOUT = 60.0
NOTICE = "[Quorvane ended with exit status "
ACCESSIBLE = ".xterm-accessibility-tree"
BELL_WORDS = "a number has at most 17 characters"

# The bytes each named key sends, as xterm.js sends them, and how Selenium
# presses it. The native program gets those same bytes.
CONTROL = object()
KEYS = {
    "Enter": (b"\r", Keys.ENTER),
    "BSpace": (b"\x7f", Keys.BACKSPACE),
    "Space": (b" ", " "),
    "Tab": (b"\t", Keys.TAB),
    "Escape": (b"\x1b", Keys.ESCAPE),
    "Up": (b"\x1b[A", Keys.ARROW_UP),
    "Down": (b"\x1b[B", Keys.ARROW_DOWN),
    "Right": (b"\x1b[C", Keys.ARROW_RIGHT),
    "Left": (b"\x1b[D", Keys.ARROW_LEFT),
    "Home": (b"\x1b[H", Keys.HOME),
    "Delete": (b"\x1b[3~", Keys.DELETE),
    "F1": (b"\x1bOP", Keys.F1),
    "C-a": (b"\x01", (CONTROL, "a")),
    "C-c": (b"\x03", (CONTROL, "c")),
    "C-d": (b"\x04", (CONTROL, "d")),
    "C-backslash": (b"\x1c", (CONTROL, "\\")),
}


@dataclass
class Key:
    data: bytes
    press: object


@dataclass
class Script:
    name: str
    command_line: str
    keys: list


def read_table():
    scripts = []
    with open(TABLE, encoding="utf-8") as table:
        for line in table:
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            name, command_line, keys = (field.strip() for field in line.split("|"))
            scripts.append(Script(name, command_line, [key_for(word) for word in keys.split()]))
    return scripts


def key_for(word):
    if word.startswith("<") and word.endswith(">"):
        return Key(*KEYS[word[1:-1]])
    return Key(word.encode(), word)


def screen_lines(lines):
    """Rows as text, trailing blanks and blank rows at the end left off."""
    lines = [line.replace("\xa0", " ").rstrip() for line in lines]
    while lines and not lines[-1]:
        lines.pop()
    return lines


class Native:
    """The native program on a tmux pane of the page's size, with no shell
    and no status line. Each key is sent only once the program has read all
    of the last one and waits in a read for more, as a person would type."""

    # The system calls in which a program waits for input, by number, with
    # the argument that holds the timeout, or None for read, which has none.
    # A wait with a timeout (the pause that ends a key) is still reading.
    WAITS = {
        "x86_64": {0: None, 7: 3, 23: 5, 270: 5, 271: 3},
        "aarch64": {63: None, 72: 5, 73: 3},
    }[os.uname().machine]
    NO_TIMEOUT = {"0x0", "0xffffffffffffffff", "0xffffffff"}

    def __init__(self, argv, rows, columns, folder):
        self.socket = os.path.join(folder, "tmux")
        config = os.path.join(folder, "tmux.conf")
        with open(config, "w") as out:
            out.write("set -g remain-on-exit on\nset -g remain-on-exit-format ''\n"
                      "set -g status off\n")
        self.output = os.path.join(folder, "output")
        self.tmux("-f", config, "new-session", "-d", "-x", str(columns), "-y", str(rows),
                  "--", *argv)
        self.tmux("pipe-pane", "-o", f"cat > {self.output}")
        self.pid = int(self.show("#{pane_pid}"))
        self.tty = self.show("#{pane_tty}")

    def tmux(self, *arguments):
        return subprocess.run(["tmux", "-S", self.socket, *arguments], check=True,
                              capture_output=True, text=True).stdout

    def show(self, format):
        return self.tmux("display-message", "-p", format).strip()

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], capture_output=True)

    def process_state(self):
        """The program's state letter and the wait status it left, from
        /proc; None once it has been reaped."""
        try:
            with open(f"/proc/{self.pid}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except (FileNotFoundError, ProcessLookupError):
            return None
        return fields[0], int(fields[-1])

    def status(self):
        """None while the program runs, then its exit status as a shell
        gives it. tmux sometimes never reaps the program, so a zombie's
        status is read from /proc."""
        state = self.process_state()
        if state is None:
            status, signal = self.show("#{pane_dead_status}|#{pane_dead_signal}").split("|")
        elif state[0] in "ZX":
            status, signal = os.WEXITSTATUS(state[1]), os.WIFSIGNALED(state[1]) and os.WTERMSIG(state[1])
        else:
            return None
        return 128 + int(signal) if signal else int(status)

    def ended(self):
        state = self.process_state()
        return state is None or state[0] in "ZX"

    def bytes_read(self):
        with open(f"/proc/{self.pid}/io") as io:
            for line in io:
                if line.startswith("rchar:"):
                    return int(line.split()[1])

    def waits_in_read(self):
        """Whether the program waits for input with no timeout."""
        with open(f"/proc/{self.pid}/syscall") as call:
            fields = call.read().split()
        if not fields[0].isdigit() or int(fields[0]) not in self.WAITS:
            return False
        timeout = self.WAITS[int(fields[0])]
        return timeout is None or fields[timeout] in self.NO_TIMEOUT

    def wait(self, condition):
        deadline = time.monotonic() + SETTLE_TIMEOUT
        while True:
            try:
                if self.ended() or condition():
                    return
            except (FileNotFoundError, ProcessLookupError):
                return  # the program has just ended
            if time.monotonic() > deadline:
                raise AssertionError("the native program never came back to a read")
            time.sleep(0.002)

    def type(self, data):
        self.wait(self.waits_in_read)
        before = self.bytes_read()
        self.tmux("send-keys", "-H", *(f"{byte:02x}" for byte in data))
        self.wait(lambda: self.bytes_read() >= before + len(data))

    def settle(self):
        self.wait(self.waits_in_read)

    def screen(self):
        return screen_lines(self.tmux("capture-pane", "-p").split("\n"))

    def bells(self):
        with open(self.output, "rb") as output:
            return output.read().count(b"\a")


class Page:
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

    def load(self, url):
        self.driver.get(url)
        # Counts each flash of the bell as the user would see it start: each
        # time the class goes from without "bell" to with it. A record holds
        # only the value before its change; the value after it is the next
        # record's value before, or, for the last, the class as it is now. A
        # record alone is no flash: the page's removal of a class that is not
        # there still writes the attribute, and so makes a record, whenever a
        # bell comes after the last flash has ended.
        # Counts each pause the program has waited out for a key that did not
        # come: a lone Escape is a key only once its pause has ended, and a key
        # typed before that would join it.
        self.driver.execute_script("""
            window.pausesEnded = 0;
            const resume = ResumableProgram.prototype.resume;
            ResumableProgram.prototype.resume = function (value) {
                if (value === KeyResult.nothingYet)
                    ++window.pausesEnded;
                return resume.call(this, value);
            };
        """)
        self.driver.execute_script("""
            const view = document.getElementById('terminal');
            const lit = (value) => (value || '').split(' ').includes('bell');
            window.bellFlashes = 0;
            new MutationObserver((changes) => {
                changes.forEach((change, i) => {
                    const after = i + 1 < changes.length ? changes[i + 1].oldValue
                                                         : view.getAttribute('class');
                    if (!lit(change.oldValue) && lit(after))
                        ++window.bellFlashes;
                });
            }).observe(view, {attributes: true, attributeFilter: ['class'], attributeOldValue: true});
            // Each time the bell is said in words, as a screen reader hears
            // it: each change of the live region's text.
            window.bellWords = 0;
            const words = document.getElementById('bell-words');
            if (words)
                new MutationObserver(() => ++window.bellWords).observe(
                    words, {childList: true, characterData: true, subtree: true});
        """)
        deadline = time.monotonic() + SETTLE_TIMEOUT
        while not self.driver.find_elements(By.CSS_SELECTOR, ".xterm-helper-textarea"):
            if time.monotonic() > deadline:
                raise AssertionError("the page never opened its terminal")
            time.sleep(0.02)
        self.keyboard = self.driver.find_element(By.CSS_SELECTOR, ".xterm-helper-textarea")

    def type(self, key):
        pauses = self.driver.execute_script("return window.pausesEnded")
        if isinstance(key.press, tuple) and key.press[0] is CONTROL:
            ActionChains(self.driver).key_down(Keys.CONTROL).send_keys(key.press[1]) \
                .key_up(Keys.CONTROL).perform()
        else:
            self.keyboard.send_keys(key.press)
        if key.data == b"\x1b":
            self.wait_for("the pause after a lone Escape to end",
                          lambda: self.driver.execute_script("return window.pausesEnded") > pauses)

    def wait_for(self, what, state):
        deadline = time.monotonic() + SETTLE_TIMEOUT
        while not state():
            if time.monotonic() > deadline:
                raise AssertionError(f"waited in vain for {what}")
            time.sleep(0.01)

    def rows(self, tree=".xterm-rows"):
        """The screen's rows as shown; with tree=ACCESSIBLE, as a screen
        reader has them (xterm.js brings those up to date once a second)."""
        return self.driver.execute_script(
            "return Array.from(document.querySelector(arguments[0]).children,"
            " (row) => row.textContent)", tree)

    def screen_and_status(self):
        lines, status = screen_lines(self.rows()), None
        if lines and lines[-1].startswith(NOTICE):
            status = int(lines.pop()[len(NOTICE):].split(".")[0])
        return lines, status

    def bells(self):
        return self.driver.execute_script("return window.bellFlashes")

    def bells_in_words(self):
        return self.driver.execute_script("return window.bellWords")

    def errors(self):
        return [entry for entry in self.driver.get_log("browser") if entry["level"] == "SEVERE"]

    def fetched(self):
        return self.driver.execute_script(
            "return [location.href, ...performance.getEntriesByType('resource').map((r) => r.name)]")


class Server:
    """The page's folder on a static server at 127.0.0.1."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *arguments):
        pass


def query(command_line):
    from urllib.parse import quote

    return "?" + quote(command_line, safe="/") if command_line else ""


BROWSER = {}


def setUpModule():
    BROWSER["server"] = Server(PAGE)
    BROWSER["page"] = Page()


def tearDownModule():
    BROWSER["page"].close()
    BROWSER["server"].close()


class PageTest(unittest.TestCase):
    """One browser and one server for all the tests."""

    def setUp(self):
        self.page, self.server = BROWSER["page"], BROWSER["server"]
        self.folder = tempfile.mkdtemp(prefix="quorvane-page-")
        self.addCleanup(shutil.rmtree, self.folder)

    def wait_for(self, condition, describe):
        deadline = time.monotonic() + SETTLE_TIMEOUT
        while not condition():
            if time.monotonic() > deadline:
                self.fail(describe())
            time.sleep(0.02)

    def assert_page_is_clean(self, base):
        self.assertEqual(self.page.errors(), [])
        for url in self.page.fetched():
            self.assertTrue(url.startswith(base), f"the page fetched {url}")

    def run_script(self, script, base):
        """Types the script into the page loaded from base and into the
        native program, and compares what each shows in the end."""
        self.page.load(base + "index.html" + query(script.command_line))
        rows = len(self.page.rows())
        native = Native([NATIVE, *script.command_line.split()], rows, 100, self.folder)
        self.addCleanup(native.close)
        for key in script.keys:
            native.type(key.data)
            self.page.type(key)
        native.settle()

        def alike():
            # Twice in a row, so that neither side was still drawing.
            for _ in range(2):
                page, shown = self.page.screen_and_status(), (native.screen(), native.status())
                if page != shown:
                    return False
                time.sleep(0.05)
            return True

        self.wait_for(alike, lambda: "the screens differ:\nnative %r\npage   %r" % (
            (native.screen(), native.status()), self.page.screen_and_status()))
        self.assertEqual(self.page.bells(), native.bells(), "flashes of the bell")
        self.assertEqual(self.page.bells_in_words(), native.bells(), "bells said in words")
        self.assert_page_is_clean(base)
        native.close()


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
        session = read_table()[0]
        self.run_script(session, "file://" + unpacked + "/")
        served = Server(unpacked)
        self.addCleanup(served.close)
        self.run_script(session, served.url)


class OpenPage(PageTest):
    """A page at its first prompt or question."""

    def load(self, command_line=""):
        self.page.load(self.server.url + "index.html" + query(command_line))
        self.wait_for(lambda: any("Enter a number" in row or "Try another" in row
                                  for row in self.page.rows()),
                      lambda: "no prompt: %r" % self.page.rows())

    def screen_text(self):
        return "\n".join(screen_lines(self.page.rows()))


class PageForPeople(OpenPage):
    def test_a_key_after_the_end_starts_a_new_run(self):
        self.load("/h")
        for key in ["1", Keys.ENTER, "n", "x"]:
            self.page.type(Key(b"", key))
        self.wait_for(lambda: self.screen_text().endswith(
            NOTICE + "0. Press any key or Run to start again.]\n\nEnter a number:"),
            lambda: "no new run: %r" % self.screen_text())

    def test_the_run_button_runs_the_command_line_in_the_field(self):
        self.load()
        field = self.page.driver.find_element(By.ID, "command-line")
        field.send_keys("7 /b")
        self.page.driver.find_element(By.CSS_SELECTOR, "#command button").click()
        self.wait_for(lambda: self.screen_text().endswith(
            "Enter a number:\n[Quorvane stopped.]\n\nThe number in binary is: 111B\n"
            "Try another (Y/N) ?"),
            lambda: "no run of 7 /b: %r" % self.screen_text())
        self.assertTrue(self.page.driver.current_url.endswith("index.html?7%20/b"))
        # The keys go to the terminal again, not to the field.
        self.page.type(Key(b"", "n"))
        self.wait_for(lambda: NOTICE in self.screen_text(), lambda: self.screen_text())
        self.assertEqual(field.get_attribute("value"), "7 /b")

    def test_keys_go_to_the_terminal_after_a_click_elsewhere(self):
        self.load("/d")
        self.page.driver.find_element(By.TAG_NAME, "footer").click()
        ActionChains(self.page.driver).send_keys("7", Keys.ENTER).perform()
        self.wait_for(lambda: "The number in decimal is: 7" in self.screen_text(),
                      lambda: self.screen_text())

    def test_ctrl_c_copies_a_selection_and_interrupts_without_one(self):
        self.load("/d")
        self.page.driver.set_permissions("clipboard-read", "granted")
        # A double click on the prompt's first word, on the second row, selects it.
        row = self.page.driver.find_elements(By.CSS_SELECTOR, ".xterm-rows > div")[1]
        ActionChains(self.page.driver).move_to_element_with_offset(
            row, -row.size["width"] // 2 + 20, 0).double_click().perform()
        control_c = Key(*KEYS["C-c"])
        self.page.type(control_c)
        copied = self.page.driver.execute_async_script(
            "navigator.clipboard.readText().then(arguments[0], (e) => arguments[0](String(e)))")
        self.assertEqual(copied, "Enter")
        self.page.type(Key(b"", "7"))
        self.page.type(control_c)
        self.wait_for(lambda: self.screen_text().endswith(
            "Enter a number: 7^C\n" + NOTICE + "130. Press any key or Run to start again.]"),
            lambda: self.screen_text())

    def test_each_bell_is_one_flash_however_far_apart(self):
        # The second key comes only once the first flash is over, as it does
        # when the machine is slow: still two flashes, not three.
        self.load("/h")
        self.page.type(Key(b"", "0" * 17))
        for flashes in (1, 2):
            self.page.type(Key(b"", "1"))
            self.wait_for(lambda: self.page.bells() == flashes and not self.lit(),
                          lambda: "flashes: %r, lit: %r" % (self.page.bells(), self.lit()))
        self.assertEqual(self.page.bells(), 2)

    def lit(self):
        return self.page.driver.execute_script(
            "return document.getElementById('terminal').classList.contains('bell')")

    def test_screen_readers_have_the_screen_text(self):
        self.load("/h")
        for key in ["255", Keys.ENTER]:
            self.page.type(Key(b"", key))
        self.wait_for(lambda: "The number in hexadecimal is: FFH" in self.screen_text(),
                      lambda: self.screen_text())
        self.wait_for(lambda: screen_lines(self.page.rows(ACCESSIBLE)) == screen_lines(self.page.rows()),
                      lambda: "for screen readers: %r" % self.page.rows(ACCESSIBLE))

    def test_the_terminal_fills_the_window_and_follows_its_size(self):
        self.load()
        rows = len(self.page.rows())
        self.page.driver.set_window_size(WINDOW[0], WINDOW[1] // 2)
        try:
            self.wait_for(lambda: len(self.page.rows()) < rows * 2 // 3,
                          lambda: "still %d rows" % len(self.page.rows()))
        finally:
            self.page.driver.set_window_size(*WINDOW)
        self.assertGreater(rows, 30)


class PasteAndWords(OpenPage):
    def paste(self, text):
        """Puts the text on the clipboard and presses Ctrl+V, as a user would."""
        self.page.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": self.server.url.rstrip("/"),
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        failed = self.page.driver.execute_async_script(
            "navigator.clipboard.writeText(arguments[0]).then(() => arguments[1](null),"
            " (e) => arguments[1](String(e)))", text)
        self.assertIsNone(failed)
        ActionChains(self.page.driver).key_down(Keys.CONTROL).send_keys("v") \
            .key_up(Keys.CONTROL).perform()

    def test_ctrl_v_pastes_at_the_prompt_and_at_the_question(self):
        self.load("/b")
        self.paste("1Ah")
        self.wait_for(lambda: self.screen_text().endswith("Enter a number: 1Ah"),
                      lambda: "nothing pasted at the prompt: %r" % self.screen_text())
        self.page.type(Key(*KEYS["Enter"]))
        self.wait_for(lambda: self.screen_text().endswith("Try another (Y/N) ?"),
                      lambda: self.screen_text())
        self.paste("n")
        self.wait_for(lambda: self.screen_text().endswith(
            "The number in binary is: 11010B\nTry another (Y/N) ? n\n"
            + NOTICE + "0. Press any key or Run to start again.]"),
            lambda: "not answered by the paste: %r" % self.screen_text())

    def words(self):
        return self.page.driver.execute_script(
            "return document.getElementById('bell-words').textContent")

    def test_a_refused_character_is_said_in_words(self):
        self.load("/h")
        self.page.type(Key(b"", "0" * 17 + "1"))
        self.wait_for(lambda: BELL_WORDS in self.words(), lambda: "said: %r" % self.words())
        # A live region that a screen reader hears although it is out of sight.
        live, heard = self.page.driver.execute_script("""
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

    def test_the_page_says_how_to_leave_the_terminal_and_that_way_works(self):
        self.load()
        hint = self.page.driver.execute_script("""
            const id = document.activeElement.getAttribute('aria-describedby');
            return id && document.getElementById(id).textContent.replace(/\\s+/g, ' ');
        """)
        self.assertIsNotNone(hint, "the terminal has no description")
        self.assertIn("Shift+Tab leaves the terminal", hint)
        ActionChains(self.page.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB) \
            .key_up(Keys.SHIFT).perform()
        self.assertEqual(self.page.driver.execute_script(
            "return document.activeElement.closest('#command') !== null"), True)

    def test_a_line_break_inside_the_address_is_refused_as_by_the_native_program(self):
        native = subprocess.run([NATIVE, "12\r/h"], stdin=subprocess.DEVNULL,
                                capture_output=True, check=False).stdout.decode()
        first_line = native.split("\r\n")[0]
        self.assertEqual(first_line, "Invalid parameter(s).")
        self.page.load(self.server.url + "index.html" + query("12\r/h"))
        self.wait_for(lambda: self.screen_text().startswith(first_line + "\n"),
                      lambda: "not refused: %r" % self.screen_text())


# Phones, in portrait, with the on-screen keyboard open (a shorter screen
# stands in for it), and in landscape with and without it. The first four are
# kept as screenshots.
PHONES = [(360, 640), (390, 844), (390, 480), (844, 390), (430, 932), (360, 400), (844, 220)]
SHOWN = PHONES[:4]
# The share of the visible height that the terminal's rows keep.
TERMINAL_SHARE = 0.75


def emulate_phone(driver, width, height):
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": 3, "mobile": True})
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})


def stop_emulating_phone(driver):
    driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
    driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False})


class OnAPhone(PageTest):
    def setUp(self):
        super().setUp()
        self.addCleanup(stop_emulating_phone, self.page.driver)

    def native_lines(self, keys):
        native = Native([NATIVE], 100, 100, self.folder)
        self.addCleanup(native.close)
        for key in keys:
            native.type(key.data)
        native.settle()
        return native.screen()

    def test_every_line_is_whole_on_one_row_and_the_terminal_keeps_the_screen(self):
        keys = [key_for(word) for word in "65535 <Enter>".split()]
        expected = self.native_lines(keys)
        for width, height in PHONES:
            with self.subTest(f"{width}x{height}"):
                emulate_phone(self.page.driver, width, height)
                self.page.load(self.server.url + "index.html")
                for key in keys:
                    self.page.type(key)
                self.wait_for(lambda: screen_lines(self.page.rows())[-1:] == expected[-1:],
                              lambda: "at %dx%d: %r" % (width, height, self.page.rows()))
                shown = screen_lines(self.page.rows())
                # Every row is a whole line of the program's: none is broken
                # in two, so the screen is the native one's end.
                self.assertEqual(shown, expected[-len(shown):])
                view = self.page.driver.execute_script("""
                    const rows = document.querySelector('.xterm-rows');
                    const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
                    return {share: screen.height / visualViewport.height,
                            inside: screen.bottom <= visualViewport.height + 0.5,
                            font: parseFloat(getComputedStyle(rows).fontSize),
                            viewport: document.querySelector('meta[name=viewport]').content};
                """)
                self.assertGreaterEqual(view["share"], TERMINAL_SHARE)
                self.assertTrue(view["inside"], "the terminal's rows run off the screen")
                self.assertGreaterEqual(view["font"], 9)
                self.assertNotRegex(view["viewport"], "user-scalable|maximum-scale",
                                    "pinch-zoom is disabled")
                if (width, height) in SHOWN:
                    self.page.driver.save_screenshot(
                        os.path.join(SCREENSHOTS, f"phone-{width}x{height}.png"))


class NothingForAxe(OpenPage):
    """axe-core, the accessibility checker, at the prompt with a bell just
    rung, and after the run, at a desktop's size and a phone's."""

    def violations(self):
        if not self.page.driver.execute_script("return typeof axe !== 'undefined'"):
            with open(AXE, encoding="utf-8") as script:
                self.page.driver.execute_script(script.read())
        return self.page.driver.execute_async_script(
            "axe.run(document).then((r) => arguments[0](r.violations.map((v) =>"
            " [v.id, v.help, v.nodes.map((n) => n.target.join(' '))])),"
            " (e) => arguments[0](String(e)))")

    def check_a_run(self):
        self.load("/d")
        self.page.type(Key(b"", "0" * 17 + "1"))
        self.wait_for(lambda: self.page.bells_in_words() == 1, lambda: self.screen_text())
        self.assertEqual(self.violations(), [], "during a run")
        for key in [Keys.ENTER, "n"]:
            self.page.type(Key(b"", key))
        self.wait_for(lambda: NOTICE in self.screen_text(), lambda: self.screen_text())
        self.assertEqual(self.violations(), [], "after a run")

    def test_at_a_desktops_size(self):
        self.check_a_run()

    def test_on_a_phone(self):
        emulate_phone(self.page.driver, 390, 844)
        self.addCleanup(stop_emulating_phone, self.page.driver)
        self.check_a_run()


if __name__ == "__main__":
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))  # Ctrl-\ ends the native program with no core file
    PAGE, NATIVE, SCREENSHOTS, AXE, ZIP = (os.path.abspath(a) for a in sys.argv[1:6])
    del sys.argv[1:6]
    os.makedirs(SCREENSHOTS, exist_ok=True)
    result = unittest.main(exit=False, verbosity=2).result
    sys.exit(0 if result.wasSuccessful() else 1)

# SPDX-License-Identifier: MIT
"""What the page's tests and its benchmark share, whichever browser shows the
page: the key scripts, the program's texts as the page shows them (from the
run table), a static server, and the probes that read the page's state
through a browser's script (its lines, its bells, its words and colours)."""

import functools
import html.parser
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest
from dataclasses import dataclass
from urllib.parse import quote

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
import harness  # noqa: E402

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "key_scripts.txt")
NOTICE = "[Quorvane ended with exit status "

# The program's texts as lines show them, by the run table's names: "prompt"
# is "Enter a number:".
TEXT_OF = {name: text.decode("latin-1").strip() for name, text in harness.TEXTS.items()}
TEXT_OF["banner"] = harness.TEXTS["banner"].decode("latin-1").strip().split("\r\n")[0]

# The bytes each named key sends, as a terminal sends them, and how Selenium
# presses it. The native program gets those same bytes.
CONTROL = object()
try:
    from selenium.webdriver.common.keys import Keys
except ImportError:  # a runner that drives no browser through Selenium
    Keys = None
if Keys is not None:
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
    press: object  # as Selenium presses it
    name: str = ""  # the key script's <Name>, or "" for text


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
        return Key(*KEYS[word[1:-1]], name=word[1:-1])
    return Key(word.encode(), word)


def query(command_line):
    return "?" + quote(command_line, safe="/") if command_line else ""


def text_of(page, element_id):
    """The text of the element with that id in a page's HTML."""
    class Finder(html.parser.HTMLParser):
        def __init__(self):
            super().__init__()
            self.depth, self.text = 0, ""

        def handle_starttag(self, tag, attributes):
            if self.depth or ("id", element_id) in attributes:
                self.depth += 1

        def handle_endtag(self, tag):
            self.depth = max(0, self.depth - 1)

        def handle_data(self, data):
            if self.depth:
                self.text += data
    finder = Finder()
    finder.feed(page)
    return finder.text


class Server:
    """The page's folder on a static server at 127.0.0.1, which sends each
    file as it is stored, as a plain server does."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=folder)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class XScreen:
    """An Xvfb screen of its own, for a browser that needs a window; display
    is its name, such as ":1"."""

    def __init__(self, width=1100, height=1000):
        read, write = os.pipe()
        self.process = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-nolisten", "tcp",
                                         "-screen", "0", f"{width}x{height}x24"],
                                        pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as display:
            number = display.readline().strip()
        if not number:
            self.close()
            raise AssertionError("Xvfb gave no display")
        self.display = ":" + number

    def close(self):
        self.process.terminate()
        self.process.wait()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *arguments):
        pass


# Set on a page once it has loaded: counts each flash of the bell as the
# user would see it start (each time the class goes from without "bell" to
# with it: a record holds only the value before its change, the value after
# it is the next record's value before, or, for the last, the class as it is
# now; the page's removal of a class that is not there still makes a record),
# each time the bell is said in words (each change of the live region's
# text, as a screen reader hears it), and each pause the program has waited
# out for a key that did not come (a lone Escape is a key only once its pause
# has ended, and a key typed before that would join it).
WATCH = """
    window.pausesEnded = 0;
    const resume = ResumableProgram.prototype.resume;
    ResumableProgram.prototype.resume = function (value) {
        if (value === KeyResult.nothingYet)
            ++window.pausesEnded;
        return resume.call(this, value);
    };
    const view = document.getElementById('session');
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
    window.bellWords = 0;
    new MutationObserver(() => ++window.bellWords).observe(
        document.getElementById('bell-words'), {childList: true, characterData: true, subtree: true});
"""

# The words that a line break splits between two rows, of every text shown.
CUT_WORDS = """
    const cut = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let text = walker.nextNode(); text; text = walker.nextNode()) {
        if (!text.parentElement.getClientRects().length || text.parentElement.closest('.unseen'))
            continue;
        for (const word of text.data.matchAll(/\\S+/g)) {
            const range = document.createRange();
            range.setStart(text, word.index);
            range.setEnd(text, word.index + word[0].length);
            const tops = new Set([...range.getClientRects()].filter((r) => r.width > 0)
                                 .map((r) => Math.round(r.top)));
            if (tops.size > 1)
                cut.push(word[0]);
        }
    }
    return cut;
"""

# Puts the page's word that it is starting (arguments[0]) back at the top, as
# it is shown before the program starts, so that it is measured with the rest.
SHOW_STARTING = """
    const notice = document.createElement('span');
    notice.className = 'notice';
    notice.textContent = arguments[0] + '\\n';
    document.getElementById('output').prepend(notice);
"""

# Every text shown, with its colour and what it is shown on, and each
# field's placeholder: those under the ratio given.
LOW_CONTRAST = """
    const ratio = arguments[0];
    const rgb = (colour) => colour.match(/[\\d.]+/g).map(Number);
    const luminance = (colour) => {
        const [r, g, b] = rgb(colour).slice(0, 3).map((c) => {
            c /= 255;
            return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
        });
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const opaque = (colour) => rgb(colour).length < 4 || rgb(colour)[3] > 0;
    const background = (element) => {
        for (; element; element = element.parentElement) {
            const colour = getComputedStyle(element).backgroundColor;
            if (opaque(colour))
                return colour;
        }
        return 'rgb(255, 255, 255)';
    };
    const contrast = (a, b) => {
        const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
        return (light + 0.05) / (dark + 0.05);
    };
    const low = [];
    const check = (what, colour, element) => {
        const against = background(element);
        const found = contrast(colour, against);
        if (found < ratio)
            low.push([what, colour, against, Math.round(found * 100) / 100]);
    };
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let text = walker.nextNode(); text; text = walker.nextNode()) {
        const element = text.parentElement;
        if (!text.data.trim() || !element.getClientRects().length || element.closest('.unseen'))
            continue;
        check(text.data.trim().slice(0, 40), getComputedStyle(element).color, element);
    }
    for (const field of document.querySelectorAll('input[placeholder]'))
        check('placeholder of #' + field.id, getComputedStyle(field, '::placeholder').color, field);
    for (const field of document.querySelectorAll('input, button'))
        if (field.value.trim() && getComputedStyle(field).color !== 'rgba(0, 0, 0, 0)')
            check('value of #' + field.id, getComputedStyle(field).color, field);
    return low;
"""

SMALL_TEXT = """
    const small = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let text = walker.nextNode(); text; text = walker.nextNode()) {
        const element = text.parentElement;
        if (!text.data.trim() || !element.getClientRects().length || element.closest('.unseen'))
            continue;
        const size = parseFloat(getComputedStyle(element).fontSize);
        if (size < arguments[0])
            small.push([text.data.trim().slice(0, 40), size]);
    }
    return small;
"""

SMALL_CONTROLS = """
    return [...document.querySelectorAll('input, button, select, textarea, a[href]')]
        .filter((control) => control.getClientRects().length && !control.closest('.unseen'))
        .map((control) => [control.id || control.textContent, control.getBoundingClientRect().height])
        .filter(([, height]) => height < arguments[0]);
"""


# Each field whose placeholder is wider than the room the field gives it.
CUT_PLACEHOLDERS = """
    const measure = document.createElement('canvas').getContext('2d');
    return [...document.querySelectorAll('input[placeholder]')]
        .filter((field) => field.getClientRects().length && !field.closest('.unseen'))
        .map((field) => {
            const style = getComputedStyle(field);
            measure.font = getComputedStyle(field, '::placeholder').font;
            const room = field.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
            return [field.placeholder, Math.ceil(measure.measureText(field.placeholder).width),
                    Math.floor(room)];
        })
        .filter(([, width, room]) => width > room);
"""

# Each element shown that reaches past the sides of the screen, or below it
# (a console at its end has nothing below the screen).
PAST_THE_SCREEN = """
    const visible = window.visualViewport;
    return [...document.querySelectorAll('body *')]
        .filter((element) => element.getClientRects().length && !element.closest('.unseen'))
        .map((element) => [element.id || element.tagName.toLowerCase(), element.getBoundingClientRect()])
        .filter(([, box]) => box.left < -0.01 || box.right > visible.width + 0.01 ||
                             box.bottom > visible.height + 0.01)
        .map(([name, box]) => [name, box.left, box.right, box.bottom]);
"""

# Where the console's field, whose caret ends the line being typed, is in
# the visual viewport (what the screen shows, an on-screen keyboard's room
# taken away), once the page has followed the viewport's size: null until
# then. The field's box reaches 10 pixels past its line's above and below.
FIELD_IN_VIEW = """
    const visible = window.visualViewport;
    if (Math.abs(document.body.getBoundingClientRect().height - visible.height * visible.scale) > 1)
        return null;
    const view = document.getElementById('session');
    const box = document.getElementById('keys').getBoundingClientRect();
    const top = box.top + 10 - visible.offsetTop, bottom = box.bottom - 10 - visible.offsetTop;
    const console = view.getBoundingClientRect();
    return {top: Math.round(top), bottom: Math.round(bottom), height: Math.round(visible.height),
            shown: top >= Math.max(0, console.top - visible.offsetTop) - 0.5 &&
                   bottom <= Math.min(visible.height, console.bottom - visible.offsetTop) + 0.5,
            scrolled: Math.round(view.scrollTop)};
"""


class PageProbes:
    """Reads the page's state through the browser's script; the browser's
    class gives script(source, *arguments) and press(key)."""

    def watch(self):
        """Once the page has loaded: sets its counters, and waits until the
        program has started, which ends the page's word that it is starting."""
        self.wait_for("the program to start",
                      lambda: self.script("return typeof ResumableProgram !== 'undefined' &&"
                                          " document.getElementById('starting') === null"))
        self.script(WATCH)

    def type(self, key):
        pauses = self.script("return window.pausesEnded")
        self.press(key)
        if key.data == b"\x1b":
            self.wait_for("the pause after a lone Escape to end",
                          lambda: self.script("return window.pausesEnded") > pauses)

    def wait_for(self, what, state):
        harness.wait_for(state, what, poll=0.01)

    def lines(self):
        """The lines of the session, as the page shows them (a long line
        wraps on the screen, and is still one line)."""
        return harness.trimmed_lines(
            self.script("return document.getElementById('output').textContent").split("\n"))

    def session(self):
        """The program's lines, and its exit status once the page says it
        has ended."""
        lines, status = self.lines(), None
        if lines and lines[-1].startswith(NOTICE):
            status = int(lines.pop()[len(NOTICE):].split(".")[0])
        return lines, status

    def bells(self):
        return self.script("return window.bellFlashes")

    def bells_in_words(self):
        return self.script("return window.bellWords")

    def lit(self):
        return self.script("return document.getElementById('session').classList.contains('bell')")

    def fetched(self):
        return self.script(
            "return [location.href, ...performance.getEntriesByType('resource').map((r) => r.name)]")

    def line_element(self, text):
        return self.script("""
            return [...document.querySelectorAll('#output span')]
                .find((span) => span.textContent.includes(arguments[0]));
        """, text)

    def console_height(self):
        return self.script("return document.getElementById('session').getBoundingClientRect().height")

    def field_in_view(self):
        """Where the field of the line being typed is, in the visual viewport
        (FIELD_IN_VIEW), or None while the page has not yet followed a change
        of the viewport's size."""
        return self.script(FIELD_IN_VIEW)

    def frames_drawn(self, count=2):
        """Waits until the browser has drawn that many more frames: the
        page's observers of a change of size have run by then."""
        self.script("""
            let left = arguments[0];
            return new Promise((done) => {
                const next = () => (--left ? requestAnimationFrame(next) : done(null));
                requestAnimationFrame(next);
            });
        """, count)

    def cut_words(self):
        return self.script(CUT_WORDS)

    def cut_placeholders(self):
        return self.script(CUT_PLACEHOLDERS)

    def past_the_screen(self):
        return self.script(PAST_THE_SCREEN)

    def low_contrast(self, ratio=4.5):
        return self.script(LOW_CONTRAST, ratio)

    def small_text(self, pixels):
        return self.script(SMALL_TEXT, pixels)

    def small_controls(self, pixels):
        return self.script(SMALL_CONTROLS, pixels)


class WindowedBrowser(PageProbes):
    """A browser driven by WebDriver in a window on an Xvfb screen of its
    own; the browser's class sets self.driver and self.screen."""

    def close(self):
        try:
            self.driver.quit()
        finally:
            self.screen.close()

    def script(self, source, *arguments):
        return self.driver.execute_script(source, *arguments)


class SessionTest(unittest.TestCase):
    """A page in a browser (self.page, a PageProbes), judged against the
    native program (native, set once known) typed the same keys."""

    native = None

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quorvane-page-")
        self.addCleanup(shutil.rmtree, self.folder)

    def wait_for(self, condition, describe):
        try:
            harness.wait_for(condition, "the page", poll=0.02)
        except AssertionError:
            self.fail(describe())

    def assert_page_is_clean(self, base):
        self.assertEqual(self.page.errors(), [])
        for url in self.page.fetched():
            self.assertTrue(url.startswith(base), f"the page fetched {url}")

    def run_script(self, script, base, typist=None):
        """Types the script into the page loaded from base (with typist, a
        way of typing a phone has, or the browser's keyboard) and into the
        native program, and compares the sessions line for line, with the
        exit status and the bells."""
        self.page.load(base + "index.html" + query(script.command_line))
        native = harness.TerminalProgram([self.native, *script.command_line.split()], 50, 100,
                                         self.folder)
        self.addCleanup(native.close)
        for key in script.keys:
            native.type(key.data)
            (typist or self.page.type)(key)
        native.settle()
        shown = (native.lines(), native.status())
        self.wait_for(lambda: self.page.session() == shown,
                      lambda: "the sessions differ:\nnative %r\npage   %r" % (shown, self.page.session()))
        self.assertEqual(self.page.bells(), native.bells(), "flashes of the bell")
        self.assertEqual(self.page.bells_in_words(), native.bells(), "bells said in words")
        self.assert_page_is_clean(base)
        native.close()

#!/usr/bin/python3
"""Measures the web page: the size of what a browser loads (as stored, and
gzipped as a static server would send each file), and the time from the start
of loading to the first prompt on the screen, in headless Chromium.

    bench/web_page.py [BUILD_FOLDER] [--loads N]

Needs a build that made the page (BUILD_FOLDER/web, default build/web) and
what its tests need (tools/install-test-tools.sh). Reports, never asserts.
"""
import argparse
import gzip
import os
import statistics
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import test_page  # noqa: E402  (the tests' browser and server)

# Set before the page's own scripts run: notes when the prompt is first drawn.
WATCH_FOR_PROMPT = """
new MutationObserver((changes, observer) => {
    const rows = document.querySelector('.xterm-rows');
    if (rows && rows.textContent.includes('Enter a number:')) {
        window.promptShownAt = performance.now();
        observer.disconnect();
    }
}).observe(document, {childList: true, subtree: true, characterData: true});
"""


def sizes(folder):
    rows = []
    for name in sorted(os.listdir(folder)):
        if name.endswith(".txt"):
            continue  # a licence beside the page, which the page does not load
        with open(os.path.join(folder, name), "rb") as file:
            data = file.read()
        rows.append((name, len(data), len(gzip.compress(data, 9))))
    return rows


def load_times(folder, loads):
    server, page = test_page.Server(folder), test_page.Page()
    try:
        page.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH_FOR_PROMPT})
        times = []
        for _ in range(loads):
            page.driver.get(server.url + "index.html")
            shown = None
            while shown is None:
                shown = page.driver.execute_script("return window.promptShownAt")
            times.append(shown)
        return times
    finally:
        page.close()
        server.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    parser.add_argument("--loads", type=int, default=20)
    arguments = parser.parse_args()
    folder = os.path.join(arguments.build, "web")

    print("| file | bytes | gzipped |\n|---|---:|---:|")
    rows = sizes(folder)
    for name, stored, compressed in rows:
        print(f"| {name} | {stored} | {compressed} |")
    print(f"| all | {sum(r[1] for r in rows)} | {sum(r[2] for r in rows)} |")

    first, *later = load_times(folder, arguments.loads)
    print(f"\nFrom the start of loading to the prompt on the screen, loaded from 127.0.0.1: "
          f"{first:.0f} ms the first time, with nothing cached; then, over {len(later)} more "
          f"loads, median {statistics.median(later):.0f} ms, fastest {min(later):.0f} ms, "
          f"slowest {max(later):.0f} ms.")


if __name__ == "__main__":
    main()

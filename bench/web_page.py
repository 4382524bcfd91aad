#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Measures the web page: the size of what a browser loads (as stored, and
gzipped as a static server would send each file), the time from the start of
loading to the first prompt on the screen, in headless Chromium, on this
machine and on a slow phone (the CPU 4 times slower, 1.6 Mbit/s with 150 ms
of latency, nothing cached, from a server that does not compress), with the
time at which the page first says it is starting, and Lighthouse's scores
for a phone, the page served compressed as a real host serves it.

    bench/web_page.py [BUILD_FOLDER] [--loads N] [--slow-loads N] [--lighthouse-runs N]

Needs a build that made the page (BUILD_FOLDER/web/page, default build/web/page) and
what its tests need (tools/install-test-tools.sh, which also installs the
pinned Lighthouse from package-lock.json). Reports, never asserts.
"""
import argparse
import functools
import gzip
import http.server
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import page_session  # noqa: E402  (the tests' server and the program's texts)
import test_page  # noqa: E402  (the tests' browser)

LIGHTHOUSE = os.path.join(ROOT, "node_modules", ".bin", "lighthouse")
CATEGORIES = ["performance", "accessibility", "best-practices", "seo"]

# Set before the page's own scripts run: notes when the page first shows
# that it is starting, and when the prompt is first shown.
WATCH_FOR_PROMPT = """
new MutationObserver((changes, observer) => {
    const text = document.body ? document.body.textContent : '';
    if (window.startingShownAt === undefined && text.includes('starting'))
        window.startingShownAt = performance.now();
    if (text.includes(%s)) {
        window.promptShownAt = performance.now();
        observer.disconnect();
    }
}).observe(document, {childList: true, subtree: true, characterData: true});
new PerformanceObserver((paints) => {
    for (const paint of paints.getEntries())
        if (paint.name === 'first-contentful-paint')
            window.startingPaintedAt = paint.startTime;
}).observe({type: 'paint', buffered: true});
""" % json.dumps(page_session.TEXT_OF["prompt"])

def sizes(folder):
    rows = []
    for name in sorted(os.listdir(folder)):
        if name.endswith(".txt"):
            continue  # a licence beside the page, which the page does not load
        with open(os.path.join(folder, name), "rb") as file:
            data = file.read()
        rows.append((name, len(data), len(gzip.compress(data, 9))))
    return rows


def load_times(folder, loads, slow=False):
    """The times to the prompt (and to the word that the page is starting)
    over several loads; slow: as a slow phone loads it, nothing cached."""
    server, page = page_session.Server(folder), test_page.Page()
    try:
        page.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH_FOR_PROMPT})
        if slow:
            page.cdp("Network.enable")
            page.cdp("Network.setCacheDisabled", {"cacheDisabled": True})
            page.cdp("Network.setBypassServiceWorker", {"bypass": True})  # nor kept by the page's worker
            page.cdp("Emulation.setCPUThrottlingRate", {"rate": 4})
            page.cdp("Network.emulateNetworkConditions", {
                "offline": False, "latency": 150, "downloadThroughput": 200000,
                "uploadThroughput": 200000})
        times = []
        for _ in range(loads):
            if slow:
                page.cdp("Network.clearBrowserCache")
            page.driver.get(server.url + "index.html")
            shown = page_session.harness.wait_for(
                lambda: page.script("return window.promptShownAt && window.startingPaintedAt &&"
                                    " [window.startingShownAt, window.promptShownAt, window.startingPaintedAt]"),
                "the prompt")
            times.append(shown)
        return times
    finally:
        page.close()
        server.close()


class CompressingHandler(http.server.SimpleHTTPRequestHandler):
    """Sends each file gzipped when the browser accepts it, as a real host
    does, with a long cache lifetime as a host would give a versioned
    folder."""

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if "gzip" not in self.headers.get("Accept-Encoding", "") or not os.path.isfile(path):
            return super().send_head()
        with open(path, "rb") as file:
            body = gzip.compress(file.read(), 9)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        return _Body(body)

    def copyfile(self, source, destination):
        destination.write(source.read())

    def log_message(self, *arguments):
        pass


class _Body:
    def __init__(self, data):
        self.data = data

    def read(self):
        return self.data

    def close(self):
        pass


def lighthouse_once(url, folder):
    report = os.path.join(folder, "report.json")
    environment = dict(os.environ, CHROME_PATH=shutil.which("chromium"))
    flags = "--headless=new --no-sandbox" if os.geteuid() == 0 else "--headless=new"
    subprocess.run([LIGHTHOUSE, url, "--quiet", "--output=json", f"--output-path={report}",
                    f"--chrome-flags={flags}", "--only-categories=" + ",".join(CATEGORIES)],
                   check=True, env=environment)
    with open(report) as file:
        return json.load(file)


def lighthouse(folder, runs):
    handler = functools.partial(CompressingHandler, directory=folder)
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    url = f"http://127.0.0.1:{httpd.server_address[1]}/index.html"
    try:
        with tempfile.TemporaryDirectory() as scratch:
            return [lighthouse_once(url, scratch) for _ in range(runs)]
    finally:
        httpd.shutdown()
        httpd.server_close()


def report_lighthouse(reports):
    def median(values):
        return statistics.median(values)

    print(f"\nLighthouse {reports[0]['lighthouseVersion']}, mobile (its default: slow 4G, CPU "
          f"4x slower), served gzipped; median of {len(reports)} runs, each run's in brackets:")
    print("| measure | median | runs |\n|---|---:|---|")
    for category in CATEGORIES:
        scores = [r["categories"][category]["score"] for r in reports]
        print(f"| {category} | {median(scores):.2f} | {' '.join(f'{s:.2f}' for s in scores)} |")
    for audit in ["total-blocking-time", "first-contentful-paint", "largest-contentful-paint",
                  "speed-index", "interactive", "cumulative-layout-shift"]:
        values = [r["audits"][audit]["numericValue"] for r in reports]
        unit = "" if audit == "cumulative-layout-shift" else " ms"
        print(f"| {audit} | {median(values):.0f}{unit} | {' '.join(f'{v:.0f}' for v in values)} |")
    # The long tasks of the run whose blocking time is the median, with the
    # script each is charged to.
    middle = sorted(reports, key=lambda r: r["audits"]["total-blocking-time"]["numericValue"])[len(reports) // 2]
    print("\nLong tasks (over 50 ms, as simulated) of the median run:")
    for task in middle["audits"]["long-tasks"]["details"]["items"]:
        print(f"  {task['duration']:6.0f} ms at {task['startTime']:6.0f} ms  {os.path.basename(task['url'])}")
    print("Main-thread time by script of that run (total / evaluation / parse and compile):")
    for item in middle["audits"]["bootup-time"]["details"]["items"]:
        print(f"  {item['total']:6.0f} / {item['scripting']:6.0f} / {item['scriptParseCompile']:4.0f} ms  "
              f"{os.path.basename(item['url']) or item['url']}")
    failed = [f"{r['audits'][a]['title']}" for r in reports[:1] for c in CATEGORIES[1:]
              for a in (ref["id"] for ref in r["categories"][c]["auditRefs"])
              if r["audits"][a]["score"] is not None and r["audits"][a]["score"] < 1
              and r["audits"][a]["scoreDisplayMode"] == "binary"]
    if failed:
        print("Audits failed in the first run: " + "; ".join(failed))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default=os.path.join(ROOT, "build"))
    parser.add_argument("--loads", type=int, default=20)
    parser.add_argument("--slow-loads", type=int, default=5)
    parser.add_argument("--lighthouse-runs", type=int, default=3)
    arguments = parser.parse_args()
    folder = os.path.join(arguments.build, "web", "page")

    print("| file | bytes | gzipped |\n|---|---:|---:|")
    rows = sizes(folder)
    for name, stored, compressed in rows:
        print(f"| {name} | {stored} | {compressed} |")
    print(f"| all {len(rows)} files | {sum(r[1] for r in rows)} | {sum(r[2] for r in rows)} |")

    if arguments.loads > 0:
        first, *later = [prompt for _, prompt, _ in load_times(folder, arguments.loads)]
        print(f"\nFrom the start of loading to the prompt on the screen, loaded from 127.0.0.1: "
              f"{first:.0f} ms the first time, with nothing cached; then, over {len(later)} more "
              f"loads, median {statistics.median(later):.0f} ms, fastest {min(later):.0f} ms, "
              f"slowest {max(later):.0f} ms.")

    if arguments.slow_loads > 0:
        times = load_times(folder, arguments.slow_loads, slow=True)
        prompts = [prompt for _, prompt, _ in times]
        starting = [start for start, _, _ in times if start is not None]
        painted = [paint for _, _, paint in times]
        print(f"\nOn a slow phone (CPU 4x slower, 1.6 Mbit/s at 150 ms, nothing cached, not "
              f"compressed), over {len(times)} loads: the prompt after median "
              f"{statistics.median(prompts):.0f} ms (fastest {min(prompts):.0f}, slowest "
              f"{max(prompts):.0f}); the page said it was starting "
              + (f"after median {statistics.median(starting):.0f} ms in the DOM" if starting else "never")
              + f", and first painted it (first contentful paint) after median "
              f"{statistics.median(painted):.0f} ms (fastest {min(painted):.0f}, slowest {max(painted):.0f}).")

    if arguments.lighthouse_runs > 0:
        report_lighthouse(lighthouse(folder, arguments.lighthouse_runs))


if __name__ == "__main__":
    main()

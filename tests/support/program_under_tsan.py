#!/usr/bin/env python3
"""Runs the real program, built for ThreadSanitizer, on a virtual display under openbox as a teacher
would, and fails on any report of the sanitizer (docs/TESTING.md).

Each run starts from fresh settings whose web service is a local stand-in, opens an activity, copies
its page into five, pages through them, shows the page overview (drawn on the walls' threads) and
goes back to the page, pages through again and saves, opens a second activity through a second
start of the program (handed to the running copy), pages through that one, and closes the main
window with both open; the news window then shows the stand-in's page (read by the page reader, a
process of its own) and is closed. The
program must end with status 0, and no process of the run (the program, its second start, the
page reader) may report anything with tests/support/tsan.supp in force.

  tests/support/program_under_tsan.py [--build DIR] [--runs N] [--keep DIR] [--suppressions FILE]

  --build DIR         the ThreadSanitizer build (default build-tsan beside the sources), holding
                      zephkora and zephkora-page-reader
  --runs N            runs one after another (default 3)
  --keep DIR          where each run's folder is kept (default a temporary folder, removed when
                      every run passed): the sanitizer's reports (tsan.*), the program's output,
                      a picture of the screen after each step
  --suppressions F    the suppression file (default tests/support/tsan.supp)

Options of the sanitizer's own in TSAN_OPTIONS are kept (print_suppressions=1 lists the lines of
the file that matched), before the file and the reports' folder the script gives.

Exit status: 0 when every run ended well without a report, 1 otherwise, 2 on a wrong call.
"""

import argparse
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import XDisplay  # noqa: E402

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ACTIVITIES = [("capitals", os.path.join(SOURCE_DIR, "docs", "examples", "capitals.zkf")),
              ("lesson", os.path.join(SOURCE_DIR, "tests", "fixtures", "document", "reference.zkf"))]
NEWS_PAGE = ("<h1>News for teachers</h1><p>A <b>new</b> activity bank is ready.</p>"
             "<ul><li>Forty word walls</li><li>Twelve quizzes</li></ul>")
# The wait for one step on a machine as busy as ThreadSanitizer makes it (support/HangLimit.h).
HANG_LIMIT = 600.0


class NewsService(http.server.ThreadingHTTPServer):
    """The web service's stand-in on 127.0.0.1: answers the news with a page, everything else with
    nothing, and counts the news asked for."""

    def __init__(self):
        self.news_asked = 0
        service = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                if self.path.startswith("/news.php"):
                    service.news_asked += 1
                    body = ("640|420|" + NEWS_PAGE).encode("utf-8")
                    self.send_response(200)
                else:
                    body = b""
                    self.send_response(404)
                self.send_header("Content-Type", "text/plain; charset=utf-8")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        super().__init__(("127.0.0.1", 0), Handler)
        self.thread = threading.Thread(target=self.serve_forever, daemon=True)
        self.thread.start()

    @property
    def base(self):
        return "http://127.0.0.1:%d/" % self.server_address[1]

    def stop(self):
        self.shutdown()
        self.server_close()


def write_machine_settings(path, service_base):
    """The machine's settings as the program stores them: the web service's address only."""
    text = {"name": "WebService", "type": 1, "text": service_base}
    zephkora = {"name": "Zephkora", "values": [text], "keys": []}
    software = {"name": "Software", "values": [], "keys": [zephkora]}
    with open(path, "w") as out:
        json.dump({"format": "zephkora-registry", "version": 1,
                   "root": {"name": "", "values": [], "keys": [software]}}, out, indent=1)


class Run:
    def __init__(self, args, folder, number):
        self.args, self.folder, self.number = args, folder, number
        self.step = 0
        self.display = None
        self.program = None

    def path(self, *parts):
        return os.path.join(self.folder, *parts)

    def environment(self):
        env = dict(os.environ)
        for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"):
            env.pop(name, None)
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        env.update(DISPLAY=self.display.name, XDG_CONFIG_HOME=self.path("config"), TMPDIR=self.path("tmp"),
                   XDG_RUNTIME_DIR=self.path("runtime"), ZEPHKORA_MACHINE_HIVE=self.path("etc", "machine.reg"),
                   XDG_SESSION_TYPE="x11",
                   TSAN_OPTIONS=" ".join(filter(None, (os.environ.get("TSAN_OPTIONS"), "suppressions=%s log_path=%s" % (
                       self.args.suppressions, self.path("tsan"))))))
        return env

    def picture(self, what):
        self.step += 1
        self.display.save_picture(self.path("%02d-%s.png" % (self.step, what)))

    def settled(self, what):
        """Waits until the screen stays the same over two looks a moment apart (the program has drawn
        what the last step asked for), and keeps a picture of it."""
        last = [None]

        def same():
            now = self.display.picture()[2]
            unchanged = now == last[0]
            last[0] = now
            if not unchanged:
                time.sleep(0.5)
            return unchanged

        self.display.wait_for(same, "the screen to settle after " + what, HANG_LIMIT)
        self.picture(what)

    def drawn_at(self, window, place, what):
        """Waits until the pixel at place (from the window's top left) is no longer white: a
        thumbnail of the overview drawn over its white stand-in."""
        x, y = window.x + place[0], window.y + place[1]

        def drawn():
            width, _, rgb = self.display.picture()
            at = (y * width + x) * 3
            return rgb[at:at + 3] != b"\xff\xff\xff"

        self.display.wait_for(drawn, what, HANG_LIMIT)

    def main_window(self, title):
        return self.display.wait_window(lambda name: name.startswith("Zephkora - ") and title in name,
                                        "the main window showing " + title, HANG_LIMIT)

    # Where the main window's controls lie, from its top left corner (maximized on a 1280 x 800
    # screen, in English): the ribbon's Layout tab and its Pages panel, and the status bar's view
    # buttons from its bottom right corner.
    LAYOUT_TAB = (243, 38)
    DUPLICATE_PAGE = (66, 68)
    FIRST_PAGE = (147, 82)
    NEXT_PAGE = (196, 82)
    OVERVIEW_FROM_RIGHT = 83
    # The middle of the overview's first and fourth thumbnails, of five pages.
    THUMBNAILS = ((107, 290), (707, 290))
    PAGE_VIEW_FROM_RIGHT = 116

    def click(self, window, place):
        self.display.click(window.x + place[0], window.y + place[1])

    def click_view_button(self, window, from_right):
        self.display.click(window.x + window.width - from_right, window.y + window.height - 18)

    def page_through(self, window, what, pages):
        self.click(window, self.LAYOUT_TAB)
        self.settled(what + "-layout-tab")
        self.click(window, self.FIRST_PAGE)
        self.settled(what + "-page-1")
        for page in range(2, pages + 1):
            self.click(window, self.NEXT_PAGE)
            self.settled("%s-page-%d" % (what, page))

    def go(self):
        for folder in ("config", "tmp", "runtime", "etc", "work"):
            os.makedirs(self.path(folder))
        os.chmod(self.path("runtime"), 0o700)
        files = []
        for name, source in ACTIVITIES:
            files.append(self.path("work", name + ".zkf"))
            shutil.copyfile(source, files[-1])
        news = NewsService()
        write_machine_settings(self.path("etc", "machine.reg"), news.base)
        self.display = XDisplay.VirtualDisplay(1280, 800, self.folder)
        program = os.path.join(self.args.build, "zephkora")
        failures = []
        try:
            with open(self.path("program.log"), "w") as out:
                self.program = subprocess.Popen([program, files[0]], env=self.environment(), cwd=self.path("work"),
                                                stdout=out, stderr=subprocess.STDOUT)
            window = self.main_window(ACTIVITIES[0][0])
            self.settled("opened")
            # The activity grows to five pages (each a copy of the first), which are paged through,
            # shown in the overview and saved.
            self.click(window, self.LAYOUT_TAB)
            self.settled("layout-tab")
            for copy in range(4):
                self.click(window, self.DUPLICATE_PAGE)
                self.settled("page-copied-%d" % (copy + 1))
            self.page_through(window, "first", 5)
            self.click_view_button(window, self.OVERVIEW_FROM_RIGHT)
            for place in self.THUMBNAILS:
                self.drawn_at(window, place, "the overview's thumbnails")
            self.settled("overview")
            self.click_view_button(window, self.PAGE_VIEW_FROM_RIGHT)
            self.settled("page-again")
            self.page_through(window, "first-again", 5)
            self.display.key("s", "Control_L")
            self.settled("saved")
            with open(self.path("second-start.log"), "w") as out:
                second = subprocess.run([program, files[1]], env=self.environment(), cwd=self.path("work"),
                                        stdout=out, stderr=subprocess.STDOUT, timeout=HANG_LIMIT)
            if second.returncode != 0:
                failures.append("the second start ended with status %d" % second.returncode)
            window = self.main_window(ACTIVITIES[1][0])
            self.settled("second-opened")
            self.page_through(window, "second", 2)
            self.display.close_window(window)
            news_window = self.display.wait_window(lambda name: name == "Zephkora News", "the news window",
                                                   HANG_LIMIT)
            self.settled("news")
            self.display.close_window(news_window)
            status = self.program.wait(HANG_LIMIT)
            if status != 0:
                failures.append("the program ended with status %d" % status)
            if news.news_asked != 1:
                failures.append("the news was asked for %d times" % news.news_asked)
        except (XDisplay.Hang, subprocess.TimeoutExpired) as hang:
            failures.append(str(hang))
            try:
                self.picture("hang")
            except Exception:  # noqa: BLE001 - the picture is a help, the failure is reported anyway
                pass
        finally:
            if self.program and self.program.poll() is None:
                self.program.kill()
                self.program.wait()
            self.display.close()
            news.stop()
        reports = self.reports()
        if reports:
            failures.append("%d reports of ThreadSanitizer (%s)" % (
                sum(n for _, n in reports), ", ".join("%s: %d" % r for r in reports)))
        return failures

    def reports(self):
        found = []
        for name in sorted(os.listdir(self.folder)):
            if name.startswith("tsan."):
                with open(self.path(name), errors="replace") as log:
                    count = log.read().count("WARNING: ThreadSanitizer:")
                found.append((name, count if count else 1))
        return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(SOURCE_DIR, "build-tsan"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--keep")
    parser.add_argument("--suppressions", default=os.path.join(SOURCE_DIR, "tests", "support", "tsan.supp"))
    args = parser.parse_args()
    if args.runs < 1 or not os.access(os.path.join(args.build, "zephkora"), os.X_OK):
        parser.print_usage(sys.stderr)
        return 2
    args.build = os.path.abspath(args.build)
    args.suppressions = os.path.abspath(args.suppressions)
    keep = os.path.abspath(args.keep) if args.keep else tempfile.mkdtemp(prefix="program-under-tsan-")
    os.makedirs(keep, exist_ok=True)
    failed = 0
    for number in range(1, args.runs + 1):
        folder = os.path.join(keep, "run-%d" % number)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        started = time.monotonic()
        failures = Run(args, folder, number).go()
        took = time.monotonic() - started
        if failures:
            failed += 1
            print("run %d failed after %.0f s: %s (%s)" % (number, took, "; ".join(failures), folder))
        else:
            print("run %d passed in %.0f s: no report" % (number, took))
        sys.stdout.flush()
    if failed:
        print("%d of %d runs failed; their folders are kept in %s" % (failed, args.runs, keep))
        return 1
    if not args.keep:
        shutil.rmtree(keep)
    print("all %d runs passed" % args.runs)
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""A real X desktop for the road tests: Xvfb on a free display, openbox, the program started in a
temporary home, keys typed with xdotool (XTest), results read from windows and the database."""
import os
import re
import shutil
import signal
import sqlite3
import subprocess
import tempfile
import time

TIMEOUT = 20.0  # seconds any awaited window or condition may take (a loaded machine)
# A message box takes only a key pressed this long after the key before it (the program's half
# second, and room for the X server to take in the last key xdotool sent).
ANSWER_PAUSE = 0.5 + 0.25


class RoadError(AssertionError):
    pass


def wait_for(what, condition, timeout=TIMEOUT, step=0.05):
    """Polls condition() until it returns a true value, which is returned."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise RoadError("timed out waiting for " + what)
        time.sleep(step)


class Desktop:
    def __init__(self, program, size="1366x768x24"):
        self.program = os.path.abspath(program)
        self.home = tempfile.mkdtemp(prefix="road-home-")
        self.folder = os.path.join(self.home, ".local", "share", "tolvaran")
        self.procs = []
        self.app = None
        self.app_log = os.path.join(self.home, "program.log")
        self.app_env = {}  # what the program's environment has besides the desktop's
        self.last_key = 0.0  # time.monotonic() when the last key typed was sent
        self._start_x(size)
        self.env = dict(os.environ)
        for k in ("WAYLAND_DISPLAY", "XAUTHORITY", "BROWSER", "DEFAULT_BROWSER", "SESSION_MANAGER"):
            self.env.pop(k, None)
        runtime = os.path.join(self.home, "run")
        os.makedirs(runtime, mode=0o700)
        self.env.update({
            "DISPLAY": self.display, "HOME": self.home, "QT_QPA_PLATFORM": "xcb",
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"), "XDG_RUNTIME_DIR": runtime,
            "QT_ACCESSIBILITY": "0", "NO_AT_BRIDGE": "1", "LANG": "C.UTF-8",
        })
        self._start_wm()

    # ---- X server and window manager ----
    def _start_x(self, size):
        r, w = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", size, "-nolisten", "tcp", "-noreset"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        self.procs.append(xvfb)
        number = b""
        with os.fdopen(r, "rb") as f:
            while not number.endswith(b"\n"):
                c = f.read(1)
                if not c:
                    raise RoadError("Xvfb did not start")
                number += c
        self.display = ":" + number.decode().strip()

    def _start_wm(self):
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.procs.append(wm)
        wait_for("the window manager", lambda: "window id" in self.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False))

    def run(self, args, check=True, env=None):
        try:
            p = subprocess.run(args, env=env or self.env, capture_output=True, text=True)
        except OSError as e:
            raise RoadError("%s cannot run: %s" % (args[0], e))
        finally:
            if args[:1] == ["xdotool"] and args[1:2] in (["key"], ["type"], ["keydown"], ["keyup"]):
                self.last_key = time.monotonic()
        if check and p.returncode != 0:
            raise RoadError("%s failed: %s" % (" ".join(args), p.stderr.strip()))
        return p.stdout

    # ---- the program ----
    def start(self, extra_env=None, wait_main=True):
        """Starts the program; unless told not to, waits for its main window and activates it (a
        modal window over it would hold the activation off)."""
        self.launch(extra_env)
        return self.wait_window(r"^Tolvaran Dorudiz V") if wait_main else None

    def launch(self, extra_env=None):
        """Starts the program without waiting for any window."""
        env = dict(self.env)
        env.update(self.app_env)
        env.update(extra_env or {})
        self.log_file = open(self.app_log, "ab")
        self.app = subprocess.Popen([self.program], env=env, stdout=self.log_file, stderr=self.log_file,
                                    cwd=self.home)

    def running(self):
        return self.app is not None and self.app.poll() is None

    def wait_exit(self, timeout=TIMEOUT):
        try:
            return self.app.wait(timeout)
        except subprocess.TimeoutExpired:
            raise RoadError("the program did not end")

    def close(self):
        if self.app and self.app.poll() is None:
            self.app.kill()
            self.app.wait()
        for p in reversed(self.procs):
            if p.poll() is None:
                p.send_signal(signal.SIGTERM)
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()
        if os.environ.get("ROAD_KEEP_HOME"):
            print("home kept:", self.home)
        else:
            shutil.rmtree(self.home, ignore_errors=True)

    # ---- windows ----
    def windows(self, pattern):
        """Visible windows whose title matches the regular expression, as (id, title)."""
        out = self.run(["xdotool", "search", "--onlyvisible", "--name", pattern], check=False)
        found = []
        for wid in out.split():
            title = self.title(wid)
            if title is not None and re.search(pattern, title):
                found.append((wid, title))
        return found

    def program_windows(self):
        """Titles of the program's visible windows."""
        out = self.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.app.pid)], check=False)
        return [t for t in (self.title(w) for w in out.split()) if t]

    def title(self, wid):
        p = subprocess.run(["xdotool", "getwindowname", wid], env=self.env, capture_output=True)
        return p.stdout.decode("utf-8", "replace").rstrip("\n") if p.returncode == 0 else None

    def wait_window(self, pattern, timeout=TIMEOUT):
        """Waits for a visible window with that title and for it to have the keyboard."""
        self.check_alive()
        wid, title = wait_for("window " + pattern, lambda: (self.windows(pattern) or [None])[0], timeout)
        self.activate(wid)
        return wid, title

    def wait_gone(self, pattern, timeout=TIMEOUT):
        wait_for("no window " + pattern, lambda: not self.windows(pattern), timeout)

    def stays_away(self, pattern, seconds=0.8):
        """True when no such window shows up in the given time (what must not happen at all)."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if self.windows(pattern):
                return False
            time.sleep(0.05)
        return True

    def activate(self, wid):
        def active():
            self.run(["xdotool", "windowactivate", wid], check=False)
            return self.run(["xdotool", "getactivewindow"], check=False).strip() == wid
        wait_for("window %s to be active" % wid, active)

    def active_title(self):
        wid = self.run(["xdotool", "getactivewindow"], check=False).strip()
        return self.title(wid) if wid else None

    def check_alive(self):
        if self.app is not None and self.app.poll() is not None:
            raise RoadError("the program ended (%s); log:\n%s" % (self.app.returncode, self.log()))

    def log(self):
        try:
            with open(self.app_log, encoding="utf-8", errors="replace") as f:
                return f.read()[-3000:]
        except OSError:
            return ""

    # ---- keyboard and mouse ----
    def key(self, *keys):
        self.check_alive()
        self.run(["xdotool", "key", "--delay", "40"] + list(keys))

    def type(self, text):
        self.check_alive()
        self.run(["xdotool", "type", "--delay", "30", text])

    def answer(self, *keys):
        """Keys at a message box, as a person who read it types them: after a pause in the typing
        (a box takes no key of the burst under way when it came up)."""
        wait = self.last_key + ANSWER_PAUSE - time.monotonic()
        if wait > 0:
            time.sleep(wait)
        self.key(*keys)

    def click(self, x, y, button=1):
        """Button 1 left, 2 middle (pastes the selection), 3 right (a context menu)."""
        self.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", str(button)])

    def geometry(self, wid):
        """Position of the window's inside on the screen, and its size."""
        out = self.run(["xwininfo", "-id", wid])
        def field(name):
            return int(re.search(name + r":\s*(-?\d+)", out).group(1))
        return (field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"))

    def settled_geometry(self, wid):
        """The geometry once the window has stopped moving (it is placed after it shows)."""
        last = [None]

        def same():
            g = self.geometry(wid)
            if g == last[0]:
                return g
            last[0] = g
            time.sleep(0.15)
            return None
        return wait_for("window %s to stay in place" % wid, same)

    def click_in(self, wid, dx, dy, button=1):
        """Clicks at an offset from the window's top left corner; negative offsets count from the
        right or bottom edge."""
        x, y, w, h = self.settled_geometry(wid)
        self.click(x + (dx if dx >= 0 else w + dx), y + (dy if dy >= 0 else h + dy), button)

    def frame_extents(self, wid):
        out = self.run(["xprop", "-id", wid, "_NET_FRAME_EXTENTS"], check=False)
        m = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", out)
        return tuple(int(v) for v in m.groups()) if m else (0, 0, 0, 0)

    def click_close_box(self, wid):
        """Clicks the close button at the right end of the window manager's title bar."""
        x, y, w, _ = self.settled_geometry(wid)
        left, right, top, _ = self.frame_extents(wid)
        self.click(x + w + right - 4 - 7, y - top // 2 - 1)

    def screenshot(self, path):
        self.run(["import", "-window", "root", path])

    def pixels(self):
        """The screen as (width, height, rgb bytes, three to a pixel, row by row)."""
        p = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env, capture_output=True)
        if p.returncode != 0:
            raise RoadError("no screenshot: " + p.stderr.decode(errors="replace").strip())
        data = p.stdout
        fields, pos = [], 0
        while len(fields) < 4:  # magic, width, height, maximum
            while data[pos:pos + 1].isspace():
                pos += 1
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise RoadError("unexpected screenshot format: %r" % fields)
        width, height = int(fields[1]), int(fields[2])
        return width, height, data[pos + 1:pos + 1 + width * height * 3]

    # ---- files and database ----
    def file(self, name):
        return os.path.join(self.folder, name)

    def _while_locked(self, what, work):
        """Runs work() until the program's lock on the file lets it through."""
        def attempt():
            try:
                return ("ok", work())
            except sqlite3.OperationalError as e:
                if "locked" in str(e) or "busy" in str(e):
                    return None
                raise
        return wait_for(what, attempt)[1]

    def query(self, sql, args=()):
        def read():
            con = sqlite3.connect("file:%s?mode=ro" % self.file("base0.mdb"), uri=True, timeout=5)
            try:
                return con.execute(sql, args).fetchall()
            finally:
                con.close()
        return self._while_locked("the database", read)

    def write(self, sql, rows):
        """Writes into the database beside the running program, as another program would."""
        def put():
            con = sqlite3.connect(self.file("base0.mdb"), timeout=5)
            try:
                with con:
                    con.executemany(sql, rows)
                return True
            finally:
                con.close()
        self._while_locked("the database to take the rows", put)

    def qso_count(self):
        return self.query("SELECT COUNT(*) FROM Tabla1 WHERE Modo <> ''")[0][0]

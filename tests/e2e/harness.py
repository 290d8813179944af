"""End-to-end harness: runs Ostrel.exe in a fresh Xvfb + Wine virtual desktop, drives it with real
X input (xdotool) and observes it from outside with probe.exe.

Every scenario gets a clean state: its own Xvfb display, its own wineserver for the desktop
prefix (started with -p0 so that it ends as soon as the last Wine process goes, and booted by one
probe before anything else starts: see Session._boot), and a fresh folder with a copy of the
executable and the scenario's Templates tree. Everything started is stopped by its PID when the
session ends, also when the scenario fails.

Each scenario's steps are named sub-tests (step): a failure names the behaviour it broke, and the
scenario stops at its first failed step.

Configuration comes from the environment that CTest sets:
  OSTREL_EXE             the program under test (Ostrel.exe, or standin.exe to check the harness)
  OSTREL_PROBE           probe.exe
  OSTREL_APPS_DIR        the folder of the helper applications (droptarget.exe, pasteapp.exe)
  OSTREL_DESKTOP_PREFIX  the Wine prefix with the "shell" virtual desktop (made when missing)
  OSTREL_SOURCE_DIR      the source tree (for scripts/wine-prefix.sh)
  OSTREL_E2E_ARTIFACTS   where logs and screenshots go
"""

import contextlib
import fcntl
import getpass
import glob
import json
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import unittest

SCREEN_W, SCREEN_H = 1280, 800
# Where the first tray icon sits in the virtual desktop's taskbar at 1280x800.
TRAY_ICON = (1270, 790)

ID_RELOAD, ID_OPEN_FOLDER, ID_CLOSE = 1001, 1002, 1003
ID_GRID, ID_LIST, ID_SPLITTER = 1010, 1020, 1030

# How often a helper process that Wine failed to start at all is started again.
LAUNCH_ATTEMPTS = 3
LAUNCH_PAUSE = 0.5
# How long the first process of a session may take, wineboot and Wine's services included.
BOOT_TIMEOUT = 60

HOTKEY_FAILED = "RegisterHotKey failed: Pause key may already be in use by another app."


class HarnessError(Exception):
    pass


def env_path(name, default=None):
    value = os.environ.get(name, default)
    if value is None:
        raise HarnessError(f"{name} is not set (run the scenarios through CTest)")
    return value


def wait_until(fn, timeout=10.0, interval=0.15, what="condition"):
    """Polls fn until it returns a true value, which is returned; raises after timeout seconds."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        last = fn()
        if last:
            return last
        if time.monotonic() >= deadline:
            raise HarnessError(f"timed out after {timeout:.0f} s waiting for {what} (last: {last!r})")
        time.sleep(interval)


@contextlib.contextmanager
def step(test, name):
    """One step of a scenario: a sub-test of TEST named by the behaviour it checks, so that a
    failure says which behaviour broke ("FAIL: test_x (...) (step='Escape hides without pasting')").

        with step(self, "palette shown at the cursor"):
            s.show_at(200, 150)

    After a failed step the scenario stops: later steps build on the state the earlier ones left
    (a window shown, a menu open, a file written), so going on would only add a cascade of
    time-outs that hide the first failure. The step's failure (or error) is reported under its
    name; the test then ends as skipped, "not run after the failed step ...", which leaves its
    result failed. The session's end sees the stop like any failure: screenshot and window list.

    Checks within one step that do not build on each other (the look of each item of one
    screenshot) may each be a check(): a failed check lets the others run, then stops the scenario
    at the end of its step.

    A skipTest() within a step skips the whole test, as it would outside one."""
    failed = []
    outer = getattr(test, "_harness_step_failures", None)
    test._harness_step_failures = failed
    skipped = None
    try:
        with test.subTest(step=name):
            try:
                yield
            except unittest.SkipTest as e:
                skipped = e  # a sub-test would swallow it
            except BaseException:
                failed.append(name)
                raise
    finally:
        test._harness_step_failures = outer
    if skipped is not None:
        raise skipped
    if failed:
        raise unittest.SkipTest(f"not run after the failed step {name!r}")


@contextlib.contextmanager
def check(test, **params):
    """One of several checks of a step that do not build on each other: a sub-test named by the
    step and PARAMS ("(item=2, step='...')"). A failed check lets the step's other checks run and
    fails the step when it ends (see step)."""
    failures = getattr(test, "_harness_step_failures", None)
    with test.subTest(**params):
        try:
            yield
        except BaseException:
            if failures is not None:
                failures.append(params)
            raise


def center(rect):
    left, top, right, bottom = rect
    return (left + right) // 2, (top + bottom) // 2


def read_text(path):
    """A file a helper application wrote, as UTF-8 with its line breaks as they are; None while
    it does not exist."""
    try:
        with open(path, encoding="utf-8", newline="") as f:
            return f.read()
    except FileNotFoundError:
        return None


def _kill_pid(proc, grace=3.0):
    """Stops one process we started: SIGTERM, then SIGKILL after the grace period."""
    if proc is None or proc.poll() is not None:
        return
    try:
        proc.send_signal(signal.SIGTERM)
        proc.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        proc.kill()
        try:
            proc.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            pass
    except ProcessLookupError:
        pass


def _server_dir(prefix):
    """The wineserver's folder for a prefix: /tmp/wine-XXXX/server-DEV-INODE on Debian, where the
    prefix's "wineserver" file names the temporary folder, else /tmp/.wine-UID/server-DEV-INODE."""
    st = os.stat(prefix)
    base = f"/tmp/.wine-{os.getuid()}"
    try:
        with open(os.path.join(prefix, "wineserver")) as f:
            base = os.path.join("/tmp", f.read().strip())
    except OSError:
        pass
    return os.path.join(base, f"server-{st.st_dev:x}-{st.st_ino:x}")


def wineserver_running(prefix):
    """True while a wineserver serves the prefix: it holds a write lock on its "lock" file. The
    lock is only queried (F_GETLK), never taken."""
    try:
        fd = os.open(os.path.join(_server_dir(prefix), "lock"), os.O_RDWR)
    except OSError:
        return False
    try:
        query = struct.pack("hhxxxxqqixxxx", fcntl.F_WRLCK, os.SEEK_SET, 0, 0, 0)
        answer = fcntl.fcntl(fd, fcntl.F_GETLK, query)
        return struct.unpack("hhxxxxqqixxxx", answer)[0] != fcntl.F_UNLCK
    finally:
        os.close(fd)


def ensure_prefix(prefix):
    """Makes the desktop prefix once, under a lock shared with every other user of the script."""
    if os.path.exists(os.path.join(prefix, ".ostrel-ready")):
        return
    os.makedirs(os.path.dirname(prefix), exist_ok=True)
    script = os.path.join(env_path("OSTREL_SOURCE_DIR"), "scripts", "wine-prefix.sh")
    subprocess.run(["flock", prefix + ".lock", script, prefix, "--desktop"], stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=180, check=True)


def write_tree(root, files):
    """files maps a relative path ('Templates/01_a/x.txt') to bytes, str (UTF-8) or None (a folder)."""
    for rel, content in files.items():
        path = os.path.join(root, rel)
        if content is None:
            os.makedirs(path, exist_ok=True)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(content.encode("utf-8") if isinstance(content, str) else content)


class Session:
    """One scenario's world. Use as a context manager:

        with Session("name", files={...}) as s:
            s.wait_window()
            s.key("Pause")
    """

    def __init__(self, name, files=None, ini=None, start=True, exe=None, first_start=False):
        self.name = name
        self.first_start = first_start
        self.files = files or {}
        self.ini = ini
        self.start_program = start
        self.exe_source = exe or env_path("OSTREL_EXE")
        self.probe_exe = env_path("OSTREL_PROBE")
        self.prefix = env_path("OSTREL_DESKTOP_PREFIX")
        self.artifacts = os.path.join(env_path("OSTREL_E2E_ARTIFACTS", tempfile.gettempdir()), name)
        self.display = None
        self.dir = None
        self.program = None  # the Ostrel process
        self._xvfb = None
        self._xvfb_fd = None
        self._desktop_ready = False
        self._wineserver_started = False
        self._others = []  # helper processes (second instances, probe holders, apps)
        self._logs = []
        self.timings = {}

    # ----- life cycle -----------------------------------------------------------------------

    def __enter__(self):
        t0 = time.monotonic()
        try:
            self._setup()
        except BaseException:
            self._teardown(failed=True)
            raise
        self.timings["setup"] = time.monotonic() - t0
        return self

    def __exit__(self, exc_type, exc, tb):
        self._teardown(failed=exc_type is not None)
        return False

    def _setup(self):
        shutil.rmtree(self.artifacts, ignore_errors=True)
        os.makedirs(self.artifacts, exist_ok=True)
        ensure_prefix(self.prefix)
        # A wineserver left by someone else would own the desktop on another display: wait for it.
        if wineserver_running(self.prefix):
            self._wait_wineserver(15, what="an earlier wineserver of the desktop prefix to end")
        self._mark_first_start()
        self._remove_run_value()
        self._start_xvfb()
        self.dir = tempfile.mkdtemp(prefix=f"ostrel-e2e-{self.name}-")
        shutil.copy(self.exe_source, os.path.join(self.dir, "Ostrel.exe"))
        write_tree(self.dir, self.files)
        if self.ini is not None:
            with open(self.ini_path, "wb") as f:
                f.write(self.ini.encode("utf-8") if isinstance(self.ini, str) else self.ini)
        subprocess.run(["wineserver", "-p0"], env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=20, check=True)
        self._wineserver_started = True
        self._boot()
        if self.start_program:
            self.program = self.start("ostrel")

    def _teardown(self, failed):
        if failed and self.display:
            try:
                self.screenshot("failure.png")
                with open(os.path.join(self.artifacts, "failure-windows.json"), "w") as f:
                    f.write(json.dumps(self.probe("windows", check=False), ensure_ascii=False, indent=1))
            except Exception:
                pass
        for proc in reversed(self._others):
            _kill_pid(proc)
        _kill_pid(self.program)
        if self._wineserver_started:
            # -p0: the server ends once the desktop and Wine's own services have gone.
            if not self._wait_wineserver(20, what="the wineserver to end", check=False):
                # Only our server for this prefix is left at this point (we waited for any other).
                subprocess.run(["wineserver", "-k"], env=self.env, timeout=20, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                self._wait_wineserver(10, what="the wineserver to end after -k", check=False)
        _kill_pid(self._xvfb)
        if self._xvfb_fd is not None:
            os.close(self._xvfb_fd)
        for f in self._logs:
            f.close()
        if self.dir and not os.environ.get("OSTREL_E2E_KEEP"):
            shutil.rmtree(self.dir, ignore_errors=True)

    @property
    def user_folder(self):
        """%LOCALAPPDATA%\\Ostrel of the prefix's Windows user (Wine names the user as Unix does)."""
        return os.path.join(self.prefix, "drive_c", "users", getpass.getuser(), "AppData", "Local", "Ostrel")

    def _mark_first_start(self):
        """Ostrel tells a user of its first start once, until the user folder holds the mark: every
        scenario starts with the mark made, a first_start one without it. No Wine process runs yet."""
        local = os.path.dirname(self.user_folder)
        if not os.path.isdir(local):
            raise HarnessError(f"the prefix has no folder {local} for the user's application data")
        mark = os.path.join(self.user_folder, "started.txt")
        # The record of uses an earlier scenario left: every scenario starts with none.
        for name in glob.glob(os.path.join(glob.escape(self.user_folder), "usage*.txt")):
            os.remove(name)
        if self.first_start:
            with contextlib.suppress(FileNotFoundError):
                os.remove(mark)
        else:
            os.makedirs(self.user_folder, exist_ok=True)
            with open(mark, "wb"):
                pass

    def _remove_run_value(self):
        """A scenario that made Ostrel start at sign-in may have left its Run value: Wine's boot would
        start that Ostrel in the next scenario. Removed from the prefix's user registry while no
        Wine process runs (Wine keeps a string value on one line)."""
        path = os.path.join(self.prefix, "user.reg")
        with open(path, encoding="utf-8", newline="") as f:
            lines = f.readlines()
        kept, in_run = [], False
        for line in lines:
            if line.startswith("["):
                in_run = line.lower().startswith(r"[software\\microsoft\\windows\\currentversion\\run]")
            elif in_run and line.lower().startswith('"ostrel"='):
                continue
            kept.append(line)
        if len(kept) != len(lines):
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.writelines(kept)

    def _boot(self):
        """Boots Wine's session of the new wineserver before any program of the scenario starts.

        The first Wine process started from outside makes the session's boot event, starts
        wineboot and waits for it; every later one waits for the event first. When Wine fails to
        start that wineboot (as it now and then fails to start a process), the first process goes
        on without it, and a process that opened the event in the meantime (two started at the
        same moment) waits 5 minutes, and every process after it too. So one probe boots the
        session alone, and answers whether the event is set; when it is gone, wineboot did not
        start, which is recorded in launch-failures.log and tried again."""
        for attempt in range(1, LAUNCH_ATTEMPTS + 1):
            answer = self.probe("booted", timeout=BOOT_TIMEOUT)
            if answer["booted"]:
                return
            with open(os.path.join(self.artifacts, "launch-failures.log"), "a", encoding="utf-8") as f:
                f.write(f"--- wineboot: run {attempt} left the session unbooted: {answer}\n")
        raise HarnessError(f"Wine did not boot the session in {LAUNCH_ATTEMPTS} runs (see launch-failures.log)")

    def _wait_wineserver(self, timeout, what, check=True):
        deadline = time.monotonic() + timeout
        while wineserver_running(self.prefix):
            if time.monotonic() >= deadline:
                if check:
                    raise HarnessError(f"timed out after {timeout} s waiting for {what}")
                return False
            time.sleep(0.1)
        return True

    def _start_xvfb(self):
        # Xvfb picks a free display itself and writes its number and a newline to the given fd.
        # The read end stays open while Xvfb runs: Xvfb ends with a fatal error when that write
        # fails, and other servers starting at the same time may make it write more than once.
        for attempt in range(3):
            read_fd, write_fd = os.pipe()
            self._xvfb_fd = read_fd
            log = self._log("xvfb.log")
            self._xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{SCREEN_W}x{SCREEN_H}x24", "-nolisten", "tcp"],
                pass_fds=(write_fd,), stdin=subprocess.DEVNULL, stdout=log, stderr=log)
            os.close(write_fd)
            text = b""
            deadline = time.monotonic() + 20
            while not text.endswith(b"\n") and time.monotonic() < deadline:
                ready, _, _ = select.select([read_fd], [], [], max(0.0, deadline - time.monotonic()))
                chunk = os.read(read_fd, 64) if ready else b""
                if not chunk:
                    break
                text += chunk
            number = text.decode().strip()
            if number and self._xvfb.poll() is None:
                self.display = ":" + number
                # The display must answer, and be ours: our Xvfb must still run afterwards.
                probe = subprocess.run(["xdpyinfo", "-display", self.display], stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=20)
                if probe.returncode == 0 and self._xvfb.poll() is None:
                    return
            _kill_pid(self._xvfb)
            os.close(read_fd)
            self._xvfb = self._xvfb_fd = self.display = None
        raise HarnessError("Xvfb did not start (see xvfb.log)")

    def _log(self, name):
        f = open(os.path.join(self.artifacts, name), "ab")
        self._logs.append(f)
        return f

    # ----- environment and processes -----------------------------------------------------

    @property
    def env(self):
        env = dict(os.environ)
        # Wine 8 prints OutputDebugStringA text on the "debugstr" channel, but OutputDebugStringW
        # text only as a warning of the "seh" channel: both are needed to read the debugger output.
        env.update(WINEPREFIX=self.prefix, WINEDEBUG="-all,+debugstr,warn+seh", WINEDLLOVERRIDES="mscoree,mshtml=")
        if self.display:
            env["DISPLAY"] = self.display
        return env

    @property
    def ini_path(self):
        return os.path.join(self.dir, "Ostrel.ini")

    @property
    def templates(self):
        return os.path.join(self.dir, "Templates")

    def start(self, log_name, exe="Ostrel.exe", args=()):
        """Starts a Windows program of the session (relative names are in the session folder);
        its output goes to LOG_NAME.log among the artifacts; it is stopped at the end."""
        # A Windows path (C:\...) names a program of the prefix, such as Wine's own Notepad.
        path = exe if os.path.isabs(exe) or re.match(r"[A-Za-z]:", exe) else os.path.join(self.dir, exe)
        log = self._log(log_name + ".log")
        proc = subprocess.Popen(["wine", path, *args], cwd=self.dir, env=self.env, stdin=subprocess.DEVNULL,
                                stdout=log, stderr=log)
        if self.program is not None or log_name != "ostrel":
            self._others.append(proc)
        return proc

    def log_text(self, log_name):
        for f in self._logs:
            f.flush()
        with open(os.path.join(self.artifacts, log_name + ".log"), "rb") as f:
            return f.read().decode("utf-8", "replace")

    def debug_output(self, log_name="ostrel"):
        """The texts a program wrote to the debugger output, as Wine logged them (non-ASCII
        characters escaped)."""
        found = re.findall(r':(?:debugstr|seh):OutputDebugString[AW] "(.*)"$', self.log_text(log_name), re.M)
        return found

    def probe(self, *args, check=True, timeout=20):
        """Runs probe.exe once and returns its JSON answer. Output goes through files, never a
        pipe: Wine's helper processes would inherit a pipe and hold it open.

        A run that answers nothing at all and exits with an error never got to the probe's own
        code (Wine failed to start the process); it is recorded in launch-failures.log and run
        again. Every command prints its answer after its one action, so a run that printed
        nothing did nothing."""
        command = " ".join(map(str, args))
        for attempt in range(1, LAUNCH_ATTEMPTS + 1):
            with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
                rc = subprocess.run(["wine", self.probe_exe, *map(str, args)], env=self.env,
                                    stdin=subprocess.DEVNULL, stdout=out, stderr=err, timeout=timeout).returncode
                out.seek(0)
                text = out.read().decode("utf-8", "replace")
                err.seek(0)
                errors = err.read().decode("utf-8", "replace")
            lines = [line for line in text.splitlines() if line.startswith("{")]
            if lines:
                break
            self._launch_failed(f"probe {command}", attempt, rc, text + errors)
            time.sleep(LAUNCH_PAUSE)
        else:
            raise HarnessError(f"probe {command}: no answer in {LAUNCH_ATTEMPTS} runs (last exit {rc}): "
                               f"{(text + errors)[-2000:]!r}")
        answer = json.loads(lines[-1])
        if check and rc != 0:
            raise HarnessError(f"probe {command} failed (exit {rc}): {answer}")
        return answer

    def start_probe(self, log_name, *args, timeout=20):
        """Starts a long-running probe command (watch, hold-hotkey, hold-clipboard, ...) whose JSON
        lines go to LOG_NAME.log, and waits for its first line, which each such command prints
        once it is at work. Returns the process, which is stopped at the end."""
        return self._start_helper(f"probe {' '.join(map(str, args))}", log_name, self.probe_exe, args,
                                  lambda: self.probe_lines(log_name), "without a line", timeout)

    def start_app(self, log_name, exe, args, window_class, timeout=20):
        """Starts a helper application and waits until one more visible window of WINDOW_CLASS
        exists. Returns the process, which is stopped at the end."""
        def count():
            return sum(w["visible"] and w["class"] == window_class for w in self.probe("windows")["windows"])

        before = count()
        return self._start_helper(exe, log_name, exe, args, lambda: count() > before, "without a window", timeout)

    def _start_helper(self, what, log_name, exe, args, ready, missing, timeout):
        """Starts a helper and waits until ready() is true. A helper that ends before that was not
        started by Wine at all: it is recorded and started again."""
        for attempt in range(1, LAUNCH_ATTEMPTS + 1):
            proc = self.start(log_name, exe=exe, args=[str(a) for a in args])
            wait_until(lambda: ready() or proc.poll() is not None, timeout, what=f"{what} to be at work")
            # Checked again: it may have got ready just before it ended.
            if ready():
                return proc
            self._launch_failed(what, attempt, proc.returncode, self.log_text(log_name))
            time.sleep(LAUNCH_PAUSE)
        raise HarnessError(f"{what}: ended {missing} in {LAUNCH_ATTEMPTS} runs (see {log_name}.log)")

    def _launch_failed(self, what, attempt, rc, output):
        with open(os.path.join(self.artifacts, "launch-failures.log"), "a", encoding="utf-8") as f:
            f.write(f"--- {what}: run {attempt} exited {rc} without an answer\n{output[-4000:]}\n")

    def probe_lines(self, log_name):
        return [json.loads(line) for line in self.log_text(log_name).splitlines() if line.startswith("{")]

    # ----- observations ----------------------------------------------------------------------

    def window(self):
        return self.probe("window")

    def wait_window(self, timeout=20, **expected):
        """Waits until the palette's window exists and every given field has the given value."""
        launches = [1]

        def ok():
            w = self.window()
            if not w["found"] and self.program is not None and self.program.poll() is not None:
                rc, output = self.program.returncode, self.log_text("ostrel")
                # Wine now and then fails to start a process (see _boot): it ends with 1 before any
                # of the program's code ran, having printed nothing. Ostrel itself never ends with
                # 1. That start is recorded and made again, as a probe's is.
                if rc == 1 and not output.strip() and launches[0] < LAUNCH_ATTEMPTS:
                    self._launch_failed("ostrel", launches[0], rc, output)
                    launches[0] += 1
                    time.sleep(LAUNCH_PAUSE)
                    self.program = None
                    self.program = self.start("ostrel")
                    return None
                raise HarnessError(f"Ostrel ended with exit code {rc} before its window "
                                   f"was found; its output: {output[-2000:]!r}")
            return w if w["found"] and all(w.get(k) == v for k, v in expected.items()) else None
        found = wait_until(ok, timeout, what=f"the palette window {expected or ''}")
        if not self._desktop_ready:
            # Input reaches Wine only once the virtual desktop is up: wait for its taskbar too.
            wait_until(lambda: any(w["class"] == "Shell_TrayWnd" and w["visible"]
                                   for w in self.probe("windows")["windows"]), timeout, what="the desktop's taskbar")
            self._desktop_ready = True
        return found

    def show_at(self, x, y, timeout=10):
        """Presses Pause with the cursor at (x, y) and waits until the palette is shown there."""
        self.move(x, y)
        self.key("Pause")

        def shown():
            w = self.window()
            return w if w["found"] and w["visible"] and w["rect"][:2] == [x, y] else None
        return wait_until(shown, timeout, what=f"the palette shown at ({x}, {y})")

    def wait_exit(self, proc=None, timeout=15):
        proc = proc or self.program
        try:
            return proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError(f"process {proc.pid} did not end within {timeout} s") from None

    def grid(self):
        return self.probe("grid")

    def grid_texts(self):
        return [row["text"] for row in self.grid()["rows"]]

    def list_texts(self):
        return [item["text"] for item in self.probe("list")["items"]]

    def control_rect(self, control_id):
        return self.probe("rect", control_id)["rect"]

    def message_boxes(self):
        return self.probe("msgbox")["boxes"]

    def wait_message_box(self, timeout=10):
        return wait_until(lambda: self.message_boxes(), timeout, what="a message box")[0]

    def popup_menus(self):
        return [w for w in self.probe("windows")["windows"] if w["class"] == "#32768" and w["visible"]]

    # ----- X input ---------------------------------------------------------------------------

    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=20, check=True)

    def key(self, *keys):
        self.xdotool("key", *keys)

    def move(self, x, y):
        self.xdotool("mousemove", x, y)

    def click(self, x, y, button=1):
        self.xdotool("mousemove", x, y, "click", button)

    def mousedown(self, button=1):
        self.xdotool("mousedown", button)

    def mouseup(self, button=1):
        self.xdotool("mouseup", button)

    def click_control(self, control_id):
        self.click(*center(self.control_rect(control_id)))

    def input_state(self):
        """The palette thread's focus (a control ID, 0 for none) and whether it holds the mouse
        capture, read before a message round trip to the palette (see probe input-state)."""
        state = self.probe("input-state")
        if not state["answered"]:
            raise HarnessError(f"the palette did not answer a sent message: {state}")
        return state

    def wait_focus(self, control_id, timeout=10):
        return wait_until(lambda: self.input_state()["focus"] == control_id, timeout,
                          what=f"the keyboard focus on control {control_id}")

    def click_handled(self, control_id, timeout=10):
        """Clicks a control that takes the keyboard focus on the press and holds the mouse capture
        until the release (a button), and returns once the palette's thread has handled the whole
        click, and so every input before it: the focus has moved to the control, the capture is
        gone, and the thread answered a message sent after that was seen. The control must not
        have the focus before: its getting it is what shows that the click arrived."""
        if self.input_state()["focus"] == control_id:
            raise HarnessError(f"control {control_id} has the focus already: a click on it could not be told")
        self.click_control(control_id)

        def handled():
            state = self.input_state()
            return state["focus"] == control_id and not state["capture"]
        wait_until(handled, timeout, what=f"the click on control {control_id} to be handled")

    def tray_exit(self):
        """Right-clicks the tray icon and clicks the one item of its menu."""
        self.click(*TRAY_ICON, button=3)
        menu = wait_until(self.popup_menus, 10, what="the tray menu")[0]
        self.click(*center(menu["rect"]))

    # ----- artifacts -------------------------------------------------------------------------

    def screenshot(self, name):
        path = os.path.join(self.artifacts, name)
        subprocess.run(["import", "-window", "root", path], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30, check=True)
        return path

    def read_ini(self):
        with open(self.ini_path, "rb") as f:
            return f.read()

"""Inserting a snippet with the keys, as the window at the other end receives it: the exact keys
of the paste (virtual key, scan code, extended bit) and no Enter, a right Shift still held, an
Enter held until it repeats, a terminal that pastes with Shift+Insert, a clipboard that another
program holds for a moment, and an administrator's window, reached with the keys and with a drag.

The window at the other end is the paste app, which records every key message it receives
(pasteapp.exe, OUTFILE.keys). Under Wine, X keys do not follow a window that another program
brought to the front, so the keys it records are the ones Ostrel sent; the keys between two
moments are read by typing a marker key into the same input queue afterwards (probe send-key).

Wine keeps no integrity levels (every process reads as high), so an administrator's window is
stood in for by what a program that is not one meets at it on Windows: a process whose token
refuses to be queried (--deny-token), or a process that cannot be opened at all
(--deny-process)."""

import json
import os
import subprocess
import unittest

from harness import ID_GRID, ID_LIST, HarnessError, Session, env_path, read_text, step, wait_until
from test_drag import Pointer
from test_reach import balloons, logged_form

FIRST = "おはようございます。\r\nInsert & paste"
SECOND = "second snippet"
LIBRARY = {
    "Templates/01_挨拶/1.txt": FIRST,
    "Templates/01_挨拶/2.txt": SECOND,
}
PALETTE_AT = (630, 120)  # the palette (650 x 350) ends at the right edge of the screen
PASTE_AT = (100, 200)  # the paste apps are 400 x 300, clear of the palette
OTHER_AT = (100, 450)

VK_RETURN, VK_SHIFT, VK_CONTROL, VK_PAUSE, VK_INSERT, VK_V = 0x0D, 0x10, 0x11, 0x13, 0x2D, 0x56
VK_LSHIFT, VK_RSHIFT = 0xA0, 0xA1
VK_MARK = 0x87  # F24: types nothing, and no keyboard has it


def key(msg, vk, scan, ext=False):
    return {"msg": msg, "vk": vk, "scan": scan, "ext": ext}


CTRL_V = [key("down", VK_CONTROL, 0x1D), key("down", VK_V, 0x2F), key("up", VK_V, 0x2F), key("up", VK_CONTROL, 0x1D)]
SHIFT_INSERT = [key("down", VK_SHIFT, 0x2A), key("down", VK_INSERT, 0x52, True), key("up", VK_INSERT, 0x52, True),
                key("up", VK_SHIFT, 0x2A)]


def admin_notice(name):
    return (f"「{name}」は管理者として実行されているため、貼り付けられません。"
            "テキストはクリップボードにあります。Ctrl+V で貼り付けてください。")


class PasteApp:
    """One paste app of the session, in front once started: its text and the keys it received."""

    def __init__(self, s, name, at=PASTE_AT, window_class="OstrelPasteApp", flags=()):
        self.s = s
        self.window_class = window_class
        self.path = os.path.join(s.dir, name + ".txt")
        self.marks = 0  # marker keys typed
        self.read = 0  # key records returned so far
        s.start_app(name, os.path.join(env_path("OSTREL_APPS_DIR"), "pasteapp.exe"),
                    [self.path, *at, "--class", window_class, *flags], window_class)
        wait_until(self.in_front, 10, what=f"{window_class} in front")

    def in_front(self):
        return self.s.probe("foreground")["class"] == self.window_class

    def text(self):
        return read_text(self.path)

    def selection(self):
        """The edit's selection (start, end) in UTF-16 units, a line break counting two; None before
        the app wrote it."""
        text = read_text(self.path + ".sel")
        if text is None:
            return None
        selection = json.loads(text)
        return selection["start"], selection["end"]

    def records(self):
        text = read_text(self.path + ".keys") or ""
        return [json.loads(line) for line in text.splitlines() if line.startswith("{")]

    def keys_since_last_mark(self):
        """The key messages the app received since the last call, up to a marker key typed now
        into the input queue, which must lead to the app (it is in front): whatever was sent
        there before has arrived once the marker has. The hotkey's own release, which reaches the
        window that was in front when it was pressed, is left out."""
        self.marks += 1
        self.s.probe("send-key", VK_MARK)
        wait_until(lambda: sum(r["vk"] == VK_MARK for r in self.records()) == 2 * self.marks, 10,
                   what="the marker key at the paste app")
        records = self.records()
        since = records[self.read:]
        self.read = len(records)
        return [r for r in since if r["vk"] not in (VK_MARK, VK_PAUSE)]


def strip(records):
    return [{k: r[k] for k in ("msg", "vk", "scan", "ext")} for r in records]


class InsertSteps:
    """The steps of an insert with the keys that the scenarios share (a mixin of their TestCase)."""

    def paste_app_in_front(self, s):
        """The first step: the palette started and hidden, the paste app in front, the palette
        shown with its list focused. Returns the app."""
        with step(self, "the paste app in front, the palette's list focused"):
            s.wait_window(visible=False)
            app = PasteApp(s, "paste")
            self.show_list(s)
        return app

    def show_list(self, s):
        """Pause, and the focus on the list: at the first show Enter on the category moves it there
        (to the first snippet); later shows give the focus back to the list."""
        s.show_at(*PALETTE_AT)

        def grid_or_list():
            focus = s.input_state()["focus"]
            return focus if focus in (ID_GRID, ID_LIST) else None

        if wait_until(grid_or_list, 10, what="the focus on the grid or the list") == ID_GRID:
            s.key("Return")
            s.wait_focus(ID_LIST)

    def pasted(self, app, text):
        try:
            wait_until(lambda: app.text() == text, 10, what="the paste")
        except HarnessError:
            self.fail(f"the paste app holds {app.text()!r}, not {text!r}")


class Insert(InsertSteps, unittest.TestCase):
    def assert_told(self, s, notice, times=1):
        """The notice in a tray balloon, and on the debugger output TIMES times in all."""
        wait_until(lambda: s.debug_output().count(logged_form("Ostrel: " + notice)) == times, 10,
                   what="the notice on the debugger output")
        wait_until(lambda: notice in balloons(s), 20, what="the notice in a tray balloon")
        s.screenshot(f"notice-{times}.png")

    def test_the_paste_is_exactly_ctrl_v_with_scan_codes_also_with_right_shift_held_and_a_busy_clipboard(self):
        with Session("insert-keys", files=LIBRARY) as s:
            app = self.paste_app_in_front(s)
            with step(self, "Enter sends Ctrl down, V down, V up, Ctrl up with their scan codes, and no Enter"):
                s.key("Return")
                self.pasted(app, FIRST)
                self.assertTrue(app.in_front())
                self.assertEqual(strip(app.keys_since_last_mark()), CTRL_V)
                self.assertFalse(s.window()["visible"])
                self.assertEqual(s.probe("clipboard")["text"], FIRST)
                self.assertEqual(s.message_boxes(), [])
                self.assertEqual(balloons(s), [])

            with step(self, "with right Shift held, right Shift is released first and the paste is Ctrl+V"):
                self.show_list(s)
                s.key("Down")
                wait_until(lambda: s.probe("list")["cursel"] == 1, 10, what="the second snippet selected")
                s.xdotool("keydown", "Shift_R")
                held = s.probe("key-state")["down"]
                self.assertIn(VK_RSHIFT, held)
                s.key("Return")
                self.pasted(app, FIRST + SECOND)
                # Wine reads a held right Shift as both Shifts held, and the left one is released too;
                # Windows reads the right one alone.
                releases = ([key("up", VK_SHIFT, 0x2A)] if VK_LSHIFT in held else []) + [key("up", VK_SHIFT, 0x36)]
                self.assertEqual(strip(app.keys_since_last_mark()), releases + CTRL_V)
                s.xdotool("keyup", "Shift_R")
                wait_until(lambda: VK_RSHIFT not in s.probe("key-state")["down"], 10, what="right Shift up")

            with step(self, "a clipboard that another program holds for 600 ms does not stop the insert"):
                self.show_list(s)
                s.start_probe("holder", "hold-clipboard", 600)
                s.key("Return")
                self.pasted(app, FIRST + SECOND + SECOND)
                self.assertEqual(strip(app.keys_since_last_mark()), CTRL_V)
                self.assertEqual(s.message_boxes(), [])
                wait_until(lambda: len(s.probe_lines("holder")) == 2, 10, what="the other program to let go")

    def test_an_enter_held_until_it_repeats_inserts_once_after_it_is_let_go(self):
        with Session("insert-held-enter", files=LIBRARY) as s:
            with step(self, "a held key repeats after 150 ms"):
                s.wait_window(visible=False)
                subprocess.run(["xset", "r", "rate", "150", "40"], env=s.env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=20, check=True)
                app = PasteApp(s, "paste")
                # Clicked, the paste app takes the X keys: a held Enter arrives there repeated.
                s.click(PASTE_AT[0] + 200, PASTE_AT[1] + 150)
                s.xdotool("keydown", "Return", "sleep", 0.4, "keyup", "Return")
                calibration = app.keys_since_last_mark()
                self.assertGreater(sum(r["msg"] == "down" and r["repeat"] for r in calibration), 0, calibration)
                before = app.text()
            with step(self, "Enter held for 0.4 s on a snippet: the window comes to the front only once it is up"):
                self.show_list(s)
                s.start_probe("enter", "watch-enter", 60000)
                s.xdotool("keydown", "Return", "sleep", 0.4, "keyup", "Return")
                self.pasted(app, before + FIRST)
                seen = s.probe_lines("enter")
                self.assertTrue(any(line["enter"] for line in seen), seen)
                last_down = max(i for i, line in enumerate(seen) if line["enter"])
                in_front = min(i for i, line in enumerate(seen) if line["foreground"] == "OstrelPasteApp")
                self.assertGreater(in_front, last_down, seen)
            with step(self, "it inserted once and no Enter reached the window"):
                self.assertEqual(strip(app.keys_since_last_mark()), CTRL_V)
                self.assertEqual(app.text(), before + FIRST)
                self.assertFalse(s.window()["visible"])
                self.assertEqual(s.message_boxes(), [])

    def test_a_putty_window_gets_shift_insert(self):
        with Session("insert-putty", files=LIBRARY) as s:
            with step(self, "a window of class PuTTY in front, the palette's list focused"):
                s.wait_window(visible=False)
                app = PasteApp(s, "putty", window_class="PuTTY")
                self.show_list(s)
            with step(self, "Enter sends Shift down, Insert down (extended), Insert up, Shift up"):
                s.key("Return")
                self.pasted(app, FIRST)
                self.assertEqual(strip(app.keys_since_last_mark()), SHIFT_INSERT)

    def test_an_administrators_window_gets_no_keys_and_the_user_is_told(self):
        with Session("insert-admin", files=LIBRARY) as s:
            with step(self, "a program whose token cannot be queried gets the foreground back and no keys"):
                s.wait_window(visible=False)
                admin = PasteApp(s, "admin", flags=["--deny-token"])
                self.show_list(s)
                s.key("Return")
                wait_until(lambda: not s.window()["visible"], 10, what="the palette hidden")
                wait_until(admin.in_front, 10, what="the administrator's window in front again")
                self.assertEqual(admin.keys_since_last_mark(), [])
                self.assertIsNone(admin.text())
                self.assertEqual(s.probe("clipboard")["text"], FIRST)
            with step(self, "the notice names its program's file"):
                self.assert_told(s, admin_notice("pasteapp.exe"))

            with step(self, "a program whose process cannot be opened is named by its window's title"):
                closed = PasteApp(s, "closed", at=OTHER_AT, window_class="OstrelClosedApp", flags=["--deny-process"])
                self.show_list(s)
                s.key("Down", "Return")
                wait_until(lambda: not s.window()["visible"], 10, what="the palette hidden")
                self.assertEqual(closed.keys_since_last_mark(), [])
                self.assertEqual(s.probe("clipboard")["text"], SECOND)
                self.assert_told(s, admin_notice("PasteApp"))
                self.assertEqual(s.message_boxes(), [])

            with step(self, "a drag's paste fallback still pastes there, and the user is told"):
                s.show_at(*PALETTE_AT)
                item = s.probe("list")["items"][0]["rect"]
                pointer = Pointer(s)
                pointer.press(item[0] + 40, (item[1] + item[3]) // 2)
                pointer.glide(PASTE_AT[0] + 200, PASTE_AT[1] + 150)
                pointer.release()
                # Wine has no integrity levels to stop the posted paste; Windows would drop it.
                self.pasted(admin, FIRST)
                self.assert_told(s, admin_notice("pasteapp.exe"), times=2)


if __name__ == "__main__":
    unittest.main()

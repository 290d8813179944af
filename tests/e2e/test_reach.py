"""Reaching the palette: the hotkey of the settings ([Hotkey] Key=), the notice when that key
cannot be used, the palette placed inside the work area at the cursor, the size kept when the
logon session ends, and a first show that the system would make minimised.

The notice is read twice: as the user meets it, in the tray balloon, whose text the balloon's
window carries; and on the debugger output, where Wine 8 writes the text of OutputDebugStringW
only after converting it to the ANSI code page (see logged_form)."""

import os
import unittest

from harness import HOTKEY_FAILED, TRAY_ICON, Session, step, wait_until

# Modifier bits and virtual keys as RegisterHotKey takes them, for probe hold-hotkey.
MOD_CONTROL, MOD_SHIFT = 0x2, 0x4
VK_PAUSE, VK_F9 = 0x13, 0x78

UNKNOWN_NAME = "キー名が正しくありません"
TYPING_KEY = "文字を入力するキーには Ctrl、Alt、Win のどれかが必要です"


PAUSE_INSTEAD = "代わりに Pause を使います。"
NONE_WORKS = "Pause も使えないため、通知領域の Ostrel のアイコンをクリックするとパレットが出ます。"
TRAY_INSTEAD = "通知領域の Ostrel のアイコンをクリックするとパレットが出ます。"
OPEN_SETTINGS = "アイコンをダブルクリックすると設定が開きます。"


def taken_notice(name, instead):
    return (f"ホットキー「{name}」は他のプログラムが使用しています。{instead}"
            f"{OPEN_SETTINGS}")


def invalid_notice(quoted, reason, instead=PAUSE_INSTEAD):
    return (f"ホットキーの設定「{quoted}」は使えません({reason})。{instead}"
            f"{OPEN_SETTINGS}")


def logged_form(text):
    """TEXT as the harness reads it from the program's log (Session.debug_output). Wine 8 hands
    the text of OutputDebugStringW on in the ANSI code page, Windows-1252 under the C.UTF-8 locale
    the scenarios run with, where a character the code page lacks is "?"; the log then escapes
    the bytes as its debugstr_a does: backslash and double quote with a backslash, control
    characters and bytes from 0x7f as \\xNN."""
    named = {"\\": "\\\\", '"': '\\"', "\n": "\\n", "\r": "\\r", "\t": "\\t"}
    out = []
    for byte in text.encode("cp1252", errors="replace"):
        ch = chr(byte)
        out.append(named.get(ch) or (ch if 0x20 <= byte < 0x7F else f"\\x{byte:02x}"))
    return "".join(out)


def balloons(s):
    """The texts of the visible tray balloons (tooltips of the taskbar's process)."""
    return [w["title"] for w in s.probe("windows")["windows"] if w["class"] == "tooltips_class32" and w["visible"]]


def shown(s):
    """The palette's window when it is visible, else None."""
    w = s.window()
    return w if w["visible"] else None


def hotkey_ini(value):
    return None if value is None else f"[Hotkey]\r\nKey={value}\r\n"


def size_of(window):
    left, top, right, bottom = window["rect"]
    return right - left, bottom - top


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


class Reach(unittest.TestCase):
    def assert_notice(self, s, notice):
        """The notice in a balloon from the tray icon and, with the program's prefix, on the
        debugger output."""
        wait_until(lambda: notice in balloons(s), 20, what="the notice in a tray balloon")
        s.screenshot("notice.png")
        self.assertIn(logged_form("Ostrel: " + notice), s.debug_output())

    def test_the_key_of_the_settings_shows_the_palette_and_pause_does_not(self):
        with Session("hotkey-setting", ini=hotkey_ini("Ctrl+Shift+F9")) as s:
            with step(self, "hidden at start, its place watched"):
                s.wait_window(visible=False)
                # The watcher records every change of the palette's visibility and place; the set
                # key pressed last is the barrier that proves the Pause before it was handled.
                s.start_probe("watch", "watch", 60000)
            with step(self, "Ctrl+Shift+F9 shows the palette at the cursor, in front, and Pause does not"):
                s.move(100, 100)
                s.key("Pause")
                s.move(500, 400)
                s.key("ctrl+shift+F9")
                w = wait_until(lambda: shown(s), 10, what="the palette shown by Ctrl+Shift+F9")
                self.assertEqual(w["rect"][:2], [500, 400])
                wait_until(lambda: s.window()["foreground"], 10, what="the palette in the foreground")
                shows = [st["rect"][:2] for st in s.probe_lines("watch") if st["visible"]]
                self.assertEqual(shows, [[500, 400]])
            with step(self, "a key that could be used is no news"):
                told = [line for line in s.debug_output() if line.startswith("Ostrel: ") or line == HOTKEY_FAILED]
                self.assertEqual(told, [])

    def test_a_key_held_by_another_program_is_told_by_its_name_and_another_way_works(self):
        # (setting, its name in the notice, the holder's modifiers and key, the key pressed, what
        # works instead)
        cases = [
            (None, "Pause", 0, VK_PAUSE, "Pause", TRAY_INSTEAD),
            ("Ctrl+Shift+F9", "Ctrl+Shift+F9", MOD_CONTROL | MOD_SHIFT, VK_F9, "ctrl+shift+F9", PAUSE_INSTEAD),
        ]
        for i, (value, name, modifiers, vk, keys, instead) in enumerate(cases):
            with self.subTest(key=name), Session(f"hotkey-taken-{i}", ini=hotkey_ini(value), start=False) as s:
                with step(self, f"another program holds {name}, then Ostrel starts"):
                    s.start_probe("holder", "hold-hotkey", modifiers, vk)
                    self.assertTrue(s.probe_lines("holder")[0]["registered"])
                    s.program = s.start("ostrel")
                    s.wait_window(visible=False)
                with step(self, f"the notice names {name} and what works instead"):
                    self.assert_notice(s, taken_notice(name, instead))
                    self.assertIn(HOTKEY_FAILED, s.debug_output())
                with step(self, "the press goes to the holder; the palette stays hidden and runs on"):
                    s.key(keys)
                    wait_until(lambda: any(line.get("hotkey") for line in s.probe_lines("holder")), 10,
                               what="the press at the other program")
                    self.assertFalse(s.window()["visible"])
                    self.assertIsNone(s.program.poll())
                if instead == PAUSE_INSTEAD:
                    with step(self, "Pause shows the palette in its place"):
                        s.show_at(300, 200)
                else:
                    with step(self, "with no key at all, the tray icon's click shows the palette"):
                        s.click(*TRAY_ICON)
                        wait_until(lambda: s.window()["visible"], 10, what="the palette shown by the tray icon")

    def test_a_value_that_cannot_be_used_is_quoted_and_pause_takes_its_place(self):
        long_value = "Ctrl+" + "Q" * 45
        # (value, as the notice quotes it, the reason, whether another program holds Pause)
        cases = [
            ("Foo+Q", "Foo+Q", UNKNOWN_NAME, False),
            ("A", "A", TYPING_KEY, False),
            # Quotes and backslashes reach the notice as written.
            ('Ctrl+"\\Q', 'Ctrl+"\\Q', UNKNOWN_NAME, False),
            # A long value is quoted by its start: the balloon holds the whole sentence.
            (long_value, long_value[:39] + "\u2026", UNKNOWN_NAME, False),
            # The value is the thing to mend first, also when Pause is taken as well.
            ("Foo+Q", "Foo+Q", UNKNOWN_NAME, True),
        ]
        for i, (value, quoted, reason, pause_held) in enumerate(cases):
            with self.subTest(value=value, pause_held=pause_held), \
                    Session(f"hotkey-invalid-{i}", ini=hotkey_ini(value), start=False) as s:
                with step(self, "Ostrel starts" + (" with Pause held by another program" if pause_held else "")):
                    if pause_held:
                        s.start_probe("holder", "hold-hotkey")
                    s.program = s.start("ostrel")
                    s.wait_window(visible=False)
                with step(self, "the notice quotes the value"):
                    self.assert_notice(s, invalid_notice(quoted, reason, NONE_WORKS if pause_held else PAUSE_INSTEAD))
                    self.assertEqual(HOTKEY_FAILED in s.debug_output(), pause_held)
                if pause_held:
                    with step(self, "Pause goes to the holder"):
                        s.key("Pause")
                        wait_until(lambda: any(line.get("hotkey") for line in s.probe_lines("holder")), 10,
                                   what="the press at the other program")
                        self.assertFalse(s.window()["visible"])
                else:
                    with step(self, "Pause shows the palette at the cursor"):
                        s.show_at(300, 200)

    def assert_placed(self, s, cursors):
        """Pause at each cursor shows the palette at its size where it belongs in the work area."""
        size = size_of(s.wait_window(visible=False))
        for x, y in cursors:
            with step(self, f"Pause at {(x, y)} shows the {size[0]}x{size[1]} palette inside the work area"):
                s.move(x, y)
                area = s.probe("workarea")
                left, top, right, bottom = work = area["monitor_work"]
                self.assertEqual(area["workarea"], work)
                # At the cursor where it fits there, else moved left and up just enough; one
                # larger than the work area starts at its left and top edges.
                at = [max(left, min(x, right - size[0])), max(top, min(y, bottom - size[1]))]
                expected = [at[0], at[1], at[0] + size[0], at[1] + size[1]]
                s.key("Pause")
                wait_until(lambda: (shown(s) or {}).get("rect") == expected, 10,
                           what=f"the palette shown at {expected}")
                # Hidden again, so that the next press is seen wherever it puts the palette.
                s.probe("close")
                s.wait_window(visible=False)
        return work

    def test_the_palette_is_placed_inside_the_work_area_at_the_cursor(self):
        with Session("placement") as s:
            # The work area leaves out the virtual desktop's taskbar along the bottom; the cursor
            # is kept off the tray icon and the Start button.
            work = self.assert_placed(s, [(400, 300), (1000, 100), (100, 600), (1200, 700), (630, 430), (631, 431),
                                          (300, 795)])
            with step(self, "the work area leaves out the taskbar"):
                self.assertLess(work[3], 800, "no taskbar left out of the work area")
        # Taller than the work area: the caption stays on it.
        with Session("placement-tall", ini="[MainForm]\r\nWidth=700\r\nHeight=790\r\n") as s:
            with step(self, "made at the size of its settings"):
                self.assertEqual(size_of(s.wait_window()), (700, 790))
            self.assert_placed(s, [(100, 500), (1000, 20)])

    def test_the_end_of_the_session_keeps_the_size(self):
        ini = b"; by hand\r\n[MainForm]\r\nWidth=700\r\nHeight=400\r\n"
        with Session("end-of-session-size", ini=ini) as s:
            with step(self, "shown at the size of its settings, then resized"):
                self.assertEqual(size_of(s.wait_window(visible=False)), (700, 400))
                s.show_at(200, 150)
                self.assertEqual(s.probe("resize", 720, 430)["rect"], [200, 150, 920, 580])
            with step(self, "the end of the session is allowed and hides the palette"):
                self.assertEqual(s.probe("queryendsession"), {"sent": True, "result": 1})
                self.assertFalse(s.window()["visible"])
            with step(self, "a session that goes on after all writes nothing"):
                self.assertEqual(s.probe("endsession", 0), {"sent": True, "result": 0})
                self.assertEqual(s.read_ini(), ini)
            with step(self, "a session that ends writes the size as Exit does"):
                self.assertEqual(s.probe("endsession", 1), {"sent": True, "result": 0})
                self.assertEqual(s.read_ini(), b"[MainForm]\r\nWidth=720\r\nHeight=430\r\n\r\n")
                self.assertIsNone(s.program.poll())
            with step(self, "Pause shows it at the new size"):
                self.assertEqual(size_of(s.show_at(300, 250)), (720, 430))

    def test_a_start_set_to_minimised_shows_the_palette_restored(self):
        # Started as a shortcut set to "minimised" starts it. Wine does not make the process's
        # first show minimised (nor does `wine start /min`), so this shows the outward behaviour
        # only: the first Pause brings the palette up restored, at the cursor, at its size.
        with Session("start-minimised", start=False) as s:
            with step(self, "started with a minimised show state"):
                starter = s.start_probe("starter", "start-minimized", windows_path(os.path.join(s.dir, "Ostrel.exe")))
                pid = s.probe_lines("starter")[0]["pid"]
                self.assertEqual(s.wait_window(visible=False)["pid"], pid)
            with step(self, "the first Pause shows the palette restored at the cursor, in front"):
                w = s.show_at(300, 200)
                self.assertFalse(w["iconic"])
                self.assertEqual(size_of(w), (650, 350))
                wait_until(lambda: s.window()["foreground"], 10, what="the palette in the foreground")
            with step(self, "stopping the starter by its PID ends the program"):
                # The program is in the starter's job.
                starter.terminate()
                starter.wait(timeout=15)
                wait_until(lambda: not s.window()["found"], 15, what="the program to end with its starter")


if __name__ == "__main__":
    unittest.main()

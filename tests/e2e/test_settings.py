"""The size file when it cannot be read or written, the end of the logon session, the tray icon's
clicks, "フォルダを開く" on a deleted template root, and dragging the splitter."""

import os
import shutil
import subprocess
import unittest

from harness import (HarnessError, ID_GRID, ID_LIST, ID_OPEN_FOLDER, ID_SPLITTER, TRAY_ICON, Session, center,
                     env_path, step, wait_until)
from test_setup import settings_probe

LIBRARY = {
    "Templates/01_挨拶/1.txt": "おはようございます。",
    "Templates/02_結び/1.txt": "よろしくお願いいたします。",
}
ROWS = ["挨拶", "結び"]

# A hand-edited file: the comment and the layout show whether the file was rewritten.
HAND_EDITED_INI = b"; kept by hand\r\n[MainForm]\r\nWidth = 700\r\nHeight=400\r\n"


def size_of(window):
    left, top, right, bottom = window["rect"]
    return right - left, bottom - top


def width_of(rect):
    return rect[2] - rect[0]


def message_boxes(s):
    """Ostrel's message boxes, found by their caption: this also works before the palette's
    window exists, as at start-up."""
    return s.probe("--class", "#32770", "--title", "Ostrel", "msgbox")["boxes"]


def close_message_box(s):
    s.probe("--class", "#32770", "--title", "Ostrel", "msgbox-ok")
    wait_until(lambda: not message_boxes(s), 10, what="the message box to close")


def times_shown(lines):
    """How many times a window became visible, in a watcher's lines: each visible line that follows
    one not visible or one of another window. A window is reported again when its rectangle
    changes: a pop-up menu shows at 0 x 0 before it is laid out, then at its size; that is still
    one showing."""
    shown, before = 0, None
    for line in lines:
        if line["visible"] and not (before and before["visible"] and before["hwnd"] == line["hwnd"]):
            shown += 1
        before = line
    return shown


def chattr(flag, path):
    subprocess.run(["chattr", flag, path], check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.PIPE, timeout=10)


def immutable_supported(folder):
    """chattr +i needs root and a file system that keeps the flag (ext4 does, tmpfs does not)."""
    path = os.path.join(folder, "chattr-check")
    with open(path, "wb"):
        pass
    try:
        chattr("+i", path)
    except (OSError, subprocess.CalledProcessError):
        return False
    finally:
        subprocess.run(["chattr", "-i", path], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=10)
        os.remove(path)
    return True


class SettingsFile(unittest.TestCase):
    def test_unreadable_file_at_start_is_reported_and_the_palette_comes_up_with_the_default_size(self):
        # A folder named like the settings file exists but cannot be opened as a file.
        with Session("settings-unreadable", files={**LIBRARY, "Ostrel.ini": None}) as s:
            with step(self, "the unreadable file reported at start-up"):
                box = wait_until(lambda: message_boxes(s), 20, what="the error message at start-up")[0]
                self.assertEqual(box["caption"], "Ostrel")
                self.assertTrue(box["text"].startswith("ファイル "), box["text"])
                self.assertIn("Ostrel.ini は開けません。", box["text"])
                close_message_box(s)

            with step(self, "the palette comes up hidden at the default size with the library"):
                w = s.wait_window()
                self.assertFalse(w["visible"])
                self.assertEqual(size_of(w), (650, 350))
                self.assertTrue(os.path.isdir(s.templates))
                self.assertEqual(s.grid_texts(), ROWS)
                self.assertEqual(s.list_texts(), ["おはようございます。"])
            with step(self, "Pause shows it with no further message, the folder left as it was"):
                s.show_at(200, 150)
                self.assertEqual(message_boxes(s), [])
                self.assertTrue(os.path.isdir(s.ini_path))

    def test_unwritable_file_at_exit_is_reported_and_the_program_still_ends(self):
        with Session("settings-unwritable", files=LIBRARY, ini=HAND_EDITED_INI) as s:
            if not immutable_supported(s.dir):
                self.skipTest(f"chattr +i is not supported on the file system of {s.dir}")
            with step(self, "the size of the file read at start"):
                w = s.wait_window()
                self.assertEqual(size_of(w), (700, 400))
            with step(self, "the palette resized by its frame"):
                w = s.show_at(100, 100)

                # Drag the bottom-right corner of the frame so that Exit has a new size to write.
                left, top, right, bottom = w["rect"]
                s.move(right - 2, bottom - 2)
                s.mousedown()
                s.move(right + 20, bottom + 10)
                s.move(right + 38, bottom + 28)
                s.mouseup()
                wait_until(lambda: size_of(s.window()) == (740, 430), 10, what="the palette resized to 740 x 430")

            chattr("+i", s.ini_path)
            try:
                with step(self, "tray Exit reports the file it cannot write, before ending"):
                    s.tray_exit()
                    box = s.wait_message_box()
                    self.assertEqual(box["caption"], "Ostrel")
                    self.assertTrue(box["text"].startswith("ファイル "), box["text"])
                    self.assertIn("Ostrel.ini を作成できません。", box["text"])
                    self.assertIsNone(s.program.poll(), "the error is shown before the program ends")
                with step(self, "once dismissed the program ends, the file left as it was"):
                    s.probe("msgbox-ok")
                    # Once the error is dismissed the program ends anyway, leaving the file as it was.
                    self.assertEqual(s.wait_exit(), 0)
                    self.assertEqual(s.read_ini(), HAND_EDITED_INI)
                    self.assertEqual(sorted(os.listdir(s.dir)), ["Ostrel.exe", "Ostrel.ini", "Templates"])
            finally:
                chattr("-i", s.ini_path)


class EndOfSession(unittest.TestCase):
    def test_end_of_session_is_allowed_and_only_hides(self):
        with Session("end-of-session", files=LIBRARY) as s:
            with step(self, "palette shown"):
                s.wait_window()
                s.show_at(200, 150)
            with step(self, "the end of the session is allowed and only hides the palette"):
                # Log-off and shut-down are never held up; the palette only hides, nothing is written.
                answer = s.probe("queryendsession")
                self.assertEqual(answer, {"sent": True, "result": 1})
                self.assertFalse(s.window()["visible"])
                self.assertIsNone(s.program.poll())
                self.assertFalse(os.path.exists(s.ini_path))
            with step(self, "Pause shows the palette again"):
                s.show_at(300, 250)


class Tray(unittest.TestCase):
    def test_left_click_does_nothing_double_click_opens_the_settings_and_right_click_the_exit_menu(self):
        with Session("tray-clicks") as s:
            with step(self, "hidden at start, menus and palette watched"):
                s.wait_window(visible=False)
                # Watchers record every pop-up menu ("#32768") and every change of the palette.
                s.start_probe("menus", "--class", "#32768", "--title", "", "watch", 120000)
                s.start_probe("palette", "watch", 120000)

            with step(self, "a double click after a left click opens the settings window alone"):
                s.click(*TRAY_ICON)
                s.xdotool("mousemove", *TRAY_ICON, "click", "--repeat", 2, "--delay", 80, 1)
                settings = wait_until(lambda: (w := settings_probe(s, "window"))["found"] and w, 10,
                                      what="the settings window")
                self.assertEqual(settings["pid"], s.window()["pid"])
                settings_probe(s, "close")
                wait_until(lambda: not settings_probe(s, "window")["found"], 10, what="the settings window to close")

            with step(self, "right click after them opens the exit menu"):
                # The right click's menu is the barrier: the tray hands the clicks over in order.
                s.click(*TRAY_ICON, button=3)
                try:
                    menu = wait_until(s.popup_menus, 10, what="the tray menu")[0]
                except HarnessError:
                    self.fail(f"no menu after the right click; menus seen: {s.probe_lines('menus')}")
                self.assertEqual(menu["pid"], s.window()["pid"])
            with step(self, "left and double click showed no menu: one menu shown, of one item"):
                # Counted by showings of a menu window (see times_shown), and that window is the one open now.
                menus_seen = s.probe_lines("menus")
                self.assertEqual(times_shown(menus_seen), 1, menus_seen)
                self.assertEqual({m["hwnd"] for m in menus_seen if m["visible"]}, {menu["hwnd"]}, menus_seen)
                # One item: the menu is one item high (about 20 pixels and its frame).
                self.assertLess(menu["rect"][3] - menu["rect"][1], 40, menu)
            with step(self, "left and double click did not show the palette"):
                self.assertFalse(any(p["visible"] for p in s.probe_lines("palette")), s.probe_lines("palette"))

            with step(self, "a click elsewhere closes the menu"):
                # Under Wine the menu of a hidden palette gets no keys; a click elsewhere closes it.
                s.click(640, 300)
                wait_until(lambda: not s.popup_menus(), 10, what="the menu to close")

            with step(self, "Escape closes the menu without choosing Exit"):
                # Escape closes the menu without choosing its item.
                s.show_at(200, 150)
                s.click(*TRAY_ICON, button=3)
                wait_until(s.popup_menus, 10, what="the tray menu")
                s.key("Escape")
                wait_until(lambda: not s.popup_menus(), 10, what="the menu to close on Escape")
                self.assertTrue(s.window()["visible"])
                self.assertIsNone(s.program.poll())
                self.assertFalse(os.path.exists(s.ini_path))

    def test_a_menu_closed_without_a_choice_gives_the_keys_back_to_the_window_in_front(self):
        with Session("tray-gives-keys-back") as s:
            with step(self, "hidden palette, the paste app in front"):
                s.wait_window(visible=False)
                paste_file = os.path.join(s.dir, "paste.txt")
                s.start_app("pasteapp", os.path.join(env_path("OSTREL_APPS_DIR"), "pasteapp.exe"),
                            ["paste.txt", 300, 200], "OstrelPasteApp")
                in_front = lambda: s.probe("foreground")["class"] == "OstrelPasteApp"  # noqa: E731
                wait_until(in_front, 10, what="the paste app in front")

            with step(self, "the tray menu closed by a click on the empty desktop"):
                s.click(*TRAY_ICON, button=3)
                wait_until(s.popup_menus, 10, what="the tray menu")
                # Under Wine the menu of a hidden palette gets no keys; a click on the empty desktop
                # closes it without a choice.
                s.click(640, 700)
                wait_until(lambda: not s.popup_menus(), 10, what="the menu to close")
            with step(self, "the paste app in front again and typing reaches it"):
                # The hidden palette must not keep the foreground: typing goes on where it was.
                wait_until(in_front, 10, what="the paste app in front again")
                s.xdotool("type", "abc")

                def typed():
                    if not os.path.exists(paste_file):
                        return None
                    with open(paste_file, encoding="utf-8") as f:
                        return f.read()
                wait_until(lambda: typed() == "abc", 10, what="the keys in the paste app")
                self.assertFalse(s.window()["visible"])
                self.assertIsNone(s.program.poll())


class OpenFolder(unittest.TestCase):
    def test_open_folder_creates_a_deleted_template_root_again_and_opens_it(self):
        with Session("open-folder", files=LIBRARY) as s:
            with step(self, "palette shown"):
                pid = s.wait_window()["pid"]
                s.show_at(200, 150)
            with step(self, "フォルダを開く makes the deleted template root again, empty"):
                shutil.rmtree(s.templates)
                s.click_control(ID_OPEN_FOLDER)
                wait_until(lambda: os.path.isdir(s.templates), 10, what="the template root")
                self.assertEqual(os.listdir(s.templates), [])

            def file_manager():
                found = [w for w in s.probe("windows")["windows"]
                         if w["visible"] and w["title"] == "Templates" and w["pid"] != pid]
                return found[0] if found else None
            with step(self, "a file manager opens on Templates"):
                window = wait_until(file_manager, 15, what="a file-manager window on Templates")
            with step(self, "the file manager closed, the program runs on"):
                # Closed so that its process ends with the scenario's desktop.
                s.probe("--class", window["class"], "--title", "Templates", "close")
                wait_until(lambda: not file_manager(), 10, what="the file-manager window to close")
                self.assertIsNone(s.program.poll())


class Splitter(unittest.TestCase):
    def test_dragging_the_splitter_resizes_the_grid_and_snaps_it_shut(self):
        with Session("splitter", files=LIBRARY) as s:
            with step(self, "palette shown with its splitter"):
                s.wait_window()
                s.show_at(100, 100)
                self.assertEqual(s.probe("rect", ID_SPLITTER)["class"], "TSplitter")
                start = width_of(s.control_rect(ID_GRID))

            def drag_by(dx):
                x, y = center(s.control_rect(ID_SPLITTER))
                s.move(x, y)
                s.mousedown()
                s.move(x + dx // 2, y)
                s.move(x + dx, y)
                s.mouseup()

            # (how far to drag, given the grid's width before, and the width expected after)
            cases = [
                ("right by 50", lambda w: 50, start + 50),
                ("to the minimum of 30", lambda w: 30 - w, 30),
                ("below the minimum", lambda w: 29 - w, 0),
                ("out again from shut", lambda w: 120 - w, 120),
            ]
            for name, delta, expected in cases:
                with step(self, f"splitter dragged {name}: grid {expected} wide, the list beside it"):
                    drag_by(delta(width_of(s.control_rect(ID_GRID))))
                    wait_until(lambda: width_of(s.control_rect(ID_GRID)) == expected, 10,
                               what=f"a grid {expected} wide")
                    grid, split, lst = (s.control_rect(i) for i in (ID_GRID, ID_SPLITTER, ID_LIST))
                    self.assertEqual(split[0], grid[2])
                    self.assertEqual(lst[0], split[2])


class LinkedSettingsFile(unittest.TestCase):
    def test_a_linked_settings_file_stays_a_link_and_its_target_takes_the_new_content(self):
        # The link is made on the Linux side: Wine maps it, but cannot make one itself.
        with Session("settings-link", files=LIBRARY, start=False) as s:
            shared = os.path.join(s.dir, "shared")
            os.mkdir(shared)
            target = os.path.join(shared, "settings.ini")
            with open(target, "wb") as f:
                f.write(HAND_EDITED_INI)
            os.symlink(os.path.join("shared", "settings.ini"), s.ini_path)

            with step(self, "the size read through the link"):
                s.program = s.start("ostrel")
                self.assertEqual(size_of(s.wait_window()), (700, 400))
            with step(self, "tray Exit ends the program"):
                s.tray_exit()
                self.assertEqual(s.wait_exit(), 0)

            with step(self, "Ostrel.ini still a link, its target rewritten, no file beside"):
                self.assertTrue(os.path.islink(s.ini_path), "Ostrel.ini is no longer a link")
                self.assertEqual(os.readlink(s.ini_path), os.path.join("shared", "settings.ini"))
                with open(target, "rb") as f:
                    self.assertEqual(f.read(), b"[MainForm]\r\nWidth=700\r\nHeight=400\r\n\r\n")
                self.assertEqual(sorted(os.listdir(s.dir)), ["Ostrel.exe", "Ostrel.ini", "Templates", "shared"])
                self.assertEqual(os.listdir(shared), ["settings.ini"])


if __name__ == "__main__":
    unittest.main()

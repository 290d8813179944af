"""Setting Ostrel up without a text editor, as a user does it: the window 「Ostrel の設定」 opened
by `Ostrel.exe /settings`, the tray icon's double-click and the palette's window menu; a key
pressed in its field and used at once; a key another program takes before OK; the sign-in box and
the Run value; the first start's notice, told once; and a copy started from inside a zip."""

import os
import shutil
import subprocess
import unittest

from harness import TRAY_ICON, Session, center, step, wait_until
from test_reach import balloons, logged_form, windows_path

SETTINGS_CLASS = "OstrelSettings"
ID_OK, ID_CANCEL = 1, 2
ID_KEY, ID_WIN, ID_PAUSE, ID_KEY_STATUS = 3001, 3002, 3003, 3004
ID_PLACEHOLDERS, ID_RESTORE, ID_HISTORY, ID_SIGN_IN, ID_STATUS = 3005, 3006, 3007, 3008, 3009

TITLE = "Ostrel の設定"
KEY_TAKEN = "このキーは他のプログラムが使用しています。別のキーを選んでください。"
RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
MOD_CONTROL, MOD_SHIFT, VK_K = 0x2, 0x4, 0x4B
ZIP_MESSAGE = ("Ostrel を zip の中から起動しています。zip をフォルダに展開してから、展開した Ostrel.exe を"
               "起動してください。")


def first_start_notice(key):
    return (f"Ostrel は通知領域で待機しています。{key} キーを押すと、マウスの位置に定型文のパレットが出ます。"
            "キーを変えるには、このアイコンをダブルクリックしてください。")


def settings_probe(s, *args):
    """A probe command on the settings window (found by its class: its title is its own)."""
    return s.probe("--class", SETTINGS_CLASS, "--title", TITLE, *args)


def settings_window(s):
    """The settings window when it is shown, else None."""
    w = settings_probe(s, "window")
    return w if w["found"] and w["visible"] else None


def control(s, control_id):
    return settings_probe(s, "rect", control_id)


def click_control(s, control_id):
    s.click(*center(control(s, control_id)["rect"]))


def wait_settings(s, **expected):
    return wait_until(lambda: (w := settings_window(s)) and all(w.get(k) == v for k, v in expected.items()) and w,
                      15, what=f"the settings window {expected or ''}")


def wait_settings_gone(s):
    wait_until(lambda: not settings_probe(s, "window")["found"], 10,
               what="the settings window to close")


def double_click_tray(s):
    s.xdotool("mousemove", *TRAY_ICON, "click", "--repeat", 2, "--delay", 80, 1)


def run_value(s):
    """The Ostrel value under the current user's Run key, or None."""
    out = subprocess.run(["wine", "reg", "query", RUN_KEY, "/v", "Ostrel"], env=s.env, stdin=subprocess.DEVNULL,
                         capture_output=True, timeout=60).stdout.decode("utf-8", "replace")
    for line in out.splitlines():
        parts = line.split(None, 2)
        if len(parts) == 3 and parts[0] == "Ostrel" and parts[1] == "REG_SZ":
            return parts[2].strip()
    return None


def remove_run_value(s):
    subprocess.run(["wine", "reg", "delete", RUN_KEY, "/v", "Ostrel", "/f"], env=s.env, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)


class SettingsWindow(unittest.TestCase):
    def test_settings_argument_opens_the_window_and_the_key_pressed_there_works_at_once(self):
        ini = "[MainForm]\r\nWidth=700\r\nHeight=400\r\n\r\n[Library]\r\nNote=kept\r\n"
        with Session("setup-key", ini=ini) as s:
            with step(self, "a second start with /settings opens the running one's window and ends with 0"):
                s.wait_window(visible=False)
                second = s.start("second", args=["/SETTINGS"])
                self.assertEqual(s.wait_exit(second), 0)
                w = wait_settings(s, foreground=True)
                self.assertEqual(w["title"], TITLE)
                self.assertEqual(w["pid"], s.window()["pid"])
                self.assertEqual(control(s, ID_KEY)["text"], "Pause")
                s.screenshot("settings.png")
            with step(self, "Ctrl+Shift+K pressed in the key field is shown by its name, Enter is OK"):
                s.key("ctrl+shift+k")
                wait_until(lambda: control(s, ID_KEY)["text"] == "Ctrl+Shift+K", 10, what="the key in the field")
                s.key("Return")
                wait_settings_gone(s)
            with step(self, "the file holds the key beside its other sections"):
                text = s.read_ini().decode("utf-8")
                self.assertIn("[Hotkey]\r\nKey=Ctrl+Shift+K\r\n", text)
                self.assertIn("[MainForm]\r\nWidth=700\r\nHeight=400\r\n", text)
                self.assertIn("[Library]\r\nNote=kept\r\n", text)
            with step(self, "Ctrl+Shift+K shows the palette at once, Pause does not"):
                s.start_probe("watch", "watch", 60000)
                s.move(100, 100)
                s.key("Pause")
                s.move(500, 300)
                s.key("ctrl+shift+k")
                wait_until(lambda: s.window()["visible"], 10, what="the palette shown by Ctrl+Shift+K")
                shows = [st["rect"][:2] for st in s.probe_lines("watch") if st["visible"]]
                self.assertEqual(shows, [[500, 300]])

    def test_a_key_taken_before_ok_is_said_and_the_old_key_goes_on(self):
        with Session("setup-taken", ini="[MainForm]\r\nWidth=650\r\n") as s:
            s.wait_window(visible=False)
            before = s.read_ini()
            with step(self, "the tray icon's double-click opens the window, not the palette"):
                double_click_tray(s)
                wait_settings(s)
                self.assertFalse(s.window()["visible"])
            with step(self, "another program takes Ctrl+Shift+K between the press and OK"):
                s.key("ctrl+shift+k")
                wait_until(lambda: control(s, ID_KEY)["text"] == "Ctrl+Shift+K", 10, what="the key in the field")
                # The field gave Pause back while it had the focus; the holder takes the new key.
                s.start_probe("holder", "hold-hotkey", MOD_CONTROL | MOD_SHIFT, VK_K)
                click_control(s, ID_OK)
                wait_until(lambda: control(s, ID_KEY_STATUS)["text"] == KEY_TAKEN, 10, what="the taken key said")
                self.assertIsNotNone(settings_window(s), "the window stays open")
                self.assertEqual(s.read_ini(), before, "nothing written")
            with step(self, "キャンセル closes it; Pause still shows the palette"):
                click_control(s, ID_CANCEL)
                wait_settings_gone(s)
                s.show_at(300, 200)

    def test_the_sign_in_box_writes_and_removes_the_run_value(self):
        with Session("setup-sign-in") as s:
            try:
                remove_run_value(s)
                s.wait_window(visible=False)
                exe = windows_path(os.path.join(s.dir, "Ostrel.exe"))
                with step(self, "checked and OK: the Run value names this Ostrel.exe, quoted"):
                    s.start("second", args=["/settings"])
                    wait_settings(s)
                    self.assertFalse(control(s, ID_SIGN_IN)["checked"])
                    click_control(s, ID_SIGN_IN)
                    wait_until(lambda: control(s, ID_SIGN_IN)["checked"], 10, what="the box checked")
                    click_control(s, ID_OK)
                    wait_settings_gone(s)
                    self.assertEqual((run_value(s) or "").lower(), f'"{exe}"'.lower())
                with step(self, "opened again the box shows it; unchecked and OK removes the value"):
                    double_click_tray(s)
                    wait_settings(s)
                    self.assertTrue(control(s, ID_SIGN_IN)["checked"])
                    click_control(s, ID_SIGN_IN)
                    wait_until(lambda: not control(s, ID_SIGN_IN)["checked"], 10, what="the box unchecked")
                    click_control(s, ID_OK)
                    wait_settings_gone(s)
                    self.assertIsNone(run_value(s))
                with step(self, "nothing changed in the window, nothing written to the file"):
                    self.assertFalse(os.path.exists(s.ini_path))
            finally:
                remove_run_value(s)

    def test_the_palettes_window_menu_opens_the_settings(self):
        with Session("setup-window-menu") as s:
            s.wait_window(visible=False)
            with step(self, "Alt+Space on the palette shows its window menu; O opens the settings window"):
                s.show_at(200, 150)
                s.key("alt+space")
                wait_until(s.popup_menus, 10, what="the window menu")
                s.screenshot("window-menu.png")
                s.key("o")
                wait_settings(s)
                wait_until(lambda: not s.window()["visible"], 10, what="the palette hidden")
            with step(self, "Escape closes it and Pause shows the palette again"):
                s.key("Escape")
                wait_settings_gone(s)
                s.show_at(300, 250)


class FirstStart(unittest.TestCase):
    def test_the_first_start_says_how_to_begin_once(self):
        with Session("setup-first-start", first_start=True) as s:
            notice = first_start_notice("Pause")
            with step(self, "the first start shows the notice from the tray icon"):
                s.wait_window(visible=False)
                wait_until(lambda: notice in balloons(s), 20, what="the first start's notice")
                self.assertIn(logged_form("Ostrel: " + notice), s.debug_output())
            with step(self, "Exit, and the next start says nothing"):
                s.tray_exit()
                self.assertEqual(s.wait_exit(), 0)
                s.program = None
                s.program = s.start("ostrel-again")
                s.wait_window(visible=False)
                self.assertNotIn(logged_form("Ostrel: " + notice), s.debug_output("ostrel-again"))


class FromAZip(unittest.TestCase):
    def test_a_copy_inside_a_zip_folder_says_so_and_exits_without_templates(self):
        with Session("setup-zip", start=False) as s:
            temp = subprocess.run(["wine", "cmd", "/c", "echo %TEMP%"], env=s.env, stdin=subprocess.DEVNULL,
                                  capture_output=True, timeout=60).stdout.decode("utf-8", "replace").strip()
            unix_temp = subprocess.run(["winepath", "-u", temp], env=s.env, stdin=subprocess.DEVNULL,
                                       capture_output=True, timeout=60).stdout.decode("utf-8").strip()
            folder = os.path.join(unix_temp, "Temp1_Ostrel-1.0.zip", "Ostrel-1.0")
            shutil.rmtree(os.path.dirname(folder), ignore_errors=True)
            os.makedirs(folder)
            try:
                shutil.copy(os.path.join(s.dir, "Ostrel.exe"), folder)
                with step(self, "started there, it says to extract the zip first"):
                    proc = s.start("zipped", exe=os.path.join(folder, "Ostrel.exe"))
                    # No palette to find the box by: the box itself, by its class and caption.
                    box_probe = ("--class", "#32770", "--title", "Ostrel")
                    box = wait_until(lambda: s.probe(*box_probe, "msgbox")["boxes"], 20, what="the message box")[0]
                    self.assertEqual(box["text"], ZIP_MESSAGE)
                    s.screenshot("zip-message.png")
                with step(self, "OK ends it with 0, with no Templates folder made"):
                    s.probe(*box_probe, "msgbox-ok")
                    self.assertEqual(s.wait_exit(proc), 0)
                    self.assertEqual(os.listdir(folder), ["Ostrel.exe"])
            finally:
                shutil.rmtree(os.path.dirname(folder), ignore_errors=True)


if __name__ == "__main__":
    unittest.main()

"""Start-up, single instance, closing that only hides, and Exit writing the size file."""

import os
import time
import unittest

from harness import ID_CLOSE, ID_GRID, Session, step, wait_until

DEFAULT_INI = b"[MainForm]\r\nWidth=650\r\nHeight=350\r\n\r\n"


def size_of(window):
    left, top, right, bottom = window["rect"]
    return right - left, bottom - top


class Lifecycle(unittest.TestCase):
    def test_first_start_is_hidden_and_exit_writes_default_size(self):
        with Session("first-start") as s:
            with step(self, "first start hidden, at the default size"):
                w = s.wait_window()
                self.assertFalse(w["visible"])
                self.assertEqual(size_of(w), (650, 350))
            with step(self, "empty Templates folder made, no size file yet"):
                wait_until(lambda: os.path.isdir(s.templates), 10, what="the Templates folder")
                self.assertEqual(os.listdir(s.templates), [])
                self.assertFalse(os.path.exists(s.ini_path))

            with step(self, "tray Exit ends the program and writes the default size"):
                s.tray_exit()
                self.assertEqual(s.wait_exit(), 0)
                self.assertEqual(s.read_ini(), DEFAULT_INI)

    def test_exit_keeps_other_sections_of_the_size_file(self):
        ini = (b"; written by hand\r\n[Other]\r\nKey=Value\r\n\r\n[MainForm]\r\nWidth=700\r\n"
               b"; the height\r\nHeight=400\r\nExtra=1\r\n[Last]\r\nA=b\r\n")
        with Session("exit-keeps-sections", ini=ini) as s:
            with step(self, "the size of the file read at start"):
                self.assertEqual(size_of(s.wait_window()), (700, 400))
            with step(self, "tray Exit rewrites only the size, keeping the other sections"):
                s.tray_exit()
                self.assertEqual(s.wait_exit(), 0)
                self.assertEqual(s.read_ini(), b"[Other]\r\nKey=Value\r\n\r\n[MainForm]\r\nWidth=700\r\nHeight=400\r\n"
                                               b"Extra=1\r\n\r\n[Last]\r\nA=b\r\n\r\n")

    def test_every_close_only_hides_and_pause_shows_again(self):
        with Session("close-hides") as s:
            with step(self, "palette window up"):
                s.wait_window()

            def close_box(w):
                left, top, right, _ = w["rect"]
                s.click(right - 15, top + 13)

            def alt_f4(w):
                # A re-shown window may get no keys until one of its controls is clicked: click
                # the empty part of the grid below its rows, which changes nothing.
                left, _, right, bottom = s.control_rect(ID_GRID)
                s.click((left + right) // 2, bottom - 4)
                s.key("alt+F4")

            def close_button(w):
                s.click_control(ID_CLOSE)

            for i, (name, close) in enumerate([("close box", close_box), ("Alt+F4", alt_f4), ("閉じる", close_button)]):
                with step(self, f"{name} only hides the palette"):
                    w = s.show_at(200, 150)
                    # An unowned window has a taskbar button of its own: until the first close.
                    self.assertEqual(w["owner"] == 0, i == 0, "taskbar button only before the first close")
                    close(w)
                    s.wait_window(visible=False)
                    self.assertIsNone(s.program.poll())
                    self.assertFalse(os.path.exists(s.ini_path))
            with step(self, "Pause shows the palette again"):
                s.show_at(300, 250)

    def test_a_minimised_palette_comes_back_with_pause_and_exit_writes_its_normal_size(self):
        with Session("minimised", ini=b"[MainForm]\r\nWidth=700\r\nHeight=400\r\n") as s:
            with step(self, "palette shown, closed and shown again"):
                s.wait_window()
                s.show_at(200, 150)
                # After the first close the palette has no taskbar button to restore it from.
                s.click_control(ID_CLOSE)
                s.wait_window(visible=False)
                s.show_at(250, 200)
            with step(self, "palette minimised"):
                s.probe("minimize")
                s.wait_window(iconic=True)
            with step(self, "Pause restores a minimised palette at the cursor, normal size, in front"):
                # Pause restores it at the cursor with its normal size, in front.
                w = s.show_at(300, 250)
                self.assertFalse(w["iconic"])
                self.assertEqual(size_of(w), (700, 400))
                wait_until(lambda: s.window()["foreground"], 10, what="the restored palette in front")

            # Exit while minimised writes the normal size, not the minimised bar's.
            with step(self, "palette minimised again"):
                s.probe("minimize")
                s.wait_window(iconic=True)
            with step(self, "tray Exit while minimised writes the normal size"):
                s.tray_exit()
                self.assertEqual(s.wait_exit(), 0)
                self.assertEqual(s.read_ini(), b"[MainForm]\r\nWidth=700\r\nHeight=400\r\n\r\n")

    def test_exit_while_maximised_writes_the_normal_size(self):
        with Session("maximised") as s:
            with step(self, "palette shown and maximised"):
                s.wait_window()
                s.show_at(100, 100)
                s.probe("maximize")
                wait_until(lambda: size_of(s.window())[0] > 1000, 10, what="the palette maximised")
            with step(self, "tray Exit while maximised writes the normal size"):
                s.tray_exit()
                self.assertEqual(s.wait_exit(), 0)
                self.assertEqual(s.read_ini(), DEFAULT_INI)

    def test_second_start_ends_at_once_and_leaves_the_first_alone(self):
        with Session("second-instance") as s:
            with step(self, "first instance up"):
                before = s.wait_window()
            with step(self, "a second start ends with exit code 0"):
                started = time.monotonic()
                second = s.start("second")
                self.assertEqual(s.wait_exit(second, timeout=15), 0)
                print(f"second instance ended after {time.monotonic() - started:.1f} s")
            with step(self, "the first instance runs on, its window untouched"):
                self.assertIsNone(s.program.poll())
                after = s.window()
                for field in ("hwnd", "pid", "visible", "rect"):
                    self.assertEqual(after[field], before[field], field)


if __name__ == "__main__":
    unittest.main()

"""The harness itself, against standin.exe: finding, showing and exiting the window, reading the
grid and list across processes (Japanese text included), the debugger output, and clean ends."""

import os
import unittest

from harness import HOTKEY_FAILED, HarnessError, Session, wait_until


class Harness(unittest.TestCase):
    def test_observe_drive_and_exit(self):
        files = {"Templates/01_a/x.txt": "x", "Templates/日本語/y.txt": "y"}
        with Session("harness", files=files) as s:
            self.assertFalse(s.wait_window()["visible"])
            self.assertEqual(sorted(s.grid_texts()), ["01_a", "日本語"])
            self.assertEqual(s.grid()["current"], 0)
            self.assertEqual(len(s.list_texts()), 1)
            w = s.show_at(321, 123)
            self.assertTrue(w["topmost"])
            self.assertEqual(s.probe("foreground")["class"], "TF_main")
            s.tray_exit()
            self.assertEqual(s.wait_exit(), 0)
            self.assertEqual(s.read_ini(), b"[MainForm]\r\nWidth=650\r\nHeight=350\r\n\r\n")

    def test_debugger_output_of_a_refused_hotkey(self):
        with Session("harness-hotkey", start=False) as s:
            s.start_probe("holder", "hold-hotkey")
            s.program = s.start("ostrel")
            s.wait_window()
            wait_until(lambda: HOTKEY_FAILED in s.debug_output(), 10, what="the debugger output")

    def test_a_helper_that_wine_cannot_start_is_tried_again_then_reported(self):
        with Session("harness-launch", start=False) as s:
            s.probe_exe = s.dir + "/missing-probe.exe"
            with self.assertRaisesRegex(HarnessError, "no answer in 3 runs"):
                s.probe("window")
            with self.assertRaisesRegex(HarnessError, "ended without a line in 3 runs"):
                s.start_probe("watch", "watch", 1000)
            with open(os.path.join(s.artifacts, "launch-failures.log"), encoding="utf-8") as f:
                self.assertEqual(f.read().count(" without an answer"), 6)


if __name__ == "__main__":
    unittest.main()

"""The harness itself, against standin.exe: finding, showing and exiting the window, reading the
grid and list across processes (Japanese text included), the debugger output, and clean ends."""

import os
import unittest

from harness import HOTKEY_FAILED, HarnessError, Session, check, step, wait_until


class Harness(unittest.TestCase):
    def test_observe_drive_and_exit(self):
        files = {"Templates/01_a/x.txt": "x", "Templates/日本語/y.txt": "y"}
        with Session("harness", files=files) as s:
            with step(self, "the hidden window, its grid and list read across processes"):
                self.assertFalse(s.wait_window()["visible"])
                self.assertEqual(sorted(s.grid_texts()), ["01_a", "日本語"])
                self.assertEqual(s.grid()["current"], 0)
                self.assertEqual(len(s.list_texts()), 1)
            with step(self, "shown at the cursor, topmost, in front"):
                w = s.show_at(321, 123)
                self.assertTrue(w["topmost"])
                self.assertEqual(s.probe("foreground")["class"], "TF_main")
            with step(self, "ended by the tray menu, the size file written"):
                s.tray_exit()
                self.assertEqual(s.wait_exit(), 0)
                self.assertEqual(s.read_ini(), b"[MainForm]\r\nWidth=650\r\nHeight=350\r\n\r\n")

    def test_debugger_output_of_a_refused_hotkey(self):
        with Session("harness-hotkey", start=False) as s:
            with step(self, "the program started beside a holder of its hotkey"):
                s.start_probe("holder", "hold-hotkey")
                s.program = s.start("ostrel")
                s.wait_window()
            with step(self, "its debugger output read"):
                wait_until(lambda: HOTKEY_FAILED in s.debug_output(), 10, what="the debugger output")

    def test_a_helper_that_wine_cannot_start_is_tried_again_then_reported(self):
        with Session("harness-launch", start=False) as s:
            s.probe_exe = s.dir + "/missing-probe.exe"
            with step(self, "a one-shot probe tried three times, then reported"):
                with self.assertRaisesRegex(HarnessError, "no answer in 3 runs"):
                    s.probe("window")
            with step(self, "a long-running probe tried three times, then reported"):
                with self.assertRaisesRegex(HarnessError, "ended without a line in 3 runs"):
                    s.start_probe("watch", "watch", 1000)
            with step(self, "every failed launch logged"):
                with open(os.path.join(s.artifacts, "launch-failures.log"), encoding="utf-8") as f:
                    self.assertEqual(f.read().count(" without an answer"), 6)


class Steps(unittest.TestCase):
    """step() and check() on their own (no Wine): what a failed step does to the rest of a test."""

    def run_scenario(self, body):
        """Runs BODY(test) as the one test of a scenario; returns its result and what the body did."""
        done = []

        class Scenario(unittest.TestCase):
            def test_it(self):
                body(self, done)

        result = unittest.TestResult()
        Scenario("test_it").run(result)
        return result, done

    def test_a_failed_step_names_its_behaviour_and_stops_the_test(self):
        def body(t, done):
            with step(t, "first"):
                done.append("first")
            with step(t, "second"):
                done.append("second")
                t.assertEqual(1, 2)
                done.append("rest of second")
            with step(t, "third"):
                done.append("third")

        result, done = self.run_scenario(body)
        self.assertEqual(done, ["first", "second"])
        self.assertEqual([str(test).split(" ", 2)[2] for test, _ in result.failures], ["(step='second')"])
        self.assertEqual(result.errors, [])
        self.assertEqual([reason for _, reason in result.skipped], ["not run after the failed step 'second'"])
        self.assertFalse(result.wasSuccessful())

    def test_an_error_in_a_step_stops_the_test_too(self):
        def body(t, done):
            with step(t, "first"):
                raise HarnessError("timed out")
            done.append("after")

        result, done = self.run_scenario(body)
        self.assertEqual(done, [])
        self.assertEqual([str(test).split(" ", 2)[2] for test, _ in result.errors], ["(step='first')"])
        self.assertFalse(result.wasSuccessful())

    def test_failed_checks_let_the_others_of_their_step_run_then_stop_the_test(self):
        def body(t, done):
            with step(t, "items"):
                for i in range(3):
                    with check(t, item=i):
                        done.append(i)
                        t.assertNotEqual(i, 1)
            with step(t, "after"):
                done.append("after")

        result, done = self.run_scenario(body)
        self.assertEqual(done, [0, 1, 2])
        self.assertEqual([str(test).split(" ", 2)[2] for test, _ in result.failures], ["(item=1, step='items')"])
        self.assertEqual([reason for _, reason in result.skipped], ["not run after the failed step 'items'"])

    def test_a_skip_in_a_step_skips_the_test(self):
        def body(t, done):
            with step(t, "first"):
                t.skipTest("not here")
            done.append("after")

        result, done = self.run_scenario(body)
        self.assertEqual(done, [])
        self.assertEqual([reason for _, reason in result.skipped], ["not here"])
        self.assertTrue(result.wasSuccessful())


if __name__ == "__main__":
    unittest.main()

"""The Pause hotkey: the palette at the cursor, in front; modifiers and a taken key show nothing."""

import unittest

from harness import HOTKEY_FAILED, Session, step, wait_until


class Hotkey(unittest.TestCase):
    def test_pause_shows_the_palette_at_the_cursor_in_front(self):
        with Session("pause-at-cursor") as s:
            with step(self, "hidden at start"):
                s.wait_window(visible=False)
            # Both places leave room for the palette in the work area, where it shows at the cursor.
            for x, y in [(120, 90), (600, 420)]:
                with step(self, f"Pause shows the palette topmost at the cursor {(x, y)}, in front"):
                    w = s.show_at(x, y)
                    self.assertTrue(w["topmost"])
                    wait_until(lambda: s.window()["foreground"], 10, what="the palette in the foreground")

    def test_pause_with_a_modifier_shows_nothing(self):
        with Session("pause-with-modifier") as s:
            with step(self, "hidden at start, watched"):
                s.wait_window(visible=False)
                # The watcher records every change of the palette's visibility and place; the plain
                # Pause at the end is the barrier that proves the earlier presses were handled.
                s.start_probe("watch", "watch", 60000)
            with step(self, "Ctrl, Shift and Alt+Pause pressed"):
                for modifier, (x, y) in [("ctrl", (100, 100)), ("shift", (140, 140)), ("alt", (180, 180))]:
                    s.move(x, y)
                    s.key(f"{modifier}+Pause")
                    s.window()
            with step(self, "plain Pause still shows the palette"):
                s.show_at(500, 400)
            with step(self, "Pause with a modifier never showed the palette"):
                states = s.probe_lines("watch")
                shown = [st["rect"][:2] for st in states if st["visible"]]
                self.assertEqual(shown, [[500, 400]], states)

    def test_pause_held_by_another_program(self):
        with Session("pause-taken", start=False) as s:
            with step(self, "another program holds Pause"):
                s.start_probe("holder", "hold-hotkey")
                held = s.probe_lines("holder")[0]
                self.assertTrue(held["registered"])
            with step(self, "Ostrel starts hidden and reports the taken key on the debugger output"):
                s.program = s.start("ostrel")
                s.wait_window(visible=False)
                wait_until(lambda: HOTKEY_FAILED in s.debug_output(), 10,
                           what="the failure text on the debugger output")
            with step(self, "Pause goes to the other program and shows nothing"):
                s.key("Pause")
                # The holder receiving the press proves it was handled by then.
                wait_until(lambda: any(line.get("hotkey") for line in s.probe_lines("holder")), 10,
                           what="the press at the other program")
                self.assertFalse(s.window()["visible"])
                self.assertIsNone(s.program.poll())


if __name__ == "__main__":
    unittest.main()

"""Templates that ask for a value: Enter on 「{{input:宛名}}様」 opens the window 「入力」 at the
palette's place with its field focused; Escape there inserts nothing, leaves the paste app empty
and the clipboard as it was, and gives the palette back with the snippet selected; Pause while the
window is open brings it to the front; 「田中」 put in the field and Enter reach the paste app as
「田中様」 with the paste's keys, as any insert; the next time the field shows 「田中」, and
「キャンセル」 inserts nothing.

The keys (Enter, Escape, Ctrl+V, Pause) are real X input. The name goes into the field with
Ctrl+V from the clipboard, as a user pastes a word copied elsewhere: Wine's IME cannot be driven
here, and xdotool cannot type characters outside the keyboard map under Wine reliably."""

import unittest

from harness import ID_LIST, HarnessError, Session, center, step, wait_until
from test_insert import CTRL_V, PASTE_AT, InsertSteps, strip

LIBRARY = {"Templates/01_挨拶/1.txt": "plain", "Templates/01_挨拶/2.txt": "{{input:宛名}}様"}
PLACEHOLDERS_ON = "[Insert]\r\nPlaceholders=1\r\n"
FILL_IN = ("--class", "OstrelFillIn", "--title", "入力")
ID_FIELD, ID_LABEL = 2000, 2500  # the window's first field and its label
ID_CANCEL = 2  # IDCANCEL


class FillIn(InsertSteps, unittest.TestCase):
    def fill_in(self, s):
        return s.probe(*FILL_IN, "window")

    def wait_fill_in(self, s, palette):
        """The window open, in front, at the palette's place, its field focused; returns it."""
        window = wait_until(lambda: (w := self.fill_in(s))["found"] and w["visible"] and w, 10,
                            what="the window 「入力」")
        self.assertEqual(window["rect"][:2], palette["rect"][:2])
        wait_until(lambda: s.probe("foreground")["title"] == "入力", 10, what="the window 「入力」 in front")
        wait_until(lambda: s.probe(*FILL_IN, "input-state")["focus"] == ID_FIELD, 10, what="the focus on the field")
        return window

    def field(self, s):
        return s.probe(*FILL_IN, "rect", ID_FIELD)["text"]

    def paste_in_field(self, s, text):
        s.probe("set-clipboard", text)
        s.key("ctrl+v")
        wait_until(lambda: self.field(s) == text, 10, what=f"{text!r} in the field")

    def select_template(self, s):
        if s.probe("list")["cursel"] != 1:
            s.key("Down")
            wait_until(lambda: s.probe("list")["cursel"] == 1, 10, what="the template selected")

    def test_escape_inserts_nothing_and_ok_inserts_the_name(self):
        with Session("fillin", files=LIBRARY, ini=PLACEHOLDERS_ON) as s:
            app = self.paste_app_in_front(s)
            self.select_template(s)
            palette = s.window()

            with step(self, "Enter opens 「入力」 at the palette's place, its field empty and focused"):
                s.key("Return")
                self.wait_fill_in(s, palette)
                self.assertEqual(self.field(s), "")
                self.assertEqual(s.probe(*FILL_IN, "rect", ID_LABEL)["text"], "宛名")
                self.assertTrue(s.window()["visible"], "the palette waits behind")
                s.screenshot("fill-in.png")

            with step(self, "Pause while it is open brings it to the front"):
                self.paste_in_field(s, "佐藤")
                s.click(PASTE_AT[0] + 200, PASTE_AT[1] + 250)
                wait_until(app.in_front, 10, what="the paste app in front")
                s.key("Pause")
                wait_until(lambda: s.probe("foreground")["title"] == "入力", 10, what="the window 「入力」 in front")
                self.assertEqual(s.window()["rect"], palette["rect"], "the palette has not moved")

            with step(self, "Escape inserts nothing, leaves the clipboard, and gives the palette back"):
                s.key("Escape")
                wait_until(lambda: not self.fill_in(s)["found"], 10, what="the window 「入力」 gone")
                wait_until(lambda: s.window()["foreground"], 10, what="the palette in front")
                s.wait_focus(ID_LIST)
                self.assertEqual(s.probe("list")["cursel"], 1)
                self.assertEqual(s.probe("clipboard")["text"], "佐藤")
                self.assertIsNone(app.text())

            with step(self, "Enter again: the field is empty (a cancel keeps nothing); 「田中」 and Enter give 「田中様」"):
                s.key("Return")
                self.wait_fill_in(s, palette)
                self.assertEqual(self.field(s), "")
                self.paste_in_field(s, "田中")
                s.key("Return")
                try:
                    wait_until(lambda: app.text() == "田中様", 10, what="the paste")
                except HarnessError:
                    self.fail(f"the paste app holds {app.text()!r}")
                # Every key the app received since it started: the cancel sent none.
                self.assertEqual(strip(app.keys_since_last_mark()), CTRL_V)
                self.assertFalse(self.fill_in(s)["found"])
                self.assertFalse(s.window()["visible"])
                self.assertEqual(s.probe("clipboard")["text"], "田中様")

            with step(self, "the next time the field shows 「田中」, and 「キャンセル」 inserts nothing"):
                self.show_list(s)
                self.select_template(s)
                s.key("Return")
                self.wait_fill_in(s, palette)
                self.assertEqual(self.field(s), "田中")
                cancel = s.probe(*FILL_IN, "rect", ID_CANCEL)
                self.assertEqual(cancel["text"], "キャンセル")
                s.click(*center(cancel["rect"]))
                wait_until(lambda: not self.fill_in(s)["found"], 10, what="the window 「入力」 gone")
                wait_until(lambda: s.window()["foreground"], 10, what="the palette in front")
                self.assertEqual(s.probe("clipboard")["text"], "田中様")
                self.assertEqual(app.text(), "田中様")


if __name__ == "__main__":
    unittest.main()

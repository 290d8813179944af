"""The user's clipboard given back after an insert with the keys ([Insert] RestoreClipboard=1): a
text and a program's private (registered) format put on the clipboard before Pause are back once
the paste app has pasted the snippet, and a clipboard that another program changed in between is
left as that program left it. A clipboard whose owner renders each format slowly is given up on
after the copy's budget: the palette waits for one format's render, not for all of them, and the
snippet is pasted as with the option off.

The snippet is offered by delayed rendering: until the paste app asks for it, nothing else may
read the clipboard (a reader would take the text first, and nothing would be given back), so the
paste is seen in the paste app's file and the clipboard read only after it. What Ostrel decided is
read from its debugger output."""

import os
import time
import unittest

from harness import TRAY_ICON, Session, center, env_path, read_text, step, wait_until
from test_insert import InsertSteps, PasteApp

SNIPPET = "定型文 restored after"
LIBRARY = {"Templates/01_挨拶/1.txt": SNIPPET}
# Long enough for another program to change the clipboard after the paste and before it ends, and
# for Exit from the tray icon's menu to come within it.
INI = "[Insert]\r\nRestoreClipboard=1\r\nRestoreDelay=5000\r\n".encode()
PRIVATE = "Ostrel E2E Private"
GIVEN_BACK = "Ostrel: the clipboard was given back"
NOT_GIVEN_BACK = "Ostrel: the clipboard was not given back: it changed, or another program read the text first"
# The slow owner's six formats, each rendered this long after it is asked for: one is longer than
# the copy's budget (500 ms) and shorter than the budget and the clipboard's retry (1 s) together.
SLOW_RENDER_MS = 900
SLOW_FORMATS = 6
NOT_KEPT = "Ostrel: the clipboard was not kept: its owner did not give its content within 500 ms"


class Restore(InsertSteps, unittest.TestCase):
    def insert(self, s, app, before):
        """Pause, Enter on the snippet, and the paste at the app."""
        self.show_list(s)
        s.key("Return")
        self.pasted(app, before + SNIPPET)

    def test_the_users_text_and_private_format_come_back_and_a_changed_clipboard_is_left_alone(self):
        with Session("restore", files=LIBRARY, ini=INI) as s:
            with step(self, "the user's text and a private format on the clipboard, the paste app in front"):
                s.wait_window(visible=False)
                s.probe("set-clipboard", "ユーザーの文 user's", PRIVATE, "private data")
                app = PasteApp(s, "paste")
            with step(self, "the snippet is pasted, and then the user's text and private format are back"):
                self.insert(s, app, "")
                back = {"has_text": True, "text": "ユーザーの文 user's", "private": "private data"}
                wait_until(lambda: s.probe("clipboard", PRIVATE) == back, 15, what="the user's clipboard back")
                wait_until(lambda: GIVEN_BACK in s.debug_output(), 10, what="the give-back on the debugger output")
                self.assertEqual(app.text(), SNIPPET)
                self.assertEqual(s.message_boxes(), [])

            with step(self, "another program's copy after the paste stays on the clipboard"):
                self.insert(s, app, SNIPPET)
                s.probe("set-clipboard", "another program's copy")
                wait_until(lambda: NOT_GIVEN_BACK in s.debug_output(), 15, what="the decision on the debugger output")
                self.assertEqual(s.probe("clipboard", PRIVATE),
                                 {"has_text": True, "text": "another program's copy", "private": None})
                self.assertEqual(s.debug_output().count(GIVEN_BACK), 1)

            with step(self, "Exit during the settle puts the user's content back once the paste app answered"):
                s.probe("set-clipboard", "ユーザーの二つ目 second", PRIVATE, "second private")
                self.insert(s, app, SNIPPET * 2)
                s.click(*TRAY_ICON, button=3)
                menu = wait_until(s.popup_menus, 10, what="the tray menu")[0]
                self.assertEqual(s.debug_output().count(GIVEN_BACK), 1, "the settle is still underway")
                s.click(*center(menu["rect"]))
                self.assertEqual(s.wait_exit(), 0)
                self.assertEqual(s.probe("clipboard", PRIVATE),
                                 {"has_text": True, "text": "ユーザーの二つ目 second", "private": "second private"})
                self.assertEqual(s.debug_output().count(GIVEN_BACK), 2)

    def test_a_clipboard_whose_owner_renders_slowly_is_given_up_on_and_the_snippet_pasted(self):
        with Session("restore-slow", files=LIBRARY, ini="[Insert]\r\nRestoreClipboard=1\r\n".encode()) as s:
            with step(self, "a clipboard whose owner renders each of its formats late, the paste app in front"):
                s.wait_window(visible=False)
                out = os.path.join(s.dir, "slow.txt")
                s.start_app("slowowner", os.path.join(env_path("OSTREL_APPS_DIR"), "slowowner.exe"),
                            [out, 860, 480, "--render-ms", SLOW_RENDER_MS], "OstrelSlowOwner")
                log = lambda: (read_text(out + ".log") or "").split()
                wait_until(lambda: "offered" in log(), 10, what="the slow owner's clipboard")
                app = PasteApp(s, "paste")
                self.show_list(s)
            with step(self, "Enter: the copy gives up after its budget, and the palette goes as the snippet is pasted"):
                entered = time.monotonic()
                s.key("Return")
                wait_until(lambda: not s.window()["visible"], 10, what="the palette hidden")
                hidden = time.monotonic() - entered
                self.pasted(app, SNIPPET)
                wait_until(lambda: NOT_KEPT in s.debug_output(), 10, what="the reason on the debugger output")
                # One format was asked for (its render outlasted the budget), not every one.
                self.assertEqual(log().count("asked"), 1, log())
                # Reading all six would keep the palette for 5.4 s; one, about 1 s.
                self.assertLess(hidden, SLOW_FORMATS * SLOW_RENDER_MS / 1000 * 0.6)
                self.assertEqual(s.message_boxes(), [])
            with step(self, "nothing comes back: the snippet stays on the clipboard"):
                wait_until(lambda: "rendered" in log(), 10, what="the owner's one render")
                self.assertEqual(s.probe("clipboard", PRIVATE), {"has_text": True, "text": SNIPPET, "private": None})
                self.assertNotIn(GIVEN_BACK, s.debug_output())


if __name__ == "__main__":
    unittest.main()

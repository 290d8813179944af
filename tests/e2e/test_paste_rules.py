"""The user's rules of [Paste] in Ostrel.ini, as the window at the other end receives the insert:
a rule for the paste app's executable gives it the keys the rule names instead of Ctrl+V, and
with =Type the snippet's characters and no paste at all, the clipboard left as it was. Lines that
cannot be used are told by one notice at start-up, after the hotkey's, never in its place.

The paste app records every key message it receives (see test_insert); its executable is
pasteapp.exe, whatever its window's class."""

import unittest

from harness import Session, step, wait_until
from test_insert import FIRST, LIBRARY, SHIFT_INSERT, VK_CONTROL, VK_V, InsertSteps, PasteApp, strip
from test_reach import balloons, logged_form

HOTKEY_NOTICE = ("ホットキーの設定「Hyper+X」は使えません(キー名が正しくありません)。代わりに Pause を使います。"
                 "アイコンをダブルクリックすると設定が開きます。")
PASTE_NOTICE = ("Ostrel.ini の [Paste] の行「bad.exe=Ctrl+Q+W」など 2 行は使えないため、無視します。"
                "Ostrel.ini の [Paste] を直して、Ostrel を起動し直してください。")
VK_PACKET = 0xE7


class PasteRules(InsertSteps, unittest.TestCase):
    def test_a_rule_gives_the_paste_app_its_keys_and_the_unusable_lines_are_told_after_the_hotkey(self):
        ini = ("[Hotkey]\r\nKey=Hyper+X\r\n"
               "[Paste]\r\nbad.exe=Ctrl+Q+W\r\nPASTEAPP.EXE=Shift+Insert\r\npasteapp.exe=Ctrl+V\r\nno rule here\r\n")
        with Session("paste-rule-keys", files=LIBRARY, ini=ini) as s:
            with step(self, "the hotkey's notice first, the [Paste] notice after it, never in its place"):
                s.wait_window(visible=False)
                wait_until(lambda: HOTKEY_NOTICE in balloons(s), 20, what="the hotkey's notice in a balloon")
                self.assertNotIn(PASTE_NOTICE, balloons(s))
                # Both are on the debugger output at once, the hotkey's first.
                def logged():
                    out = s.debug_output()
                    return out if logged_form("Ostrel: " + PASTE_NOTICE) in out else None

                out = wait_until(logged, 10, what="the [Paste] notice on the debugger output")
                self.assertLess(out.index(logged_form("Ostrel: " + HOTKEY_NOTICE)),
                                out.index(logged_form("Ostrel: " + PASTE_NOTICE)))
                # Wine's shell never says its balloon went: the next one comes after the bound, in
                # the first one's place (Wine may take a moment to hide the first balloon's window).
                def only_paste_notice():
                    shown = balloons(s)
                    return PASTE_NOTICE in shown and HOTKEY_NOTICE not in shown

                wait_until(only_paste_notice, 40, what="the [Paste] notice in a balloon, the hotkey's gone")
            app = self.paste_app_in_front(s)
            with step(self, "the first line for the app's executable gives its keys: Shift+Insert, not Ctrl+V"):
                s.key("Return")
                self.pasted(app, FIRST)
                self.assertEqual(strip(app.keys_since_last_mark()), SHIFT_INSERT)
                self.assertEqual(s.message_boxes(), [])

    def test_type_gives_the_paste_app_the_characters_and_no_paste(self):
        with Session("paste-rule-type", files=LIBRARY, ini="[Paste]\r\npasteapp.exe=Type\r\n") as s:
            app = self.paste_app_in_front(s)
            s.probe("set-clipboard", "before")
            with step(self, "the snippet arrives as characters, CR LF as one Enter, and no Ctrl+V"):
                s.key("Return")
                self.pasted(app, FIRST)
                keys = app.keys_since_last_mark()
                self.assertFalse([k for k in keys if k["vk"] in (VK_CONTROL, VK_V)], keys)
                self.assertTrue([k for k in keys if k["vk"] == VK_PACKET], keys)
            with step(self, "the clipboard is as it was"):
                self.assertEqual(s.probe("clipboard")["text"], "before")
                self.assertEqual(s.message_boxes(), [])


if __name__ == "__main__":
    unittest.main()

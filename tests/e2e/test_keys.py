"""Keyboard-only insertion: Pause, Enter on a category, Enter on a snippet puts it where the user
was typing; Escape goes back there; a window closed meanwhile gets nothing, and the user is told
that the text waits on the clipboard."""

import os
import unittest

from harness import ID_GRID, ID_LIST, Session, env_path, read_text, step, wait_until
from test_reach import balloons

SECOND = "お世話になっております。\r\nAlpha & Beta\r\n山田"
LIBRARY = {
    "Templates/01_挨拶/1.txt": "おはようございます。",
    "Templates/02_返信/1.txt": "一行目 & first",
    "Templates/02_返信/2.txt": SECOND + "\r\n",
    "Templates/02_返信/3.txt": "",
}
PASTE_AT = (300, 200)
PALETTE_AT = (630, 120)  # the palette (650 wide) ends at the right edge of the screen
PASTE_APP_EDIT = 1  # the control ID of the paste app's edit
NO_TARGET = "貼り付け先のウィンドウが見つかりません。テキストはクリップボードにあります。Ctrl+V で貼り付けてください。"


class Keys(unittest.TestCase):
    def start_paste_app(self, s):
        """The paste-only application in front, its caret in its edit."""
        s.start_app("pasteapp", os.path.join(env_path("OSTREL_APPS_DIR"), "pasteapp.exe"), ["paste.txt", *PASTE_AT],
                    "OstrelPasteApp")
        wait_until(lambda: s.probe("foreground")["class"] == "OstrelPasteApp", 10, what="the paste app in front")
        return os.path.join(s.dir, "paste.txt")

    def paste_app_focus(self, s):
        """The control of the paste app that has its keyboard focus. (Under Wine, X keys do not
        follow a window brought to the front by another program until it is clicked; on Windows
        they do. So the focus is read, not typed into.)"""
        return s.probe("--class", "OstrelPasteApp", "--title", "PasteApp", "input-state")["focus"]

    def pasted_is(self, path, text):
        try:
            wait_until(lambda: read_text(path) == text, 10, what="the paste")
        except Exception:
            self.fail(f"the paste app holds {read_text(path)!r}, not {text!r}")

    def test_enter_on_a_category_then_on_a_snippet_pastes_it_where_the_user_was_typing(self):
        with Session("keys-insert", files=LIBRARY) as s:
            with step(self, "the paste app in front of the hidden palette"):
                s.wait_window(visible=False)
                paste_file = self.start_paste_app(s)
            with step(self, "Pause shows the palette with the focus on the grid"):
                s.show_at(*PALETTE_AT)
                s.wait_focus(ID_GRID)

            with step(self, "Down moves the current row without loading it"):
                # Down moves the current row without loading; Enter loads it and moves to the list.
                s.key("Down")
                wait_until(lambda: s.grid()["current"] == 1, 10, what="the second row current")
                self.assertEqual(s.list_texts(), ["おはようございます。"])
            with step(self, "Enter loads the row and moves to its first snippet"):
                s.key("Return")
                s.wait_focus(ID_LIST)
                self.assertEqual(s.list_texts(), ["一行目 & first", SECOND, ""])
                self.assertEqual(s.probe("list")["cursel"], 0)

            with step(self, "Down selects the next snippet"):
                s.key("Down")
                wait_until(lambda: s.probe("list")["cursel"] == 1, 10, what="the second snippet selected")
            with step(self, "Shift+Enter pastes the snippet, Shift left out, where the user was typing"):
                # A held Shift is not mixed into the paste.
                s.xdotool("keydown", "shift", "key", "Return", "keyup", "shift")
                self.pasted_is(paste_file, SECOND)
                wait_until(lambda: not s.window()["visible"], 10, what="the palette hidden")
                self.assertEqual(s.probe("foreground")["class"], "OstrelPasteApp")
                self.assertEqual(s.probe("clipboard")["text"], SECOND)
                self.assertEqual(self.paste_app_focus(s), PASTE_APP_EDIT)
                self.assertEqual(s.message_boxes(), [])

    def test_escape_hides_and_goes_back_and_an_empty_snippet_inserts_nothing(self):
        with Session("keys-escape", files=LIBRARY) as s:
            with step(self, "the paste app in front of the hidden palette, the clipboard set"):
                s.wait_window(visible=False)
                paste_file = self.start_paste_app(s)
                s.probe("set-clipboard", "before")
            with step(self, "Pause, Down and Enter: the focus on the list"):
                s.show_at(*PALETTE_AT)
                s.wait_focus(ID_GRID)
                s.key("Down", "Return")
                s.wait_focus(ID_LIST)
            with step(self, "End and Enter select the empty snippet"):
                # The empty snippet: Enter changes nothing.
                s.key("End", "Return")
                wait_until(lambda: s.probe("list")["cursel"] == 2, 10, what="the empty snippet selected")
            with step(self, "Escape hides the palette and gives the keys back to the paste app"):
                s.key("Escape")
                wait_until(lambda: not s.window()["visible"], 10, what="the palette hidden")
                wait_until(lambda: s.probe("foreground")["class"] == "OstrelPasteApp", 10,
                           what="the paste app in front")
                self.assertEqual(self.paste_app_focus(s), PASTE_APP_EDIT)
            with step(self, "Escape and Enter on the empty snippet pasted nothing, the clipboard as it was"):
                # Escape and Enter on the empty snippet ran no paste (a paste is sent, if at all, before
                # the palette hides) and left the clipboard as it was.
                self.assertIsNone(read_text(paste_file))
                self.assertEqual(s.probe("clipboard")["text"], "before")

    def test_a_window_closed_meanwhile_gets_nothing_and_the_text_waits_on_the_clipboard(self):
        with Session("keys-window-gone", files=LIBRARY) as s:
            with step(self, "the paste app in front, the palette shown with the focus on the grid"):
                s.wait_window(visible=False)
                self.start_paste_app(s)
                s.show_at(*PALETTE_AT)
                s.wait_focus(ID_GRID)
            with step(self, "the paste app closed meanwhile"):
                s.probe("--class", "OstrelPasteApp", "--title", "PasteApp", "close")
                wait_until(lambda: not any(w["class"] == "OstrelPasteApp" for w in s.probe("windows")["windows"]), 10,
                           what="the paste app closed")
            with step(self, "Enter, Enter: the palette hides, the text waits on the clipboard, a notice says so"):
                s.key("Return")
                s.wait_focus(ID_LIST)
                s.key("Return")
                wait_until(lambda: not s.window()["visible"], 10, what="the palette hidden")
                self.assertEqual(s.probe("clipboard")["text"], "おはようございます。")
                wait_until(lambda: NO_TARGET in balloons(s), 20, what="the notice in a tray balloon")
                self.assertEqual(s.message_boxes(), [])
                self.assertIsNone(s.program.poll())

    def test_notepad_as_a_real_client(self):
        with Session("keys-notepad", files=LIBRARY) as s:
            with step(self, "Notepad in front with text typed"):
                s.wait_window(visible=False)
                s.start_app("notepad", "C:\\windows\\notepad.exe", [], "Notepad")
                wait_until(lambda: s.probe("foreground")["class"] == "Notepad", 10, what="Notepad in front")
                s.xdotool("type", "> ")
                wait_until(lambda: s.probe("--class", "Notepad", "--title", "", "edit-text")["text"] == "> ", 10,
                           what="Notepad typed")
            with step(self, "Pause shows the palette with the focus on the grid"):
                s.show_at(*PALETTE_AT)
                s.wait_focus(ID_GRID)
            with step(self, "Enter on a category and on a snippet inserts it into Notepad; the palette hides"):
                s.key("Down", "Return")
                s.wait_focus(ID_LIST)
                s.key("Down", "Return")
                wait_until(lambda: s.probe("--class", "Notepad", "--title", "", "edit-text")["text"] == "> " + SECOND,
                           10, what="the snippet in Notepad")
                wait_until(lambda: not s.window()["visible"], 10, what="the palette hidden")


if __name__ == "__main__":
    unittest.main()

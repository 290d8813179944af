"""The search box: typing filters the whole library (Japanese folded alike), Enter inserts the
first result where the user was typing, Escape clears and then hides, a file added and "再読込"
is found."""

import os
import unittest

from harness import ID_GRID, ID_LIST, ID_RELOAD, Session, center, env_path, read_text, step, wait_until
from test_drag import Pointer, window_center

ID_SEARCH, ID_FOUND = 1050, 1051
GUIDE = "ご利用ガイドをお送りします。"
LIBRARY = {
    "Templates/01_挨拶/1.txt": "おはようございます。",
    "Templates/01_挨拶/2.txt": "社外向け挨拶:いつもお世話になっております。",
    "Templates/02_案内/1.txt": GUIDE,
    "Templates/02_案内/2.txt": "USB メモリの貸し出しについて",
    # Written on a Mac: ガ as カ and the combining voiced mark.
    "Templates/03_mac/1.txt": "ユーサ\u3099ーカ\u3099イト\u3099 (mac)",
    "Templates/03_mac/2.txt": b"\xff\xfe not UTF-8",  # left out of the search
}
PASTE_AT = (300, 200)
PALETTE_AT = (600, 120)
DROP_AT = (40, 400)  # the drop target is 400 x 300


class Search(unittest.TestCase):
    def box(self, s):
        return s.probe("rect", ID_SEARCH)["text"]

    def found(self, s):
        return s.probe("rect", ID_FOUND)["text"]

    def type_in_box(self, s, text):
        """Types ASCII text, each character seen in the box before the next."""
        start = self.box(s)
        for i, ch in enumerate(text, 1):
            s.xdotool("type", ch)
            wait_until(lambda: self.box(s) == start + text[:i], 10, what=f"{text[:i]!r} in the box")

    def paste_in_box(self, s, text):
        """Pastes text into the box with Ctrl+V, as a user pastes a word copied elsewhere. (Wine's
        IME cannot be driven here, and xdotool cannot type characters outside the keyboard map
        under Wine reliably: Japanese comes by the clipboard.)"""
        start = self.box(s)
        s.probe("set-clipboard", text)
        s.key("ctrl+v")
        wait_until(lambda: self.box(s) == start + text, 10, what=f"{text!r} pasted into the box")

    def test_typing_filters_the_library_enter_inserts_escape_clears_then_hides(self):
        with Session("search", files=LIBRARY) as s:
            with step(self, "the paste app in front of the hidden palette, the library read"):
                s.wait_window(visible=False)
                s.start_app("pasteapp", os.path.join(env_path("OSTREL_APPS_DIR"), "pasteapp.exe"),
                            ["paste.txt", *PASTE_AT], "OstrelPasteApp")
                wait_until(lambda: s.probe("foreground")["class"] == "OstrelPasteApp", 10, what="the paste app")
                paste_file = os.path.join(s.dir, "paste.txt")
                wait_until(lambda: self.found(s) == "", 20, what="the library read for the search")
                self.assertEqual(s.probe("cue", ID_SEARCH)["cue"], "検索")

            with step(self, "Pause, then a character typed on the grid goes into the box: case ignored"):
                s.show_at(*PALETTE_AT)
                s.wait_focus(ID_GRID)
                self.type_in_box(s, "u")
                s.wait_focus(ID_SEARCH)
                self.type_in_box(s, "sb")
                wait_until(lambda: s.list_texts() == ["USB メモリの貸し出しについて"], 10, what="the USB snippet")
                self.assertEqual(self.found(s), "1 件")

            with step(self, "hiragana finds katakana, decomposed kana and other categories, in library order"):
                s.key("Escape")
                wait_until(lambda: self.box(s) == "", 10, what="the box emptied")
                self.paste_in_box(s, "がいど")
                wait_until(lambda: s.list_texts() == [GUIDE, LIBRARY["Templates/03_mac/1.txt"]], 10,
                           what="the results of がいど")
                self.assertEqual(self.found(s), "2 件")
                s.screenshot("search-results.png")

            with step(self, "more terms narrow, full-width matches ASCII"):
                s.key("Escape")
                wait_until(lambda: self.box(s) == "", 10, what="the box emptied")
                self.paste_in_box(s, "ＵＳＢ　めもり")
                wait_until(lambda: s.list_texts() == ["USB メモリの貸し出しについて"], 10, what="the USB snippet")

            with step(self, "Escape in the box empties it and gives back the category"):
                s.key("Escape")
                wait_until(lambda: self.box(s) == "" and s.list_texts() == LIBRARY_FIRST, 10,
                           what="the box emptied, the first category back")
                self.assertTrue(s.window()["visible"])

            with step(self, "Enter moves to the first result, Enter inserts it where the user was typing"):
                self.paste_in_box(s, "社外　挨拶")
                wait_until(lambda: s.list_texts() == [LIBRARY["Templates/01_挨拶/2.txt"]], 10, what="one result")
                s.key("Return")
                s.wait_focus(ID_LIST)
                self.assertEqual(s.probe("list")["cursel"], 0)
                s.key("Return")
                wait_until(lambda: read_text(paste_file) == LIBRARY["Templates/01_挨拶/2.txt"], 10, what="the paste")
                wait_until(lambda: not s.window()["visible"], 10, what="the palette hidden")

            with step(self, "the next Pause shows an empty box and the category"):
                s.show_at(*PALETTE_AT)
                self.assertEqual(self.box(s), "")
                self.assertEqual(s.list_texts(), LIBRARY_FIRST)

            with step(self, "Escape in the empty box hides the palette"):
                s.click(*center(s.control_rect(ID_SEARCH)))
                s.wait_focus(ID_SEARCH)
                s.key("Escape")
                wait_until(lambda: not s.window()["visible"], 10, what="the palette hidden")

    def test_a_drag_from_a_result_arrives_exactly(self):
        with Session("search-drag", files=LIBRARY) as s:
            apps = env_path("OSTREL_APPS_DIR")
            with step(self, "the drop target up, the palette shown, the library read"):
                s.wait_window()
                s.start_app("droptarget", os.path.join(apps, "droptarget.exe"), ["drop.txt", *DROP_AT],
                            "OstrelDropTarget")
                wait_until(lambda: self.found(s) == "", 20, what="the library read for the search")
                s.show_at(*PALETTE_AT)
            with step(self, "a query that finds a snippet of another category"):
                s.click(*center(s.control_rect(ID_SEARCH)))
                s.wait_focus(ID_SEARCH)
                self.paste_in_box(s, "がいど")
                wait_until(lambda: s.list_texts() == [GUIDE, LIBRARY["Templates/03_mac/1.txt"]], 10,
                           what="the results")
            with step(self, "the first result dragged onto the drop target arrives by the drop"):
                left, top, right, bottom = s.probe("list")["items"][0]["rect"]
                m = Pointer(s)
                m.press(left + 40, (top + bottom) // 2)
                m.glide(*window_center(DROP_AT))
                m.release()
                drop_file = os.path.join(s.dir, "drop.txt")
                wait_until(lambda: read_text(drop_file) == GUIDE, 10, what="the drop")
                self.assertEqual(s.probe("clipboard")["text"], GUIDE)

    def test_a_file_added_and_reload_is_found(self):
        with Session("search-reload", files=LIBRARY) as s:
            with step(self, "the palette shown, the library read"):
                s.wait_window()
                wait_until(lambda: self.found(s) == "", 20, what="the library read for the search")
                s.show_at(*PALETTE_AT)
            with step(self, "a query that finds nothing"):
                s.click(*center(s.control_rect(ID_SEARCH)))
                self.type_in_box(s, "kestrel")
                wait_until(lambda: self.found(s) == "0 件", 10, what="nothing found")
                self.assertEqual(s.list_texts(), [])
            with step(self, "a file added, 再読込, and it is found"):
                with open(os.path.join(s.templates, "02_案内", "3.txt"), "w", encoding="utf-8") as f:
                    f.write("Kestrel の資料")
                s.click_control(ID_RELOAD)
                wait_until(lambda: self.box(s) == "" and s.list_texts() == LIBRARY_FIRST, 10, what="the reload")
                s.click(*center(s.control_rect(ID_SEARCH)))
                self.type_in_box(s, "KESTREL")
                wait_until(lambda: s.list_texts() == ["Kestrel の資料"], 20, what="the new file found")


LIBRARY_FIRST = ["おはようございます。", "社外向け挨拶:いつもお世話になっております。"]


if __name__ == "__main__":
    unittest.main()

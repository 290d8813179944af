"""The record of uses: a snippet inserted three times with the keys comes first among the results of
a query that also finds others listed before it in the library, and usage.txt in the user's folder
holds it by its path under the template root; with 「よく使う」 switched on, the grid's first row
lists it once it has been used."""

import os
import unittest

from harness import ID_GRID, ID_LIST, Session, center, read_text, step, wait_until
import test_search
from test_search import PALETTE_AT, PASTE_AT

ID_SEARCH = 1050
LIBRARY = {
    "Templates/01_案内/1.txt": "ご案内: 会議室の予約について",
    "Templates/01_案内/2.txt": "ご案内: 駐車場の利用について",
    "Templates/02_備品/1.txt": "ご案内: 備品の貸し出しについて",
}
USED = LIBRARY["Templates/02_備品/1.txt"]


class Usage(unittest.TestCase):
    box = test_search.Search.box
    paste_in_box = test_search.Search.paste_in_box

    def test_a_snippet_inserted_three_times_is_listed_first(self):
        with Session("usage", files=LIBRARY, ini="[Palette]\r\nFrequent=1\r\n") as s:
            usage_file = os.path.join(s.user_folder, "usage.txt")
            with step(self, "the paste app in front of the hidden palette, the library read"):
                s.wait_window(visible=False)
                s.start_app("pasteapp", os.path.join(os.environ["OSTREL_APPS_DIR"], "pasteapp.exe"),
                            ["paste.txt", *PASTE_AT], "OstrelPasteApp")
                wait_until(lambda: s.probe("foreground")["class"] == "OstrelPasteApp", 10, what="the paste app")
                paste_file = os.path.join(s.dir, "paste.txt")
                wait_until(lambda: s.probe("rect", 1051)["text"] == "", 20, what="the library read for the search")

            with step(self, "before any use: no frequent row, the results in the library's order"):
                s.show_at(*PALETTE_AT)
                s.wait_focus(ID_GRID)
                self.assertEqual(s.grid_texts(), ["案内", "備品"])
                self.paste_into_search(s, "ご案内")
                wait_until(lambda: s.list_texts() == list(LIBRARY.values()), 10, what="the three in library order")
                s.key("Escape")
                wait_until(lambda: self.box(s) == "", 10, what="the box emptied")

            for n in range(1, 4):
                with step(self, f"insert {n} of the equipment snippet, found by a search, with Enter"):
                    if n > 1:
                        s.show_at(*PALETTE_AT)
                    self.paste_into_search(s, "備品")
                    wait_until(lambda: s.list_texts() == [USED], 10, what="the one result")
                    s.key("Return")
                    s.wait_focus(ID_LIST)
                    s.key("Return")
                    wait_until(lambda: read_text(paste_file) == USED * n, 10, what=f"paste {n}")
                    wait_until(lambda: not s.window()["visible"], 10, what="the palette hidden")
                    wait_until(lambda: s.probe("foreground")["class"] == "OstrelPasteApp", 10,
                               what="the paste app in front again")

            with step(self, "usage.txt holds the snippet by its path under the root, used three times"):
                def recorded():
                    text = read_text(usage_file)
                    if not text:
                        return None
                    lines = text.splitlines()
                    fields = [line.split("\t") for line in lines[1:]]
                    return lines[0] == "Ostrel usage 1" and [(f[1], float(f[2])) for f in fields] == [
                        ("02_備品\\1.txt", 3.0)]
                wait_until(recorded, 10, what="the record of three uses")

            with step(self, "the query that finds all three lists the used one first"):
                s.show_at(*PALETTE_AT)
                self.paste_into_search(s, "ご案内")
                wait_until(lambda: s.list_texts() == [USED, LIBRARY["Templates/01_案内/1.txt"],
                                                      LIBRARY["Templates/01_案内/2.txt"]], 10,
                           what="the used snippet first, the others in library order")

            with step(self, "the grid's first row 「よく使う」 lists it, the first folder still current"):
                s.key("Escape")
                wait_until(lambda: self.box(s) == "", 10, what="the box emptied")
                self.assertEqual(s.grid_texts(), ["よく使う", "案内", "備品"])
                s.click(*center(s.probe("grid-row-rect", 0)["rect"]))
                wait_until(lambda: s.list_texts() == [USED], 10, what="the used snippet in the frequent row")
                s.screenshot("frequent.png")

    def paste_into_search(self, s, text):
        """The search box clicked, then text pasted into it."""
        s.click(*center(s.control_rect(ID_SEARCH)))
        s.wait_focus(ID_SEARCH)
        self.paste_in_box(s, text)


if __name__ == "__main__":
    unittest.main()

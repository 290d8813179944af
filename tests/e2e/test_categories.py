"""The category grid and the snippet list: order and names, cell clicks, keys, reload, a snippet
that is not UTF-8, and how a Japanese library looks."""

import os
import subprocess
import unittest

from harness import ID_GRID, ID_RELOAD, Session, center, step, wait_until
from test_drag import Screen

LIBRARY = {
    "Templates/2_b/1.txt": "b-one",
    "Templates/2_b/2.txt": b"\x82\xa0 Shift_JIS",  # not UTF-8
    "Templates/2_b/3.txt": "b-three",
    "Templates/10_a/a.txt": "a-one\r\n",
    "Templates/01_c/c1.txt": "c-one",
    "Templates/01_c/c2.txt": "c-two\r\n\r\n",
    "Templates/03_日本語/1.txt": "いつもお世話になっております。",
    "Templates/03_日本語/2.txt": "よろしくお願いいたします。\r\n山田",
}
ROWS = ["c", "日本語", "a", "b"]
COLOR_WINDOW = 5
NOT_UTF8 = "Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません."


def text_ink(s, rect, covered):
    """The points of a screenshot that are not the list's background inside the margins of the
    item at rect, leaving out those in the covered rectangle (a message box above the list)."""
    png = s.screenshot("item-drawn.png")
    ppm = os.path.join(s.dir, "item-drawn.ppm")
    subprocess.run(["convert", png, ppm], stdin=subprocess.DEVNULL, timeout=30, check=True)
    window = tuple(s.probe("syscolor", COLOR_WINDOW)["rgb"])
    left, top, right, bottom = rect
    cl, ct, cr, cb = covered
    return [(x, y) for x, y in Screen(ppm).ink(left + 6, top + 4, right - 6, bottom - 4, window)
            if not (cl <= x < cr and ct <= y < cb)]


class Categories(unittest.TestCase):
    def test_grid_list_reload_and_a_bad_snippet(self):
        with Session("categories", files=LIBRARY) as s:
            with step(self, "rows in prefix order, the first loaded"):
                s.wait_window()
                self.assertEqual(s.grid_texts(), ROWS)
                self.assertEqual(s.grid()["current"], 0)
                self.assertEqual(s.list_texts(), ["c-one", "c-two"])

            with step(self, "palette shown with the Japanese library"):
                s.show_at(100, 80)
                s.screenshot("palette-japanese.png")

            def click_row(i):
                s.click(*center(s.probe("grid-row-rect", i)["rect"]))

            def current_is(i):
                return s.grid()["current"] == i

            with step(self, "a click on a row loads its snippets"):
                click_row(2)
                wait_until(lambda: s.list_texts() == ["a-one"], 10, what="the snippets of a")
                self.assertTrue(current_is(2))

            with step(self, "Down moves the row without loading"):
                s.key("Down")
                wait_until(lambda: current_is(3), 10, what="the row moved by Down")
                self.assertEqual(s.list_texts(), ["a-one"])

            with step(self, "the wheel over the grid moves the row without loading"):
                x, y = center(s.probe("grid-row-rect", 1)["rect"])
                s.click(x, y, button=4)  # a notch away from the user: a row up
                wait_until(lambda: current_is(2), 10, what="the row moved by the wheel")
                s.click(x, y, button=5)
                s.click(x, y, button=5)
                wait_until(lambda: current_is(3), 10, what="the row moved down by the wheel, kept at the last")
                self.assertEqual(s.list_texts(), ["a-one"])

            with step(self, "reload goes back to the first row"):
                s.click_control(ID_RELOAD)
                wait_until(lambda: current_is(0) and s.list_texts() == ["c-one", "c-two"], 10, what="the reload")

            with step(self, "Japanese snippets loaded"):
                click_row(1)
                wait_until(lambda: s.list_texts() == ["いつもお世話になっております。", "よろしくお願いいたします。\r\n山田"],
                           10, what="the Japanese snippets")

            with step(self, "a snippet that is not UTF-8 is reported, the one before it loaded"):
                click_row(3)
                box = s.wait_message_box()
                self.assertEqual((box["caption"], box["text"]), ("Ostrel", NOT_UTF8))
                self.assertEqual(s.list_texts(), ["b-one"])
            with step(self, "the snippet before the bad one drawn while the message is up"):
                # The snippet read before the bad one is not only in the list: it is on show while
                # the message is up. Short "b-one" takes the place of the wide Japanese line shown
                # before, which a list left unpainted would still show.
                box_rect = next(w["rect"] for w in s.probe("windows")["windows"] if w["hwnd"] == box["hwnd"])
                item_rect = s.probe("list")["items"][0]["rect"]

                def b_one_drawn():
                    ink = text_ink(s, item_rect, box_rect)
                    return ink and max(x for x, _ in ink) < item_rect[0] + 6 + 100

                wait_until(b_one_drawn, 10, what="the snippet read before the bad one drawn")
            with step(self, "the message closes and the program runs on"):
                s.probe("msgbox-ok")
                wait_until(lambda: not s.message_boxes(), 10, what="the message box to close")
                self.assertIsNone(s.program.poll())

    def test_empty_library_grid_click_changes_nothing(self):
        with Session("categories-empty") as s:
            with step(self, "an empty library: no rows, no snippets"):
                s.wait_window()
                self.assertEqual(s.grid()["count"], 0)
                self.assertEqual(s.list_texts(), [])
            with step(self, "palette shown with the focus on the grid"):
                s.show_at(100, 80)
                s.wait_focus(ID_GRID)  # where the palette puts the focus when first shown

            def nothing_changed():
                self.assertEqual(s.grid()["count"], 0)
                self.assertEqual(s.list_texts(), [])
                self.assertEqual(s.message_boxes(), [])
                self.assertIsNone(s.program.poll())

            with step(self, "reload of an empty library changes nothing"):
                s.click_handled(ID_RELOAD)
                nothing_changed()

            with step(self, "a click on the empty grid changes nothing"):
                # The grid takes the focus on the press but keeps no capture until the release: the
                # release, and the grid's click with it, is known to be handled once a later click,
                # which comes behind it in the same input queue, is.
                s.click(*center(s.control_rect(ID_GRID)))
                s.wait_focus(ID_GRID)
                s.click_handled(ID_RELOAD)
                nothing_changed()


class ShakyClick(unittest.TestCase):
    def test_a_click_that_moves_a_little_within_its_cell_loads_the_row(self):
        with Session("categories-shaky-click", files=LIBRARY) as s:
            with step(self, "palette shown"):
                s.wait_window()
                s.show_at(100, 80)
            with step(self, "a click that moves 8 pixels within its cell loads the row"):
                left, top, right, bottom = s.probe("grid-row-rect", 2)["rect"]
                x, y = (left + right) // 2, (top + bottom) // 2
                # Pressed, moved 8 pixels along the name cell one at a time (past the system's drag
                # distance), released in the same cell.
                s.move(x - 4, y)
                s.mousedown()
                for dx in range(-3, 5):
                    s.move(x + dx, y + (dx % 2))
                s.mouseup()
                wait_until(lambda: s.list_texts() == ["a-one"], 10, what="the snippets of the row clicked")
                self.assertEqual(s.grid()["current"], 2)


if __name__ == "__main__":
    unittest.main()

"""Long snippets in the list: an item is at most 255 pixels tall and its last line ends in an
ellipsis, its tooltip holds the text (up to 1,000 characters), a drag carries all of it, and every
item is measured again when the list's width changes (splitter, palette size)."""

import os
import subprocess
import unittest

from harness import ID_LIST, ID_RELOAD, ID_SPLITTER, Session, center, step, wait_until
from test_drag import Screen

MAX_ITEM_HEIGHT = 255
TIP_UNITS = 1000
COLOR_WINDOW = 5
SILVER = (192, 192, 192)

LONG = "\r\n".join(f"{i:02d}: いつもお世話になっております。Line {i} of a long one" for i in range(1, 41))
SHORT = "Short after the long one"
WRAPS = ("Thank you for your message. We have received your request and will get back to you within two "
         "business days with a detailed answer & a quote.")
LIBRARY = {
    "Templates/01_long/1.txt": LONG,
    "Templates/01_long/2.txt": SHORT,
    "Templates/01_long/3.txt": WRAPS,
}
LONG_ITEM, SHORT_ITEM, WRAPS_ITEM = range(3)
TALL_INI = "[MainForm]\r\nWidth=650\r\nHeight=450\r\n"


def components(points):
    """The 8-connected groups of a set of (x, y) points, each as its bounding box
    (left, top, right, bottom), ordered from left to right."""
    left = set(points)
    boxes = []
    while left:
        stack = [left.pop()]
        xs, ys = [], []
        while stack:
            x, y = stack.pop()
            xs.append(x)
            ys.append(y)
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    p = (x + dx, y + dy)
                    if p in left:
                        left.remove(p)
                        stack.append(p)
        boxes.append((min(xs), min(ys), max(xs) + 1, max(ys) + 1))
    return sorted(boxes)


class LongSnippets(unittest.TestCase):
    def test_cap_ellipsis_tooltip_drag_and_measuring_again_at_a_new_width(self):
        with Session("snippet-long", files=LIBRARY, ini=TALL_INI) as s:
            with step(self, "palette shown with the long, the short and the wrapping snippet"):
                s.wait_window()
                s.show_at(100, 60)
                items = s.probe("list")["items"]
                self.assertEqual([i["text"] for i in items], [LONG, SHORT, WRAPS])
            with step(self, "the long item capped at 255 pixels, the wrapping one taller than one line"):
                # The height the program asks for, which Windows would cut to a byte and Wine keeps.
                heights = [i["height"] for i in items]
                self.assertEqual(heights[LONG_ITEM], MAX_ITEM_HEIGHT)
                self.assertEqual([i["rect"][3] - i["rect"][1] for i in items], heights)
                line = heights[SHORT_ITEM] - 8
                self.assertGreater(heights[WRAPS_ITEM], heights[SHORT_ITEM])

            with step(self, "the long item's last whole line ends in an ellipsis, nothing drawn below it"):
                # The long item shows as many whole lines as fit, the last ending in an ellipsis: three
                # dots side by side, the rightmost ink of that line; nothing is drawn below it.
                s.move(5, 5)
                png = s.screenshot("long-snippet.png")
                ppm = os.path.join(s.dir, "long-snippet.ppm")
                subprocess.run(["convert", png, ppm], stdin=subprocess.DEVNULL, timeout=30, check=True)
                screen = Screen(ppm)
                window = tuple(s.probe("syscolor", COLOR_WINDOW)["rgb"])
                left, top, right, bottom = items[LONG_ITEM]["rect"]
                lines = (MAX_ITEM_HEIGHT - 8) // line
                last_top = top + 4 + (lines - 1) * line
                self.assertEqual({screen.at(x, bottom - 1) for x in range(left, right)}, {SILVER})
                self.assertEqual(screen.ink(left, last_top + line, right, bottom - 1, window), [])
                blobs = components(screen.ink(left + 6, last_top, right - 6, last_top + line, window))
                self.assertGreaterEqual(len(blobs), 4, "text and an ellipsis on the last line")
                dots = blobs[-3:]
                for l, t, r, b in dots:
                    self.assertLessEqual(r - l, 4, f"a dot, not a glyph: {dots}")
                    self.assertLessEqual(b - t, 4, f"a dot, not a glyph: {dots}")
                self.assertLessEqual(max(b for _, _, _, b in dots) - min(b for _, _, _, b in dots), 1, dots)
                gaps = [dots[k + 1][0] - dots[k][2] for k in range(2)]
                self.assertTrue(all(g >= 1 for g in gaps) and abs(gaps[0] - gaps[1]) <= 1, dots)

            with step(self, "the long item's tooltip holds its text cut at 1,000 characters, the short one has none"):
                # Resting on the long item shows its text in a tooltip, cut at 1,000 characters; the
                # short item, which shows all of its text, has none.
                def tips():
                    pid = s.window()["pid"]
                    return [w for w in s.probe("windows")["windows"]
                            if w["class"] == "tooltips_class32" and w["visible"] and w["pid"] == pid]

                s.move(*center(items[SHORT_ITEM]["rect"]))
                s.move(*center(items[LONG_ITEM]["rect"]))
                tip = wait_until(tips, 10, what="the tooltip of the long snippet")[0]
                self.assertEqual(tip["title"], LONG[:TIP_UNITS - 1] + "\u2026")
                s.move(*center(items[SHORT_ITEM]["rect"]))
                wait_until(lambda: not tips(), 10, what="the tooltip to go")

            with step(self, "a drag of the long item carries its whole text; Escape cancels it"):
                # A drag of the long item carries its whole text: it is on the clipboard once the drag
                # has begun. Escape cancels the drag, so nothing is pasted anywhere.
                x, y = center(items[LONG_ITEM]["rect"])
                s.xdotool("mousemove", x, y, "sleep", 0.05, "mousedown", 1)
                s.xdotool(*sum((["mousemove", x + k, y, "sleep", 0.01] for k in range(1, 8)), []))
                wait_until(lambda: s.probe("clipboard")["text"] == LONG, 10, what="the whole text on the clipboard")
                s.key("Escape")
                s.mouseup()

            # Narrower (the splitter) and wider (the palette maximised): each time every item is
            # measured again, exactly as a fresh fill at that width measures it.
            def heights_now():
                return [i["height"] for i in s.probe("list")["items"]]

            def list_width():
                left, _, right, _ = s.control_rect(ID_LIST)
                return right - left

            def refill_keeps(expected, what):
                s.click_handled(ID_RELOAD)
                self.assertEqual(heights_now(), expected, f"a reload after {what} measures the same")
                # The focus away from the button again, for the next click on it.
                s.click(*center(s.probe("list")["items"][SHORT_ITEM]["rect"]))
                s.wait_focus(ID_LIST)

            with step(self, "narrower (the splitter): every item measured again as a fresh fill measures it"):
                width = list_width()
                x, y = center(s.control_rect(ID_SPLITTER))
                s.move(x, y)
                s.mousedown()
                s.move(x + 75, y)
                s.move(x + 150, y)
                s.mouseup()
                wait_until(lambda: list_width() <= width - 150, 10, what="a narrower list")
                narrow = wait_until(lambda: (h := heights_now())[WRAPS_ITEM] > heights[WRAPS_ITEM] and h, 10,
                                    what="the wrapping snippet measured taller")
                self.assertEqual(narrow[LONG_ITEM], MAX_ITEM_HEIGHT)
                self.assertEqual(narrow[SHORT_ITEM], heights[SHORT_ITEM])
                s.screenshot("narrow.png")
                refill_keeps(narrow, "the splitter moved")

            with step(self, "wider (maximised): every item measured again as a fresh fill measures it"):
                s.probe("maximize")
                wait_until(lambda: list_width() > width, 10, what="a wider list")
                wide = wait_until(lambda: (h := heights_now())[WRAPS_ITEM] < narrow[WRAPS_ITEM] and h, 10,
                                  what="the wrapping snippet measured shorter")
                self.assertLessEqual(wide[WRAPS_ITEM], heights[WRAPS_ITEM])
                s.screenshot("wide.png")
                refill_keeps(wide, "the palette was maximised")
                self.assertIsNone(s.program.poll())


if __name__ == "__main__":
    unittest.main()

"""Dragging snippets out of the palette with the real mouse: a drop onto a drop target, the paste
fallback into an application without one (release, refusal, Escape), the five-pixel threshold,
presses that start nothing, a clipboard held by another program, and how the list is drawn."""

import os
import subprocess
import unittest

from harness import ID_LIST, HarnessError, Session, center, check, env_path, read_text, step, wait_until

# The drag category, in file-name order. Each text is recognisable wherever it arrives.
JAPANESE = "件名：ご確認のお願い & 日程\r\n山田様\r\n\r\nよろしくお願いします。"
BRAVO = "Bravo: first line\r\nsecond line & more"
DELTA = "Delta: six down"
ECHO = "Echo: cancelled with Escape"
FOXTROT = "Foxtrot: refused drop"
GOLF = "Golf: after the busy clipboard"
DRAG_LIBRARY = {
    "Templates/01_drag/a.txt": JAPANESE + "\r\n",  # the trailing line break is not part of the snippet
    "Templates/01_drag/b.txt": BRAVO,
    "Templates/01_drag/c.txt": "",
    "Templates/01_drag/d.txt": DELTA,
    "Templates/01_drag/e.txt": ECHO,
    "Templates/01_drag/f.txt": FOXTROT,
    "Templates/01_drag/g.txt": GOLF,
}
A, B, C, D, E, F, G = range(7)
SEED = "seed: the clipboard before any drag"

# A taller palette than the default, so that every snippet of the drag category is in view with
# empty list space below the last one.
TALL_INI = "[MainForm]\r\nWidth=650\r\nHeight=450\r\n"
PALETTE_AT = (10, 10)
DROP_AT = (700, 10)  # the helper windows are 400 x 300
PASTE_AT = (700, 340)
REFUSE_AT = (100, 480)

COLOR_WINDOW, COLOR_HIGHLIGHT = 5, 13
SILVER = (192, 192, 192)


def window_center(at):
    return at[0] + 200, at[1] + 150


def read_lines(path):
    text = read_text(path)
    return [] if text is None else text.splitlines()


class Pointer:
    """Real X input for drags: presses, releases and moves in small steps, each xdotool chain one
    process so that the steps follow each other quickly but one at a time."""

    def __init__(self, session):
        self.s = session
        self.at = None

    def press(self, x, y):
        self.s.xdotool("mousemove", x, y, "sleep", 0.05, "mousedown", 1)
        self.at = (x, y)

    def release(self):
        self.s.xdotool("sleep", 0.05, "mouseup", 1)

    def steps(self, points):
        args = []
        for x, y in points:
            args += ["mousemove", x, y, "sleep", 0.01]
        self.s.xdotool(*args)
        self.at = points[-1]

    def glide(self, x, y, step=20):
        """Moves in a straight line to (x, y) in steps of at most STEP pixels."""
        x0, y0 = self.at
        n = max(1, max(abs(x - x0), abs(y - y0)) // step)
        self.steps([(x0 + (x - x0) * i // n, y0 + (y - y0) * i // n) for i in range(1, n + 1)])


class Drag(unittest.TestCase):
    def test_drop_paste_escape_threshold_and_busy_clipboard(self):
        with Session("drag", files=DRAG_LIBRARY, ini=TALL_INI) as s:
            apps = env_path("OSTREL_APPS_DIR")
            with step(self, "helpers up, the palette shown with the drag category"):
                s.wait_window()
                s.start_app("droptarget", os.path.join(apps, "droptarget.exe"), ["drop.txt", *DROP_AT],
                            "OstrelDropTarget")
                s.start_app("refusetarget", os.path.join(apps, "droptarget.exe"),
                            ["refused.txt", *REFUSE_AT, "--refuse"], "OstrelDropTarget")
                s.start_app("pasteapp", os.path.join(apps, "pasteapp.exe"), ["paste.txt", *PASTE_AT], "OstrelPasteApp")
                s.show_at(*PALETTE_AT)
                listing = s.probe("list")
                self.assertEqual([i["text"] for i in listing["items"]],
                                 [JAPANESE, BRAVO, "", DELTA, ECHO, FOXTROT, GOLF])
                rects = [i["rect"] for i in listing["items"]]
                list_rect = s.control_rect(ID_LIST)
                self.assertLess(rects[-1][3] + 20, list_rect[3], "no empty list space below the last snippet")

            def grip(i):
                # A point well inside item i, away from its edges.
                left, top, right, bottom = rects[i]
                return left + 40, (top + bottom) // 2

            paste_file = os.path.join(s.dir, "paste.txt")
            drop_file = os.path.join(s.dir, "drop.txt")
            refused_file = os.path.join(s.dir, "refused.txt")

            def pasted_is(text):
                # The paste app's whole text becomes TEXT; on failure the message shows what it holds.
                try:
                    wait_until(lambda: read_text(paste_file) == text, 10, what="the paste")
                except HarnessError:
                    self.fail(f"the paste app holds {read_text(paste_file)!r}, not {text!r}")

            with step(self, "the clipboard seeded and watched"):
                s.probe("set-clipboard", SEED)
                s.start_probe("clipwatch", "watch-clipboard", 240000)

                def clipboard_history():
                    return [line["text"] for line in s.probe_lines("clipwatch")]

                self.assertEqual(clipboard_history(), [SEED])
            m = Pointer(s)
            paste_point = window_center(PASTE_AT)

            with step(self, "presses that start no drag: 5 pixels, below the last snippet, the empty snippet"):
                # Threshold: 5 pixels in X and in Y, reached one pixel at a time, start nothing.
                m.press(*grip(D))
                x, y = m.at
                m.steps([(x + k, y + k) for k in range(1, 6)])
                m.release()
                # A press below the last snippet, then a long move: nothing to drag.
                m.press(grip(G)[0], rects[G][3] + 10)
                m.glide(*paste_point)
                m.release()
                # The empty snippet can be pressed, but no move starts a drag.
                m.press(*grip(C))
                wait_until(lambda: s.probe("list")["cursel"] == C, 10, what="the empty snippet selected by the press")
                m.glide(*paste_point)
                m.release()

            with step(self, "6 pixels in X start a drag; released over the paste app it pastes there, in front"):
                # 6 pixels in X start the drag; the release over the paste app (no drop target) brings
                # it forward and pastes at its caret, CR LF kept by the edit control.
                self.assertEqual(s.probe("foreground")["class"], "TF_main")
                m.press(*grip(B))
                x, y = m.at
                m.steps([(x + k, y) for k in range(1, 7)])
                wait_until(lambda: clipboard_history()[-1] == BRAVO, 10, what="the drag of Bravo to start")
                m.glide(*paste_point)
                m.release()
                pasted_is(BRAVO)
                wait_until(lambda: s.probe("foreground")["class"] == "OstrelPasteApp", 10,
                           what="the paste app in the foreground")
            with step(self, "the moves and presses before put nothing on the clipboard"):
                # The earlier presses came first in the same input queue: none of them reached the clipboard.
                self.assertEqual(clipboard_history(), [SEED, BRAVO])

            with step(self, "6 pixels in Y start a drag too"):
                # 6 pixels in Y start it too.
                m.press(*grip(D))
                x, y = m.at
                m.steps([(x, y + k) for k in range(1, 7)])
                wait_until(lambda: clipboard_history()[-1] == DELTA, 10, what="the drag of Delta to start")
                m.glide(*paste_point)
                m.release()
                pasted_is(BRAVO + DELTA)

            with step(self, "a drop onto a drop target delivers the text by the drop"):
                # A drop onto a drop target: the text arrives by the drop, not by a paste.
                m.press(*grip(A))
                m.glide(*window_center(DROP_AT))
                m.release()
                wait_until(lambda: read_lines(drop_file + ".log") == ["drop"], 10, what="the drop")
                self.assertEqual(read_text(drop_file), JAPANESE)
                self.assertEqual(s.probe("clipboard")["text"], JAPANESE)

            with step(self, "a refused drop asks the window under the cursor to paste"):
                # A drop target that refuses: the window under the cursor is asked to paste instead.
                m.press(*grip(F))
                m.glide(*window_center(REFUSE_AT))
                m.release()
                wait_until(lambda: read_lines(refused_file + ".log") == ["paste"], 10, what="the paste request")
                self.assertIsNone(read_text(refused_file))

            with step(self, "Escape cancels a drag: nothing pasted, the palette stays in front"):
                # Escape with the button still held over the paste app cancels the drag: the text stays on
                # the clipboard, but nothing is pasted and the paste app is not brought forward (a user
                # who cancels over a terminal must not run the snippet). The next paste below proves it.
                m.press(*grip(E))
                m.glide(*paste_point)
                wait_until(lambda: clipboard_history()[-1] == ECHO, 10, what="the drag of Echo to start")
                s.key("Escape")
                m.release()
                wait_until(lambda: s.probe("foreground")["class"] == "TF_main", 10, what="the palette still in front")

            with step(self, "a clipboard held by another program is reported, nothing dragged"):
                # The clipboard held open by another program: the error is reported and nothing is dragged.
                s.start_probe("holder", "hold-clipboard", 3000)
                m.press(*grip(G))
                m.glide(*paste_point)
                box = s.wait_message_box()
                self.assertEqual(box["caption"], "Ostrel")
                self.assertTrue(box["text"].startswith("クリップボード ") and box["text"].endswith("を開けません."),
                                box["text"])
                m.release()
                s.probe("msgbox-ok")
                wait_until(lambda: not s.message_boxes(), 10, what="the message box to close")
                wait_until(lambda: len(s.probe_lines("holder")) == 2, 10, what="the other program to let go")
            with step(self, "once the clipboard is free the same snippet goes across once"):
                # Once the clipboard is free, the same snippet goes across once: the failed attempt added nothing.
                m.press(*grip(G))
                m.glide(*paste_point)
                m.release()
                pasted_is(BRAVO + DELTA + GOLF)

            with step(self, "every drag on the clipboard once, one drop, one paste request; the program runs on"):
                self.assertEqual(clipboard_history(), [SEED, BRAVO, DELTA, JAPANESE, FOXTROT, ECHO, GOLF])
                self.assertEqual(read_lines(drop_file + ".log"), ["drop"])
                self.assertEqual(read_lines(refused_file + ".log"), ["paste"])
                self.assertIsNone(s.program.poll())


LONG_JAPANESE = ("いつもお世話になっております。株式会社オストレルの山田です。先日ご依頼いただきました資料につきまして、"
                 "本日メールにて送付いたしましたので、ご確認のほどよろしくお願い申し上げます。")
ONE_LINE = "One line"
LONG_ENGLISH = ("Thank you for your message. We have received your request and will get back to you within two "
                "business days with a detailed answer & a quote.")
TWO_LINES = "Two lines\r\nthe second & last"
SHORT = "Short & sweet"
LOOK_LIBRARY = {f"Templates/01_look/{n}.txt": text
                for n, text in enumerate([LONG_JAPANESE, ONE_LINE, LONG_ENGLISH, TWO_LINES, SHORT], 1)}
SELECTED = 2


class Screen:
    """A screenshot as rows of (r, g, b), read from a binary PPM."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        fields, pos = [], 0
        while len(fields) < 4:  # P6, width, height, maximum value; no comments from ImageMagick
            while data[pos:pos + 1].isspace():
                pos += 1
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[pos + 1:]

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def ink(self, left, top, right, bottom, fill):
        """The points of the area that are not the fill colour."""
        return [(x, y) for y in range(top, bottom) for x in range(left, right) if self.at(x, y) != fill]


class SnippetList(unittest.TestCase):
    def test_wrapping_separators_margins_and_selection(self):
        with Session("snippet-look", files=LOOK_LIBRARY) as s:
            with step(self, "palette shown with five snippets"):
                s.wait_window()
                s.show_at(100, 60)
                rects = [i["rect"] for i in s.probe("list")["items"]]
                self.assertEqual(len(rects), 5)
            with step(self, "a click selects a snippet"):
                s.click(*center(rects[SELECTED]))
                wait_until(lambda: s.probe("list")["cursel"] == SELECTED, 10, what="the selection")
            with step(self, "a screenshot of the list, the pointer away"):
                s.move(5, 5)  # the pointer away from the list
                png = s.screenshot("palette-snippets.png")
                ppm = os.path.join(s.dir, "palette-snippets.ppm")
                subprocess.run(["convert", png, ppm], stdin=subprocess.DEVNULL, timeout=30, check=True)
                screen = Screen(ppm)

            with step(self, "item heights: one line, two lines, long ones wrapped"):
                heights = [bottom - top for _, top, _, bottom in rects]
                one_line = heights[1]
                line = one_line - 8
                self.assertEqual(heights[4], one_line)
                self.assertEqual(heights[3], 2 * line + 8)
                for long_one in (0, 2):
                    self.assertGreaterEqual(heights[long_one], 2 * line + 8, "a long snippet is wrapped")

            with step(self, "each item in view drawn with its margins and separator"):
                window = tuple(s.probe("syscolor", COLOR_WINDOW)["rgb"])
                highlight = tuple(s.probe("syscolor", COLOR_HIGHLIGHT)["rgb"])
                list_bottom = s.control_rect(ID_LIST)[3]
                for i, (left, top, right, bottom) in enumerate(rects):
                    if bottom > list_bottom - 2:
                        break  # only items wholly in view
                    with check(self, item=i):
                        fill = highlight if i == SELECTED else window
                        self.assertEqual({screen.at(x, bottom - 1) for x in range(left, right)}, {SILVER})
                        focus_edge = set()
                        if i == SELECTED:
                            # The item with the keyboard focus carries the dotted focus rectangle on
                            # its edge, above the separator; the margins inside it hold only the fill.
                            self.assertNotEqual({screen.at(x, top) for x in range(left, right)}, {fill},
                                                "the focus rectangle")
                            focus_edge = {(x, y) for x in range(left, right) for y in range(top, bottom - 1)
                                          if x in (left, right - 1) or y in (top, bottom - 2)}

                        def ink(l, t, r, b):
                            return [p for p in screen.ink(l, t, r, b, fill) if p not in focus_edge]
                        # Nothing but the fill in the margins: 6 pixels at the sides, 4 above, and 4 below
                        # of which the last is the separator.
                        self.assertEqual(ink(left, top, left + 6, bottom - 1), [])
                        self.assertEqual(ink(right - 6, top, right, bottom - 1), [])
                        self.assertEqual(ink(left, top, right, top + 4), [])
                        self.assertEqual(ink(left, bottom - 4, right, bottom - 1), [])
                        # The text starts at the margins: its first ink lies within a glyph's side bearing
                        # of the left margin and within the font's internal leading of the top one.
                        ink = ink(left, top, right, bottom - 1)
                        self.assertLessEqual(min(x for x, _ in ink) - left, 6 + 2)
                        self.assertLessEqual(min(y for _, y in ink) - top, 4 + line // 4)


if __name__ == "__main__":
    unittest.main()

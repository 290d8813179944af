"""Faults that lose nothing: the library changing on disk under a shown palette, two starts at
once and a start after a kill, and a very large library with long and non-ANSI names.

What Wine cannot show: it has no 260-character path limit of its own, so the long paths read
here as on a current Windows whatever the program does about that limit; and a file "held open
for writing" is held by another Wine process (probe hold-file), since only Wine processes see
each other's sharing modes."""

import os
import re
import shutil
import unittest

from harness import ID_GRID, ID_RELOAD, Session, center, check, step, wait_until

NOT_UTF8 = "Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません."


def tree(root):
    """Every folder (None) and file (its bytes) under root, by relative path: what Ostrel must
    leave as it was."""
    found = {}
    for folder, _, files in os.walk(root):
        found[os.path.relpath(folder, root)] = None
        for name in files:
            with open(os.path.join(folder, name), "rb") as f:
                found[os.path.relpath(os.path.join(folder, name), root)] = f.read()
    return found


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


class Palette:
    """Clicks on the grid's rows of a shown palette, each checked to leave the library as it was."""

    def __init__(self, test, session):
        self.test, self.s = test, session

    def wait_handled(self):
        # The palette answered a message sent after the click's effect was seen: its handler has
        # returned, and a message box it raised would exist by now.
        self.test.assertTrue(self.s.input_state()["answered"])

    def click_row(self, row, texts, box=None):
        """Clicks a row; waits for the list to read texts; then checks the message box (its text
        or a compiled pattern of it, or that there is none) and dismisses it. The list must read otherwise before the click."""
        s = self.s
        self.test.assertNotEqual(s.list_texts(), texts, "the click could not be told from no click")
        before = tree(s.templates)
        s.click(*center(s.probe("grid-row-rect", row)["rect"]))
        wait_until(lambda: s.list_texts() == texts, 10, what=f"the list {texts!r}")
        self.wait_handled()
        boxes = s.message_boxes()
        if box is None:
            self.test.assertEqual(boxes, [])
        else:
            self.test.assertEqual(len(boxes), 1)
            self.test.assertEqual(boxes[0]["caption"], "Ostrel")
            if isinstance(box, re.Pattern):
                self.test.assertRegex(boxes[0]["text"], box)
            else:
                self.test.assertEqual(boxes[0]["text"], box)
            s.probe("msgbox-ok")
            wait_until(lambda: not s.message_boxes(), 10, what="the message box to close")
        self.test.assertEqual(s.list_texts(), texts, "the list changed after the report")
        self.test.assertEqual(tree(s.templates), before, "the library changed")
        self.test.assertIsNone(s.program.poll())


CHANGING = {
    "Templates/01_gone/1.txt": "g-one",
    "Templates/01_gone/2.txt": "g-two",
    "Templates/01_gone/3.txt": "g-three",
    "Templates/02_cut/1.txt": "c-one",
    "Templates/02_cut/2.txt": "日本語",
    "Templates/03_bad/1.txt": "b-one",
    "Templates/03_bad/2.txt": "b-two",
    "Templates/03_bad/3.txt": "b-three",
    "Templates/04_held/1.txt": "h-one",
    "Templates/04_held/2.txt": "h-two",
    "Templates/04_held/3.txt": "h-three",
    "Templates/05_renamed/1.txt": "n-one",
    "Templates/06_removed/1.txt": "r-one",
}
GONE, CUT, BAD, HELD, RENAMED, REMOVED = range(6)


class LibraryChangesUnderThePalette(unittest.TestCase):
    def test_each_change_gives_the_message_or_an_empty_list_and_nothing_is_written(self):
        with Session("faults-library", files=CHANGING) as s:
            with step(self, "palette shown with the six categories"):
                s.wait_window()
                self.assertEqual(s.grid_texts(), ["gone", "cut", "bad", "held", "renamed", "removed"])
                s.show_at(100, 80)
            p = Palette(self, s)
            lib = s.templates

            def at(rel):
                return os.path.join(lib, rel)

            with step(self, "a deleted snippet file: the others are read"):
                # A snippet file deleted: the others are read.
                os.remove(at("01_gone/2.txt"))
                p.click_row(GONE, ["g-one", "g-three"])

            with step(self, "a snippet cut in the middle of a character is reported, the one before it kept"):
                # Truncated in the middle of a character: no longer UTF-8; the earlier snippet stays.
                p.click_row(CUT, ["c-one", "日本語"])
                with open(at("02_cut/2.txt"), "r+b") as f:
                    f.truncate(4)
                p.click_row(CUT, ["c-one"], box=NOT_UTF8)
            with step(self, "a snippet cut to nothing is an empty snippet"):
                # Truncated to nothing: an empty snippet.
                with open(at("02_cut/2.txt"), "r+b") as f:
                    f.truncate(0)
                p.click_row(CUT, ["c-one", ""])

            with step(self, "a snippet in UTF-16 is reported and ends the load there"):
                # Replaced with bytes that are not UTF-8 (UTF-16): the load ends at that file.
                with open(at("03_bad/2.txt"), "wb") as f:
                    f.write("b-two".encode("utf-16"))
                p.click_row(BAD, ["b-one"], box=NOT_UTF8)

            with step(self, "a file held open for writing is reported"):
                # Held open for writing by another program: it cannot be opened, until it is let go.
                held = windows_path(at("04_held/2.txt"))
                holder = s.start_probe("holder", "hold-file", held, 60000)
                cannot_open = re.compile("^" + re.escape(f"ファイル {held} は開けません。 ") + r"[^\r\n]+" +
                                         re.escape(f" \r\n[{held}].") + "$")
                p.click_row(HELD, ["h-one"], box=cannot_open)
            with step(self, "once let go, the held file is read"):
                s.probe("release-file")
                wait_until(lambda: {"released": True} in s.probe_lines("holder"), 10, what="the file let go")
                p.click_row(HELD, ["h-one", "h-two", "h-three"])

            with step(self, "a renamed category folder: an empty list, no message"):
                # The category folder renamed, or removed: an empty list, no message.
                os.rename(at("05_renamed"), at("05_renamed now"))
                p.click_row(RENAMED, [])
            with step(self, "a removed category folder: an empty list, no message"):
                p.click_row(GONE, ["g-one", "g-three"])
                shutil.rmtree(at("06_removed"))
                p.click_row(REMOVED, [])

            with step(self, "the reload shows what is on disk now"):
                # The reload shows what is on disk now.
                before = tree(lib)
                s.click_handled(ID_RELOAD)
                self.assertEqual(s.grid_texts(), ["gone", "cut", "bad", "held", "renamed now"])
                self.assertEqual(s.list_texts(), ["g-one", "g-three"])
                self.assertEqual(tree(lib), before)

            with step(self, "the template root removed: empty list and grid, nothing reported or made again"):
                # The whole template root removed: a click empties the list, a reload empties the
                # grid; neither reports anything, and neither makes the root again.
                shutil.rmtree(lib)
                p.click_row(CUT, [])
                s.click_handled(ID_RELOAD)
                p.wait_handled()
                self.assertEqual(s.grid()["count"], 0)
                self.assertEqual(s.list_texts(), [])
                self.assertEqual(s.message_boxes(), [])
                self.assertFalse(os.path.exists(lib))
                self.assertIsNone(s.program.poll())


class SingleInstance(unittest.TestCase):
    def test_of_two_starts_at_once_one_runs_and_a_killed_one_does_not_block_the_next(self):
        with Session("faults-instances", start=False) as s:
            with step(self, "of two starts at once one ends with 0, the other runs with the one palette"):
                # The session is booted already (Session._boot): the two race for the guard only.
                starts = [s.start("first"), s.start("second")]
                ended = wait_until(lambda: [p for p in starts if p.poll() is not None], 30, what="one start to end")
                self.assertEqual(len(ended), 1)
                self.assertEqual(ended[0].returncode, 0)
                s.program = next(p for p in starts if p is not ended[0])
                running = s.wait_window()
                self.assertEqual([w["pid"] for w in s.probe("windows")["windows"] if w["class"] == "TF_main"],
                                 [running["pid"]])
                self.assertIsNone(s.program.poll())

            with step(self, "killed, it leaves no guard behind: the next start runs"):
                # Killed, it leaves no guard behind: the next start runs.
                s.program.kill()
                s.program.wait(timeout=10)
                wait_until(lambda: not s.window()["found"], 20, what="the killed palette to go")
                s.program = s.start("after-kill")
                self.assertNotEqual(s.wait_window()["pid"], running["pid"])
                self.assertIsNone(s.program.poll())


CATEGORIES = 2000
NON_ANSI = {  # outside the ANSI code page of a Western system (1252)
    "Ελληνικά": {"Ωμέγα.txt": "Καλημέρα"},
    "한국어": {"인사.txt": "안녕하세요"},
    "😀絵文字": {"𝄞.txt": "音符 𝄞 😀"},
}


class LargeLibrary(unittest.TestCase):
    def test_2000_categories_paths_around_260_characters_and_non_ansi_names(self):
        files = {f"Templates/{i:04d}_c{i}/s.txt": f"s{i}" for i in range(CATEGORIES)}
        for folder, snippets in NON_ANSI.items():
            files.update({f"Templates/{folder}/{name}": text for name, text in snippets.items()})
        with Session("faults-large", files=files, start=False) as s:
            with step(self, "folders with paths of 259, 260 and 300 characters"):
                # Folders whose snippet file's full path is 259, 260 and 300 characters long.
                root = windows_path(s.templates) + "\\"
                long_folders = {}
                for length in (259, 260, 300):
                    folder = f"L{length}_" + "x" * (length - len(root) - len("\\a.txt") - len(f"L{length}_"))
                    self.assertEqual(len(root + folder + "\\a.txt"), length)
                    os.makedirs(os.path.join(s.templates, folder))
                    with open(os.path.join(s.templates, folder, "a.txt"), "w") as f:
                        f.write(f"path of {length}")
                    long_folders[folder] = f"path of {length}"

            with step(self, "2,000 categories and the long and non-ANSI names in the grid, the first loaded"):
                s.program = s.start("ostrel")
                s.wait_window(timeout=60)
                rows = s.grid_texts()
                self.assertEqual(rows[:CATEGORIES], [f"c{i}" for i in range(CATEGORIES)])
                # A name longer than the grid's 200 characters shows its first 200.
                expected = {name[:200]: [text] for name, text in long_folders.items()}
                expected.update({name: sorted(snippets.values()) for name, snippets in NON_ANSI.items()})
                self.assertCountEqual(rows[CATEGORIES:], expected)
                self.assertEqual(s.list_texts(), ["s0"])

            with step(self, "End moves to the last row, loading nothing"):
                s.show_at(100, 80)
                s.wait_focus(ID_GRID)  # where the palette puts the focus when first shown
                s.key("End")  # moves to the last row and scrolls the grid there; loads nothing
                wait_until(lambda: s.grid()["current"] == len(rows) - 1, 10, what="the last row current")
            with step(self, "each long or non-ANSI category loads its snippets, with no message"):
                p = Palette(self, s)
                for name, texts in expected.items():
                    with check(self, category=name[:20]):
                        p.click_row(rows.index(name), texts)
                self.assertEqual(s.message_boxes(), [])


if __name__ == "__main__":
    unittest.main()

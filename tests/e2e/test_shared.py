"""Shared libraries: a folder named in [Library] Shared1= of Ostrel.ini, read beside the user's own
template root. Its categories follow the user's own under its name, and its snippets are inserted
as any; a shared folder that cannot be reached is told in a tray balloon, and the palette works
with the user's own library."""

import os
import shutil
import tempfile
import unittest

from harness import ID_LIST, Session, center, step, wait_until
from test_insert import InsertSteps
from test_reach import balloons

OWN = {"Templates/01_挨拶/1.txt": "own snippet"}
CANNOT_READ = "共有の定型文を読めません: "


def windows_path(path):
    """A Linux path as the program sees it: on drive Z:, with backslashes."""
    return "Z:" + path.replace("/", "\\")


def shared_ini(folder):
    return f"[Library]\r\nShared1={windows_path(folder)}\r\n"


class Shared(InsertSteps, unittest.TestCase):
    def setUp(self):
        self.outside = tempfile.mkdtemp(prefix="ostrel-e2e-shared-")
        self.addCleanup(shutil.rmtree, self.outside, True)

    def test_a_shared_folders_categories_follow_the_own_and_its_snippet_is_inserted(self):
        team = os.path.join(self.outside, "02_チーム")
        for rel, text in {"01_総務/1.txt": "shared snippet", "02_案内/1.txt": "other"}.items():
            os.makedirs(os.path.dirname(os.path.join(team, rel)), exist_ok=True)
            with open(os.path.join(team, rel), "w", encoding="utf-8") as f:
                f.write(text)
        with Session("shared", files=OWN, ini=shared_ini(team + "/")) as s:
            app = self.paste_app_in_front(s)
            with step(self, "the shared categories after the own, under the folder's name"):
                wait_until(lambda: s.grid_texts() == ["挨拶", "チーム: 総務", "チーム: 案内"], 20,
                           what="the shared categories in the grid")
                self.assertEqual(s.list_texts(), ["own snippet"])
                self.assertEqual(balloons(s), [])

            with step(self, "a shared snippet is inserted with the keys"):
                s.click(*center(s.probe("grid-row-rect", 1)["rect"]))
                wait_until(lambda: s.list_texts() == ["shared snippet"], 10, what="the shared category listed")
                s.key("Return")
                s.wait_focus(ID_LIST)
                s.key("Return")
                self.pasted(app, "shared snippet")

    def test_a_shared_folder_that_cannot_be_reached_is_told_and_the_palette_works(self):
        missing = os.path.join(self.outside, "gone") + "/"
        with Session("shared-missing", files=OWN, ini=shared_ini(missing)) as s:
            with step(self, "one notice names the folder"):
                s.wait_window(visible=False)
                told = wait_until(lambda: [t for t in balloons(s) if t.startswith(CANNOT_READ)], 20,
                                  what="the notice of the shared folder")
                self.assertEqual(len(told), 1)
                self.assertIn(windows_path(missing)[-20:], told[0])
            with step(self, "the palette shows the own library"):
                s.show_at(100, 80)
                self.assertEqual(s.grid_texts(), ["挨拶"])
                self.assertEqual(s.list_texts(), ["own snippet"])


if __name__ == "__main__":
    unittest.main()

"""The menu of a snippet, with real X input: the right button on a snippet opens it at the pointer
without selecting the snippet; 「編集」 opens the snippet's file in the program the prefix associates
with .txt files (Wine's Notepad) and the palette makes way; 「フォルダで表示」 hands the file to the
shell; Shift+F10 opens the menu of the selected snippet."""

import unittest

from harness import Session, center, step, wait_until

LIBRARY = {
    "Templates/01_挨拶/1.txt": "おはようございます。",
    "Templates/01_挨拶/2.txt": "お世話になっております。",
}


def menu_item_point(menu, index, count=2):
    """The middle of item INDEX of a pop-up menu of COUNT items of one height."""
    left, top, right, bottom = menu["rect"]
    return (left + right) // 2, top + (bottom - top) * (2 * index + 1) // (2 * count)


class SnippetMenu(unittest.TestCase):
    def test_right_click_edit_show_in_folder_and_the_keyboard(self):
        with Session("snippet-menu", files=LIBRARY) as s:
            with step(self, "the right button on the second snippet opens its menu at the pointer"):
                s.wait_window()
                s.show_at(100, 60)
                item = s.probe("lb-item-rect", 1)["rect"]
                x, y = center(item)
                s.click(x, y, button=3)
                menu = wait_until(s.popup_menus, 10, what="the snippet's menu")[0]
                self.assertLessEqual(abs(menu["rect"][0] - x), 2, menu)
                self.assertEqual(s.probe("list")["cursel"], -1, "the right button selects nothing")
                s.screenshot("menu.png")

            with step(self, "編集 opens the file in Notepad and the palette hides"):
                s.click(*menu_item_point(menu, 0))

                def notepad():
                    return [w for w in s.probe("windows")["windows"]
                            if w["visible"] and w["class"] == "Notepad" and "2.txt" in w["title"]]
                editor = wait_until(notepad, 20, what="Notepad on 2.txt")[0]
                wait_until(lambda: not s.window()["visible"], 10, what="the palette hidden")
                s.screenshot("notepad.png")
                s.probe("--class", "Notepad", "--title", editor["title"], "close")
                wait_until(lambda: not notepad(), 10, what="Notepad closed")

            with step(self, "Shift+F10 opens the selected snippet's menu; フォルダで表示 asks the shell"):
                s.show_at(100, 60)
                first = s.probe("lb-item-rect", 0)["rect"]
                s.click(*center(first))
                wait_until(lambda: s.probe("list")["cursel"] == 0, 10, what="the first snippet selected")
                s.key("shift+F10")
                menu = wait_until(s.popup_menus, 10, what="the snippet's menu from the keyboard")[0]
                self.assertTrue(first[1] <= menu["rect"][1] <= first[3], (menu, first))
                s.click(*menu_item_point(menu, 1))
                wait_until(lambda: not s.window()["visible"], 10, what="the palette hidden")

                def folder():
                    return [w for w in s.probe("windows")["windows"] if w["visible"] and w["title"] == "01_挨拶"]
                shown = wait_until(folder, 20, what="the file manager on the category's folder")[0]
                s.screenshot("folder.png")
                self.assertEqual(s.debug_output(), [], "no failure reported")
                s.probe("--class", shown["class"], "--title", shown["title"], "close")
                wait_until(lambda: not folder(), 10, what="the file manager closed")


if __name__ == "__main__":
    unittest.main()

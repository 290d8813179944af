"""Templates that fill themselves in, inserted with the keys into the paste app: the user's short
date in place of {{date}}, and the caret brought back to {{cursor}} with Left presses, one per
character the user sees after the mark (a line break is one), as the app's edit takes them; in a
console's window the caret stays at the end and no Left key arrives. Without the setting the
snippet arrives as written.

The expected date is what the system formats for the user in the same prefix, asked by the probe
just before and just after the insert (a midnight in between gives either). Where the caret stands
is what the app's edit reports (pasteapp.exe, OUTFILE.sel), read once the keys up to a marker have
arrived (see PasteApp.keys_since_last_mark)."""

import unittest

from harness import HarnessError, Session, step, wait_until
from test_insert import CTRL_V, OTHER_AT, InsertSteps, PasteApp, key, strip

TEMPLATE = "日付: {{date}} 様{{cursor}}\r\nよろしく"
LIBRARY = {"Templates/01_挨拶/1.txt": TEMPLATE}
PLACEHOLDERS_ON = "[Insert]\r\nPlaceholders=1\r\n"

VK_LEFT = 0x25
# After the mark: a line break and four kana, five presses of Left.
LEFT_KEYS = 5 * [key("down", VK_LEFT, 0x4B, True), key("up", VK_LEFT, 0x4B, True)]


def filled(date):
    """The template as it arrives on DATE, and where the caret goes back to (after 様), in the
    edit's UTF-16 units."""
    before, after = f"日付: {date} 様", "\r\nよろしく"
    return before + after, len(before.encode("utf-16-le")) // 2


class Placeholders(InsertSteps, unittest.TestCase):
    def insert(self, s, app):
        """Enter on the selected snippet; the text the app holds once it has all of it, and the
        short dates of the system just before and just after."""
        before = s.probe("date")["short"]
        s.key("Return")
        try:
            wait_until(lambda: (app.text() or "").endswith("よろしく"), 10, what="the paste")
        except HarnessError:
            self.fail(f"the paste app holds {app.text()!r}")
        return app.text(), {before, s.probe("date")["short"]}

    def test_the_date_is_the_users_and_the_caret_goes_back_to_the_mark_but_not_in_a_console(self):
        with Session("placeholders", files=LIBRARY, ini=PLACEHOLDERS_ON) as s:
            app = self.paste_app_in_front(s)
            with step(self, "the template arrives with the user's short date and without the mark"):
                text, dates = self.insert(s, app)
                carets = dict(filled(date) for date in dates)  # the text on each date, and its caret
                self.assertIn(text, carets)
                caret = carets[text]
            with step(self, "after Ctrl+V, Left is pressed once per character after the mark, to just after 様"):
                self.assertEqual(strip(app.keys_since_last_mark()), CTRL_V + LEFT_KEYS)
                self.assertEqual(app.selection(), (caret, caret))
                self.assertFalse(s.window()["visible"])

            with step(self, "in a console's window the text arrives without the mark and the caret stays at the end"):
                console = PasteApp(s, "console", at=OTHER_AT, window_class="ConsoleWindowClass")
                self.show_list(s)
                text, dates = self.insert(s, console)
                self.assertIn(text, dict(filled(date) for date in dates))
                self.assertEqual(strip(console.keys_since_last_mark()), CTRL_V)
                end = len(text.encode("utf-16-le")) // 2
                self.assertEqual(console.selection(), (end, end))

    def test_without_the_setting_the_template_arrives_as_written(self):
        with Session("placeholders-off", files=LIBRARY) as s:
            app = self.paste_app_in_front(s)
            with step(self, "the braces are kept and only Ctrl+V arrives"):
                s.key("Return")
                self.pasted(app, TEMPLATE)
                self.assertEqual(strip(app.keys_since_last_mark()), CTRL_V)


if __name__ == "__main__":
    unittest.main()

"""A scripted day of use under Xvfb + Wine (`make soak`; not part of `make test`).

In 100 rounds: 1,000 Pause/close cycles, 300 category clicks, 200 reloads with the library edited
on disk before each, 100 bursts of three reloads 0.6 s apart while the library is read for the
search (a category of 10,000 files makes a reading last longer than that: every reload after the
first abandons the reading the one before started), each proved by the search finding the file
written before it,
300 drags (half dropped on a drop target, half falling back to the paste) and 100 openings of
the tray menu, dismissed by a click away. After every round the palette's process is sampled
(probe resources): private bytes, handles, GDI and USER objects and its windows. At the end the
figures after the warm-up must have stayed flat within noise, and Pause must still show the
palette.

  OSTREL_SOAK_SCALE  a fraction of the day (0.1 = 10 rounds); default 1
  OSTREL_SOAK_MINUTES  the time bound: rounds stop being started after it; default 90

The samples go to soak/samples.csv among the e2e artifacts and are printed with the verdict.
Run through CTest's environment: `make soak`, or `cmake --build --preset windows --target soak`.
"""

import csv
import os
import sys
import time
import unittest

from harness import ID_CLOSE, ID_RELOAD, TRAY_ICON, Session, center, check, env_path, step, wait_until

ID_SEARCH, ID_FOUND = 1050, 1051

ROUNDS = max(1, round(100 * float(os.environ.get("OSTREL_SOAK_SCALE", "1"))))
MINUTES = float(os.environ.get("OSTREL_SOAK_MINUTES", "90"))
PER_ROUND = {"pause": 10, "click": 3, "reload": 2, "reread": 1, "drag": 3, "tray": 1}
WARM_UP = max(1, ROUNDS // 10)  # rounds before the baseline sample
# What "flat within noise" allows between the sample after the warm-up and the last one.
# Wine counts no GDI or USER objects (GetGuiResources answers 0): the palette process's windows
# stand in for the USER objects there.
SLACK = {"private_bytes": 4 << 20, "handles": 10, "gdi_objects": 10, "user_objects": 10, "windows": 0}

LIBRARY = {
    "Templates/01_one/a.txt": "one-a",
    "Templates/01_one/b.txt": "one-b & more",
    "Templates/02_two/a.txt": "two-a\r\nsecond line",
    "Templates/03_three/a.txt": "three-a: いつもお世話になっております。",
    # What makes a reading of the library for the search last while reloads come.
    **{f"Templates/04_many/{i:05}.txt": f"many {i:05}" for i in range(10000)},
}
MARK = "Templates/04_many/mark.txt"  # rewritten before each burst of reloads
BURST_GAP = 0.6  # between the reloads of a burst: more than a double click's time
FIRST = ["one-a", "one-b & more"]
ROWS = [FIRST, ["two-a\r\nsecond line"], ["three-a: いつもお世話になっております。"]]
PALETTE_AT = (10, 10)
DROP_AT = (700, 10)  # the helper windows are 400 x 300
PASTE_AT = (700, 340)
EMPTY_DESKTOP = (640, 720)  # below the palette and the helper windows, above the taskbar
PAUSE_SPOTS = [(200, 150), (300, 250), (120, 400), (400, 100)]


def window_center(at):
    return at[0] + 200, at[1] + 150


def line_count(path):
    try:
        with open(path, "rb") as f:
            return f.read().count(b"\n")
    except FileNotFoundError:
        return 0


def file_size(path):
    try:
        return os.path.getsize(path)
    except FileNotFoundError:
        return 0


class Day(unittest.TestCase):
    def test_a_day_of_use_leaks_nothing(self):
        with Session("soak", files=LIBRARY) as s:
            with step(self, "the palette and the helper applications up"):
                apps = env_path("OSTREL_APPS_DIR")
                s.wait_window()
                s.start_app("droptarget", os.path.join(apps, "droptarget.exe"), ["drop.txt", *DROP_AT],
                            "OstrelDropTarget")
                s.start_app("pasteapp", os.path.join(apps, "pasteapp.exe"), ["paste.txt", *PASTE_AT], "OstrelPasteApp")
            drop_log, paste_file = os.path.join(s.dir, "drop.txt.log"), os.path.join(s.dir, "paste.txt")
            extra = os.path.join(s.templates, "01_one", "c.txt")
            done = dict.fromkeys(PER_ROUND, 0)
            samples = []

            def sample(round_no):
                r = s.probe("resources")
                samples.append({"round": round_no, "seconds": round(time.monotonic() - started, 1),
                                **{k: r[k] for k in SLACK}})
                print(f"round {round_no:3}: " + ", ".join(f"{k} {r[k]}" for k in SLACK), file=sys.stderr, flush=True)

            def palette_shown():
                return s.show_at(*PALETTE_AT)

            def click_row(row):
                want = ROWS[row]
                s.click(*center(s.probe("grid-row-rect", row)["rect"]))
                wait_until(lambda: s.list_texts() == want, 10, what=f"the snippets of row {row}")

            def reload(n):
                # The library edited on disk first: a snippet added to or taken from the first category.
                if n % 2 == 0:
                    with open(extra, "w", encoding="utf-8") as f:
                        f.write(f"extra {n}")
                    want = FIRST + [f"extra {n}"]
                else:
                    os.remove(extra)
                    want = FIRST
                click_row(1)  # the list must change for the reload to be seen
                s.click_control(ID_RELOAD)
                wait_until(lambda: s.list_texts() == want and s.grid()["current"] == 0, 10, what="the reload")

            def box():
                return s.probe("rect", ID_SEARCH)["text"]

            def reread(n):
                # A text no reading before this burst has seen; three clicks on 再読込 BURST_GAP apart,
                # each while the reading the one before started is under way; then the search finds
                # the text, which only the last reading can have handed over. How long that reading
                # was seen still under way (the text typed, not found yet) is noted.
                mark = f"zq{n}"
                with open(os.path.join(s.dir, MARK), "w", encoding="utf-8") as f:
                    f.write(mark)
                click_row(1)  # the list must change for the reloads to be seen
                s.move(*center(s.control_rect(ID_RELOAD)))
                s.xdotool("click", 1, "sleep", BURST_GAP, "click", 1, "sleep", BURST_GAP, "click", 1)
                last_click = time.monotonic()
                s.click(*center(s.control_rect(ID_SEARCH)))
                s.xdotool("type", mark)
                wait_until(lambda: box() == mark, 10, what=f"{mark!r} in the search box")
                under_way = 0.0
                deadline = time.monotonic() + 60
                while True:
                    looked = time.monotonic()
                    if s.list_texts() == [mark]:
                        break
                    under_way = looked - last_click
                    if looked > deadline:
                        raise AssertionError(f"{mark!r} not found by the last reading in 60 s")
                readings.append(under_way)
                s.key("Escape")  # the box emptied, the category shown again
                wait_until(lambda: box() == "" and s.list_texts() == FIRST, 10, what="the search ended")

            def drag(n):
                items = s.probe("list")["items"]
                left, top, _, bottom = items[n % len(items)]["rect"]
                s.xdotool("mousemove", left + 40, (top + bottom) // 2, "sleep", 0.05, "mousedown", 1)
                target = window_center(DROP_AT if n % 2 == 0 else PASTE_AT)
                args = []
                x0, y0 = left + 40, (top + bottom) // 2
                for i in range(1, 21):
                    args += ["mousemove", x0 + (target[0] - x0) * i // 20, y0 + (target[1] - y0) * i // 20,
                             "sleep", 0.01]
                s.xdotool(*args)
                if n % 2 == 0:
                    drops = line_count(drop_log)
                    s.xdotool("sleep", 0.05, "mouseup", 1)
                    wait_until(lambda: line_count(drop_log) == drops + 1, 10, what="the drop")
                else:
                    size = file_size(paste_file)
                    s.xdotool("sleep", 0.05, "mouseup", 1)
                    wait_until(lambda: file_size(paste_file) > size, 10, what="the paste")

            def tray():
                s.click(*TRAY_ICON, button=3)
                wait_until(s.popup_menus, 10, what="the tray menu")
                # Dismissed by a click on the empty desktop: the menu holds the mouse, while a key
                # would go to whichever window Wine has made the foreground one by then.
                s.click(*EMPTY_DESKTOP)
                wait_until(lambda: not s.popup_menus(), 10, what="the tray menu to close")

            def pause_close(n):
                s.show_at(*PAUSE_SPOTS[n % len(PAUSE_SPOTS)])
                s.click_control(ID_CLOSE)
                s.wait_window(visible=False)

            with step(self, "the palette sampled before the day"):
                readings = []  # how long the last reading of each burst was seen under way
                started = time.monotonic()
                sample(0)
            for round_no in range(1, ROUNDS + 1):
                if time.monotonic() - started > MINUTES * 60:
                    print(f"time bound of {MINUTES} min reached after {round_no - 1} rounds", file=sys.stderr)
                    break
                with step(self, f"round {round_no} of the day, the program running after it"):
                    palette_shown()
                    for i in range(PER_ROUND["click"]):
                        click_row([2, 0, 1][i])
                        done["click"] += 1
                    for _ in range(PER_ROUND["reload"]):
                        reload(done["reload"])
                        done["reload"] += 1
                    for _ in range(PER_ROUND["reread"]):
                        reread(done["reread"])
                        done["reread"] += 1
                    for _ in range(PER_ROUND["drag"]):
                        palette_shown()
                        drag(done["drag"])
                        done["drag"] += 1
                    for _ in range(PER_ROUND["tray"]):
                        tray()
                        done["tray"] += 1
                    for _ in range(PER_ROUND["pause"]):
                        pause_close(done["pause"])
                        done["pause"] += 1
                    sample(round_no)
                    self.assertIsNone(s.program.poll(), "Ostrel ended")

            with step(self, "Pause still shows the palette after the day"):
                palette_shown()
            with open(os.path.join(s.artifacts, "samples.csv"), "w", newline="") as f:
                writer = csv.DictWriter(f, fieldnames=list(samples[0]))
                writer.writeheader()
                writer.writerows(samples)

            base, last = samples[min(WARM_UP, len(samples) - 1)], samples[-1]
            print(f"done: {done} in {time.monotonic() - started:.0f} s", file=sys.stderr)
            if readings:
                print(f"the last reading of a burst ({len(LIBRARY)} files) was still under way "
                      f"{sorted(readings)[len(readings) // 2]:.1f} s after its click (median; least "
                      f"{min(readings):.1f} s): the reloads of a burst, {BURST_GAP} s apart, each came during one",
                      file=sys.stderr)
            print("figure              start  after warm-up       end", file=sys.stderr)
            for key in SLACK:
                counted = "" if any(x[key] for x in samples) else "  (not counted here)"
                print(f"{key:14} {samples[0][key]:>9} {base[key]:>14} {last[key]:>9}{counted}", file=sys.stderr)
            with step(self, "no figure grew after the warm-up"):
                for key, slack in SLACK.items():
                    with check(self, figure=key):
                        self.assertLessEqual(last[key] - base[key], slack, f"{key} grew after the warm-up")


if __name__ == "__main__":
    unittest.main()

"""A DLL dropped beside Ostrel.exe is never loaded into it: from its first step the program takes
the libraries it loads by name from the system folder only.

Under Wine every library that Ostrel loads by itself is either linked in or loaded before its
first step, and Wine prefers its own builtin DLLs to any file of the same name; so the scenario
makes the late load itself, inside the running program (probe load-library), and tells Wine to
prefer a native "dwmapi.dll" for Ostrel, as Windows does for every DLL that is not a known one."""

import os
import shutil
import unittest

from harness import Session, env_path, step, wait_until

PLANT = env_path("OSTREL_PLANT_DLL")
PLANT_LOADED = "plant.dll loaded"  # what plant.dll writes to the debugger output when loaded


class PlantedSession(Session):
    @property
    def env(self):
        env = super().env
        env["WINEDLLOVERRIDES"] += ";dwmapi=n,b"
        return env


class PlantedDll(unittest.TestCase):
    def test_a_dll_beside_the_exe_is_not_loaded_by_name(self):
        with PlantedSession("planted-dll", start=False) as s:
            with step(self, "Ostrel started with two DLLs planted beside it"):
                # One under the name of a system DLL that the shell loads late, one under a name of
                # its own that nothing but the folder beside the exe could supply.
                for name in ("dwmapi.dll", "plant.dll"):
                    shutil.copy(PLANT, os.path.join(s.dir, name))
                s.program = s.start("ostrel")
                s.wait_window()

            with step(self, "by name the system's dwmapi.dll loads, plant.dll not at all"):
                # The system's dwmapi.dll comes, not the one beside the exe.
                self.assertTrue(s.probe("load-library", "dwmapi.dll")["loaded"])
                self.assertNotIn(PLANT_LOADED, s.debug_output())
                self.assertFalse(s.probe("load-library", "plant.dll")["loaded"])
                self.assertNotIn(PLANT_LOADED, s.debug_output())

            with step(self, "by its full path the plant loads and reports it: the loads ran in Ostrel's process"):
                # Named by its full path the same file loads and says so: the loads above did run in
                # Ostrel's process, only its search left the folder out.
                windows_path = "Z:" + os.path.join(s.dir, "plant.dll").replace("/", "\\")
                self.assertTrue(s.probe("load-library", windows_path)["loaded"])
                wait_until(lambda: PLANT_LOADED in s.debug_output(), 10, what="the plant's own report")
                self.assertIsNone(s.program.poll())


if __name__ == "__main__":
    unittest.main()

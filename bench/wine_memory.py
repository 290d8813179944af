#!/usr/bin/env python3
"""The memory of the hidden palette's own, read from Linux: Ostrel.exe started hidden beside a small
library, against the minimal program (bench_minimal.exe), both in the Wine prefix of the Windows
tree's tests. For each, the Private_Dirty of the anonymous mappings of the Wine process that runs it
(/proc/PID/smaps): the memory Wine gave it that no file backs and no other process shares, the
Windows heaps, stacks and other allocations and the Unix side's own (its malloc, its threads'
stacks). Printed beside the private bytes the Windows side counts (as bench_palette's figure 5 does).

bench_palette.exe --hold-for-memory FOLDER starts both programs, waits until each is ready, writes
their process ids to FOLDER/ready.txt and ends them once FOLDER/done.txt is there; this script reads
the smaps in between. Run from scripts/bench.sh after the benchmarks (it needs a display).

  usage: wine_memory.py
"""

import os
import re
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build", "windows")
WINE_RUN = os.path.join(BUILD, "wine-run.sh")
BENCH = os.path.join(BUILD, "bench", "bench_palette.exe")
TARGET = 1.5
TOP = 12  # the largest anonymous mappings listed when the target is missed


def wine_prefix():
    """The prefix wine-run.sh runs in: OSTREL_WINEPREFIX, else its configured default."""
    if os.environ.get("OSTREL_WINEPREFIX"):
        return os.environ["OSTREL_WINEPREFIX"]
    with open(WINE_RUN) as f:
        found = re.search(r"OSTREL_WINEPREFIX:-([^}]+)\}", f.read())
    if not found:
        sys.exit(f"wine_memory: no prefix in {WINE_RUN}")
    return found.group(1)


def wait_until(fn, timeout, what):
    deadline = time.monotonic() + timeout
    while True:
        value = fn()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise TimeoutError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(0.05)


def read_proc(pid, name):
    try:
        with open(f"/proc/{pid}/{name}", "rb") as f:
            return f.read()
    except OSError:
        return b""


def linux_pid(folder_name, exe_name, prefix):
    """The Wine process whose command line names exe_name in the folder folder_name and whose
    environment has WINEPREFIX=prefix; there must be one."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        command = read_proc(pid, "cmdline").replace(b"\0", b" ").decode("utf-8", "replace")
        if folder_name not in command or exe_name.lower() not in command.lower():
            continue
        environ = read_proc(pid, "environ").split(b"\0")
        if f"WINEPREFIX={prefix}".encode() in environ:
            found.append(int(pid))
    if len(found) != 1:
        raise RuntimeError(f"{len(found)} Wine processes run {exe_name} in {folder_name}: {found}")
    return found[0]


def anonymous(path, inode):
    """A mapping that no file backs: no path, the brk heap, a stack, or a named anonymous one."""
    return inode == "0" and (path == "" or path in ("[heap]", "[stack]") or path.startswith(("[anon", "[stack:")))


def mappings(pid):
    """The process's mappings from smaps: each with its range, permissions, path, whether it is
    anonymous, and its fields (Size, Rss, Private_Dirty ...) in bytes."""
    result = []
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            head = re.match(r"([0-9a-f]+)-([0-9a-f]+) (\S+) \S+ \S+ (\d+)\s*(.*)$", line)
            if head:
                start, end, perms, inode, path = head.groups()
                result.append({"start": int(start, 16), "end": int(end, 16), "perms": perms, "path": path.strip(),
                               "anonymous": anonymous(path.strip(), inode), "fields": {}})
                continue
            field = re.match(r"(\w+):\s+(\d+) kB", line)
            if field and result:
                result[-1]["fields"][field.group(1)] = int(field.group(2)) * 1024
    return result


def dirty(maps, only_anonymous):
    return sum(m["fields"].get("Private_Dirty", 0) for m in maps if m["anonymous"] or not only_anonymous)


def what(mapping, regions, stack_size, program):
    """What an anonymous mapping is, from the regions the Windows side named (bench_palette's
    Regions): a thread's stacks, a module's image, the process heap, other blocks of the Windows
    side's (of a thread's stacks' size: those of a thread that has ended, which Wine frees only when
    another thread ends); else the Unix side's."""
    if mapping["path"] == "[heap]":
        return "the Unix side's malloc heap (brk): Wine's Unix libraries (fonts, the X11 driver)"
    overlapping = [r for r in regions if r[1] < mapping["end"] and mapping["start"] < r[2]]
    for kind, _, _, name in overlapping:
        if kind == "thread":
            return ("the main thread's stacks (its own and Wine's kernel stack)" if name == program
                    else f"the stacks of a thread started in {name}")
        if kind == "module":
            return f"the image of {'the program' if name == program else name} (its sections copied in)"
        if kind == "heap":
            return "the process heap (its first block)"
    size = mapping["end"] - mapping["start"]
    if overlapping and size == stack_size:
        return "the stacks of a thread that has ended (Wine frees them when another thread ends)"
    if overlapping:
        return f"{len(overlapping)} block(s) of the Windows side's own, {size >> 10} KiB"
    return "the Unix side's other allocations (malloc arenas, mmap)"


def mib(n):
    return f"{n / (1 << 20):.1f} MiB"


def read_ready(path, prefix):
    """The programs bench_palette started, each with its regions and its mappings read now."""
    programs = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            kind, rest = line.rstrip("\n").split(" ", 1)
            if kind == "program":
                name, windows_pid, private_bytes, exe = rest.split(" ", 3)
                programs.append({"name": name, "windows_pid": int(windows_pid), "private_bytes": int(private_bytes),
                                 "folder": exe.split("\\")[-2], "regions": []})
            elif kind == "thread":
                tid, start, end, module = rest.split(" ", 3)
                programs[-1]["regions"].append(("thread", int(start, 16), int(end, 16), module))
            elif kind == "module":
                start, end, name = rest.split(" ", 2)
                programs[-1]["regions"].append(("module", int(start, 16), int(end, 16), name))
            elif kind in ("heap", "private"):
                start, end = rest.split(" ")
                programs[-1]["regions"].append((kind, int(start, 16), int(end, 16), ""))
    for p in programs:
        p["pid"] = linux_pid(p["folder"], p["name"], prefix)
        p["maps"] = mappings(p["pid"])
        p["anonymous"], p["all"] = dirty(p["maps"], True), dirty(p["maps"], False)
        # The size of a live thread's stacks as Linux maps them (its stack and Wine's kernel stack).
        stacks = [m["end"] - m["start"] for m in p["maps"]
                  if any(r[0] == "thread" and r[1] < m["end"] and m["start"] < r[2] for r in p["regions"])]
        p["by_kind"] = {}
        for m in p["maps"]:
            if m["anonymous"] and m["fields"].get("Private_Dirty", 0):
                m["what"] = kind = what(m, p["regions"], max(stacks, default=None), p["name"])
                count, size = p["by_kind"].get(kind, (0, 0))
                p["by_kind"][kind] = (count + 1, size + m["fields"]["Private_Dirty"])
        p["fonts"] = sum(m["fields"].get("Rss", 0) for m in p["maps"]
                         if m["path"].lower().endswith((".ttf", ".ttc", ".otf")))
    return programs


def main():
    prefix = wine_prefix()
    handshake = tempfile.mkdtemp(prefix="ostrel-memory-")
    windows_folder = "Z:" + handshake.replace("/", "\\") + "\\"
    ready_path, done_path = os.path.join(handshake, "ready.txt"), os.path.join(handshake, "done.txt")
    with tempfile.TemporaryFile() as output:
        bench = subprocess.Popen([WINE_RUN, BENCH, "--hold-for-memory", windows_folder], stdin=subprocess.DEVNULL,
                                 stdout=output, stderr=subprocess.STDOUT)
        try:
            wait_until(lambda: os.path.exists(ready_path) or bench.poll() is not None, 300,
                       "bench_palette to start both programs")
            if not os.path.exists(ready_path):
                output.seek(0)
                raise RuntimeError(f"bench_palette ended ({bench.returncode}): {output.read().decode()[-2000:]}")
            programs = read_ready(ready_path, prefix)
        finally:
            open(done_path, "w").close()
            try:
                bench.wait(timeout=60)
            except subprocess.TimeoutExpired:
                bench.kill()
                bench.wait()
            for name in ("ready.txt", "done.txt"):
                if os.path.exists(os.path.join(handshake, name)):
                    os.remove(os.path.join(handshake, name))
            os.rmdir(handshake)
    if bench.returncode != 0:
        sys.exit(f"wine_memory: bench_palette ended with {bench.returncode}")

    ostrel, minimal = programs
    ratio = ostrel["anonymous"] / minimal["anonymous"]
    print("wine_memory: the hidden palette's own memory, read from Linux (Private_Dirty of the anonymous")
    print("mappings of each program's Wine process), Ostrel.exe hidden beside a library of 3 snippets, its")
    print("reading over, against the minimal program in the same prefix\n")
    print(f"  {'program':14} {'anonymous':>12} {'all mappings':>14} {'private bytes (Windows)':>24}")
    for p in programs:
        print(f"  {p['name']:14} {mib(p['anonymous']):>12} {mib(p['all']):>14} {mib(p['private_bytes']):>24}")
    met = ratio <= TARGET
    print(f"\n  Ostrel.exe / minimal program: {ratio:.2f}x (anonymous Private_Dirty), target <= {TARGET}x: "
          f"{'met' if met else 'MISSED'}")
    print(f"  private bytes as figure 5 counts them: {ostrel['private_bytes'] / minimal['private_bytes']:.2f}x")
    print(f"  font files read (Rss: shared, not counted above): Ostrel.exe {mib(ostrel['fonts'])}, "
          f"minimal program {mib(minimal['fonts'])}")
    if not met:
        ostrel_kinds, minimal_kinds = ostrel["by_kind"], minimal["by_kind"]
        print("\n  the anonymous Private_Dirty by what it is (Ostrel.exe, the minimal program, the difference;")
        print("  how many mappings):")
        for kind in sorted(set(ostrel_kinds) | set(minimal_kinds), key=lambda k: -ostrel_kinds.get(k, (0, 0))[1]):
            (n, a), (_, b) = ostrel_kinds.get(kind, (0, 0)), minimal_kinds.get(kind, (0, 0))
            if max(a, b) < 64 << 10:
                continue
            print(f"    {mib(a):>9} {mib(b):>9} {'+' if a >= b else '-'}{mib(abs(a - b)):>9}  {kind}"
                  f"{f' ({n})' if n > 1 else ''}")
        print(f"    (mappings of less than 64 KiB on both sides left out)")
        print("\n  the largest anonymous mappings of Ostrel.exe (Private_Dirty):")
        largest = sorted((m for m in ostrel["maps"] if m["anonymous"]),
                         key=lambda m: m["fields"].get("Private_Dirty", 0), reverse=True)[:TOP]
        for m in largest:
            print(f"    {m['start']:012x}-{m['end']:012x} {m['perms']} {mib(m['end'] - m['start']):>9} mapped, "
                  f"{mib(m['fields'].get('Private_Dirty', 0)):>9} dirty: {m.get('what', '')}")


if __name__ == "__main__":
    main()

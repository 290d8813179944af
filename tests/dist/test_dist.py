"""The zip that `make dist` builds: its listing, the guide's encoding, and the version resource of
the Ostrel.exe inside it, all against the project's version.

Configuration comes from the environment that CTest sets:
  OSTREL_DIST_ZIP   the zip made by cmake/make-dist.cmake
  OSTREL_VERSION    the project's version (CMake's project())
  OSTREL_TEMPLATES  the example library that the zip must carry
"""

import os
import struct
import unittest
import zipfile

ZIP = os.environ["OSTREL_DIST_ZIP"]
VERSION = os.environ["OSTREL_VERSION"]
TEMPLATES = os.environ["OSTREL_TEMPLATES"]
TOP = f"Ostrel-{VERSION}/"
UTF8_NAME_FLAG = 0x800
FIXED_FILE_INFO_SIGNATURE = 0xFEEF04BD


def version_numbers(text):
    """"1.2.3" as the four numbers of a version resource: (1, 2, 3, 0)."""
    parts = [int(p) for p in text.split(".")]
    return tuple(parts + [0] * (4 - len(parts)))


def version_block(data, offset):
    """One block of a version resource: (key, value, children). A text value (type 1) is a str,
    a binary one the bytes of the value. Every block starts on a 4-byte boundary."""
    length, value_length, value_type = struct.unpack_from("<HHH", data, offset)
    if length < 6:
        raise AssertionError(f"version resource block of length {length} at {offset:#x}")
    end = offset + length
    key_end = offset + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[offset + 6:key_end].decode("utf-16-le")
    value_start = (key_end + 2 + 3) & ~3
    value_size = value_length * 2 if value_type == 1 else value_length
    raw = data[value_start:min(value_start + value_size, end)]
    value = raw.decode("utf-16-le").split("\0")[0] if value_type == 1 else raw
    children = []
    child = (value_start + value_size + 3) & ~3
    while child < end:
        children.append(version_block(data, child))
        child = (child + struct.unpack_from("<H", data, child)[0] + 3) & ~3
    return key, value, children


def version_resource(exe):
    """The fixed file and product versions and the StringFileInfo strings of an executable."""
    at = exe.find("VS_VERSION_INFO".encode("utf-16-le"))
    if at < 6:
        raise AssertionError("no version resource in Ostrel.exe")
    key, fixed, children = version_block(exe, at - 6)
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    if signature != FIXED_FILE_INFO_SIGNATURE:
        raise AssertionError(f"VS_FIXEDFILEINFO signature {signature:#x}")

    def four(ms, ls):
        return (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)

    strings = {}
    for name, _, tables in children:
        if name == "StringFileInfo":
            for _, _, entries in tables:
                strings.update((k, v) for k, v, _ in entries)
    return four(file_ms, file_ls), four(product_ms, product_ls), strings


class DistZip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.zip = zipfile.ZipFile(ZIP)
        cls.addClassCleanup(cls.zip.close)
        cls.files = {i.filename: i for i in cls.zip.infolist() if not i.is_dir()}

    def test_name_and_listing(self):
        self.assertEqual(os.path.basename(ZIP), f"Ostrel-{VERSION}.zip")
        expected = {TOP + "Ostrel.exe", TOP + "ReadMe.txt"}
        for folder, _, names in os.walk(TEMPLATES):
            for name in names:
                rel = os.path.relpath(os.path.join(folder, name), os.path.dirname(TEMPLATES))
                expected.add(TOP + rel.replace(os.sep, "/"))
        self.assertEqual(set(self.files), expected)
        for entry in self.zip.infolist():
            self.assertTrue(entry.filename.startswith(TOP), entry.filename)

    def test_library_is_carried_as_it_is_with_names_marked_utf8(self):
        # Windows' own unzip reads names as the system code page unless the UTF-8 flag is set.
        snippets = [i for name, i in self.files.items() if name.startswith(TOP + "Templates/")]
        self.assertTrue(any(not i.filename.isascii() for i in snippets))
        for info in snippets:
            with self.subTest(name=info.filename):
                source = os.path.join(os.path.dirname(TEMPLATES), *info.filename[len(TOP):].split("/"))
                with open(source, "rb") as f:
                    self.assertEqual(self.zip.read(info), f.read())
                if not info.filename.isascii():
                    self.assertTrue(info.flag_bits & UTF8_NAME_FLAG)

    def test_guide_is_utf8_with_bom_and_crlf(self):
        guide = self.zip.read(TOP + "ReadMe.txt")
        self.assertTrue(guide.startswith(b"\xef\xbb\xbf"))
        text = guide[3:].decode("utf-8")
        self.assertEqual(text.count("\n"), text.count("\r\n"))
        self.assertEqual(text.count("\r"), text.count("\r\n"))
        self.assertEqual(text.splitlines()[0], f"Ostrel {VERSION}")
        self.assertIn("Templates", text)
        self.assertIn("定型文", text)

    def test_exe_version_resource_is_the_project_version(self):
        file_version, product_version, strings = version_resource(self.zip.read(TOP + "Ostrel.exe"))
        self.assertEqual(file_version, version_numbers(VERSION))
        self.assertEqual(product_version, version_numbers(VERSION))
        self.assertEqual(strings.get("FileVersion"), VERSION)
        self.assertEqual(strings.get("ProductVersion"), VERSION)
        self.assertEqual(strings.get("ProductName"), "Ostrel")


if __name__ == "__main__":
    unittest.main(verbosity=2)

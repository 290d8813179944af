"""The built Ostrel.exe as Windows loads it: address-space layout randomisation with high entropy
and no-execute data, relocations to move it with, only DLLs that Windows takes from its own
folders whatever lies beside the exe, and the call that keeps late loads there too.

Configuration comes from the environment that CTest sets:
  OSTREL_EXE  the executable
"""

import os
import struct
import unittest

EXE = os.environ["OSTREL_EXE"]

IMAGE_FILE_MACHINE_AMD64 = 0x8664
IMAGE_FILE_RELOCS_STRIPPED = 0x0001
PE32_PLUS = 0x20B
HIGH_ENTROPY_VA = 0x0020
DYNAMIC_BASE = 0x0040
NX_COMPAT = 0x0100
IMPORT_DIRECTORY, BASERELOC_DIRECTORY = 1, 5

# The known DLLs of Windows 10 and 11 (HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\
# KnownDLLs and what they bring): always mapped from the system folder, never looked up.
KNOWN_DLLS = {
    "advapi32.dll", "clbcatq.dll", "combase.dll", "comdlg32.dll", "coml2.dll", "difxapi.dll", "gdi32.dll",
    "gdiplus.dll", "imagehlp.dll", "imm32.dll", "kernel32.dll", "msctf.dll", "msvcrt.dll", "normaliz.dll",
    "nsi.dll", "ole32.dll", "oleaut32.dll", "psapi.dll", "rpcrt4.dll", "sechost.dll", "setupapi.dll",
    "shcore.dll", "shell32.dll", "shlwapi.dll", "user32.dll", "wldap32.dll", "ws2_32.dll", "ntdll.dll",
    "kernelbase.dll",
}
# Not a known DLL, but the manifest's dependency on Common Controls 6 redirects it to the
# system's side-by-side store.
SIDE_BY_SIDE = {"comctl32.dll": b'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"'}


class Image:
    """The headers, sections and imports of a PE32+ file."""

    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise AssertionError("no MZ header")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise AssertionError("no PE signature")
        (self.machine, sections, _, _, _, optional_size,
         self.characteristics) = struct.unpack_from("<HHIIIHH", data, pe + 4)
        optional = pe + 24
        self.magic = struct.unpack_from("<H", data, optional)[0]
        self.dll_characteristics = struct.unpack_from("<H", data, optional + 70)[0]
        directory_count = struct.unpack_from("<I", data, optional + 108)[0]
        self.directories = [struct.unpack_from("<II", data, optional + 112 + 8 * i) for i in range(directory_count)]
        self.sections = []
        for i in range(sections):
            at = optional + optional_size + 40 * i
            name = data[at:at + 8].rstrip(b"\0").decode()
            virtual_size, rva, raw_size, raw_offset = struct.unpack_from("<IIII", data, at + 8)
            self.sections.append((name, rva, max(virtual_size, raw_size), raw_offset))

    def offset(self, rva):
        for _, start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise AssertionError(f"RVA {rva:#x} lies in no section")

    def string(self, rva):
        at = self.offset(rva)
        return self.data[at:self.data.index(b"\0", at)].decode("ascii")

    def imports(self):
        """{DLL name as written: [function names]} of the import directory."""
        rva, _ = self.directories[IMPORT_DIRECTORY]
        result = {}
        at = self.offset(rva)
        while True:
            lookup, _, _, name, thunks = struct.unpack_from("<IIIII", self.data, at)
            if name == 0:
                return result
            functions = []
            entry = self.offset(lookup or thunks)
            while True:
                value = struct.unpack_from("<Q", self.data, entry)[0]
                if value == 0:
                    break
                if not value >> 63:  # by name: a hint, then the name
                    functions.append(self.string((value & 0x7FFFFFFF) + 2))
                entry += 8
            result[self.string(name)] = functions
            at += 20


class ExeImage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(EXE, "rb") as f:
            cls.image = Image(f.read())

    def test_64_bit_with_high_entropy_aslr_and_nx(self):
        image = self.image
        self.assertEqual((image.machine, image.magic), (IMAGE_FILE_MACHINE_AMD64, PE32_PLUS))
        for flag, name in ((DYNAMIC_BASE, "DYNAMIC_BASE"), (HIGH_ENTROPY_VA, "HIGH_ENTROPY_VA"),
                           (NX_COMPAT, "NX_COMPAT")):
            self.assertTrue(image.dll_characteristics & flag, f"{name} missing: {image.dll_characteristics:#06x}")
        # Randomisation needs the relocations to move the image with.
        self.assertFalse(image.characteristics & IMAGE_FILE_RELOCS_STRIPPED)
        self.assertGreater(image.directories[BASERELOC_DIRECTORY][1], 0, "no base relocations")

    def test_imports_only_dlls_that_windows_takes_from_its_own_folders(self):
        imports = {name.lower(): functions for name, functions in self.image.imports().items()}
        self.assertIn("kernel32.dll", imports)
        for name in imports:
            with self.subTest(dll=name):
                if name in SIDE_BY_SIDE:
                    self.assertIn(SIDE_BY_SIDE[name], self.image.data, "no manifest dependency redirects it")
                else:
                    self.assertIn(name, KNOWN_DLLS)
        # What keeps the libraries loaded later in the system folder.
        self.assertIn("SetDefaultDllDirectories", imports["kernel32.dll"])


if __name__ == "__main__":
    unittest.main(verbosity=2)

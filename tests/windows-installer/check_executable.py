#!/usr/bin/env python3
"""Checks the Windows executable as it is shipped.

    check_executable.py --objdump PATH --version V EXE

It must be a 64-bit GUI program that needs no DLL beside it (it imports only
DLLs that come with Windows: the C and C++ runtimes and winpthread are linked
in), stripped of symbols and debug information, and carry its resources: the
icon in every size (the group the program and Explorer load), the version from
project(), and a well-formed manifest with the settings Windows reads.
"""

from __future__ import annotations

import argparse
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

# DLLs of Windows itself that the program may import. Anything else (MinGW's
# libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll, ...) would have to
# be shipped beside the executable.
SYSTEM_DLLS = {
    "advapi32.dll", "comctl32.dll", "comdlg32.dll", "crypt32.dll", "d2d1.dll", "dwmapi.dll", "dwrite.dll",
    "gdi32.dll", "gdiplus.dll", "imm32.dll", "kernel32.dll", "msimg32.dll", "msvcrt.dll", "ole32.dll",
    "oleacc.dll", "oleaut32.dll", "shcore.dll", "shell32.dll", "shlwapi.dll", "ucrtbase.dll", "user32.dll",
    "uxtheme.dll", "version.dll", "winmm.dll", "ws2_32.dll",
}
ICON_SIZES = {16, 24, 32, 48, 64, 256}
ICON_ID = 1  # LAGRANGE_ICON_ID in win32/resources/resource_ids.h

MACHINE_AMD64 = 0x8664
SUBSYSTEM_WINDOWS_GUI = 2
RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24

WINDOWS_10_AND_11 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
NS = {
    "v1": "urn:schemas-microsoft-com:asm.v1",
    "v3": "urn:schemas-microsoft-com:asm.v3",
    "compat": "urn:schemas-microsoft-com:compatibility.v1",
    "ws2016": "http://schemas.microsoft.com/SMI/2016/WindowsSettings",
}


class Failure(Exception):
    pass


class PortableExecutable:
    """The parts of a PE file the checks read: its headers, sections and resources."""

    def __init__(self, data: bytes):
        self.data = data
        if data[:2] != b"MZ":
            raise Failure("not a Windows executable (no MZ header)")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise Failure("not a Windows executable (no PE header)")
        (self.machine, sections, _, self.symbol_table, self.symbols, optional_size,
         _) = struct.unpack_from("<HHIIIHH", data, pe + 4)
        optional = pe + 24
        self.magic = struct.unpack_from("<H", data, optional)[0]
        if self.magic != 0x20B:
            raise Failure(f"not a 64-bit executable (optional header magic {self.magic:#x})")
        self.subsystem = struct.unpack_from("<H", data, optional + 68)[0]
        self.resource_rva = struct.unpack_from("<I", data, optional + 112 + 2 * 8)[0]
        self.sections = []
        for index in range(sections):
            at = optional + optional_size + 40 * index
            name = data[at:at + 8].rstrip(b"\0").decode(errors="replace")
            size, rva, raw_size, raw = struct.unpack_from("<IIII", data, at + 8)
            self.sections.append((name, rva, max(size, raw_size), raw))

    def offset(self, rva: int) -> int:
        for _, start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise Failure(f"address {rva:#x} lies in no section")

    def resources(self) -> dict[tuple[int, int], bytes]:
        """Every resource with a numeric type and id, by (type, id); the first language of each."""
        if not self.resource_rva:
            return {}
        base = self.offset(self.resource_rva)

        def entries(directory: int):
            named, numbered = struct.unpack_from("<HH", self.data, base + directory + 12)
            for index in range(named + numbered):
                name, target = struct.unpack_from("<II", self.data, base + directory + 16 + 8 * index)
                yield name, target

        found = {}
        for kind, kind_dir in entries(0):
            for name, name_dir in entries(kind_dir & 0x7FFFFFFF):
                if kind & 0x80000000 or name & 0x80000000:
                    continue  # named types and resources: the program has none
                _, leaf = next(entries(name_dir & 0x7FFFFFFF))
                rva, size = struct.unpack_from("<II", self.data, base + leaf)
                found[(kind, name)] = self.data[self.offset(rva):self.offset(rva) + size]
        return found


def version_strings(block: bytes) -> tuple[tuple[int, ...], dict[str, str]]:
    """The file version of a VS_VERSIONINFO resource (four numbers) and its strings."""
    strings: dict[str, str] = {}
    fixed: tuple[int, ...] = ()

    def node(at: int) -> int:
        nonlocal fixed
        length, value_length, kind = struct.unpack_from("<HHH", block, at)
        end = at + length
        key_end = at + 6
        while block[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = block[at + 6:key_end].decode("utf-16-le")
        value = (key_end + 2 + 3) & ~3
        if kind == 1 and value_length:
            strings[key] = block[value:value + 2 * value_length].decode("utf-16-le").rstrip("\0")
            value += 2 * value_length
        elif value_length:
            if key == "VS_VERSION_INFO":
                signature, _, ms, ls = struct.unpack_from("<IIII", block, value)
                if signature != 0xFEEF04BD:
                    raise Failure("the version resource has no fixed file information")
                fixed = (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
            value += value_length
        child = (value + 3) & ~3
        while child < end:
            child = (node(child) + 3) & ~3
        return end

    node(0)
    return fixed, strings


def imported_dlls(objdump: str, exe: Path) -> list[str]:
    done = subprocess.run([objdump, "-p", str(exe)], capture_output=True, text=True, timeout=60)
    if done.returncode != 0:
        raise Failure(f"{objdump} -p failed: {done.stderr.strip()}")
    return re.findall(r"^\s*DLL Name: (\S+)", done.stdout, re.MULTILINE)


def problems(exe: Path, objdump: str, version: str) -> list[str]:
    found = []
    image = PortableExecutable(exe.read_bytes())
    if image.machine != MACHINE_AMD64:
        found.append(f"built for machine {image.machine:#x}, not x86-64")
    if image.subsystem != SUBSYSTEM_WINDOWS_GUI:
        found.append(f"subsystem {image.subsystem}, not a GUI program (2)")

    dlls = imported_dlls(objdump, exe)
    if not dlls:
        found.append("objdump lists no imported DLL at all")
    foreign = [dll for dll in dlls if dll.lower() not in SYSTEM_DLLS and not dll.lower().startswith("api-ms-win-")]
    if foreign:
        found.append(f"imports DLLs that Windows does not have: {', '.join(foreign)}")

    if image.symbol_table or image.symbols:
        found.append(f"not stripped: {image.symbols} symbols")
    debug = [name for name, *_ in image.sections if name.startswith((".debug", "/"))]
    if debug:
        found.append(f"not stripped: sections {', '.join(debug)}")

    resources = image.resources()
    group = resources.get((RT_GROUP_ICON, ICON_ID))
    if group is None:
        found.append(f"no icon group {ICON_ID}")
    else:
        count = struct.unpack_from("<H", group, 4)[0]
        sizes = set()
        for index in range(count):
            width, height, _, _, _, _, _, icon = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * index)
            sizes.add(width or 256)
            if (RT_ICON, icon) not in resources:
                found.append(f"the icon group names icon {icon}, which is missing")
        if sizes != ICON_SIZES:
            found.append(f"icon sizes {sorted(sizes)}, expected {sorted(ICON_SIZES)}")

    block = resources.get((RT_VERSION, 1))
    if block is None:
        found.append("no version resource")
    else:
        fixed, strings = version_strings(block)
        expected = tuple(int(part) for part in version.split(".")) + (0,)
        if fixed != expected:
            found.append(f"file version {fixed}, expected {expected}")
        for key in ("FileVersion", "ProductVersion"):
            if strings.get(key) != version:
                found.append(f"{key} {strings.get(key)!r}, expected {version!r}")

    manifest = resources.get((RT_MANIFEST, 1))
    if manifest is None:
        found.append("no manifest")
    else:
        found += manifest_problems(manifest)
    return found


def manifest_problems(manifest: bytes) -> list[str]:
    try:
        root = ElementTree.fromstring(manifest)
    except ElementTree.ParseError as error:
        return [f"the manifest is not well-formed XML ({error}); Windows would not start the program"]
    found = []
    level = root.find("v3:trustInfo/v3:security/v3:requestedPrivileges/v3:requestedExecutionLevel", NS)
    if level is None or level.get("level") != "asInvoker":
        found.append("the manifest does not ask to run asInvoker")
    controls = [a for a in root.iterfind("v1:dependency/v1:dependentAssembly/v1:assemblyIdentity", NS)
                if a.get("name") == "Microsoft.Windows.Common-Controls"]
    if not controls or controls[0].get("version") != "6.0.0.0":
        found.append("the manifest does not ask for the common controls 6.0")
    systems = {s.get("Id") for s in root.iterfind("compat:compatibility/compat:application/compat:supportedOS", NS)}
    if WINDOWS_10_AND_11 not in systems:
        found.append("the manifest does not name Windows 10/11 as supported")
    awareness = root.find("v3:application/v3:windowsSettings/ws2016:dpiAwareness", NS)
    if awareness is None or awareness.text.split(",")[0].strip() != "PerMonitorV2":
        found.append("the manifest does not ask for per-monitor v2 DPI awareness first")
    return found


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--objdump", required=True, help="the MinGW objdump (x86_64-w64-mingw32-objdump)")
    parser.add_argument("--version", required=True, help="the version of project()")
    parser.add_argument("exe", type=Path)
    args = parser.parse_args()
    try:
        found = problems(args.exe, args.objdump, args.version)
    except (Failure, OSError, struct.error) as error:
        found = [str(error)]
    for problem in found:
        print(f"{args.exe}: {problem}", file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())

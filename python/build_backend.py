"""The build backend of `pip install .`: the project's own CMake build makes
the extension _microag for the interpreter that runs pip (one build, the same
as the test suite's), and the wheel holds the package it assembles. It needs
no package beyond the standard library, so it works in any interpreter;
pybind11's CMake files and the engine's libraries come from Debian's
packages, which the configure names when they are missing."""

import base64
import hashlib
import os
import re
import subprocess
import sys
import sysconfig
import tempfile
import zipfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
NAME = "microag"


def _version():
    text = (ROOT / "CMakeLists.txt").read_text()
    return re.search(r"project\(microag VERSION ([0-9.]+)", text).group(1)


def _tag():
    """The wheel's tag for this interpreter: cpXY-cpXY-platform."""
    python = f"cp{sys.version_info.major}{sys.version_info.minor}"
    platform = re.sub(r"[-.]", "_", sysconfig.get_platform())
    return f"{python}-{python}-{platform}"


def _metadata():
    return (f"Metadata-Version: 2.1\nName: {NAME}\nVersion: {_version()}\n"
            "Summary: Multi-objective optimisation with a micro genetic algorithm\n"
            "Requires-Python: >=3.8\nRequires-Dist: numpy\n")


def _build_package(build):
    """Configures and builds the target _microag; returns the assembled
    package folder."""
    subprocess.run([
        "cmake", "-S", str(ROOT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
        "-DMICROAG_BUILD_PYTHON=ON", "-DMICROAG_BUILD_TESTS=OFF", "-DMICROAG_BUILD_PROGRAMS=ON",
        "-DMICROAG_INSTALL_MISSING_PACKAGES=OFF", f"-DPython3_EXECUTABLE={sys.executable}",
    ], check=True, stdout=sys.stderr)
    subprocess.run(["cmake", "--build", str(build), "--target", "_microag", "-j",
                    str(os.cpu_count() or 2)], check=True, stdout=sys.stderr)
    return build / "python" / NAME


def _record_line(path, data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{path},sha256={digest},{len(data)}"


def get_requires_for_build_wheel(config_settings=None):
    return []


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    tag = _tag()
    dist_info = f"{NAME}-{_version()}.dist-info"
    wheel_name = f"{NAME}-{_version()}-{tag}.whl"
    with tempfile.TemporaryDirectory() as scratch:
        package = _build_package(Path(scratch) / "build")
        files = [(f"{NAME}/{p.name}", p.read_bytes()) for p in sorted(package.iterdir())
                 if p.suffix in (".py", ".so")]
        files += [
            (f"{dist_info}/METADATA", _metadata().encode()),
            (f"{dist_info}/WHEEL", (f"Wheel-Version: 1.0\nGenerator: {NAME} build_backend\n"
                                    f"Root-Is-Purelib: false\nTag: {tag}\n").encode()),
        ]
        record = [_record_line(path, data) for path, data in files]
        record.append(f"{dist_info}/RECORD,,")
        files.append((f"{dist_info}/RECORD", ("\n".join(record) + "\n").encode()))
        with zipfile.ZipFile(Path(wheel_directory) / wheel_name, "w",
                             zipfile.ZIP_DEFLATED) as wheel:
            for path, data in files:
                wheel.writestr(path, data)
    return wheel_name

"""Every code block of README.md and docs/*.md, run as a reader would run it,
so that a stale example fails (CONTRIBUTING.md, "The documentation's
examples", gives the tags).

ctest runs one page per test, naming it in MICROAG_DOCS_PAGE (relative to the
source tree); without it every page is run. The programs come from
TRUSS2_PROGRAM, MICROAG_PROGRAM and MICROAG_ASSESS_PROGRAM, the Python module
from PYTHONPATH, the build tree from MICROAG_BUILD_DIR."""

import json
import os
import re
import shlex
import subprocess
import sys
from dataclasses import dataclass
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
TAGS = {"sh", "bash", "sh tree", "python", "cpp", "cmake", "text"}
# The Debian packages that the set-up installs, named in these files.
SET_UP_FILES = ("cmake/dependencies.cmake", "cmake/python.cmake", "cmake/fuzz_compiler.cmake")
DEBIAN_PACKAGE = re.compile(r"\b(?:lib[a-z0-9.+-]+-dev|python3-[a-z0-9.+-]+|pybind11-dev|"
                            r"nlohmann-json3-dev|gnuplot-nox|clang(?!\+))\b")


def set_up_packages():
    text = "\n".join((ROOT / f).read_text() for f in SET_UP_FILES)
    return set(DEBIAN_PACKAGE.findall(text))


@dataclass
class Block:
    page: str
    line: int  # of the opening fence, counted from 1
    tag: str
    code: str

    def where(self):
        return f"{self.page}:{self.line} ({self.tag})"


def pages():
    chosen = os.environ.get("MICROAG_DOCS_PAGE")
    if chosen:
        return [chosen]
    return ["README.md"] + sorted(f"docs/{p.name}" for p in (ROOT / "docs").glob("*.md"))


def blocks(page):
    """The page's fenced blocks in order."""
    found, text = [], (ROOT / page).read_text()
    for match in re.finditer(r"^```([^\n]*)\n(.*?)^```[ \t]*$", text, re.M | re.S):
        line = text.count("\n", 0, match.start()) + 1
        found.append(Block(page, line, match.group(1).strip(), match.group(2)))
    return found


def tail(text, lines=30):
    return "\n".join(text.splitlines()[-lines:])


def run(command, where, **options):
    done = subprocess.run(command, capture_output=True, text=True, timeout=900, **options)
    assert done.returncode == 0, (
        f"{where}: exit status {done.returncode}\n--- stdout\n{tail(done.stdout)}"
        f"\n--- stderr\n{tail(done.stderr)}")
    return done


def environment():
    env = dict(os.environ)
    programs = ("TRUSS2_PROGRAM", "MICROAG_PROGRAM", "MICROAG_ASSESS_PROGRAM")
    missing = [name for name in programs if not env.get(name)]
    if missing:
        pytest.skip(f"{', '.join(missing)} not set: ctest sets them to the built programs")
    folders = dict.fromkeys(os.path.dirname(env[name]) for name in programs)
    env["PATH"] = os.pathsep.join([*folders, env.get("PATH", "")])
    env["SLURM_ARRAY_TASK_ID"] = "1"
    env["PYTHONDONTWRITEBYTECODE"] = "1"
    return env


class TreeCheck:
    """Commands of `sh tree` blocks, checked against the source tree without
    running them."""

    def __init__(self):
        presets = json.loads((ROOT / "CMakePresets.json").read_text())
        self.presets = {kind: {p["name"] for p in presets.get(kind + "Presets", [])}
                        for kind in ("configure", "build", "test", "workflow")}
        self.top_folders = {p.name for p in ROOT.iterdir()} - {"build"}
        cmake_files = [ROOT / "CMakeLists.txt", *ROOT.glob("cmake/*")]
        for folder in self.top_folders:
            cmake_files += (ROOT / folder).glob("**/CMakeLists.txt")
        self.cmake_text = "\n".join(p.read_text() for p in cmake_files)
        self.set_up = set_up_packages()

    def check(self, block):
        for line in block.code.replace("\\\n", " ").splitlines():
            lexer = shlex.shlex(line, posix=True, punctuation_chars=True)
            lexer.whitespace_split = True
            commands = [[]]
            for token in lexer:
                if token in ("&&", "||", ";", "|", "&"):
                    commands.append([])
                else:
                    commands[-1].append(token)
            for words in commands:
                command = " ".join(words)
                while words and (words[0] == "sudo" or re.match(r"^\w+=", words[0])):
                    words.pop(0)
                if words:
                    for problem in self.problems(words):
                        pytest.fail(f"{block.where()}: `{command}`: {problem}")

    def problems(self, words):
        program, arguments = words[0], words[1:]
        if program == "cmake":
            kind = ("workflow" if "--workflow" in arguments else
                    "build" if "--build" in arguments else "configure")
            yield from self.preset(kind, arguments)
            yield from self.option_values(arguments, "-S", self.tree_path)
            for argument in arguments:
                name = re.match(r"^-D([A-Za-z0-9_]+)", argument)
                if name and not name.group(1).startswith("CMAKE_") and not re.search(r"\b" + name.group(1) + r"\b", self.cmake_text):
                    yield f"the project's CMake files do not know {name.group(1)}"
        elif program == "ctest":
            yield from self.preset("test", arguments)
        elif program in ("bash", "sh"):
            yield from self.tree_path(arguments[0])
        elif program in ("apt-get", "apt"):
            for package in arguments[1:]:
                if not package.startswith("-") and package not in self.set_up:
                    yield f"{package} is not a package of the set-up ({', '.join(SET_UP_FILES)})"
        elif program.split("/")[0] in self.top_folders:
            yield from self.tree_path(program)

    def preset(self, kind, arguments):
        yield from self.option_values(
            arguments, "--preset",
            lambda name: [] if name in self.presets[kind] else [f"no {kind} preset {name}"])

    @staticmethod
    def option_values(arguments, option, check):
        for i, argument in enumerate(arguments[:-1]):
            if argument == option:
                yield from check(arguments[i + 1])

    def tree_path(self, path):
        if not (ROOT / path).exists():
            yield f"{path} is not in the source tree"


def build_cpp(block, cmake_block, scratch, env):
    """Builds the block as main.cpp against the build installed into a
    scratch prefix, and runs the program in the scratch folder."""
    build_dir = os.environ.get("MICROAG_BUILD_DIR")
    if not build_dir:
        pytest.skip("MICROAG_BUILD_DIR not set: ctest sets it to the build tree")
    cmake = os.environ.get("MICROAG_CMAKE", "cmake")
    prefix = scratch / "prefix"
    if not prefix.exists():
        run([cmake, "--install", build_dir, "--prefix", str(prefix)], "cmake --install")
    assert cmake_block is not None, f"{block.where()}: the page has no cmake block to build it"
    project = scratch / f"cpp-{block.line}"
    project.mkdir()
    (project / "main.cpp").write_text(block.code)
    (project / "CMakeLists.txt").write_text(cmake_block.code)
    configure = [cmake, "-S", str(project), "-B", str(project / "build"),
                 f"-DCMAKE_PREFIX_PATH={prefix}"]
    if os.environ.get("MICROAG_CXX"):
        configure.append(f"-DCMAKE_CXX_COMPILER={os.environ['MICROAG_CXX']}")
    run(configure, block.where() + " configure")
    run([cmake, "--build", str(project / "build"), "-j4"], block.where() + " build")
    name = re.search(r"add_executable\(\s*([^\s)]+)", cmake_block.code)
    assert name, f"{cmake_block.where()}: no add_executable"
    run([str(project / "build" / name.group(1))], block.where(), cwd=scratch, env=env)


@pytest.mark.parametrize("page", pages())
def test_every_block_of_the_page_runs(page, tmp_path):
    env = environment()
    page_blocks = blocks(page)
    for block in page_blocks:
        assert block.tag in TAGS, f"{block.where()}: tag it as one of {sorted(TAGS)}"
    cmake_blocks = [b for b in page_blocks if b.tag == "cmake"]
    assert len(cmake_blocks) <= 1, f"{page}: one cmake block at most, for its cpp blocks"
    cmake_block = cmake_blocks[0] if cmake_blocks else None
    if cmake_block is not None:
        assert any(b.tag == "cpp" for b in page_blocks), (
            f"{cmake_block.where()}: no cpp block builds with it")
    tree = TreeCheck()
    for block in page_blocks:
        if block.tag in ("sh", "bash"):
            script = tmp_path / f"block-{block.line}.sh"
            script.write_text(block.code)
            run(["bash", "-e", str(script)], block.where(), cwd=tmp_path, env=env)
        elif block.tag == "python":
            script = tmp_path / f"block_{block.line}.py"
            script.write_text(block.code)
            run([sys.executable, str(script)], block.where(), cwd=tmp_path, env=env)
        elif block.tag == "cpp":
            build_cpp(block, cmake_block, tmp_path, env)
        elif block.tag == "sh tree":
            tree.check(block)


def readme_only():
    if os.environ.get("MICROAG_DOCS_PAGE", "README.md") != "README.md":
        pytest.skip("a check of README.md, run with its page")


def test_the_readme_is_short_and_its_quick_starts_complete():
    readme_only()
    lines = (ROOT / "README.md").read_text().splitlines()
    assert len(lines) <= 200
    def section(block):  # the heading of the section the block is in
        return "\n".join(lines[:block.line]).rsplit("\n## ", 1)[-1]

    quick_starts = [b for b in blocks("README.md")
                    if section(b).startswith("Quick start") and b.tag in ("sh", "python", "cpp")]
    assert {b.tag for b in quick_starts} == {"sh", "python", "cpp"}
    for block in quick_starts:
        assert len(block.code.splitlines()) <= 20, block.where()
        assert "..." not in block.code, block.where()


def test_the_fresh_machine_check_removes_every_package_the_set_up_installs():
    readme_only()
    removal = [b for b in blocks("README.md") if b.tag == "sh tree" and "apt-get remove" in b.code]
    assert len(removal) == 1
    words = removal[0].code.split("apt-get remove", 1)[1].splitlines()[0].split()
    removed = {w for w in words if not w.startswith("-")}
    # The benchmarks' package is installed only for the bench preset, never by CI.
    assert removed == set_up_packages() - {"libbenchmark-dev"}


def test_the_assessment_page_lists_every_option_of_microag_assess():
    """docs/assessment.md's table of options names those of microag-assess's
    option rows, as its --help shows them, and no other."""
    if os.environ.get("MICROAG_DOCS_PAGE", "docs/assessment.md") != "docs/assessment.md":
        pytest.skip("a check of docs/assessment.md, run with its page")
    env = environment()
    shown = run([env["MICROAG_ASSESS_PROGRAM"], "--help"], "microag-assess --help", env=env).stdout
    declared = set(re.findall(r"^\s+(--[a-z-]+)", shown, re.M)) - {"--help", "--version"}
    table = (ROOT / "docs/assessment.md").read_text().split("| option | what | default |", 1)[1]
    listed = set()
    for line in table.split("\n\n", 1)[0].splitlines()[2:]:
        first = line.split("|")[1].strip().strip("`").split()[0]
        if first.startswith("--"):
            listed.add(first)
    assert listed == declared

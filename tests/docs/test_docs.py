"""Every code block of README.md and docs/*.md, run as a reader would run it,
and every output the pages show compared with what the block before it
prints, so that a stale example fails (CONTRIBUTING.md, "The documentation's
examples", gives the tags and how outputs are written).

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
TAGS = {"sh", "bash", "sh tree", "python", "cpp", "cmake", "text", "text output"}
# A number as the pages and the programs write them.
NUMBER = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")
# What a line of a python block that shows its output ends with.
SHOWN = re.compile(r"#\s*->\s*(.*)$")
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


def shown_number_matches(shown, printed):
    """Whether a printed number is the one shown, to the digits shown: an
    integer exactly, a decimal within half a unit of its last digit."""
    mantissa, _, exponent = shown.lower().partition("e")
    if "." not in mantissa and not exponent:
        return shown.lstrip("+") == printed.lstrip("+")
    decimals = len(mantissa.split(".")[1]) if "." in mantissa else 0
    unit = 10.0 ** (int(exponent or 0) - decimals)
    return abs(float(printed) - float(shown)) <= unit / 2 * (1 + 1e-9)


def line_pattern(shown):
    """The regular expression of a shown line: its words as they are, any run
    of blanks for its blanks, `...` for any text, and a number for each of its
    numbers (compared afterwards), with the numbers shown."""
    parts, numbers = [], []
    for piece in re.split(r"(\.\.\.)", " ".join(shown.split())):
        if piece == "...":
            parts.append(".*?")
            continue
        last = 0
        for number in NUMBER.finditer(piece):
            parts.append(re.escape(piece[last:number.start()]))
            parts.append(f"({NUMBER.pattern})")
            numbers.append(number.group(0))
            last = number.end()
        parts.append(re.escape(piece[last:]))
    return re.compile("".join(parts).replace(r"\ ", r"\s+")), numbers


def line_matches(shown, printed):
    pattern, numbers = line_pattern(shown)
    found = pattern.fullmatch(" ".join(printed.split()))
    return bool(found) and all(shown_number_matches(n, p)
                               for n, p in zip(numbers, found.groups()))


def lines_match(shown, printed):
    """Whether the shown lines are a run of the printed ones, a line `...`
    standing for any number of lines; blank lines aside."""
    shown = [line for line in shown if line.strip()]
    printed = [line for line in printed if line.strip()]

    def from_here(i, j):
        if i == len(shown):
            return True
        if shown[i].strip() == "...":
            return any(from_here(i + 1, k) for k in range(j, len(printed) + 1))
        return j < len(printed) and line_matches(shown[i], printed[j]) and from_here(i + 1, j + 1)

    return any(from_here(0, j) for j in range(len(printed) + 1))


def check_output(block, printed, what):
    """A `text output` block against what was printed (or a file's text)."""
    if not lines_match(block.code.splitlines(), printed.splitlines()):
        pytest.fail(f"{block.where()}: the page shows\n{block.code}--- but {what} is\n"
                    f"{tail(printed, 60)}", pytrace=False)


def check_transcript(block, cwd, env):
    """A `text output` block of commands typed after `$ `, each followed by
    what it prints (standard output and error, whatever its exit status)."""
    commands = re.split(r"^\$ ", block.code, flags=re.M)[1:]
    for command in commands:
        typed, _, shown = command.partition("\n")
        done = subprocess.run(["bash", "-c", typed], stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True, timeout=900, cwd=cwd, env=env)
        check_output(Block(block.page, block.line, block.tag, shown), done.stdout,
                     f"what `{typed}` prints")


def check_python_shown(block, printed):
    """The outputs that a python block shows in comments `# -> ...` after its
    prints, in order among the lines it prints."""
    lines, at = printed.splitlines(), 0
    for code in block.code.splitlines():
        shown = SHOWN.search(code)
        if not shown:
            continue
        while at < len(lines) and not line_matches(shown.group(1), lines[at]):
            at += 1
        if at == len(lines):
            pytest.fail(f"{block.where()}: `{code.strip()}` shows {shown.group(1)!r}, but the "
                        f"block prints\n{tail(printed, 60)}", pytrace=False)
        at += 1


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
    return run([str(project / "build" / name.group(1))], block.where(), cwd=scratch,
               env=env).stdout


def check_shown_output(block, printed, scratch, env):
    """A `text output` block: a transcript of `$ ` commands; with a file's
    name after the tag's words (```text output tables.md), that file as the
    blocks before it left it; otherwise the standard output of the block
    before it."""
    if block.code.startswith("$ "):
        check_transcript(block, scratch, env)
        return
    file = block.tag[len("text output"):].strip()
    if file:
        path = scratch / file
        assert path.exists(), f"{block.where()}: no file {file} to compare with"
        check_output(block, path.read_text(), file)
        return
    assert printed is not None, f"{block.where()}: no block before it printed anything"
    check_output(block, printed, "what the block before it printed")


@pytest.mark.parametrize("page", pages())
def test_every_block_of_the_page_runs(page, tmp_path):
    env = environment()
    page_blocks = blocks(page)
    for block in page_blocks:
        assert block.tag in TAGS or block.tag.startswith("text output "), (
            f"{block.where()}: tag it as one of {sorted(TAGS)} or `text output FILE`")
    cmake_blocks = [b for b in page_blocks if b.tag == "cmake"]
    assert len(cmake_blocks) <= 1, f"{page}: one cmake block at most, for its cpp blocks"
    cmake_block = cmake_blocks[0] if cmake_blocks else None
    if cmake_block is not None:
        assert any(b.tag == "cpp" for b in page_blocks), (
            f"{cmake_block.where()}: no cpp block builds with it")
    tree = TreeCheck()
    printed = None  # what the last block run printed on standard output
    for block in page_blocks:
        if block.tag in ("sh", "bash"):
            script = tmp_path / f"block-{block.line}.sh"
            script.write_text(block.code)
            printed = run(["bash", "-e", str(script)], block.where(), cwd=tmp_path,
                          env=env).stdout
        elif block.tag == "python":
            script = tmp_path / f"block_{block.line}.py"
            script.write_text(block.code)
            printed = run([sys.executable, str(script)], block.where(), cwd=tmp_path,
                          env=env).stdout
            check_python_shown(block, printed)
        elif block.tag == "cpp":
            printed = build_cpp(block, cmake_block, tmp_path, env)
        elif block.tag == "sh tree":
            tree.check(block)
        elif block.tag.startswith("text output"):
            check_shown_output(block, printed, tmp_path, env)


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


def test_a_shown_output_matches_only_what_was_printed_to_the_digits_shown():
    readme_only()
    printed = ["seed 1", "preset study", "evaluations 48056", "members 100",
               "hypervolume 0.8716971", "spacing 3.90297e-03", "tiempo= 0.05 segundos"]
    for shown, matches in [
        (["preset study", "evaluations 48056"], True),
        (["seed 1", "...", "hypervolume 0.871697"], True),  # rounded to the digits shown
        (["hypervolume 0.871698"], False),
        (["hypervolume 0.87"], True),
        (["evaluations 48057"], False),  # an integer exactly
        (["members 100.0"], True),
        (["spacing 0.00390297"], True),
        (["tiempo= ... segundos"], True),
        (["tiempo= ... seconds"], False),
        (["seed 1", "evaluations 48056"], False),  # a run of lines, not a selection
        (["preset   study"], True),
    ]:
        assert lines_match(shown, printed) == matches, shown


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

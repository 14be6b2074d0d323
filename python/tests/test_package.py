"""The package as a user meets it: the Slurm script of docs/command-line.md
is one task of its array, and `cmake --install --component python` installs
a package that imports and runs on its own. The documentation's Python
examples are run by tests/docs/test_docs.py with every other block."""

import os
import re
import subprocess
import sys
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]


def doc_blocks(page, language, after):
    """The page's code blocks in that language after the heading `after`."""
    text = (ROOT / page).read_text()
    section = text[text.index(after):]
    return re.findall(r"```" + language + r"\n(.*?)```", section, re.S)


def environment(**extra):
    env = dict(os.environ)
    env.update(extra)
    return env


def test_the_sbatch_script_is_one_task_of_the_array(tmp_path, program):
    script = doc_blocks("docs/command-line.md", "bash", "## Job arrays on Slurm")[0]
    (tmp_path / "zdt1.sbatch").write_text(script)
    bin_dir = os.path.dirname(os.environ["MICROAG_PROGRAM"])
    path = bin_dir + os.pathsep + os.environ.get("PATH", "")
    done = subprocess.run(["bash", "zdt1.sbatch"], cwd=tmp_path, capture_output=True, text=True,
                          env=environment(SLURM_ARRAY_TASK_ID="3", PATH=path))
    assert done.returncode == 0, done.stderr
    # Task 3 is run 3 of the study: the third seed from 1000.
    assert done.stdout.startswith("seed 1002\n")
    program("--problem", "zdt1", "--seed", "1002", tmp_path / "alone.txt")
    assert (tmp_path / "runs" / "zdt1-3.txt").read_bytes() == (tmp_path / "alone.txt").read_bytes()


def test_the_installed_package_imports_and_runs_on_its_own(tmp_path):
    build, site = os.environ.get("MICROAG_BUILD_DIR"), os.environ.get("MICROAG_PYTHON_INSTALL_DIR")
    if not build or not site:
        pytest.skip("MICROAG_BUILD_DIR and MICROAG_PYTHON_INSTALL_DIR are set by ctest")
    cmake = os.environ.get("MICROAG_CMAKE", "cmake")
    stage = tmp_path / "stage"
    subprocess.run([cmake, "--install", build, "--component", "python", "--prefix", str(stage)],
                   check=True, capture_output=True)
    installed = stage / site
    assert sorted(p.name for p in (installed / "microag").iterdir() if p.suffix == ".py") == [
        "__init__.py", "_api.py", "_choose.py", "_errors.py", "_plot.py", "_quality.py", "_study.py",
        "_variables.py"]
    check = ("import microag, sys; r = microag.run('zdt1', seed=42, cycles=50); "
             "print(microag.__file__); print(len(r.F))")
    env = environment(PYTHONPATH=str(installed))
    done = subprocess.run([sys.executable, "-c", check], cwd=tmp_path, capture_output=True,
                          text=True, env=env)
    assert done.returncode == 0, done.stderr
    where, members = done.stdout.split()
    assert where.startswith(str(installed)) and int(members) > 0


def test_pip_installs_the_package_into_a_venv_that_runs_its_tests(tmp_path):
    venv = tmp_path / "venv"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(venv)], check=True)
    python = venv / "bin" / "python"
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    done = subprocess.run([python, "-m", "pip", "install", "--no-build-isolation", "--no-index",
                           str(ROOT)], capture_output=True, text=True, env=env, timeout=900)
    assert done.returncode == 0, done.stdout + done.stderr
    done = subprocess.run([python, "-m", "pytest", "-q", "-p", "no:cacheprovider",
                           str(ROOT / "python" / "tests" / "test_run.py")],
                          cwd=tmp_path, capture_output=True, text=True, env=env, timeout=900)
    assert done.returncode == 0, done.stdout + done.stderr
    check = "import microag; print(microag.__file__); print(microag.run('zdt1', seed=1).F.shape)"
    done = subprocess.run([python, "-c", check], cwd=tmp_path, capture_output=True, text=True,
                          env=env)
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines() == [
        str(venv / "lib" / f"python{sys.version_info.major}.{sys.version_info.minor}"
            / "site-packages" / "microag" / "__init__.py"), "(100, 2)"]

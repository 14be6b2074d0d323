"""microag.run: the catalogue's problems, with the same archive as the
microag program's, and results that repeat and describe their run."""

import os
import random
import signal
import threading

import numpy as np
import pytest

import microag

# (problem, seed, keyword arguments, the program's options for the same run)
SAME_RUNS = [
    ("zdt1", 42, {}, []),
    ("zdt1", 42, {"preset": "classic"}, ["--preset", "classic"]),
    ("truss2", 1234567890, {}, []),
    ("kursawe", 7, {"cycles": 400, "population": 6, "mutation": 0.05},
     ["--cycles", "400", "--population", "6", "--mutation", "0.05"]),
    ("dtlz2", 3, {"n_obj": 4, "cycles": 200, "divisions": 5},
     ["--objectives", "4", "--cycles", "200", "--divisions", "5"]),
    ("binh-korn", 4294967295, {"cycles": 300, "archive": 30}, ["--cycles", "300", "--archive", "30"]),
    ("zdt4", 11, {"cycles": 200, "variables": [(0, 1, 3)] + [(-5, 5, 3)] * 4,
                  "same_variables": False},
     ["--cycles", "200", "--variable", "0:1:3"] + ["--variable", "-5:5:3"] * 4),
    ("zdt2", 5, {"cycles": 150, "same_variables": True}, ["--cycles", "150", "--same-variables"]),
    ("zdt3", 2, {"cycles": 100, "n_var": 5}, ["--cycles", "100", "--variable-count", "5"]),
    ("wfg2", 6, {"cycles": 100, "n_obj": 3, "n_position": 6, "n_var": 12},
     ["--cycles", "100", "--objectives", "3", "--position-count", "6", "--variable-count", "12"]),
    ("wfg4", 3, {"cycles": 100, "n_position": 2}, ["--cycles", "100", "--position-count", "2"]),
    ("zdt4", 8, {"preset": "study", "cycles": 500}, ["--preset", "study", "--cycles", "500"]),
    ("kursawe", 9, {"cycles": 300, "gray": "per-variable", "crossover_type": "per-variable",
                    "mutation": "1/L", "variable_resets": 0.5},
     ["--cycles", "300", "--gray", "per-variable", "--crossover-type", "per-variable",
      "--mutation", "1/L", "--variable-resets", "0.5"]),
    ("zdt1", 4, {"cycles": 300, "archive": 30, "aim": {"f1": 0.2}},
     ["--cycles", "300", "--archive", "30", "--aim", "f1<=0.2"]),
    ("binh-korn", 6, {"cycles": 300, "archive": 30, "aim": ["f1<=60", "f2>=10"],
                      "aim_point": (30, 20)},
     ["--cycles", "300", "--archive", "30", "--aim", "f1<=60,f2>=10", "--aim-point", "30,20"]),
]


@pytest.mark.parametrize("problem, seed, keywords, options", SAME_RUNS,
                         ids=[case[0] for case in SAME_RUNS])
def test_the_archive_file_is_the_programs_byte_for_byte(tmp_path, program, problem, seed,
                                                        keywords, options):
    program("--problem", problem, "--seed", seed, "--quiet", *options, tmp_path / "program.txt")
    result = microag.run(problem, seed=seed, output=tmp_path / "module.txt", **keywords)
    expected = (tmp_path / "program.txt").read_bytes()
    assert (tmp_path / "module.txt").read_bytes() == expected
    assert len(result.F) == len(expected.splitlines())
    assert result.problem == problem and result.seed == seed


def test_an_aimed_run_counts_its_members_in_the_region_and_a_region_out_of_place_is_refused():
    aimed = microag.run("zdt1", seed=1, cycles=300, archive=30, aim="f1 <= 0.2")
    assert aimed.in_region == np.count_nonzero(aimed.F[:, 0] <= 0.2) > 0
    assert aimed.configuration["aim"] == "f1<=0.2" and aimed.configuration["aim_point"] == ""
    assert microag.run("zdt1", seed=1, cycles=1).in_region is None
    for keywords, message in [({"aim": "f3<=1"}, "aim = f3<=1: 'f3<=1' names an objective past"),
                              ({"aim": "f1=1"}, "'f1=1' is not a bound such as f2<=0.3"),
                              ({"aim_point": [0.5]}, "aim_point = 0.5: must have one value per objective")]:
        with pytest.raises(ValueError, match=message):
            microag.run("zdt1", seed=1, cycles=1, **keywords)
    with pytest.raises(TypeError, match="aim must be a str, a list or a dict"):
        microag.run("zdt1", seed=1, cycles=1, aim=0.2)


def test_the_result_holds_the_archive_decoded_and_the_configuration_repeats_it():
    first = microag.run("binh-korn", seed=99, cycles=300)
    n = len(first.F)
    assert n > 0
    assert first.X.shape == (n, 2) and first.F.shape == (n, 2) and first.CV.shape == (n,)
    assert first.X.dtype == np.float64 and first.F.dtype == np.float64
    assert np.issubdtype(first.CV.dtype, np.integer) and not first.CV.any()
    assert ((first.X >= 0) & (first.X <= [5, 3])).all()
    # The objectives are the problem's of the decoded variables.
    x0, x1 = first.X[:, 0], first.X[:, 1]
    np.testing.assert_allclose(first.F[:, 0], 4 * x0 ** 2 + 4 * x1 ** 2)

    assert first.configuration["cycles"] == 300
    assert first.configuration["variables"] == [(0.0, 5.0, 4), (0.0, 3.0, 4)]
    again = microag.run(first.problem, seed=first.seed, **first.configuration)
    assert np.array_equal(again.X, first.X) and np.array_equal(again.F, first.F)
    assert not np.array_equal(microag.run("binh-korn", seed=100, cycles=300).F, first.F)


def test_a_study_configuration_repeats_with_its_mutation_relative_to_the_length():
    first = microag.run("zdt1", seed=3, preset="study", cycles=200)
    assert first.configuration["mutation"] == "0.5/L"
    assert first.configuration["gray"] == "per-variable" and first.configuration["cycles"] == 200
    assert first.evaluations == 4 + 100 + 200 * 4
    again = microag.run("zdt1", seed=3, **first.configuration)
    assert np.array_equal(again.F, first.F)
    # A probability given after the preset takes the place of its K/L.
    plain = microag.run("zdt1", seed=3, preset="study", cycles=200, mutation=0.01)
    assert plain.configuration["mutation"] == 0.01


def test_truss2s_own_variables_repeat_although_two_have_no_digit():
    first = microag.run("truss2", seed=5, cycles=100)
    assert np.isnan(first.X[:, 3:]).all()
    again = microag.run("truss2", seed=5, **first.configuration)
    assert np.array_equal(again.F, first.F)


def test_evaluations_are_the_population_the_memory_and_each_micro_generation():
    r = microag.run("zdt1", seed=1, cycles=25, micro_generations=3, population=6, memory=20)
    assert r.evaluations == 6 + 20 + 25 * 3 * 6
    # The built-in configuration's budget; the default study preset makes as
    # many in cycles of 4, after a memory of 100.
    assert microag.run("zdt1", seed=1, preset="classic").evaluations == 4 + 50 + 3000 * 4 * 4
    assert microag.run("zdt1", seed=1, cycles=10).evaluations == 4 + 100 + 10 * 4


def test_without_a_seed_each_run_draws_its_own_and_reports_it():
    runs = [microag.run("zdt1", cycles=30) for _ in range(3)]
    assert len({r.seed for r in runs}) == 3
    assert all(0 <= r.seed <= 4294967295 for r in runs)
    again = microag.run("zdt1", seed=runs[0].seed, cycles=30)
    assert np.array_equal(again.F, runs[0].F)


def test_the_catalogue_and_the_parameters_describe_what_run_takes():
    problems = {p["name"]: p for p in microag.catalogue()}
    assert list(problems)[0] == "truss2"
    assert problems["dtlz2"]["scalable_objectives"] and problems["dtlz2"]["n_obj"] == 3
    assert problems["tanaka"]["constraints"] == 2
    assert len(problems["zdt1"]["variables"]) == 30
    assert problems["zdt1"]["scalable_variables"] and not problems["kursawe"]["scalable_variables"]
    assert problems["wfg1"]["n_position"] == 4 and problems["zdt1"]["n_position"] is None
    wfg = microag.run("wfg4", seed=2, cycles=5, n_obj=3, n_position=6, n_var=10)
    assert wfg.configuration["n_position"] == 6 and len(wfg.configuration["variables"]) == 10
    again = microag.run("wfg4", seed=2, **wfg.configuration)
    assert np.array_equal(again.F, wfg.F)
    parameters = {p["name"]: p for p in microag.parameters()}
    assert list(parameters) == ["cycles", "micro_generations", "population", "crossover",
                                "mutation", "archive", "memory", "divisions", "base",
                                "elitism_period", "non_replaceable", "variable_resets",
                                "sbx_share", "sbx_index", "polynomial_mutations",
                                "polynomial_index", "micro_populations", "screening",
                                "screening_history", "aim", "aim_point", "retries", "gray",
                                "crossover_type", "displacement", "flip_duplicates", "refill",
                                "extreme_share", "feasibility_pressure", "asynchronous",
                                "on_failure", "preset",
                                "same_variables"]
    # The defaults are the study preset's, for two objectives; classic, the
    # engine's built-in configuration.
    assert parameters["cycles"]["default"] == 11988 and parameters["cycles"]["classic"] == 3000
    assert parameters["mutation"]["default"] == "0.5/L"
    assert parameters["divisions"]["default"] == 60 and parameters["divisions"]["classic"] == 25
    assert parameters["gray"]["default"] == "per-variable"
    assert parameters["gray"]["classic"] == "chromosome"
    assert parameters["extreme_share"]["default"] == 0.1
    assert parameters["extreme_share"]["classic"] == 0
    assert parameters["preset"]["default"] == "study"
    # What the results give back is what the functions take: the preset and
    # every parameter it sets.
    result = microag.run("zdt1", seed=1, cycles=1)
    assert set(result.configuration) == set(parameters) | {"n_obj", "variables"}
    assert result.configuration["preset"] == result.preset == "study"
    assert result.configuration["displacement"] == "nearest-neighbour"
    for name in parameters:
        assert name in microag.minimize.__doc__ and name in microag.run.__doc__


def test_ctrl_c_ends_a_long_run_with_keyboard_interrupt_and_frees_the_process():
    timer = threading.Timer(0.2, os.kill, (os.getpid(), signal.SIGINT))
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            microag.run("zdt1", seed=1, cycles=10 ** 8)  # hours, but for the signal
    finally:
        timer.cancel()
    assert len(microag.run("zdt1", seed=1, cycles=5).F) > 0


def test_ctrl_c_while_fun_runs_is_a_keyboard_interrupt():
    # The signal comes at a random moment, most often while fun or the
    # conversion of its value runs.
    rng = random.Random(5)
    for _ in range(5):
        timer = threading.Timer(rng.uniform(0.05, 0.3), os.kill, (os.getpid(), signal.SIGINT))
        timer.start()
        try:
            with pytest.raises(KeyboardInterrupt):
                microag.minimize(lambda x: [x[0], -x[0]], [(-5, 5, 4)], 2, cycles=10 ** 7)
        finally:
            timer.cancel()


def test_a_trace_is_the_programs_and_leaves_the_archive_as_it_was(tmp_path, program):
    program("--problem", "zdt1", "--seed", 3, "--quiet", "--cycles", 200, "--trace",
            tmp_path / "program.csv", "--trace-every", 500, tmp_path / "program.txt")
    traced = microag.run("zdt1", seed=3, cycles=200, trace=tmp_path / "module.csv",
                         trace_every=500)
    plain = microag.run("zdt1", seed=3, cycles=200)
    assert (traced.F == plain.F).all() and plain.history is None
    assert (tmp_path / "module.csv").read_text() == (tmp_path / "program.csv").read_text()
    h = traced.history
    assert h["evaluations"][-1] == traced.evaluations and h["members"][-1] == len(traced.F)
    assert h["reference_point"] == [1.1, 1.1]
    assert h["reference_front"] == {"problem": "zdt1", "objectives": 2, "points": 993}
    assert h["igd_plus"][-1] == pytest.approx(microag.indicators(traced.F, "zdt1")["igd_plus"])
    with pytest.raises(ValueError, match="trace_every"):
        microag.run("zdt1", cycles=10, trace=True, trace_every=0)


def test_an_evaluation_budget_a_callback_that_stops_and_verbose_progress(tmp_path, program,
                                                                          capsys):
    printed = program("--problem", "zdt1", "--preset", "classic", "--seed", 5, "--evaluations", 1000, "--quiet",
                      tmp_path / "program.txt")
    budget = microag.run("zdt1", seed=5, evaluations=1000, output=tmp_path / "module.txt",
                         preset="classic")
    assert f"evaluations {budget.evaluations}" in printed and budget.cycles == 60
    assert (tmp_path / "module.txt").read_bytes() == (tmp_path / "program.txt").read_bytes()
    with pytest.raises(microag.ConfigurationError, match="cycles or evaluations, not both"):
        microag.run("zdt1", cycles=5, evaluations=1000)
    with pytest.raises(microag.ConfigurationError, match="evaluations"):
        microag.run("zdt1", evaluations=0)

    states = []
    stopped = microag.run("zdt1", seed=5, cycles=100, preset="classic",
                          callback=lambda s: states.append(s) or s.evaluations >= 500)
    assert stopped.cycles == len(states) == 28 and stopped.evaluations == states[-1].evaluations
    assert states[0].cycle == 1 and states[0].cycles == 100
    assert np.array_equal(states[-1].F, stopped.F) and np.array_equal(states[-1].X, stopped.X)
    # The same cycles without a callback give the same archive.
    assert np.array_equal(microag.run("zdt1", seed=5, cycles=28, preset="classic").F, stopped.F)

    capsys.readouterr()
    microag.run("zdt1", seed=5, cycles=20, verbose=True, preset="classic")
    lines = capsys.readouterr().out.splitlines()
    # A run of less than 2 seconds says only where it ended.
    assert len(lines) == 1 and lines[-1].startswith("microag: cycle 20 of 20 - 374 evaluations")

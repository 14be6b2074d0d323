"""Refused arguments: a ConfigurationError (a ValueError) naming the
parameter for a value the engine cannot run with, a TypeError naming it for a
value of the wrong type, an OSError for an output file (in every case before
the run starts and without touching the output file); a DiagnosticStop (a
RuntimeError) for a stop of the engine."""

import errno
import os

import numpy as np
import pytest

import microag

VARIABLES = [(0, 1, 4)]


def objectives(x):
    return [x[0], 1 - x[0]]


def minimize(**keywords):
    arguments = {"fun": objectives, "variables": VARIABLES, "n_obj": 2, "seed": 1, "cycles": 5}
    arguments.update(keywords)
    return microag.minimize(**arguments)


def run(**keywords):
    return microag.run(**{"problem": "zdt1", "seed": 1, "cycles": 5, **keywords})


# (the call, the parameter named, the message)
CONFIGURATION_ERRORS = [
    (lambda: run(population=3), "population", "population = 3: must be an even number, at least 2"),
    (lambda: run(cycles=-1), "cycles", "cycles = -1: must be at least 0"),
    (lambda: run(crossover=1.5), "crossover", "crossover = 1.5: must be a probability from 0 to 1"),
    (lambda: run(archive=10**10), "archive",
     "archive = 10000000000: must be an integer from -2147483648 to 2147483647"),
    (lambda: run(memory=4, non_replaceable=0.9), "non_replaceable",
     "non_replaceable = 0.9: must leave at least one replaceable slot: (1 - non_replaceable) * "
     "memory (4) must be at least 1"),
    (lambda: run(seed=-1), "seed", "seed = -1: must be an integer from 0 to 4294967295"),
    (lambda: run(seed=2 ** 32), "seed", "seed = 4294967296: must be an integer from 0 to 4294967295"),
    (lambda: run(problem="zdt5"), "problem", "problem = 'zdt5': did you mean zdt1, zdt2, zdt3, "
     "zdt4 or zdt6? must be one of " + ", ".join(p["name"] for p in microag.catalogue())),
    (lambda: run(problem="nothing"), "problem", "problem = 'nothing': must be one of "
     + ", ".join(p["name"] for p in microag.catalogue())),
    (lambda: run(n_obj=3), "n_obj", "n_obj = 3: zdt1 has a fixed number of objectives: must be 2"),
    (lambda: run(variables=[(0, 1, 4)]), "variables",
     "variables = (1 given): zdt1 needs at least 2 variables"),
    (lambda: run(n_var=1), "n_var", "n_var = 1: zdt1 with 2 objectives needs at least 2 variables"),
    (lambda: run(problem="kursawe", n_var=4), "n_var",
     "n_var = 4: kursawe has a fixed set of variables: give others with variables="),
    (lambda: run(n_var=3, variables=[(0, 1, 4)] * 3), "n_var",
     "n_var = 3: give variables or n_var, not both"),
    (lambda: run(n_position=4), "n_position",
     "n_position = 4: zdt1 has no position-related variables: only the WFG problems take it"),
    (lambda: run(problem="wfg2", n_var=25), "n_var",
     "n_var = 25: wfg2's distance-related variables, l = n - k = 21, must be even"),
    (lambda: run(problem="wfg5", n_obj=3, n_position=3), "n_position",
     "n_position = 3: wfg5's position-related variables, k = 3, must be a positive multiple of "
     "M - 1 = 2"),
    (lambda: run(variables=[(0, 1, 4), (1, 1, 4)]), "variables[1]",
     "variables[1] = (1, 1, 4): must give at least one digit: hi - lo must be at least "
     "10**-precision"),
    (lambda: run(variables=[(0, 1, 4), (1, 0, 4)]), "variables[1]",
     "variables[1] = (1, 0, 4): lo is above hi: the lower bound comes first"),
    (lambda: minimize(variables=[(5, -5, 4)]), "variables[0]",
     "variables[0] = (5, -5, 4): lo is above hi: the lower bound comes first"),
    (lambda: minimize(n_obj=0), "n_obj", "n_obj = 0: must be at least 1"),
    (lambda: minimize(variables=[]), "variables", "variables = []: must hold at least one variable"),
    (lambda: minimize(variables=[(0, float("inf"), 4)]), "variables[0]",
     "variables[0] = (0, inf, 4): bounds must be finite numbers"),
    (lambda: minimize(variables=[(0, 1, 0)]), "variables",
     "variables = (a chromosome of 1 genes): the variables' bounds and precisions must give a "
     "chromosome of at least 4 genes"),
    (lambda: run(gray="diagonal"), "gray", "gray = 'diagonal': must be chromosome or per-variable"),
    (lambda: run(gray="per-variable", base=3), "gray",
     "gray = 'per-variable': a Gray code needs binary digits: base must be 2 (here 3)"),
    (lambda: run(crossover_type="uniform"), "crossover_type",
     "crossover_type = 'uniform': must be two-point or per-variable"),
    (lambda: run(preset="fast"), "preset", "preset = 'fast': must be 'study', 'classic', 'expensive'"),
    (lambda: run(mutation="1/n"), "mutation",
     "mutation = '1/n': must be a probability, or 'K/L' for K over the chromosome's length ('1/L')"),
    (lambda: run(mutation="421/L"), "mutation",
     "mutation = '421/L': K of K/L must be from 0 to the chromosome's length L (420 genes)"),
    (lambda: run(variable_resets=31), "variable_resets",
     "variable_resets = 31: must be from 0 to the number of variables (30)"),
    (lambda: run(micro_populations=0), "micro_populations",
     "micro_populations = 0: must be at least 1"),
]


@pytest.mark.parametrize("call, parameter, message", CONFIGURATION_ERRORS,
                         ids=[case[2].split(":")[0] for case in CONFIGURATION_ERRORS])
def test_a_value_the_engine_refuses_is_a_value_error_naming_the_parameter(call, parameter,
                                                                           message):
    with pytest.raises(microag.ConfigurationError) as caught:
        call()
    assert isinstance(caught.value, ValueError)
    assert caught.value.parameter == parameter
    assert str(caught.value) == message


TYPE_ERRORS = [
    (lambda: run(cycels=3), "run() got an unexpected keyword argument 'cycels'"),
    (lambda: minimize(cycels=3), "minimize() got an unexpected keyword argument 'cycels'"),
    (lambda: run(cycles=3.5), "cycles must be an integer, not float"),
    (lambda: run(cycles=True), "cycles must be an integer, not bool"),
    (lambda: run(crossover="0.5"), "crossover must be a number, not str"),
    (lambda: run(same_variables=1), "same_variables must be True or False, not int"),
    (lambda: run(gray=1), "gray must be a str, not int"),
    (lambda: run(preset=True), "preset must be a str, not bool"),
    (lambda: run(seed="7"), "seed must be an integer, not str"),
    (lambda: minimize(fun=3), "fun must be callable, not int"),
    (lambda: minimize(constraints=0), "constraints must be callable, not int"),
    (lambda: minimize(variables="abc"), "variables must be a sequence of (lo, hi, precision)"),
    (lambda: minimize(variables=[(0, 1)]), "variables[0] must be a triple (lo, hi, precision)"),
    (lambda: minimize(variables=[(0, 1, 4.0)]), "variables[0] precision must be an integer"),
    (lambda: minimize(n_obj=2.0), "n_obj must be an integer, not float"),
]


@pytest.mark.parametrize("call, message", TYPE_ERRORS, ids=[m for _, m in TYPE_ERRORS])
def test_a_value_of_the_wrong_type_is_a_type_error_naming_the_argument(call, message):
    with pytest.raises(TypeError) as caught:
        call()
    assert str(caught.value).startswith(message)


# (fun's return value, the exception, the message)
RETURNED = [
    ([1.0, 2.0, 3.0], ValueError, "fun returned 3 values; n_obj is 2"),
    (np.zeros((1, 2)), ValueError, "fun returned an array of 2 dimensions"),
    ("ab", TypeError, "fun must return a sequence of n_obj numbers, not str"),
    (None, TypeError, "fun must return a sequence of n_obj numbers, not NoneType"),
    (["a", "b"], TypeError, "fun returned ['a', 'b']: its objectives must be numbers that a "
     "float holds (could not convert string to float: 'a')"),
    ([10 ** 400, 1], ValueError, "fun returned [1000"),
    ({}, TypeError, "fun must return a sequence of n_obj numbers, not dict"),
    # Complex objectives are refused, not cut to their real part.
    ([1.0, 2 + 1j], TypeError, "fun returned complex objectives ([1.0, (2+1j)])"),
    ([np.complex64(1), 2.0], TypeError, "fun returned complex objectives"),
    (np.array([1.0, 2.0], dtype=complex), TypeError, "fun returned complex objectives"),
]


@pytest.mark.parametrize("returned, error, message", RETURNED, ids=[m for _, _, m in RETURNED])
def test_objectives_of_the_wrong_shape_or_type_end_the_run(returned, error, message):
    with pytest.raises(error) as caught:
        minimize(fun=lambda x: returned)
    assert str(caught.value).startswith(message)


def test_complex_objectives_of_a_batch_are_refused():
    with pytest.raises(TypeError, match="fun gave complex objectives"):
        minimize(fun=lambda X: np.zeros((len(X), 2), dtype=complex), vectorized=True)


class Unanswerable:
    """A value whose truth cannot be told."""

    def __bool__(self):
        return 1 / 0


@pytest.mark.parametrize("call", [minimize, run])
def test_an_error_in_the_truth_of_a_callbacks_result_is_the_callbacks(call):
    with pytest.raises(ZeroDivisionError) as caught:
        call(callback=lambda state: Unanswerable())
    assert caught.traceback[-1].name == "__bool__"
    # Nothing of it is left set for the next call of fun.
    assert len(call().F) > 0


@pytest.mark.parametrize("measure, error", [(-1, ValueError), (2 ** 31, ValueError)])
def test_a_constraint_measure_that_is_not_a_natural_int_ends_the_run(measure, error):
    with pytest.raises(error, match="constraint measure"):
        minimize(constraints=lambda x: measure)


@pytest.mark.parametrize("returned, error, message", [
    ("no", TypeError, "constraints returned str"), ([[0.1, 0.2]], ValueError, "2 dimensions")])
def test_real_constraints_that_are_not_numbers_in_one_dimension_end_the_run(returned, error,
                                                                           message):
    with pytest.raises(error, match=message):
        minimize(constraints=lambda x: returned)


def test_an_output_file_that_cannot_be_written_is_an_os_error_with_errno_and_name(tmp_path):
    missing = tmp_path / "missing" / "front.txt"
    with pytest.raises(FileNotFoundError) as caught:
        run(output=missing)
    assert caught.value.errno == errno.ENOENT and caught.value.filename == str(missing)
    if os.path.exists("/dev/full"):
        with pytest.raises(OSError) as full:
            run(output="/dev/full")
        assert full.value.errno == errno.ENOSPC and full.value.filename == "/dev/full"


def test_a_refusal_leaves_an_existing_output_file_untouched(tmp_path):
    front = tmp_path / "front.txt"
    front.write_text("an earlier archive\n")
    for call in (lambda: run(population=3, output=front), lambda: run(cycels=1, output=front)):
        with pytest.raises((ValueError, TypeError)):
            call()
    assert front.read_text() == "an earlier archive\n"


def test_configuration_errors_survive_pickling_as_dask_sends_them():
    import pickle

    with pytest.raises(microag.ConfigurationError) as caught:
        run(population=3)
    copy = pickle.loads(pickle.dumps(caught.value))
    assert (copy.parameter, copy.value, copy.accepted, str(copy)) == (
        "population", "3", "must be an even number, at least 2", str(caught.value))


def test_a_diagnostic_stop_is_a_runtime_error_with_the_programs_text():
    # No run of a consistent engine reaches a stop; the module throws the
    # engine's exception as Alg would.
    import pickle

    output = "7 -1 3\naqui se sale2\n"
    with pytest.raises(microag.DiagnosticStop) as caught:
        microag._microag._throw_diagnostic_stop("diagnostic stop: grid cell 7", output)
    assert isinstance(caught.value, RuntimeError)
    assert (str(caught.value), caught.value.output) == ("diagnostic stop: grid cell 7", output)
    copy = pickle.loads(pickle.dumps(caught.value))
    assert (type(copy), str(copy), copy.output) == (microag.DiagnosticStop, str(caught.value),
                                                    output)


# (the call, the variable's index, the accepted range's ends)
REFUSAL_FIELDS = [
    (lambda: run(variables=[(0, 1, 4), (1, 0, 4)]), 1, None, None),
    (lambda: minimize(variables=[(0, 1, 4), (0, float("inf"), 4)]), 1, None, None),
    (lambda: run(population=3), None, 2, None),
    (lambda: run(crossover=1.5), None, 0, 1),
    (lambda: run(seed=-1), None, 0, 4294967295),
    (lambda: run(memory=4, non_replaceable=0.9), None, None, None),
]


@pytest.mark.parametrize("call, index, low, high", REFUSAL_FIELDS)
def test_a_refusal_carries_the_variables_index_and_the_accepted_range(call, index, low, high):
    with pytest.raises(microag.ConfigurationError) as caught:
        call()
    assert (caught.value.index, caught.value.low, caught.value.high) == (index, low, high)


def test_a_misspelt_keyword_names_the_nearest_and_a_retired_one_its_replacement():
    with pytest.raises(TypeError, match=r"unexpected keyword argument 'evaluation' "
                                        r"\(did you mean evaluations\?\)"):
        minimize(evaluation=1000)
    with pytest.raises(TypeError, match=r"'micro_generation' \(did you mean micro_generations\?\)"):
        run(micro_generation=2)
    with pytest.raises(TypeError, match="offer_every_child: retired option: the archive is offered"):
        run(offer_every_child="off")
    with pytest.raises(microag.ConfigurationError, match="retired value: nearest-neighbour"):
        run(displacement="keep-extremes")


def test_a_parameter_that_changes_nothing_is_warned_of_and_the_presets_own_value_is_not():
    with pytest.warns(UserWarning, match=r"^mutation: changes nothing while polynomial_mutations "
                                         r"is above 0 \(polynomial mutation replaces the mutation "
                                         r"of digits\); give polynomial_mutations=0 for it to "
                                         r"count$"):
        minimize(mutation=0.005)
    with pytest.warns(UserWarning, match="sbx_index: changes nothing while sbx_share is 0"):
        run(preset="classic", sbx_index=15)
    import warnings
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        again = run()
        run(**again.configuration)  # a result's configuration repeats the preset's values
        run(mutation=0.005, polynomial_mutations=0)

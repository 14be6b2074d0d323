"""The exceptions of the microag package."""


class DiagnosticStop(RuntimeError):
    """One of the archive's diagnostic stops: the grid's counts disagreed
    with the archive members' cells, and the run ended without a result.

    Attributes:
        output: what the ``truss2`` and ``microag`` programs print for the
            stop before they exit with status 3, each line ending in a
            newline (``"aqui se sale\n"``, say).
    """

    def __init__(self, message, output):
        super().__init__(message, output)
        self.message = message
        self.output = output

    def __str__(self):
        return self.message


class ConfigurationError(ValueError):
    """A value that the engine cannot run with.

    The message reads ``"<parameter> = <value>: <what is accepted>"``, for
    instance ``"population = 3: must be an even number, at least 2"``.

    Attributes:
        parameter: the keyword argument refused, as the caller gave it
            (``"population"``, ``"n_obj"``, ``"variables[2]"``, ``"seed"``).
        value: the refused value, as text.
        accepted: what the engine accepts instead.
        index: for a refused variable, its index in ``variables``; else None.
        low, high: the ends of the accepted range, where it is one (``low``
            alone for a lower limit); else None.
    """

    def __init__(self, parameter, value, accepted, index=None, low=None, high=None):
        super().__init__(parameter, value, accepted)
        self.parameter = parameter
        self.value = value
        self.accepted = accepted
        self.index = index
        self.low = low
        self.high = high

    def __str__(self):
        return f"{self.parameter} = {self.value}: {self.accepted}"


class EvaluationFailed(Exception):
    """Raised for a point whose evaluation failed under ``on_failure="skip"``
    or ``"retry"`` (one of ``failure_exceptions``, which it carries as its
    cause): the engine records the point as failed, with this message as the
    reason, and goes on."""

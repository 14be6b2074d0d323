"""Pictures of a run or a study with matplotlib: fronts over the reference
front, traces, and the attainment surfaces of a 2-objective study."""

import numpy as np

from ._quality import reference_front

# Okabe and Ito's palette, as microag-assess draws with it.
COLOURS = ("#0072B2", "#D55E00", "#009E73", "#CC79A7", "#E69F00", "#56B4E9", "#000000")
REFERENCE = "#C8C8C8"


def _key_below(ax, **options):
    """The axes' key under them, off the curves; the figure's constrained
    layout makes room for it."""
    ax.legend(loc="upper center", bbox_to_anchor=(0.5, -0.16), frameon=False, **options)


def _hypervolume_note(ax, names_at_zero, point, named):
    """A note on the hypervolume axes for the traces whose hypervolume ends
    at 0 (named when there are several): none of their members dominates the
    reference point."""
    if not names_at_zero:
        return
    where = "(" + ", ".join(f"{v:g}" for v in point) + ")" if point is not None else ""
    whose = f" ({', '.join(names_at_zero)})" if named else ""
    # In the lower right corner, just above the line at 0, where traces that
    # rise from 0 have long left.
    ax.text(0.98, 0.04, f"hypervolume 0{whose}: no member dominates\n"
            f"the reference point {where}".rstrip(), transform=ax.transAxes, ha="right",
            va="bottom", fontsize=9, color="#404040",
            bbox={"facecolor": "white", "edgecolor": "#C0C0C0", "alpha": 0.9})


def _pyplot():
    try:
        import matplotlib

        if matplotlib.get_backend().lower() not in ("agg", "pdf", "svg", "cairo"):
            import os

            if not os.environ.get("DISPLAY") and not os.environ.get("MPLBACKEND"):
                matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError as error:
        raise ImportError(
            "microag.plot draws with matplotlib, which is not installed: install it with "
            "'sudo apt-get install python3-matplotlib' (Debian and Ubuntu) or "
            "'pip install matplotlib'") from error
    return plt


def attainment_surface(fronts, k):
    """The k-attainment surface of the fronts (a list of (n, 2) arrays): the
    minimal points, f1 increasing and f2 decreasing, of the region that at
    least k of the fronts weakly dominate; as ``microag-assess --attainment``
    computes it. Members with a value that is not finite are left out."""
    if not 1 <= k <= len(fronts):
        raise ValueError(f"an attainment surface of {len(fronts)} fronts counts 1 to "
                         f"{len(fronts)} of them, not {k}")
    members = []
    for run, front in enumerate(fronts):
        front = np.asarray(front, dtype=float).reshape(-1, 2) if len(front) else np.empty((0, 2))
        for f1, f2 in front[np.isfinite(front).all(axis=1)]:
            members.append((f1, f2, run))
    members.sort(key=lambda m: m[0])
    best = np.full(len(fronts), np.inf)
    surface = []
    last = np.inf
    i = 0
    while i < len(members):
        x = members[i][0]
        while i < len(members) and members[i][0] == x:
            best[members[i][2]] = min(best[members[i][2]], members[i][1])
            i += 1
        y = np.partition(best, k - 1)[k - 1]
        if y < last:
            surface.append((x, y))
            last = y
    return np.array(surface).reshape(-1, 2)


def _staircase(surface, right, top):
    """The surface's points as the vertices of its staircase."""
    if len(surface) == 0:
        return np.empty((0, 2))
    points = [(surface[0][0], top)]
    for i, (x, y) in enumerate(surface):
        if i > 0:
            points.append((x, surface[i - 1][1]))
        points.append((x, y))
    points.append((right, surface[-1][1]))
    return np.array(points)


def _reference(problem, n_obj):
    """The catalogue's reference front of the problem, or None."""
    try:
        return reference_front(problem, n_obj)[0]
    except Exception:  # a problem of one's own has none
        return None


def _chosen_axes(ax, F, chosen):
    """Marks each choice's members (chosen: (text, indices) pairs) over the
    front drawn: as large markers in 2 objectives, as coloured lines in
    parallel coordinates."""
    for c, (text, indices) in enumerate(chosen):
        colour = COLOURS[(c + 1) % len(COLOURS)]
        if F.shape[1] == 2:
            ax.scatter(F[indices, 0], F[indices, 1], s=110, marker="^", color=colour, label=text,
                       zorder=3)
        else:
            for i in indices:
                ax.plot(range(1, F.shape[1] + 1), F[i], color=colour, lw=2.5, marker="o",
                        zorder=3)
            ax.plot([], [], color=colour, lw=2.5, marker="o", label=text)
    _key_below(ax)


def _front_axes(ax, F, reference, colour, label):
    if F.shape[1] == 2:
        if reference is not None:
            order = np.argsort(reference[:, 0])
            ax.plot(reference[order, 0], reference[order, 1], color=REFERENCE, lw=6,
                    label="reference front", zorder=1)
        ax.scatter(F[:, 0], F[:, 1], s=14, color=colour, label=label, zorder=2)
        ax.set_xlabel("f1")
        ax.set_ylabel("f2")
    else:
        # Parallel coordinates: one line per member across the objectives.
        for row in F:
            ax.plot(range(1, F.shape[1] + 1), row, color=colour, alpha=0.4, lw=1)
        ax.plot([], [], color=colour, label=label)
        ax.set_xticks(range(1, F.shape[1] + 1), [f"f{k}" for k in range(1, F.shape[1] + 1)])
        ax.set_ylabel("value")
    _key_below(ax)
    ax.grid(alpha=0.3)


def _distances(F, reference):
    """Each member's Euclidean distance to the nearest reference point."""
    F = np.asarray(F, dtype=float).reshape(-1, reference.shape[1])
    F = F[np.isfinite(F).all(axis=1)]
    out = np.empty(len(F))
    for start in range(0, len(F), 256):  # a block at a time: members x reference points
        block = F[start:start + 256]
        gaps = block[:, None, :] - reference[None, :, :]
        out[start:start + 256] = np.sqrt((gaps ** 2).sum(axis=2).min(axis=1))
    return out


def _distance_axes(ax, runs, reference):
    """In 3 objectives or more, how close each setting came: the share of its
    members (all runs) within each distance of the reference front, as
    microag-assess --plot draws it; overlaid lines stay readable where
    overlaid fronts would not."""
    reference = np.asarray(reference, dtype=float)
    for g, (setting, group) in enumerate(runs.items()):
        d = np.sort(np.concatenate([_distances(r.F, reference) for r in group]))
        if len(d) == 0:
            continue
        shown = np.maximum(d, d[d > 0].min()) if np.any(d > 0) else d
        ax.step(shown, np.arange(1, len(d) + 1) / len(d), where="post", lw=2,
                color=COLOURS[g % len(COLOURS)], label=f"{setting} ({len(d)} members)")
    if ax.lines and all(np.all(line.get_xdata() > 0) for line in ax.lines):
        ax.set_xscale("log")
    ax.set_xlabel("Euclidean distance to the nearest reference point")
    ax.set_ylabel("share of the setting's members")
    ax.set_ylim(0, 1.02)
    _key_below(ax)
    ax.grid(alpha=0.3)


def _trace_axes(axes, histories, names):
    """Each history's hypervolume and IGD+ (a group's median and band when it
    holds several runs); the hypervolume from 0, with a note for the groups
    whose median ends at 0."""
    at_zero = []
    for g, (group, name) in enumerate(zip(histories, names)):
        colour = COLOURS[g % len(COLOURS)]
        grid = np.unique(np.concatenate([h["evaluations"] for h in group]))
        for ax, key in zip(axes, ("hypervolume", "igd_plus")):
            values = []
            for e in grid:
                at = [h[key][np.searchsorted(h["evaluations"], e, side="right") - 1]
                      for h in group if h["evaluations"][0] <= e <= h["evaluations"][-1]]
                values.append(np.percentile(at, [25, 50, 75]) if at else [np.nan] * 3)
            values = np.array(values)
            if len(group) > 1:
                ax.fill_between(grid, values[:, 0], values[:, 2], color=colour, alpha=0.2, lw=0)
            # Over the axes' frame, so that a line at 0 stays in sight.
            ax.plot(grid, values[:, 1], color=colour, lw=2, zorder=3, clip_on=False,
                    label=f"{name} ({len(group)} runs)" if len(group) > 1 else name)
            if key == "hypervolume" and len(values) and values[-1, 1] == 0:
                at_zero.append(name)
    axes[0].set_ylabel("hypervolume")
    axes[0].set_ylim(bottom=0)
    if histories and histories[0]:
        _hypervolume_note(axes[0], at_zero, histories[0][0].get("reference_point"),
                          len(histories) > 1)
    axes[1].set_ylabel("IGD+")
    # IGD+ falls by decades: a log scale shows its end, as microag-assess does.
    igd = [h["igd_plus"] for group in histories for h in group]
    if igd and all(np.all(np.asarray(v) > 0) and np.all(np.isfinite(v)) for v in igd):
        axes[1].set_yscale("log")
    for ax in axes:
        ax.set_xlabel("evaluations")
        ax.grid(alpha=0.3)
        _key_below(ax)


def _plot_result(plt, r, choose=None):
    with_history = r.history is not None
    figure, axes = plt.subplots(1, 3 if with_history else 1, figsize=(15 if with_history else 6.5, 5.5),
                                squeeze=False, layout="constrained")
    axes = axes[0]
    # The front the run was given (minimize(..., reference_front=...)), else
    # the catalogue's.
    reference = getattr(r, "reference_front", None)
    if reference is None and r.problem:
        reference = _reference(r.problem, r.F.shape[1])
    choices = [choose] if isinstance(choose, str) else list(choose or [])
    # With choices, the members in grey under the chosen ones.
    _front_axes(axes[0], r.F, reference, "#A0A0A0" if choices else COLOURS[0],
                f"archive ({len(r.F)} members)")
    if choices:
        _chosen_axes(axes[0], r.F, [(text, r.choose(text)) for text in choices])
    axes[0].set_title(f"{r.problem or 'run'}, seed {r.seed}" if r.seed is not None else
                      (getattr(r, "path", None) or r.problem or "result"))
    if r.evaluations is not None:
        figure.suptitle(f"preset {r.preset}, {r.evaluations} evaluations" if r.preset else
                        f"{r.evaluations} evaluations")
    if with_history:
        _trace_axes(axes[1:], [[r.history]], ["trace"])
    return figure


def _plot_study(plt, s):
    problems = list(dict.fromkeys(row["problem"] for row in s.rows))
    settings = list(dict.fromkeys(row["setting"] for row in s.rows))
    with_history = any(r.history is not None for r in s.results)
    columns = 3 if with_history else 1
    figure, axes = plt.subplots(len(problems), columns, figsize=(5.5 * columns, 5 * len(problems)),
                                squeeze=False, layout="constrained")
    figure.suptitle("settings: " + ", ".join(settings))
    for p, problem in enumerate(problems):
        runs = {setting: [r for row, r in zip(s.rows, s.results)
                          if row["problem"] == problem and row["setting"] == setting]
                for setting in settings}
        ax = axes[p][0]
        n_obj = next(r.F.shape[1] for group in runs.values() for r in group)
        reference = s.reference_fronts.get(problem)  # a Problem of one's own gives its own
        if reference is None:
            reference = _reference(problem, n_obj)
        if n_obj == 2:
            every = [F for group in runs.values() for F in (r.F for r in group) if len(F)]
            points = np.concatenate(every + ([reference] if reference is not None else []))
            right, top = points.max(axis=0) if len(points) else (1, 1)
            if reference is not None:
                order = np.argsort(reference[:, 0])
                ax.plot(reference[order, 0], reference[order, 1], color=REFERENCE, lw=6,
                        label="reference front")
            for g, (setting, group) in enumerate(runs.items()):
                k = max(1, int(np.ceil(0.5 * len(group) - 1e-9)))
                stairs = _staircase(attainment_surface([r.F for r in group], k), right, top)
                ax.plot(stairs[:, 0], stairs[:, 1], color=COLOURS[g % len(COLOURS)], lw=2,
                        label=f"{setting}: 50 % attained ({len(group)} runs)")
            ax.set_xlabel("f1")
            ax.set_ylabel("f2")
            ax.set_title(f"{problem}: median fronts")
            _key_below(ax)
            ax.grid(alpha=0.3)
        elif reference is not None:
            _distance_axes(ax, runs, reference)
            ax.set_title(f"{problem}: distance of each member to the reference front")
        else:
            for g, (setting, group) in enumerate(runs.items()):
                median = sorted(group, key=lambda r: len(r.F))[len(group) // 2]
                _front_axes(ax, median.F, reference, COLOURS[g % len(COLOURS)],
                            f"{setting}: seed {median.seed}")
            ax.set_title(f"{problem}: a median-sized run per setting")
        if with_history:
            traced = {setting: [r.history for r in group if r.history is not None]
                      for setting, group in runs.items()}
            traced = {k: v for k, v in traced.items() if v}
            _trace_axes(axes[p][1:], list(traced.values()), list(traced.keys()))
            axes[p][1].set_title(f"{problem}: median and interquartile band")
    return figure


def plot(what, path=None, choose=None):
    """Draws a ``Result`` or a ``Study`` with matplotlib and returns the
    figure.

    A result: its archive (over the reference front it was given, or the
    catalogue's for a problem of the catalogue; in parallel coordinates for
    3 objectives or more) and, when it was traced (``trace=``), its
    hypervolume and IGD+ over the evaluations, the hypervolume from 0 with a
    note when it ends at 0 (no member dominates the reference point). The
    title names the problem, the seed, the preset and the evaluations. A study: per problem, each setting's median front (the
    surface attained in half its runs) over the reference front for 2
    objectives, and, when its runs were traced, each setting's median trace
    with its interquartile band; the title names the settings. Every key
    sits below its plot.

    Args:
        what: a ``Result`` or a ``Study``.
        path: None, or a file name to save the figure to (its extension
            chooses the format: .png, .svg, .pdf, ...).
        choose: for a result, a choice (``Result.choose``'s text) or a list
            of them: the archive is drawn in grey and each choice's members
            marked in a colour of their own (in parallel coordinates, as
            highlighted lines).

    Raises:
        ImportError: matplotlib is not installed (the message says how to
            install it).
        TypeError: ``what`` is neither a Result nor a Study.
    """
    from ._api import Result
    from ._study import Study

    if not isinstance(what, (Result, Study)):
        raise TypeError(f"microag.plot draws a Result or a Study, not {type(what).__name__}")
    if choose is not None and not isinstance(what, Result):
        raise TypeError("microag.plot: choose= marks the members of a Result, not of a Study")
    plt = _pyplot()
    figure = (_plot_result(plt, what, choose) if isinstance(what, Result) else
              _plot_study(plt, what))
    if path is not None:
        figure.savefig(path, dpi=100)
    return figure

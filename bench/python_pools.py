"""The Python module's pools (docs/evaluators.md): the speed-up over the
serial run of a Dask client, a ProcessPoolExecutor and a ThreadPoolExecutor
of 15 workers on a 1 ms objective (ZDT1 and a 1 ms sleep), at K = 1, 4 and
15 micro-populations, about 3,000 evaluations each, every archive checked
against the serial run's; and the Dask thread client's round trip alone (a
map and a gather of 1, 4 and 15 tasks that do nothing).

    PYTHONPATH=build/release/python /usr/bin/python3 bench/python_pools.py [WORKERS]
"""

import concurrent.futures
import sys
import time

import numpy

import microag

WORKERS = int(sys.argv[1]) if len(sys.argv) > 1 else 15
ZDT1 = [(0.0, 1.0, 4)] * 30


def slow_zdt1(x):
    time.sleep(0.001)
    total = float(numpy.sum(x[1:]))
    g = 1.0 + 9.0 * (total / (len(x) - 1))
    return [x[0], g * (1.0 - (x[0] / g) ** 0.5)]


def timed(**keywords):
    start = time.perf_counter()
    r = microag.minimize(slow_zdt1, ZDT1, 2, seed=1, evaluations=3000, **keywords)
    return r, time.perf_counter() - start


def pools():
    yield "ProcessPoolExecutor", lambda: concurrent.futures.ProcessPoolExecutor(WORKERS)
    yield "ThreadPoolExecutor", lambda: concurrent.futures.ThreadPoolExecutor(WORKERS)
    try:
        import distributed
    except ImportError:
        return
    yield "Dask, threads", lambda: distributed.Client(
        processes=False, n_workers=1, threads_per_worker=WORKERS, dashboard_address=None)
    yield "Dask, processes", lambda: distributed.Client(
        processes=True, n_workers=WORKERS, threads_per_worker=1, dashboard_address=None)


def main():
    ks = (1, 4, 15)
    serial = {k: timed(micro_populations=k) for k in ks}
    print(f"| {WORKERS} workers, 1 ms objective | " + " | ".join(f"K = {k}" for k in ks) + " |")
    print("|---|" + "---|" * len(ks))
    print("| serial, seconds | " + " | ".join(f"{serial[k][1]:.2f}" for k in ks) + " |")
    for name, make in pools():
        cells = []
        with make() as pool:
            if hasattr(pool, "submit"):
                pool.submit(int).result()  # the workers started
            for k in ks:
                r, t = timed(micro_populations=k, pool=pool)
                same = numpy.array_equal(r.F, serial[k][0].F) and numpy.array_equal(
                    r.X, serial[k][0].X)
                cells.append(f"{serial[k][1] / t:.2f}" + ("" if same else " ANOTHER ARCHIVE"))
        print(f"| {name} | " + " | ".join(cells) + " |")
        if name == "Dask, threads":
            for n in (1, 4, 15):
                start = time.perf_counter()
                for _ in range(100):
                    pool.gather(pool.map(int, range(n), pure=False))
                print(f"| Dask's round trip, {n} tasks | "
                      f"{(time.perf_counter() - start) * 10:.1f} ms |")


if __name__ == "__main__":
    main()

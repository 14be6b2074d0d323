"""Asynchronous micro-populations on the Python module's pools
(docs/evaluators.md): K = 15 on 15 workers, ZDT1 after a sleep uniform in
[0.5, 1.5] ms drawn from the point (the same for a point in every run),
about 3,000 evaluations; the serial run, the lockstep pool and the
asynchronous pool, ROUNDS rounds in alternation, the median of the speed-ups
over the serial run; and whether each asynchronous run's completion order,
replayed serially, gives its archive.

    PYTHONPATH=build/release/python /usr/bin/python3 bench/python_async.py [WORKERS] [ROUNDS]
"""

import concurrent.futures
import statistics
import sys
import time
import zlib

import numpy

import microag

WORKERS = int(sys.argv[1]) if len(sys.argv) > 1 else 15
ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 3
ZDT1 = [(0.0, 1.0, 4)] * 30
K = 15


def slow_zdt1(x):
    share = zlib.crc32(numpy.asarray(x, dtype=float).tobytes()) / 2**32
    time.sleep(0.0005 + 0.001 * share)
    total = float(numpy.sum(x[1:]))
    g = 1.0 + 9.0 * (total / (len(x) - 1))
    return [x[0], g * (1.0 - (x[0] / g) ** 0.5)]


def timed(**keywords):
    start = time.perf_counter()
    r = microag.minimize(slow_zdt1, ZDT1, 2, seed=1, evaluations=3000, micro_populations=K,
                         **keywords)
    return r, time.perf_counter() - start


def pools():
    yield "ThreadPoolExecutor", lambda: concurrent.futures.ThreadPoolExecutor(WORKERS)
    yield "ProcessPoolExecutor", lambda: concurrent.futures.ProcessPoolExecutor(WORKERS)
    try:
        import distributed
    except ImportError:
        return
    yield "Dask, threads", lambda: distributed.Client(
        processes=False, n_workers=1, threads_per_worker=WORKERS, dashboard_address=None)


def main():
    print(f"| K = {K}, {WORKERS} workers, 0.5 to 1.5 ms | lockstep | asynchronous | "
          "replayed serially |")
    print("|---|---|---|---|")
    for name, make in pools():
        lockstep, asynchronous, replayed = [], [], True
        with make() as pool:
            if hasattr(pool, "submit"):
                pool.submit(int).result()  # the workers started
            for r in range(ROUNDS):
                runs = [("serial", {}), ("lockstep", dict(pool=pool)),
                        ("asynchronous", dict(pool=pool, asynchronous="on"))]
                times = {}
                for what, keywords in runs[r % 3:] + runs[:r % 3]:
                    result, times[what] = timed(**keywords)
                    if what == "asynchronous":
                        again = microag.minimize(slow_zdt1, ZDT1, 2, seed=1, evaluations=3000,
                                                 micro_populations=K, asynchronous="on",
                                                 replay=result.completion_order)
                        replayed &= numpy.array_equal(again.F, result.F)
                lockstep.append(times["serial"] / times["lockstep"])
                asynchronous.append(times["serial"] / times["asynchronous"])
        print(f"| {name} | {statistics.median(lockstep):.2f} | "
              f"{statistics.median(asynchronous):.2f} | "
              f"{'byte-identical' if replayed else 'DIFFERENT'} |")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The ratio of db_batch_bench's <case>_Layer to <case>_Direct, two ways.

Instructions (the default), counted by callgrind: steady on a busy machine, where times
are not. Each benchmark runs twice with a fixed number of iterations (DB_BENCH_ITERATIONS);
the difference divided by the difference in iterations leaves out the set-up and the first
batches, which translate what later ones reuse. Only the work under the layer's
Connection::Execute, or under the direct side's writer, is counted.

CPU time (--time): the two sides of a case run one after the other, several rounds, and
each keeps its fastest round; other work on the machine only ever adds time.

    bench/instruction_ratios.py [--time] BUILD/bench/db_batch_bench [SaveBatch VoucherNewShape Insert1000 ...]
"""
import os
import re
import subprocess
import sys
import tempfile

# Iteration counts per case: the second run's extra iterations are the ones measured.
RUNS = {"Insert1000": (3, 9), "Insert1000SameShape": (3, 9)}
DEFAULT_RUNS = (10, 40)
TOGGLES = {
    "Layer": ["*Connection::Execute*"],
    "Direct": ["*DirectWriter::save*", "*DirectWriter::bulk*"],
}


def instructions(bench, name, iterations):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "callgrind.out")
        cmd = ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out]
        cmd += ["--toggle-collect=" + t for t in TOGGLES[name.rsplit("_", 1)[1]]]
        cmd += [bench, "--benchmark_filter=^BM_%s(/|$)" % name]
        env = dict(os.environ, DB_BENCH_ITERATIONS=str(iterations))
        run = subprocess.run(cmd, env=env, capture_output=True, text=True)
        found = re.search(r"Collected : (\d+)", run.stderr)
        if run.returncode != 0 or not found or "ERROR" in run.stdout:
            sys.exit("%s failed:\n%s%s" % (name, run.stdout, run.stderr))
        return int(found.group(1))


def per_iteration(bench, name, case):
    low, high = RUNS.get(case, DEFAULT_RUNS)
    return (instructions(bench, name, high) - instructions(bench, name, low)) / (high - low)


def cpu_time(bench, name):
    run = subprocess.run([bench, "--benchmark_filter=^BM_%s$" % name, "--benchmark_min_time=0.3",
                          "--benchmark_format=json"], capture_output=True, text=True)
    found = re.search(r'"cpu_time": ([0-9.e+]+)', run.stdout)
    if run.returncode != 0 or not found or '"error_occurred": true' in run.stdout:
        sys.exit("%s failed:\n%s%s" % (name, run.stdout, run.stderr))
    return float(found.group(1))


def main():
    args = sys.argv[1:]
    timed = "--time" in args
    args = [a for a in args if a != "--time"]
    if not args:
        sys.exit(__doc__)
    bench = args[0]
    cases = args[1:] or ["SaveBatch", "VoucherNewShape", "Insert1000", "Insert1000SameShape"]
    unit = "us/iter" if timed else "Ir/iter"
    print("%-22s %16s %16s %8s" % ("case", "layer " + unit, "direct " + unit, "ratio"))
    for case in cases:
        if timed:
            rounds = [(cpu_time(bench, case + "_Layer"), cpu_time(bench, case + "_Direct")) for _ in range(7)]
            layer, direct = min(r[0] for r in rounds), min(r[1] for r in rounds)
        else:
            layer = per_iteration(bench, case + "_Layer", case)
            direct = per_iteration(bench, case + "_Direct", case)
        print("%-22s %16.1f %16.1f %8.2f" % (case, layer, direct, layer / direct), flush=True)


if __name__ == "__main__":
    main()

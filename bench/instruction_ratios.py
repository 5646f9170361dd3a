#!/usr/bin/env python3
"""Instructions per iteration of db_batch_bench's <case>_Layer / <case>_Direct pairs, and
their ratio, counted by callgrind: steady on a busy machine, where times are not.

Each benchmark runs twice with a fixed number of iterations (DB_BENCH_ITERATIONS); the
difference divided by the difference in iterations leaves out the set-up and the first
batches, which translate what later ones reuse. Only the work under the layer's
Connection::Execute, or under the direct side's writer, is counted.

    bench/instruction_ratios.py BUILD/bench/db_batch_bench [SaveBatch VoucherNewShape Insert1000 ...]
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


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    bench = sys.argv[1]
    cases = sys.argv[2:] or ["SaveBatch", "VoucherNewShape", "Insert1000", "Insert1000SameShape"]
    print("%-22s %16s %16s %8s" % ("case", "layer Ir/iter", "direct Ir/iter", "ratio"))
    for case in cases:
        layer = per_iteration(bench, case + "_Layer", case)
        direct = per_iteration(bench, case + "_Direct", case)
        print("%-22s %16.0f %16.0f %8.2f" % (case, layer, direct, layer / direct), flush=True)


if __name__ == "__main__":
    main()

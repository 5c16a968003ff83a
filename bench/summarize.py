#!/usr/bin/env python3
"""Reads the JSON output of corvane-bench (with or without repetitions) and prints a Markdown
table of the medians and the ratios the benchmarks are judged by, each against its goal.
Usage: corvane-bench --benchmark_format=json --benchmark_repetitions=N > out.json
       python3 bench/summarize.py out.json"""

import json
import statistics
import sys

FRAME_240HZ_NS = 1e9 / 240


def medians(report):
    """Median of every counter and of the CPU time, by run name."""
    runs = {}
    for b in report["benchmarks"]:
        if b.get("run_type") == "aggregate":
            continue
        if "error_occurred" in b and b["error_occurred"]:
            sys.exit("benchmark %s failed: %s" % (b["name"], b.get("error_message", "")))
        runs.setdefault(b["run_name"], []).append(b)
    result = {}
    for name, reps in runs.items():
        keys = {k for r in reps for k, v in r.items() if isinstance(v, (int, float))}
        result[name] = {k: statistics.median(r[k] for r in reps if k in r) for k in keys}
        result[name]["repetitions"] = len(reps)
    return result


def main():
    with open(sys.argv[1]) as f:
        report = json.load(f)
    m = medians(report)

    print("| benchmark | median CPU time | counters |")
    print("|---|---:|---|")
    order = ["BM_TickRecording", "BM_TickNoGame", "BM_RenderTurn", "BM_RenderFloor",
             "BM_RenderManyCvars", "BM_CvarLookup", "BM_Analyze"]

    def key(name):
        family, _, arg = name.partition("/")
        return (order.index(family) if family in order else len(order), family,
                int(arg) if arg.isdigit() else 0)

    for name, v in sorted(m.items(), key=lambda item: key(item[0])):
        counters = ", ".join(
            "%s=%.4g" % (k, v[k]) for k in sorted(v)
            if k.endswith(("_per_tick", "_per_frame", "_per_snapshot", "_per_lookup")))
        print("| %s | %.4g %s | %s |" % (name, v["cpu_time"], report["benchmarks"][0]["time_unit"],
                                       counters))

    print()
    print("| claim | value | goal | met |")
    print("|---|---:|---|---|")

    def claim(text, value, goal, met):
        print("| %s | %s | %s | %s |" % (text, value, goal, "yes" if met else "**no**"))

    for name in ("BM_TickRecording", "BM_TickNoGame"):
        if name in m:
            a = m[name]["allocs_per_tick"]
            claim("%s allocations per tick" % name, "%g" % a, "0", a == 0)
    for n in (120, 1200, 12000):
        render, floor = m.get("BM_RenderTurn/%d" % n), m.get("BM_RenderFloor/%d" % n)
        if render and floor:
            ratio = render["ns_per_frame"] / floor["ns_per_frame"]
            same = render["calls_per_frame"] == floor["calls_per_frame"]
            goal = "<= 1.3" if n == 1200 else "(context)"
            claim("render / floor at n = %d (same calls: %s)" % (n, same), "%.3f" % ratio, goal,
                  same and (ratio <= 1.3 or n != 1200))
    if "BM_RenderManyCvars/1200" in m and "BM_RenderTurn/1200" in m:
        ratio = m["BM_RenderManyCvars/1200"]["ns_per_frame"] / m["BM_RenderTurn/1200"]["ns_per_frame"]
        claim("render with 5019 / with 19 variables, n = 1200", "%.3f" % ratio, "within 10 %",
              abs(ratio - 1) <= 0.10)
    if "BM_CvarLookup/5000" in m and "BM_CvarLookup/0" in m:
        ratio = m["BM_CvarLookup/5000"]["ns_per_lookup"] / m["BM_CvarLookup/0"]["ns_per_lookup"]
        claim("one look-up with 5019 / with 19 variables", "%.3f" % ratio, "(context)", True)
    analyze = {n: m["BM_Analyze/%d" % n] for n in (1000, 10000, 100000) if "BM_Analyze/%d" % n in m}
    if analyze:
        per = [v["ns_per_snapshot"] for v in analyze.values()]
        spread = max(per) / min(per)
        claim("analysis time per snapshot, largest / smallest", "%.2f" % spread, "<= 1.5",
              spread <= 1.5)
    if 1000 in analyze:
        share = analyze[1000]["ns_per_snapshot"] * 1000 / FRAME_240HZ_NS
        claim("analysis of 1000 ticks / a 240 Hz frame", "%.3f %%" % (share * 100), "< 1 %",
              share < 0.01)
    if "BM_RenderTurn/1200" in m:
        share = m["BM_RenderTurn/1200"]["ns_per_frame"] / FRAME_240HZ_NS
        claim("frame of a 1200-point turn / a 240 Hz frame", "%.2f %%" % (share * 100),
              "(context)", True)


if __name__ == "__main__":
    main()

#!/usr/bin/env bash
# Runs the benchmarks of the Windows tree under Wine (bench/README.md says what each measures) and
# writes their reports to build/windows/bench-results.txt as well as to the terminal. Needs a
# display: run it through scripts/with-display.sh, as `make bench` does.
set -euo pipefail
cd "$(dirname "$0")/.."
results=build/windows/bench-results.txt
for b in bench_palette bench_type bench_win bench_clipboard bench_core; do
    build/windows/wine-run.sh "build/windows/bench/$b.exe" "$@"
    echo
    # The hidden palette's own memory, read from Linux (the Wine processes' mappings).
    if [ "$b" = bench_palette ]; then
        python3 bench/wine_memory.py
        echo
    fi
done 2>&1 | tee "$results"
echo "bench: the reports are in $results"

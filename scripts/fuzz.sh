#!/usr/bin/env bash
# Fuzzes each libFuzzer target of the native-asan tree for a bounded time, one after the other:
#   scripts/fuzz.sh [SECONDS_EACH] [TARGET...]     (default 60 s; every target)
# The committed seeds (tests/fuzz/corpus/NAME) are read, never written: what the fuzzer adds goes
# to build/native-asan/fuzz/NAME/corpus, a crash to build/native-asan/fuzz/NAME/ (crash-*,
# leak-*, timeout-*), and the run's log beside it. Ends with an error when any target failed.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(ini utf8 snippet order_prefix search placeholders index_cache usage)
tree=build/native-asan
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

failed=0
printf '%-14s %10s %10s %8s %8s %8s %s\n' target execs exec/s cov ft corpus result
for name in "${targets[@]}"; do
    exe=$tree/tests/fuzz/fuzz_$name
    work=$tree/fuzz/$name
    mkdir -p "$work/corpus"
    rc=0
    "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$work/" "$work/corpus" "tests/fuzz/corpus/$name" >"$work/fuzz.log" 2>&1 || rc=$?
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/fuzz.log")
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/fuzz.log")
    last=$(grep -E '^#[0-9]+' "$work/fuzz.log" | tail -1)
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
    corp=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$last")
    result=ok
    if [ $rc -ne 0 ]; then
        result="FAILED (exit $rc): $(ls "$work" | grep -E '^(crash|leak|timeout|oom)-' | tr '\n' ' ')see $work/fuzz.log"
        failed=1
    fi
    printf '%-14s %10s %10s %8s %8s %8s %s\n' "$name" "${execs:-?}" "${speed:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "$result"
done
exit $failed

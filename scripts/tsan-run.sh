#!/usr/bin/env bash
# Runs a test binary built with ThreadSanitizer. TSan needs the address layout it knows: on
# kernels whose address randomisation is wider than that (vm.mmap_rnd_bits above 28 on x86-64,
# with Clang 14) it aborts at start with "unexpected memory mapping". The run is then tried again
# with randomisation off for the process (setarch -R); where that is not allowed either, the test
# is skipped (exit code 77) and says why.
set -u
bin=$1
shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$bin" "$@" 2>"$log"
rc=$?
if [ $rc -ne 0 ] && grep -q "unexpected memory mapping\|FATAL: ThreadSanitizer" "$log" && ! grep -q "WARNING: ThreadSanitizer" "$log"; then
    if setarch "$(uname -m)" -R true 2>/dev/null; then
        setarch "$(uname -m)" -R "$bin" "$@"
        exit $?
    fi
    echo "tsan-run: ThreadSanitizer cannot start on this kernel (address randomisation of" \
         "$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo '?') bits) and setarch -R is not allowed: skipped" >&2
    exit 77
fi
cat "$log" >&2
exit $rc

#!/usr/bin/env bash
# Checks that every C++ source under src, tests and bench follows .clang-format: prints the
# difference for each file that does not and fails. `clang-format -i FILE` fixes one.
set -eu
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- 'src/*.h' 'src/*.cpp' 'tests/*.h' 'tests/*.cpp' 'bench/*.h' 'bench/*.cpp')
else
    mapfile -t files < <(find src tests bench -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
fi
bad=0
for f in "${files[@]}"; do
    if ! clang-format --style=file "$f" | diff -u --label "$f" --label "$f (formatted)" "$f" -; then
        bad=$((bad + 1))
    fi
done
if [ $bad -ne 0 ]; then
    echo "check-format: $bad of ${#files[@]} files differ from .clang-format (fix: clang-format -i FILE)" >&2
    exit 1
fi
echo "check-format: ${#files[@]} files follow .clang-format"

#!/usr/bin/env bash
# After a failed ASan run: when every failed test passed and only the leak checker itself crashed
# at exit ("Tracer caught signal"), runs those tests once more; otherwise fails as the run did.
#
# The checker stops every thread at exit to scan them, and on a busy machine it rarely catches a
# thread of the graphics driver or of SDL mid-exit and crashes on it. That says nothing of the
# test, but a crash there is no leak check either, so the tests run again, checker and all.
set -euo pipefail
build_dir="${1:-build-asan}"
log="$build_dir/Testing/Temporary/LastTest.log"
failed="$build_dir/Testing/Temporary/LastTestsFailed.log"
if [[ ! -f "$log" || ! -f "$failed" ]]; then
    exit 1
fi

# The failed tests whose output is a pass followed by the checker's own crash, one per line.
checker_crashes=$(awk '
    / Testing: / { name = $0; sub(/^[0-9]+\/[0-9]+ Testing: /, "", name); passed = 0; tracer = 0 }
    /\[  PASSED  \]/ { passed = 1 }
    /Tracer caught signal/ { tracer = 1 }
    /^Test Failed\./ { if (passed && tracer) print name; else print "other: " name }
' "$log")

if [[ -z "$checker_crashes" ]] || grep -q '^other: ' <<<"$checker_crashes"; then
    exit 1
fi
echo "The leak checker crashed at exit after these tests passed; running them again:"
sed 's/^/  /' <<<"$checker_crashes"
ctest --preset asan --rerun-failed --output-on-failure

#!/bin/sh
# run_fuzz.sh BUILD_DIR SECONDS [FAMILY...]
# Runs each fuzz target of BUILD_DIR (a build configured with SPHAERA_FUZZ),
# the named families or, by default, every fuzz_* target the build holds,
# for SECONDS, side by side, growing the build's own corpus from the kept
# inputs, then prints every target's statistics: executions, time, coverage.
# Inputs that crash land in BUILD_DIR/tests/fuzz/artifacts/FAMILY/; keep
# them in tests/fuzz/regressions/FAMILY/ once the fault is understood.
set -eu
build=$1
seconds=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
dir="$build/tests/fuzz"
families=$*
if [ -z "$families" ]; then
  for t in "$dir"/fuzz_*; do
    [ -f "$t" ] && [ -x "$t" ] || continue
    families="$families ${t##*/fuzz_}"
  done
  [ -n "$families" ] || { echo "no fuzz targets in $dir" >&2; exit 1; }
fi

pids=""
for f in $families; do
  [ -x "$dir/fuzz_$f" ] || { echo "no fuzz target $dir/fuzz_$f" >&2; continue; }
  mkdir -p "$dir/corpus/$f" "$dir/artifacts/$f"
  kept=""
  for d in "$here/regressions/$f" "$here/corpus/$f"; do
    [ -d "$d" ] && kept="$kept $d"
  done
  # shellcheck disable=SC2086
  "$dir/fuzz_$f" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/$f/" "$dir/corpus/$f" $kept > "$dir/fuzz_$f.log" 2>&1 &
  pids="$pids $!"
done

status=0
for p in $pids; do
  wait "$p" || status=1
done

for f in $families; do
  log="$dir/fuzz_$f.log"
  [ -f "$log" ] || continue
  echo "== fuzz_$f ($seconds s): $log"
  grep -E '^#[0-9]+[[:space:]]+DONE|^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)|^Done [0-9]+ runs|ERROR|SUMMARY|violated' "$log" || true
done
exit $status

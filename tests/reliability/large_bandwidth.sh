#!/bin/sh
# large_bandwidth.sh OCTAVE_CLI MEX_DIR
#   Runs large_bandwidth_check.m in an Octave whose address space (ulimit -v)
#   is limited to 1 GiB above what it uses at rest with the modules loaded:
#   transforms of bandwidth 3200, which need about 1.6 GB, must fail with an
#   out-of-memory error and leave Octave running.
#
# large_bandwidth.sh --sweep OCTAVE_CLI MEX_DIR
#   The edge of memory exhaustion, for each transform at bandwidth 600:
#   finds the least headroom at which the call gets all its buffers from
#   Octave, then runs the call at every 16 kB of headroom above that for
#   1 MB, where what is left runs out inside the call.  Every run must end in
#   a result or an error, never in a dead Octave.  Takes a minute or two.
set -eu

sweep=0
if [ "${1:-}" = "--sweep" ]; then
  sweep=1
  shift
fi
octave=$1
mex_dir=$2
here=$(cd "$(dirname "$0")" && pwd)
run_octave() {
  "$octave" --no-gui --norc --no-history --quiet --path "$mex_dir" --path "$here" "$@"
}

# What an Octave that has loaded and used every module occupies at rest.
base_kb=$(run_octave --eval "ylminverse(1); ylmforward(ones(2)); ylm_synthesis(1); wav_hat([]);
  s = fileread('/proc/self/status');
  printf('%s\n', regexp(s, 'VmSize:\s*(\d+)', 'tokens', 'once'){1});" 2>/dev/null | tail -n 1)
case "$base_kb" in
  ''|*[!0-9]*) echo "could not read Octave's address space size: '$base_kb'" >&2; exit 1 ;;
esac

if [ "$sweep" -eq 0 ]; then
  limit_kb=$((base_kb + 1048576))
  echo "Octave at rest: $base_kb kB of address space; limit: $limit_kb kB"
  set +e
  out=$( (ulimit -v "$limit_kb" && run_octave --eval "large_bandwidth_check(3200)") 2>&1)
  status=$?
  set -e
  echo "$out" | grep -v "ignoring const execution_exception"
  echo "$out" | grep -q "^large_bandwidth: [0-9]* passed, 0 failed$" || status=1
  exit $status
fi

# One call of bandwidth 600 under `ulimit -v base + $2 kB`; prints what it
# ended in: "ok", the error message, or "DIED (status N)".
probe() {
  set +e
  out=$( (ulimit -v $((base_kb + $2)) && run_octave --eval "
    try
      if strcmp('$1', 'ylminverse'), c = zeros(600); c(1) = 1; r = ylminverse(c);
      else, r = ylmforward(ones(1200)); end
      disp('ok');
    catch err
      disp(err.message);
    end
    ylminverse(1);") 2>&1)
  status=$?
  set -e
  out=$(echo "$out" | grep -v "ignoring const execution_exception" | head -n 1)
  if [ $status -ne 0 ]; then
    echo "DIED (status $status): $out"
  else
    echo "$out"
  fi
}

# The workspace, (80 * 600 + 192) * 600 bytes, is the last buffer a call
# asks Octave for; below the edge its request is the one refused.
workspace_refused() {
  probe "$1" "$2" | grep -q "failed to allocate 28915200 bytes"
}

failures=0
for module in ylminverse ylmforward; do
  low=0
  high=262144
  while [ $((high - low)) -gt 16 ]; do
    mid=$(((low + high) / 2))
    if workspace_refused "$module" "$mid"; then low=$mid; else high=$mid; fi
  done
  echo "$module: every buffer from Octave at $high kB of headroom"
  h=$high
  while [ $h -le $((high + 1024)) ]; do
    outcome=$(probe "$module" "$h")
    case "$outcome" in
      DIED*) echo "  $module at $h kB of headroom: $outcome"; failures=$((failures + 1)) ;;
    esac
    h=$((h + 16))
  done
done
echo "exhaustion sweep: $failures runs in which Octave died"
[ "$failures" -eq 0 ]

#!/bin/sh
# fast_exhaustion.sh OCTAVE_CLI MEX_DIR
#   Memory running out inside a call of the fast transforms: for a synthesis
#   and an analysis of bandwidth 600 in a fresh Octave, runs the call at
#   every 2 MB of headroom (address space above what Octave occupies at
#   rest) up to 64 MB, finds the least at which the call reaches the engine
#   (its argument and result had), then runs it at every 64 kB from 2 MB
#   below that to 2 MB above, where the engine's tables and buffers and
#   FFTW's own planning run short in turn.  Every run must end in a result
#   or an error, never in a dead Octave.  Four runs at a time; about half a
#   minute.
#
# fast_exhaustion.sh --probe OCTAVE_CLI MEX_DIR BASE_KB MODULE HEADROOM_KB
#   One such run: prints "ok", the error message, or "DIED (status N)".
set -eu

if [ "$1" = "--probe" ]; then
  octave=$2 mex_dir=$3 base_kb=$4 module=$5 headroom=$6
  if [ "$module" = ylm_synthesis ]; then
    call="c = zeros(600); c(1) = 1; r = ylm_synthesis(c, 'threads', 2);"
  else
    call="r = ylm_analysis(ones(1200), 'threads', 2);"
  fi
  # Everything inside try: only a crash ends Octave with a nonzero status.
  set +e
  out=$( (ulimit -v $((base_kb + headroom)) && "$octave" --no-gui --norc --no-history --quiet \
    --path "$mex_dir" --eval "try, $call disp('ok'); catch err, disp(err.message); end") 2>&1)
  status=$?
  set -e
  out=$(echo "$out" | grep -v "ignoring const execution_exception" | head -n 1)
  if [ $status -ne 0 ]; then echo "DIED (status $status): $out"; else echo "$out"; fi
  exit 0
fi

octave=$1
mex_dir=$2
self=$0
base_kb=$("$octave" --no-gui --norc --no-history --quiet --path "$mex_dir" --eval "
  ylm_synthesis(1); ylm_analysis(ones(2));
  s = fileread('/proc/self/status');
  printf('%s\n', regexp(s, 'VmSize:\s*(\d+)', 'tokens', 'once'){1});" 2>/dev/null | tail -n 1)
case "$base_kb" in
  ''|*[!0-9]*) echo "could not read Octave's address space size: '$base_kb'" >&2; exit 1 ;;
esac
# "headroom: outcome" of module $1's call at each headroom read from stdin.
sweep() {
  xargs -P 4 -I{} sh -c 'echo "{}: $(sh "$0" --probe "$1" "$2" "$3" "$4" {})"' \
    "$self" "$octave" "$mex_dir" "$base_kb" "$1"
}

failures=0
for module in ylm_synthesis ylm_analysis; do
  coarse=$(h=0; while [ $h -le 65536 ]; do echo $h; h=$((h + 2048)); done | sweep "$module" | sort -n)
  edge=$(echo "$coarse" | grep -E ": (ok|.*working buffers.*)$" | head -n 1 | cut -d: -f1)
  if [ -z "$edge" ]; then
    echo "$module never reached the engine below 64 MB of headroom:" >&2
    echo "$coarse" >&2
    exit 1
  fi
  echo "$module: reaches the engine at $edge kB of headroom"
  fine=$(h=$((edge > 2048 ? edge - 2048 : 0)); while [ $h -le $((edge + 2048)) ]; do echo $h; h=$((h + 64)); done | sweep "$module")
  died=$(printf '%s\n%s\n' "$coarse" "$fine" | grep "DIED" | sed 's/: / kB: /' || true)
  if [ -n "$died" ]; then
    echo "$died" | sed "s/^/  $module at /"
    failures=$((failures + $(echo "$died" | wc -l)))
  fi
done
echo "fast transforms' exhaustion sweep: $failures runs in which Octave died"
[ "$failures" -eq 0 ]

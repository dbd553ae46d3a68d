#!/bin/sh
# interrupt.sh OCTAVE_CLI MEX_DIR
#   Ctrl-C during long calls of ylm_synthesis and ylm_analysis, in an
#   interactive Octave fed through a pipe: each call must stop and give the
#   prompt back (its result never assigned), the session must go on, and the
#   same small calls must give the same bits before and after.  Prints how
#   long each interrupt took to be answered; an answer slower than two
#   seconds (against several seconds for the whole call) counts as ignored.
set -eu
octave=$1
mex_dir=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/sphaera-interrupt.XXXXXX")
pid=""
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkfifo "$work/in"
"$octave" --no-gui --norc --no-history --quiet --interactive --no-line-editing --path "$mex_dir" \
  < "$work/in" > "$work/log" 2>&1 &
pid=$!
exec 3> "$work/in"

# Waits (up to a minute) for $1 in the log (after Octave's prompts).
wait_for() {
  n=0
  until grep -q "$1" "$work/log"; do
    n=$((n + 1))
    if [ $n -gt 600 ] || ! kill -0 "$pid" 2>/dev/null; then
      echo "no '$1' from Octave; its log:" >&2
      cat "$work/log" >&2
      exit 1
    fi
    sleep 0.1
  done
}

# Small reference calls, then the arguments of the long ones: bandwidth 4096
# on one thread takes many seconds.
printf "%s\n" "randn ('seed', 1); c = complex (randn (24), randn (24)); f = randn (48, 48, 2);
  s0 = ylm_synthesis (c); a0 = ylm_analysis (f);
  C = zeros (4096); C(1) = 1; C(4097) = 0.5; F = ones (8192);
  disp ('ready')" >&3
wait_for ready

failures=0
for call in "X = ylm_synthesis (C, 'real', true, 'threads', 1);" "Y = ylm_analysis (F, 'threads', 1);"; do
  tag=$(echo "$call" | cut -c1)
  printf "%s\n" "disp ('calling $tag'); $call disp ('finished $tag')" >&3
  wait_for "calling $tag"
  sleep 1
  sent=$(date +%s.%N)
  kill -INT "$pid"
  printf "%s\n" "printf ('back %s at %.6f\n', '$tag', time ()); printf ('assigned %s: %d\n', '$tag', exist ('$tag'));" >&3
  wait_for "back $tag"
  back=$(grep -o "back $tag at [0-9.]*" "$work/log" | awk '{print $4}')
  latency=$(awk -v b="$back" -v s="$sent" 'BEGIN { printf "%.3f", b - s }')
  echo "interrupt of '$call' answered after $latency s"
  if grep -q "finished $tag" "$work/log" || ! grep -q "assigned $tag: 0" "$work/log"; then
    echo "  the call was not interrupted" >&2
    failures=$((failures + 1))
  fi
  if awk -v l="$latency" 'BEGIN { exit !(l > 2) }'; then
    echo "  too slow to answer the interrupt" >&2
    failures=$((failures + 1))
  fi
done

printf "%s\n" "printf ('same bits: %d\n', isequal (ylm_synthesis (c), s0) && isequal (ylm_analysis (f), a0)); exit" >&3
exec 3>&-
wait "$pid" || true
pid=""
grep -q "same bits: 1" "$work/log" || { echo "later calls changed their results" >&2; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] || { echo "Octave's log:" >&2; cat "$work/log" >&2; exit 1; }
echo "interrupts: both calls stopped, the session went on, results unchanged"

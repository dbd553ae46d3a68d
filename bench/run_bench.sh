#!/bin/sh
# run_bench.sh BUILD_DIR MAX_B
# The benchmarks behind `make bench`: for B = 32, 64, ... up to MAX_B, one
# after the other at each B and on the same machine, the Octave timings of
# ylmforward and ylminverse, the same jobs by libsharp, the peak memory of
# each and the breakdown of a call; then the thread check, the tables' what-if
# and the wavelet throughput.  Prints the details as it goes and the summary
# tables (Markdown) at the end; both also land in BUILD_DIR/bench/.
#
# BENCH_CPU=N pins every timed process to CPU N (default: not pinned, so
# that the scheduler can move a run off a core that something else uses).
set -eu

build=${1:?usage: run_bench.sh BUILD_DIR MAX_B}
max_b=${2:-512}
here=$(cd "$(dirname "$0")" && pwd)
bin="$build/bench"
mex="$build/mex"
raw="$bin/results.txt"
report="$bin/report.md"
# Octave runs with its own FFTW thread setting (from the CPU count, which
# OMP_NUM_THREADS would lower), as users have it: the modules must keep to
# one thread whatever it is.  libsharp is told to use one thread.
octave="env -u OMP_NUM_THREADS octave-cli --no-gui --norc --no-history --quiet --path $mex --path $here/octave"
single="env OMP_NUM_THREADS=1"
pin=""
if [ -n "${BENCH_CPU:-}" ]; then
  pin="taskset -c $BENCH_CPU"
fi

: > "$raw"
say() { printf '%s\n' "$*"; }
# Runs a command, shows its output and keeps the lines of record in $raw.
record() {
  "$@" | tee -a "$raw"
}

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
cpus=$(env -u OMP_NUM_THREADS nproc)
say "machine: $cpus CPUs, $cpu; $(uname -sr)"
say "octave: $($octave --eval 'printf("%s, fftw threads %d", version, fftw("threads"))')"
say "fftw: $(dpkg-query -W -f='${Version}' libfftw3-double3 2>/dev/null || echo '?');" \
    "libsharp: $(dpkg-query -W -f='${Version}' libsharp0 2>/dev/null || echo '?')"
say "pinned to CPU: ${BENCH_CPU:-no}"
printf 'machine %s CPUs, %s\n' "$cpus" "$cpu" >> "$raw"

B=32
while [ "$B" -le "$max_b" ]; do
  say ""
  say "=== B = $B"
  record $pin $octave --eval "bench_transforms($B)"
  record $pin $single "$bin/sharp_peer" time "$B" 0
  for which in forward inverse; do
    record $octave --eval "bench_memory('$which', $B)"
    record $single "$bin/sharp_peer" memory "$which" "$B"
  done
  for which in forward inverse; do
    record $pin $single "$bin/transform_breakdown_$which" "$B" | grep -v '^stage '
  done
  B=$((B * 2))
done

say ""
say "=== single thread check (B = 256)"
record $octave --eval "bench_threads(256)"

say ""
say "=== tables of one call: as built, with one plan per call, without the vector copies"
for B in 128 256 512; do
  [ "$B" -le "$max_b" ] || break
  reps=5
  [ "$B" -ge 512 ] && reps=3
  record $pin "$bin/table_variants" "$B" "$reps"
done

say ""
say "=== wavelets on 10^6 points"
record $pin $octave --eval "bench_wavelets(1e6)"
record $pin "$bin/wavelet_kernels" 1000000

say ""
say "=== rotations and the wavelet transform of a map (one thread, ratios to the fast transforms)"
B=64
while [ "$B" -le 1024 ]; do
  record $pin "$bin/cwt_rotation" rotate "$B"
  record $pin "$bin/cwt_rotation" axisymmetric "$B" 4
  if [ "$B" -le "$max_b" ]; then
    record $pin "$bin/cwt_rotation" directional "$B"
  fi
  B=$((B * 2))
done
for L in 1024 2048 2300 2500 2600; do
  record "$bin/cwt_rotation" orthogonality "$L"
done
for B in 8 16; do
  record "$bin/cwt_rotation" quadrature "$B"
done

awk -f "$here/summary.awk" "$raw" > "$report"
say ""
cat "$report"
say ""
say "(raw lines: $raw; summary: $report)"

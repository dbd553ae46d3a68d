#!/bin/sh
# run_bench.sh BUILD_DIR MAX_B
# The benchmarks behind `make bench`: for B = 32, 64, ... up to MAX_B, one
# after the other at each B and on the same machine, the Octave timings of
# ylmforward and ylminverse, the same jobs by libsharp, the peak memory of
# each and the breakdown of a call; then the thread check, the tables' what-if,
# the fast transforms against libsharp (B = 8 .. MAX_B on one thread, then
# 1, 2, 4, 8 and all CPUs at B = 1024) and the wavelet throughput.  Prints the details as it goes and the summary
# tables (Markdown) at the end; both also land in BUILD_DIR/bench/.
#
# BENCH_CPU=N pins every timed process to CPU N (default: not pinned, so
# that the scheduler can move a run off a core that something else uses).
# BENCH_ONLY=fast runs the fast transforms' part alone.  SHTNS_SRC and DUCC_SRC
# (source trees or git directories, given to make bench) add SHTns and ducc0
# beside the fast transforms.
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
# Where libsharp runs in one process with our engine, alternating, its idle
# OpenMP threads must sleep between its calls: spinning (the default) they
# take the CPUs our threads need, which made our 8-thread calls two to
# three times slower.
beside="env OMP_WAIT_POLICY=PASSIVE"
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
# The CPUs a run of T threads is pinned to: BENCH_CPU (default 0) and the
# T - 1 after it, or the first T when those are not all there.
cpuset_for() {
  from=${BENCH_CPU:-0}
  if [ "$((from + $1))" -gt "$cpus" ]; then
    echo "0-$(($1 - 1))"
  elif [ "$1" -gt 1 ]; then
    echo "$from-$((from + $1 - 1))"
  else
    echo "$from"
  fi
}

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
cpus=$(env -u OMP_NUM_THREADS nproc)
say "machine: $cpus CPUs, $cpu; $(uname -sr)"
say "octave: $($octave --eval 'printf("%s, fftw threads %d", version, fftw("threads"))')"
say "fftw: $(dpkg-query -W -f='${Version}' libfftw3-double3 2>/dev/null || echo '?');" \
    "libsharp: $(dpkg-query -W -f='${Version}' libsharp0 2>/dev/null || echo '?')"
say "pinned to CPU: ${BENCH_CPU:-no}"
printf 'machine %s CPUs, %s\n' "$cpus" "$cpu" >> "$raw"

all=yes
[ "${BENCH_ONLY:-}" = fast ] && all=no

B=32
[ "$all" = yes ] || B=$((max_b + 1))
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

if [ "$all" = yes ]; then
say ""
say "=== single thread check (B = 256)"
record $octave --eval "bench_threads(256)"
fi

say ""
[ "$all" = yes ] && say "=== tables of one call: as built, with one plan per call, without the vector copies"
for B in 128 256 512; do
  [ "$all" = yes ] || break
  [ "$B" -le "$max_b" ] || break
  reps=5
  [ "$B" -ge 512 ] && reps=3
  record $pin "$bin/table_variants" "$B" "$reps"
done

say ""
say "=== fast transforms (the engine of ylm_analysis and ylm_synthesis) against libsharp, one thread"
B=8
while [ "$B" -le "$max_b" ]; do
  record $pin $single "$bin/fast_transforms" time "$B" 1 0
  B=$((B * 2))
done
record $pin "$bin/fast_transforms" small 8 5000
for B in 64 256 1024 2048; do
  [ "$B" -le "$max_b" ] || break
  for dir in analysis synthesis; do
    for kind in complex real; do
      record "$bin/fast_transforms" memory "$dir" "$kind" "$B" 1
    done
  done
  record $single "$bin/sharp_peer" memory forward "$B"
  record $single "$bin/sharp_peer" memory inverse "$B"
done
for B in 64 1024; do
  [ "$B" -le "$max_b" ] || break
  record "$bin/fast_transforms" harmonics "$B"
done

# Threads at B = 1024 (or MAX_B if smaller), libsharp with the same
# OMP_NUM_THREADS; not pinned, and the load average says how busy the
# machine was.
tb=1024
[ "$tb" -le "$max_b" ] || tb=$max_b
say ""
say "=== fast transforms: threads at B = $tb"
printf 'fast load before=%s\n' "$(cut -d' ' -f1 /proc/loadavg)" | tee -a "$raw"
for T in 1 2 4 8 $cpus; do
  record $beside OMP_NUM_THREADS=$T "$bin/fast_transforms" time "$tb" "$T" 5
done
printf 'fast load after=%s\n' "$(cut -d' ' -f1 /proc/loadavg)" | tee -a "$raw"

# The same jobs as a user calls them, from Octave, beside the engine's own
# time in the same run (its lines renamed so that they stay out of the
# tables above): what the host's side of a call adds, on one thread pinned
# and on eight.
say ""
say "=== fast transforms from Octave against the engine alone"
for B in 256 1024; do
  [ "$B" -le "$max_b" ] || break
  for T in 1 8; do
    [ "$T" -le "$cpus" ] || continue
    cpuset=$(cpuset_for "$T")
    $beside OMP_NUM_THREADS=$T taskset -c "$cpuset" "$bin/fast_transforms" time "$B" "$T" 5 |
      sed 's/^fast time /engine time /' | tee -a "$raw"
    record taskset -c "$cpuset" $octave --eval "bench_gateways($B, $T, 7)"
  done
done

# SHTns and ducc0 beside the fast transforms, when make bench was given
# their sources (SHTNS_SRC, DUCC_SRC): each B on one thread pinned to one
# CPU, then B = 1024 and 2048 on eight threads pinned to eight; two
# alternating rounds (ours, then each peer), the smaller median kept.
if [ -x "$bin/peer_shtns" ] || [ -x "$bin/peer_ducc" ]; then
  say ""
  say "=== fast transforms against SHTns and ducc0 (pinned, alternating)"
  echo "fast_peers begin" >> "$raw"
  for T in 1 8; do
    [ "$T" -le "$cpus" ] || continue
    cpuset=$(cpuset_for "$T")
    for B in 64 128 256 512 1024 2048; do
      [ "$B" -le "$max_b" ] || break
      [ "$T" -eq 1 ] || [ "$B" -ge 1024 ] || continue
      reps=9
      [ "$B" -ge 1024 ] && reps=5
      for round in 1 2; do
        record $beside OMP_NUM_THREADS=$T taskset -c "$cpuset" "$bin/fast_transforms" time "$B" "$T" "$reps"
        for kind in real complex; do
          if [ -x "$bin/peer_shtns" ]; then
            record env OMP_NUM_THREADS=$T taskset -c "$cpuset" "$bin/peer_shtns" time "$B" "$reps" "$kind"
          fi
          if [ -x "$bin/peer_ducc" ]; then
            record env OMP_NUM_THREADS=$T taskset -c "$cpuset" "$bin/peer_ducc" time "$B" "$reps" "$kind"
          fi
        done
      done
    done
  done
fi

if [ "$all" = yes ]; then
say ""
say "=== wavelets on 10^6 points"
record $pin $octave --eval "bench_wavelets(1e6)"
record $pin "$bin/wavelet_kernels" 1000000
fi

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
for B in 64 256; do
  record $pin "$bin/cwt_inverse" "$B"
done
# The wavelets' coefficients for one scale beside one analysis, from Octave.
record $pin $octave --eval "bench_coefficients(1024, 3)"
for L in 1024 2048 2300 2500 2600; do
  record "$bin/cwt_rotation" orthogonality "$L"
done
for B in 8 16; do
  record "$bin/cwt_rotation" quadrature "$B"
done

# ducc0's rotate_alm beside ylm_rotate's engine (when make bench was given
# DUCC_SRC): the same real function's coefficients, one thread pinned to one
# CPU and eight threads pinned to eight, two alternating rounds each.
if [ -x "$bin/peer_ducc" ]; then
  say ""
  say "=== rotations against ducc0's rotate_alm (pinned, alternating)"
  for B in 256 1024 2048; do
    [ "$B" -le 1024 ] || [ "$B" -le "$max_b" ] || break
    for T in 1 8; do
      [ "$T" -le "$cpus" ] || continue
      cpuset=$(cpuset_for "$T")
      reps=5
      [ "$B" -ge 1024 ] && reps=3
      file="$bin/ducc_rotated_$B.bin"
      for round in 1 2; do
        record env OMP_NUM_THREADS=$T taskset -c "$cpuset" "$bin/peer_ducc" rotate "$B" "$reps" "$file"
        record taskset -c "$cpuset" "$bin/cwt_rotation" peer "$B" "$T" "$file"
      done
    done
  done
fi

# Spin-weighted transforms (spin 2) against the complex spin-0 transform and
# libsharp's spin transform of the same field, one thread pinned and eight;
# the directional wavelet transform on spin syntheses against Ng complex
# syntheses.
say ""
say "=== spin-weighted transforms and the directional wavelet transform"
for B in 256 1024; do
  [ "$B" -le "$max_b" ] || break
  for T in 1 8; do
    [ "$T" -le "$cpus" ] || continue
    cpuset=$(cpuset_for "$T")
    record $beside OMP_NUM_THREADS=$T taskset -c "$cpuset" "$bin/spin_transforms" time "$B" 2 "$T" 5
  done
done
for B in 64 256; do
  [ "$B" -le "$max_b" ] || break
  record $pin "$bin/spin_transforms" directional "$B" 3 5 1
done

# The grids users hold (any rule, nlat x nlon, phi0) beside the 2B x 2B grid
# of the same B: real maps, one thread, alternating in one process.
say ""
say "=== grids: clenshaw_curtis 721 x 1440, fejer1 180 x 360, gauss 1024 x 2048 against 2B x 2B"
record $pin "$bin/grid_transforms" 9 1024
# libsharp's own ratios on the same grids (its fejer1, cc and gauss
# geometries): what the extra longitudes and the fewer rings cost a peer.
record $pin $single "$bin/sharp_peer" grids 9
# The same as a user calls the functions, from Octave.
record $pin $octave --eval "bench_grids(9)"

awk -f "$here/summary.awk" "$raw" > "$report"
say ""
cat "$report"
say ""
say "(raw lines: $raw; summary: $report)"

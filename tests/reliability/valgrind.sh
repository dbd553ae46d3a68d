#!/bin/sh
# valgrind.sh OCTAVE_CLI MEX_DIR
# Runs valgrind_calls.m (every module, successful and failing calls) in
# Octave under valgrind's memcheck.  Fails on any memory error (invalid read
# or write, use of an uninitialised value, bad free) and on any memory
# definitely lost, except Octave's own leaks listed, with the reasons, in
# octave.supp.  Takes about half a minute.
set -eu
octave=$1
mex_dir=$2
here=$(cd "$(dirname "$0")" && pwd)
log=${VALGRIND_LOG:-$(mktemp /tmp/sphaera-valgrind.XXXXXX)}

if ! command -v valgrind >/dev/null 2>&1; then
  echo "valgrind.sh: valgrind is not installed: apt-get install valgrind (tools/ensure_packages.sh test does)" >&2
  exit 1
fi

# --keep-debuginfo: Octave unloads the modules before it exits, and the leak
# report must still name their frames.
valgrind --tool=memcheck --error-exitcode=99 --error-limit=no --num-callers=40 \
  --leak-check=full --errors-for-leak-kinds=definite --track-origins=yes --keep-debuginfo=yes \
  --suppressions="$here/octave.supp" --log-file="$log" \
  "$octave" --no-gui --norc --no-history --quiet --path "$mex_dir" --path "$here" --eval "valgrind_calls" \
  2>&1 | grep -v "ignoring const execution_exception" || true
grep -E "ERROR SUMMARY|definitely lost:|suppressed:" "$log" || true
if ! grep -q "ERROR SUMMARY: 0 errors" "$log"; then
  echo "memcheck found errors; the full report is in $log" >&2
  exit 1
fi
echo "memcheck: no errors (report: $log)"

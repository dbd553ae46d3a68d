#!/bin/sh
# smoke_test.sh OCTAVE TARBALL MODULE...
# Installs the Octave package TARBALL into a fresh temporary prefix, then, in
# a second and clean Octave session, loads it with `pkg load sphaera` and
# checks that every MODULE answers and has its help (check_package.m).
# The user's own packages are left alone: the prefix, both package lists and
# HOME all live in the temporary folder, removed at the end.
set -eu
octave=$1
tarball=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)

tmp=$(mktemp -d "${TMPDIR:-/tmp}/sphaera-package.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
mkdir -p "$HOME"
# pkg runs make with as many jobs as nproc ("overridable"), which this caps.
export OMP_NUM_THREADS=4

run_octave() {
  "$octave" --no-gui --norc --no-history --quiet --eval "
    pkg prefix '$tmp/packages' '$tmp/packages';
    pkg local_list '$tmp/local_list';
    pkg global_list '$tmp/global_list';
    $1"
}

modules=""
for m in "$@"; do modules="$modules \"$m\""; done

run_octave "pkg install -local '$tarball'"
run_octave "addpath ('$here'); pkg load sphaera; check_package ('$tmp/packages', {$modules})"

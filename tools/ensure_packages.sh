#!/bin/sh
# ensure_packages.sh GROUP...
# Makes sure the Debian packages a job needs are installed: installs what is
# missing when run as root, otherwise prints the exact command and fails.
set -eu

packages_for() {
  case "$1" in
    build) echo "g++ make cmake pkg-config libfftw3-dev octave liboctave-dev" ;;
    # Pictures from octave-cli: the gnuplot toolkit, the font Octave's text
    # renderer loads (Octave only recommends it) and Ghostscript for print.
    plot)  echo "gnuplot-nox fonts-freefont-otf ghostscript" ;;
    test)  echo "libgtest-dev valgrind" ;;
    bench) echo "libsharp-dev time" ;;
    fuzz)  echo "clang libclang-rt-14-dev" ;;
    *) echo "ensure_packages.sh: unknown group '$1'" >&2; exit 2 ;;
  esac
}

wanted=""
for group in "$@"; do
  wanted="$wanted $(packages_for "$group")"
done

missing=""
for p in $wanted; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing missing Debian packages:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing
else
  echo "Missing Debian packages:$missing" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get install -y --no-install-recommends$missing" >&2
  exit 1
fi

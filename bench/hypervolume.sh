#!/usr/bin/env bash
# The hypervolume of microag::indicators against pagmo2's, on fronts of 100,
# 1,000 and 10,000 points in 2 to 6 objectives of three shapes (DTLZ1's
# linear front, DTLZ2's spherical one, random non-dominated sets): one line
# per cell with the median ratio of their times (below 1: ours is faster),
# both medians, and how far the two values are apart (relative).
#
#   bench/hypervolume.sh
#
# SECONDS_PER_SIDE (default 1) is the time each side runs in a cell, at
# least once; CELL_LIMIT (default 900 s) ends a cell that takes longer; JOBS
# (default 1) runs that many cells at once. Builds the bench preset; needs
# pagmo2 (Debian's libpagmo-dev).
set -euo pipefail
cd "$(dirname "$0")/.."

if ! dpkg -s libpagmo-dev >/dev/null 2>&1; then
  echo "pagmo2 is missing: run 'sudo apt-get install libpagmo-dev', then this script" >&2
  exit 1
fi
cmake --preset bench >/dev/null
cmake --build --preset bench --target hypervolume_pagmo >/dev/null

program=build/bench/bench/hypervolume_pagmo
echo "machine: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) processors," \
  "load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "shape objectives points ratio ours_s pagmo_s relative_difference"
cells() {
  for shape in linear spherical random; do
    for points in 100 1000 10000; do
      for objectives in 2 3 4 5 6; do
        echo "$shape $objectives $points"
      done
    done
  done
}
cells | xargs -P "${JOBS:-1}" -L 1 sh -c \
  "timeout ${CELL_LIMIT:-900} $program \$0 \$1 \$2 ${SECONDS_PER_SIDE:-1} || echo \"\$0 \$1 \$2 timed out\""

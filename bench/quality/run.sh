#!/usr/bin/env bash
# The quality benchmark: the median and interquartile range of the
# hypervolume over 11 seeds at equal evaluations (48,100), for microag's
# defaults, its study preset, pagmo2's NSGA-II and pagmo2's MOEA/D, on
# Kursawe, ZDT1, ZDT2, ZDT3, ZDT4, ZDT6 and DTLZ2 with 3 objectives. The
# hypervolume is microag-assess's, with each problem's reference front and
# reference point. Prints a Markdown table (the README's).
#
#   bash bench/quality/run.sh            # from the project's root
#   JOBS=8 SEEDS=5 bash bench/quality/run.sh
#
# Set-up: pagmo2 (Debian libpagmo-dev, needed by this benchmark only) is
# installed when it is missing, as are the build's own dependencies; then the
# bench preset builds microag, microag-assess and the peers' runner.
set -euo pipefail
cd "$(dirname "$0")/../.."

seeds=${SEEDS:-11}
jobs=${JOBS:-4}
evaluations=48100
problems=(kursawe zdt1 zdt2 zdt3 zdt4 zdt6 dtlz2)

install_pagmo() {
  echo "pagmo2 is missing: installing Debian's libpagmo-dev" >&2
  local sudo=()
  if [ "$(id -u)" != 0 ]; then
    command -v sudo > /dev/null || {
      echo "run 'apt-get install libpagmo-dev' as root, then this script again" >&2
      exit 1
    }
    sudo=(sudo)
  fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq libpagmo-dev > /dev/null
}

[ -f /usr/include/pagmo/pagmo.hpp ] || install_pagmo
cmake --preset bench > /dev/null
cmake --build --preset bench --target microag microag-assess pagmo_front > /dev/null
bin=build/bench
out=$bin/quality
rm -rf "$out"
mkdir -p "$out"

# The configurations, each the options of one run before --seed. The
# defaults make 16 evaluations per cycle after 54 at the start: 3,002 cycles
# are the most within the budget (48,086). The study preset makes 4 per cycle
# after 104: 11,999 cycles make 48,100.
declare -A options=(
  [defaults]="--cycles 3002"
  [study]="--preset study --cycles 11999"
)

objectives() { [ "$1" = dtlz2 ] && echo 3 || echo 2; }

# One line per run: the command that writes its front.
for p in "${problems[@]}"; do
  m=$(objectives "$p")
  for setting in defaults study; do
    mkdir -p "$out/$setting/$p"
    for s in $(seq 1 "$seeds"); do
      echo "$bin/src/app/microag --problem $p --objectives $m --quiet ${options[$setting]}" \
        "--seed $s $out/$setting/$p/$s.txt > /dev/null"
    done
  done
  for peer in nsga2 moead; do
    mkdir -p "$out/$peer/$p"
    for s in $(seq 1 "$seeds"); do
      echo "$bin/bench/pagmo_front $peer $p $m $s $evaluations $out/$peer/$p/$s.txt > /dev/null"
    done
  done
done > "$out/commands"
xargs -P "$jobs" -I{} sh -c {} < "$out/commands"

# "median (IQR)" of the hypervolume of a group of fronts.
summary() {
  "$bin/src/app/microag-assess" --problem "$1" --objectives "$(objectives "$1")" --format csv \
    "$out/$2/$1"/*.txt |
    awk -F, '$3 == "median" { m = $5 } $3 == "iqr" { q = $5 } END { printf "%.4f (%.4f)", m, q }'
}

reference_point() {
  "$bin/src/app/microag-assess" --problem "$1" --objectives "$(objectives "$1")" \
    "$out/defaults/$1/1.txt" | sed -n 's/.*reference point \([^ ]*\( [^ ]*\)*\)$/\1/p' |
    head -1 | tr ' ' ','
}

echo "| problem | reference point | microag defaults | microag --preset study | NSGA-II | MOEA/D |"
echo "|---|---|---|---|---|---|"
for p in "${problems[@]}"; do
  echo "| $p | ($(reference_point "$p")) | $(summary "$p" defaults) | $(summary "$p" study) |" \
    "$(summary "$p" nsga2) | $(summary "$p" moead) |"
done
echo
echo "Median (interquartile range) of the hypervolume over seeds 1 to $seeds; the fronts are" \
  "in $out."

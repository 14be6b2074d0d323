# What the quality benchmark's scripts share (sourced by run.sh and steps.sh
# from the project's root): the set-up, the runs of a group of seeds, and the
# hypervolume's median and interquartile range of a group.

seeds=${SEEDS:-11}
jobs=${JOBS:-4}
evaluations=48100
# The benchmark's own choice from the catalogue, its unconstrained problems but
# truss2: the recorded results are of these, so a new problem joins by choice.
problems=(kursawe zdt1 zdt2 zdt3 zdt4 zdt6 dtlz2)
bin=build/bench

# pagmo2 (Debian libpagmo-dev) and DEAP (python3-deap, for Debian's
# /usr/bin/python3) are needed by the benchmark only: installed when
# missing; the bench preset installs the build's own dependencies.
prepare() {
  local package=""
  [ -f /usr/include/pagmo/pagmo.hpp ] || package=" libpagmo-dev"
  /usr/bin/python3 -c "import deap" 2> /dev/null || package="$package python3-deap"
  if [ -n "$package" ]; then
    echo "installing Debian's$package for the peers" >&2
    local sudo=()
    if [ "$(id -u)" != 0 ]; then
      command -v sudo > /dev/null || {
        echo "run 'apt-get install$package' as root, then this script again" >&2
        exit 1
      }
      sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -qq
    # shellcheck disable=SC2086 # one word per package
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq $package > /dev/null
  fi
  cmake --preset bench > /dev/null
  cmake --build --preset bench --target microag microag-assess pagmo_front catalogue_points > /dev/null
}

objectives() { if [ "$1" = dtlz2 ]; then echo 3; else echo 2; fi; }

# The commands of a group: microag GROUP DIR PROBLEM OPTIONS..., or
# pagmo GROUP DIR PROBLEM ALGORITHM; one line per seed.
microag_runs() {
  local dir=$1 p=$2
  shift 2
  mkdir -p "$dir/$p"
  for s in $(seq 1 "$seeds"); do
    echo "$bin/src/app/microag --problem $p --objectives $(objectives "$p") --quiet $*" \
      "--seed $s $dir/$p/$s.txt > /dev/null"
  done
}
pagmo_runs() {
  local dir=$1 p=$2 algorithm=$3
  mkdir -p "$dir/$p"
  for s in $(seq 1 "$seeds"); do
    echo "$bin/bench/pagmo_front $algorithm $p $(objectives "$p") $s $evaluations" \
      "$dir/$p/$s.txt > /dev/null"
  done
}

# Runs the commands of standard input, jobs at a time.
run_all() { xargs -P "$jobs" -I{} sh -c {}; }

# "median (IQR)" of the hypervolume of the fronts in DIR/PROBLEM.
summary() {
  "$bin/src/app/microag-assess" --problem "$2" --objectives "$(objectives "$2")" --format csv \
    "$1/$2"/*.txt |
    awk -F, '$3 == "median" { m = $5 } $3 == "iqr" { q = $5 } END { printf "%.4f (%.4f)", m, q }'
}

# The problem's reference point, as microag-assess takes it from its
# reference front: "1.1,1.1".
reference_point() {
  "$bin/src/app/microag-assess" --problem "$2" --objectives "$(objectives "$2")" "$1/$2/1.txt" |
    sed -n 's/.*reference point \(.*\)$/\1/p' | head -1 | tr ' ' ','
}

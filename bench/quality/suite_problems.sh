#!/usr/bin/env bash
# The training suite of the quality benchmark, one entry NAME or
# NAME:OBJECTIVES a word: the catalogue's unconstrained problems but truss2.
cd "$(dirname "$0")/../.."
build/bench/src/app/microag --list-problems |
  awk '/^  [a-z]/ { name = $1; getline; if (name != "truss2" && $0 ~ /no constraints/) printf "%s ", name }'
echo

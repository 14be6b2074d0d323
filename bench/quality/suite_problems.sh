#!/usr/bin/env bash
# The training suite of the quality benchmark, one entry NAME,
# NAME:OBJECTIVES or NAME:OBJECTIVES:VARIABLES a word: the catalogue's
# unconstrained problems but truss2, with their default variables and
# objectives, and ZDT1 with 100 variables.
cd "$(dirname "$0")/../.."
build/bench/src/app/microag --list-problems |
  awk '/^  [a-z]/ { name = $1; getline; if (name != "truss2" && $0 ~ /no constraints/) printf "%s ", name }'
echo "zdt1:2:100"

#!/usr/bin/env bash
# The lockstep micro-populations beside one (docs/quality.md): the fronts of
# run.sh's groups k1, k2 and k4, made with OPTIONS "--micro-populations K",
# compared per problem and budget: each group's hypervolume median, the
# medians of K = 2 and 4 as shares of K = 1's, and the rank-sum verdicts
# (Wilcoxon, p < 0.05) of K = 2 and 4 against K = 1; then, per budget and K,
# the verdicts' counts and the shares' median and lowest.
#
#   for k in 1 2 4; do
#     PEERS=nsga2-deb OPTIONS="--micro-populations $k" NAME=k$k bash bench/quality/run.sh
#   done
#   bash bench/quality/lockstep.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=build/bench
out=$bin/quality/suite
budgets=(${BUDGETS:-10000 48100 200000})
read -r -a suite <<< "${PROBLEMS:-$(bash bench/quality/suite_problems.sh)}"

objectives_of() {
  local m
  m=$(echo "$1" | cut -s -d: -f2)
  if [ -n "$m" ]; then echo "$m"; else "$bin/src/app/microag" --list-problems |
    awk -v p="$1" '$1 == p && !m { getline; m = $1 } END { print m }'; fi
}
cell() { echo "$out/$1/$(echo "$2" | tr ':' '_')/$3"; }

# Group A's median, B's median and the verdict of A against B.
versus() {
  "$bin/src/app/microag-assess" --problem "$1" --objectives "$2" --format csv "$3" --versus "$4" |
    awk -F, '$1 == "A" && $3 == "median" { a = $5 } $1 == "B" && $3 == "median" { b = $5 }
             $3 == "better" { v = $5 } END { print a, b, v }'
}
verdict() { case $1 in A) echo win ;; B) echo loss ;; *) echo tie ;; esac; }
share() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.4f", (b > 0 ? a / b : 1) }'; }

echo "| problem | evaluations | K = 1 | K = 2 (share) | K = 4 (share) | K = 2 vs 1 | K = 4 vs 1 |"
echo "|---|---|---|---|---|---|---|"
rows=()
for entry in "${suite[@]}"; do
  p=${entry%%:*}
  m=$(objectives_of "$entry")
  for b in "${budgets[@]}"; do
    read -r two one v2 <<< "$(versus "$p" "$m" "$(cell k2 "$entry" "$b")" "$(cell k1 "$entry" "$b")")"
    read -r four _ v4 <<< "$(versus "$p" "$m" "$(cell k4 "$entry" "$b")" "$(cell k1 "$entry" "$b")")"
    s2=$(share "$two" "$one")
    s4=$(share "$four" "$one")
    v2=$(verdict "$v2")
    v4=$(verdict "$v4")
    printf '| %s | %s | %.4g | %.4g (%s) | %.4g (%s) | %s | %s |\n' \
      "$entry" "$b" "$one" "$two" "$s2" "$four" "$s4" "$v2" "$v4"
    rows+=("$b $s2 $v2 $s4 $v4")
  done
done
# Per budget and K: the rank-sum verdicts, the median share and the lowest.
echo
echo "| evaluations | K | wins, ties, losses against K = 1 | median share | lowest share | cells within 1 % |"
echo "|---|---|---|---|---|---|"
for b in "${budgets[@]}"; do
  for k in 2 4; do
    printf '%s\n' "${rows[@]}" | awk -v b="$b" -v k="$k" '
      $1 == b { n++; s[n] = (k == 2 ? $2 : $4); v = (k == 2 ? $3 : $5); c[v]++
                if (s[n] >= 0.99 && s[n] <= 1.01) w++ }
      END { for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (s[j] < s[i]) { t = s[i]; s[i] = s[j]; s[j] = t }
            med = n % 2 ? s[(n + 1) / 2] : (s[n / 2] + s[n / 2 + 1]) / 2
            printf "| %s | %s | %d, %d, %d | %.4f | %.4f | %d of %d |\n", b, k, c["win"], c["tie"],
              c["loss"], med, s[1], w, n }'
  done
done

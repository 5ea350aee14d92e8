#!/usr/bin/env bash
# The harness's own arithmetic on times and measured figures, which the shell
# does in millionths instead of starting awk: every comparison and difference
# as awk gives it, signs, missing decimals and an exponent included.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# A B: A < B?, B - A to two places (cut where awk rounds, so both are cut)
while read -r a b; do
  want_lt=$(awk -v a="$a" -v b="$b" 'BEGIN { print (a < b) ? "yes" : "no" }')
  got_lt=$(e2e_lt "$a" "$b" && echo yes || echo no)
  [ "$got_lt" = "$want_lt" ] || e2e_fail "e2e_lt $a $b says $got_lt, awk $want_lt"
  want=$(awk -v a="$a" -v b="$b" 'BEGIN { d = b - a; s = d < 0 ? "-" : ""; d = d < 0 ? -d : d;
                                          printf "%s%d.%02d", s, int(d), int(d * 100 + 1e-6) % 100 }')
  got=$(e2e_elapsed "$a" "$b")
  [ "$got" = "$want" ] || [ "$got" = "${want/-0.00/0.00}" ] || e2e_fail "e2e_elapsed $a $b gives $got, not $want"
done <<'CASES'
1 2
2 1
5 5
-0.63 2.37
2.37 -0.63
-1.5 -1.4
-1.4 -1.5
0.000000 0.001
0.002 0.000000
3 7.170000
7. 7.5
0.0000009 0.000001
1797538770.091145 1797538770.091146
1797538770.5 1797538772.25
1e-5 0.001
CASES

# The time since a moment, against a bound.
start=$(e2e_now)
e2e_within "$start" 5 || e2e_fail "5 s have not passed since now"
e2e_within "$(awk -v s="$start" 'BEGIN { printf "%.6f", s - 6 }')" 5 && e2e_fail "6 s ago is within 5 s"
e2e_within "$start" 0 && e2e_fail "no time at all is a bound that has passed"
echo "ok: the harness's arithmetic agrees with awk's"

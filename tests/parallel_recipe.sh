#!/usr/bin/env bash
# The GNU parallel recipe of docs/beyond-one-machine.md gives, without line numbers, exactly the
# output of one quorvel-cli run over the whole input.
#   parallel_recipe.sh QUORVEL_CLI
set -euo pipefail
cli=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
# About 12 MB of lines, so that 1 MB blocks cut it a dozen times.
seq 1 160000 | awk '{ printf "Line %d has Mr. Lee in it. \"Really?\" he asked! Dr. Nye (%d) agreed.\r\n", $1, $1 * 7; if ($1 % 9 == 0) print "" }' > big.txt
parallel --will-cite --pipe --block 1M -k "$cli" -q -j 1 - < big.txt > parallel.out
"$cli" -q - < big.txt > single.out
test -s single.out
cmp parallel.out single.out
echo "parallel recipe: $(wc -l < single.out) sentences, identical"

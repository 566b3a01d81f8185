#!/usr/bin/env bash
# One list spread over several processes by GNU parallel, as over several
# hosts (-S : is this machine, reached as a host would be), keeps its order:
# its standard output is byte for byte that of one process. The summary
# WARNING lines on standard error come from each part.
# Usage: parallel-check.sh VELMORA   (exit 77: GNU parallel is not installed)
set -euo pipefail
velmora=${1:?usage: parallel-check.sh VELMORA}
command -v parallel >/dev/null || { echo "skipped: GNU parallel is not installed (package parallel)"; exit 77; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
mkdir -p "a b" sub
for i in $(seq 1 12000); do
  case $((i % 3)) in
    0) printf '%s\n' "$i" > "f$i" ;;
    1) printf '%s\n' "$i" > "a b/f $i" ;;
    2) printf '%s\n' "$i" > "sub/f$i" ;;
  esac
done
find . -type f | LC_ALL=C sort | sed 's|^\./||' | tr '\n' '\0' | xargs -0 md5sum > ../"${dir##*/}.md5"
mv ../"${dir##*/}.md5" MD5SUMS
# Some files changed and one gone, so FAILED lines fall in several parts.
printf 'changed\n' > f3000
printf 'changed\n' > "a b/f 7000"
printf 'changed\n' > sub/f11999
rm sub/f5
# The list itself is in the folder too: it is not listed in itself.

status=0
"$velmora" --check MD5SUMS > one.out 2>/dev/null || status=$?
[ "$status" -eq 1 ] || { echo "one process: status $status, expected 1"; exit 1; }
parallel --will-cite --pipe --keep-order -N 5000 -S : "$velmora" --check - \
  < MD5SUMS > spread.out 2>/dev/null || true

lines=$(wc -l < one.out)
[ "$lines" -eq 12000 ] || { echo "one process printed $lines lines, expected 12000"; exit 1; }
if ! cmp -s one.out spread.out; then
  echo "standard output differs between one process and parallel:"
  diff one.out spread.out | head -20
  exit 1
fi
# And both are what md5sum -c prints.
md5sum -c MD5SUMS > md5sum.out 2>/dev/null || true
cmp -s one.out md5sum.out || { echo "velmora --check differs from md5sum -c:"; diff one.out md5sum.out | head; exit 1; }
echo "ok: $lines lines in list order from $(( (lines + 4999) / 5000 )) processes"

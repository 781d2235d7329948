#!/usr/bin/env bash
# Runs scripts/routes on the demo built in a tree and checks that the merged
# coverage reaches every label of it: the first line that runs after each
# label has been run. Skipped (exit 77) without lcov.
# Usage: routes_test.sh SOURCE_ROOT BUILD_TREE
set -uo pipefail

source_root="$1"
tree="$2"
command -v lcov >/dev/null || { echo "lcov is not installed"; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export KALEID_PREBUILT="$tree" SDL_AUDIODRIVER=dummy

if ! "$source_root/scripts/routes" "$tree/demo" --out "$work/out" 2>"$work/err"; then
  cat "$work/err" >&2
  echo "FAIL: scripts/routes on the demo" >&2
  exit 1
fi
info="$work/out/routes.info"
[ -s "$info" ] || { echo "FAIL: no merged tracefile" >&2; exit 1; }

failures=0
while IFS= read -r source; do
  # Line numbers of the labels, then each label's first counted line after it.
  labels="$(grep -n '^[[:space:]]*\*' "$source" | cut -d: -f1)"
  counts="$(awk -v sf="SF:$source" '$0 == sf {on = 1; next} /^end_of_record/ {on = 0} on && /^DA:/ {sub(/^DA:/, ""); print}' "$info" | sort -t, -k1,1n)"
  for label in $labels; do
    first="$(awk -F, -v l="$label" '$1 > l {print; exit}' <<<"$counts")"
    [ -n "$first" ] || continue  # a label at the very end runs nothing
    if [ "${first#*,}" -eq 0 ]; then
      echo "FAIL: $(basename "$source"):$label: $(sed -n "${label}p" "$source") is not reached" >&2
      failures=$((failures + 1))
    fi
  done
done < <(grep '^SF:' "$info" | sed 's/^SF://' | sort -u)
[ "$failures" -eq 0 ] && echo "every label of the demo reached"
exit $((failures > 0))

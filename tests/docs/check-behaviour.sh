#!/usr/bin/env bash
# Every test that docs/behaviour.md names exists in the test program it names.
# Usage: check-behaviour.sh DOC TEST_BUILD_DIR
set -euo pipefail
doc=$1
tests=$2
count=0
missing=0
while read -r prog name; do
  count=$((count + 1))
  bin=$(find "$tests" -type f -name "$prog" -perm -u+x | head -n 1)
  if [ -z "$bin" ] || ! "$bin" --gtest_list_tests --gtest_filter="$name" | grep -q "^  ${name#*.}\$"; then
    echo "$doc names $prog: $name, which does not exist"
    missing=$((missing + 1))
  fi
done < <(grep -oE '`[a-z_]+: [A-Za-z]+\.[A-Za-z0-9_]+`' "$doc" | tr -d '`' | sed 's/: / /')
echo "$count tests named, $missing missing"
[ "$count" -gt 0 ] && [ "$missing" -eq 0 ]

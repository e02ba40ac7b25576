#!/bin/sh
# The sanitizer reports of a test run (tools/sanitizers/sanitizer_defaults.c):
#   reports.sh clear DIR   empties the folder before the run;
#   reports.sh check DIR   shows every report written since and fails on any.
set -eu
mode=$1
dir=$2
case $mode in
  clear)
    rm -rf "$dir"
    mkdir -p "$dir"
    ;;
  check)
    found=0
    for report in "$dir"/*; do
      [ -f "$report" ] || continue
      found=$((found + 1))
      echo "== $report"
      head -c 30000 "$report"
    done
    echo "$found sanitizer report(s)"
    [ "$found" -eq 0 ]
    ;;
  *)
    echo "usage: reports.sh clear|check DIR" >&2
    exit 2
    ;;
esac

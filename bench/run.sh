#!/usr/bin/env bash
# Builds the benchmarks (preset `bench`) and runs the tree benchmark with
# repetitions, then prints the medians as ratios to std::map measured in the
# same run.
#
#   bash bench/run.sh                  all sizes, 5 repetitions
#   bash bench/run.sh --repetitions 9  more repetitions
#   bash bench/run.sh --smoke          the smallest sizes once, as a check that it runs
set -euo pipefail
cd "$(dirname "$0")/.."

repetitions=5
smoke=false
while (($#)); do
  case "$1" in
    --smoke) smoke=true ;;
    --repetitions) repetitions="$2"; shift ;;
    *) echo "usage: bench/run.sh [--smoke] [--repetitions N]" >&2; exit 2 ;;
  esac
  shift
done

log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! cmake --workflow --preset bench >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi

out=build/bench/tree_bench.csv
args=(--benchmark_out="$out" --benchmark_out_format=csv)
if $smoke; then
  args+=(--benchmark_filter='/(100|1000)$' --benchmark_min_time=0.01)
else
  args+=(--benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true)
fi
build/bench/bench/tree/tree_bench "${args[@]}"

# The CSV file starts with lines about the machine, then a header line
# name,iterations,real_time,cpu_time,... in which each counter (heap bytes
# per record, the tree's levels) has a column of its own. With repetitions
# only the "_median" rows count. The table gives, per operation, key order
# and size: the CPU time of the tree and of std::multimap over that of
# std::map, the tree's heap bytes per record over those of std::map, the
# latter in bytes, and the tree's levels.
awk -F, -v smoke="$smoke" '
  /^name,/ {
    for (i = 1; i <= NF; ++i) {
      if ($i == "error_occurred") error = i
      if ($i == "\"heap_B_per_rec\"") heap = i
      if ($i == "\"levels\"") levels = i
    }
    next
  }
  !heap { next }
  {
    name = $1; gsub(/"/, "", name)
    if ($error == "true") { print "benchmark failed: " $0 > "/dev/stderr"; failed = 1 }
    if (smoke == "false") { if (name !~ /_median$/) next; sub(/_median$/, "", name) }
    split(name, part, "/")   # operation/order/container/size
    key = part[1] "/" part[2] "/" part[4]
    cpu[key, part[3]] = $4; bytes[key, part[3]] = $heap
    if (part[3] == "Tree") height[key] = $levels
    if (!(key in seen)) { seen[key] = 1; order[++rows] = key }
  }
  # a / b to two places, or "-" where a run failed or has no such figure.
  function ratio(a, b) { return a > 0 && b > 0 ? sprintf("%.2f", a / b) : "-" }
  END {
    printf "\n%-28s %8s %8s %8s %10s %7s\n", "medians, ratio to std::map", "Tree", "multimap", "heap", "map B/rec", "levels"
    for (r = 1; r <= rows; ++r) {
      k = order[r]
      mapBytes = bytes[k, "map"] > 0 ? sprintf("%.1f", bytes[k, "map"]) : "-"
      printf "%-28s %8s %8s %8s %10s %7s\n", k, ratio(cpu[k, "Tree"], cpu[k, "map"]),
        ratio(cpu[k, "multimap"], cpu[k, "map"]), ratio(bytes[k, "Tree"], bytes[k, "map"]), mapBytes,
        height[k] == "" ? "-" : height[k]
    }
    exit failed
  }' "$out"

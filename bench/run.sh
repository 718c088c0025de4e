#!/usr/bin/env bash
# Builds the benchmarks (preset `bench`) and runs the tree benchmark with
# repetitions, then prints the medians as ratios to std::map measured in the
# same run, and draws the ratios at random keys against N with gnuplot
# (Debian: gnuplot-nox, installed here when missing and run as root) into
# build/bench/tree_ratios.svg.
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
plotted=build/bench/tree_ratios.dat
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
awk -F, -v smoke="$smoke" -v plotted="$plotted" '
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
    if (part[2] == "Random" && !(part[4] in sized)) { sized[part[4]] = 1; sizes[++nSizes] = part[4] }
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
    # The figures of the plot: per size of the random keys, the ratios of
    # look-up of stored and of absent keys, of insertion and of heap bytes.
    print "# N stored absent insertion heap" > plotted
    for (i = 1; i <= nSizes; ++i) {
      n = sizes[i]; p = "FindPresent/Random/" n; a = "FindAbsent/Random/" n; w = "Insert/Random/" n
      print n, ratio(cpu[p, "Tree"], cpu[p, "map"]), ratio(cpu[a, "Tree"], cpu[a, "map"]),
        ratio(cpu[w, "Tree"], cpu[w, "map"]), ratio(bytes[w, "Tree"], bytes[w, "map"]) > plotted
    }
    exit failed
  }' "$out"

if ! command -v gnuplot >/dev/null && [[ "$(id -u)" == 0 ]] && command -v apt-get >/dev/null; then
  echo 'installing gnuplot-nox to draw the plot'
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq gnuplot-nox >/dev/null
fi
if ! command -v gnuplot >/dev/null; then
  echo 'no gnuplot (Debian: gnuplot-nox): the plot is not drawn'
  exit 0
fi
gnuplot <<EOF
set terminal svg size 800,420 dynamic font "sans,13"
set output "build/bench/tree_ratios.svg"
set title "Tree against std::map at random keys (medians of one run)"
set xlabel "N (records)"
set ylabel "ratio to std::map"
set logscale x
set xrange [700:1.4e6]
set xtics ("1e3" 1e3, "1e4" 1e4, "1e5" 1e5, "1e6" 1e6)
set yrange [0:*]
set key outside right
set grid
set arrow from 700,1 to 1.4e6,1 nohead dashtype 2 linecolor rgb "gray"
set label "std::map" at 800,1.15 textcolor rgb "gray"
plot "$plotted" using 1:2 with linespoints pointtype 7 title "look-up, stored keys", \\
  "$plotted" using 1:3 with linespoints pointtype 5 title "look-up, absent keys", \\
  "$plotted" using 1:4 with linespoints pointtype 9 title "insertion", \\
  "$plotted" using 1:5 with linespoints pointtype 13 title "heap bytes per record"
EOF
echo "plot: build/bench/tree_ratios.svg"

#!/usr/bin/env bash
# Times vornal against the minimal reference program (reference.cpp) on the
# same piped input: WORDS words, sample keys mixed with misses, the last one
# "quit". Runs both RUNS times, interleaved, checks that every run writes the
# same bytes with exit code 0 and nothing on standard error, and prints the
# median wall time of each and their ratio (the goal is vornal <= 1.5x).
#
# Usage: run.sh [--words N] [--runs R] BUILD_DIR
#        run.sh [--words N] [--runs R] VORNAL_BINARY REFERENCE_BINARY
# BUILD_DIR is a configured and built tree, e.g. build/release.
set -euo pipefail

usage() {
  sed -n '2,11s/^# \{0,1\}//p' "$0"
}

words=1000000
runs=7
while [[ $# -gt 0 ]]; do
  case $1 in
    --words) words=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    -h | --help) usage; exit 0 ;;
    -*) usage >&2; exit 2 ;;
    *) break ;;
  esac
done
case $# in
  1) vornal=$1/console/vornal reference=$1/bench/console/vornal_console_reference ;;
  2) vornal=$1 reference=$2 ;;
  *) usage >&2; exit 2 ;;
esac
if ! [[ $words =~ ^[1-9][0-9]*$ && $runs =~ ^[1-9][0-9]*$ ]]; then
  echo "run.sh: --words and --runs take positive integers" >&2
  exit 2
fi
for program in "$vornal" "$reference"; do
  [[ -x $program ]] || { echo "run.sh: no program at $program" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The input: a fixed pseudo-random sequence (the same on every machine) of
# hits and misses, one word per line, then quit.
awk -v n="$words" 'BEGIN {
  split("Hevrik Hulpa Millenium Avrel Metallica Microsoft Dunmarsh TBMM IBM Istanbul " \
        "ibm Quit QUIT Hulp Hulpaa Zebra A Millennium Istanbull Metalica", pool, " ")
  seed = 12345
  for (i = 1; i < n; i++) {
    seed = (seed * 1103515245 + 12345) % 2147483648
    print pool[1 + int(seed / 65536) % 20]
  }
  print "quit"
}' >"$work/input"

# Runs program $1 once on the input, writing $2; prints its wall time in ns.
time_one() {
  local start end status
  start=$(date +%s%N)
  set +e
  cat "$work/input" | "$1" >"$2" 2>"$work/stderr"
  status=${PIPESTATUS[1]}
  set -e
  end=$(date +%s%N)
  if [[ $status -ne 0 || -s $work/stderr ]]; then
    echo "run.sh: $1 ended with exit code $status; standard error:" >&2
    cat "$work/stderr" >&2
    exit 1
  fi
  echo $((end - start))
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

: >"$work/vornal.times"
: >"$work/reference.times"
for ((run = 1; run <= runs; run++)); do
  time_one "$vornal" "$work/vornal.out" >>"$work/vornal.times"
  time_one "$reference" "$work/reference.out" >>"$work/reference.times"
  if ! cmp -s "$work/vornal.out" "$work/reference.out"; then
    echo "run.sh: vornal and the reference wrote different bytes (run $run)" >&2
    cmp "$work/vornal.out" "$work/reference.out" >&2 || true
    exit 1
  fi
done

vornal_ms=$(median <"$work/vornal.times" | awk '{ printf "%.1f", $1 / 1e6 }')
reference_ms=$(median <"$work/reference.times" | awk '{ printf "%.1f", $1 / 1e6 }')
echo "words: $words, runs: $runs each (interleaved), output: $(wc -c <"$work/vornal.out") bytes, identical"
echo "vornal    median: $vornal_ms ms"
echo "reference median: $reference_ms ms"
awk -v v="$vornal_ms" -v r="$reference_ms" 'BEGIN { printf "ratio vornal/reference: %.2f (goal <= 1.5)\n", v / r }'

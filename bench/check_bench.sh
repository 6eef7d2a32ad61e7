#!/usr/bin/env bash
# Whole-process figures of `varnel-cli check` on a generated repository-like
# tree (bench/make_check_tree.py: 20,000 small files in all five formats):
#   - one worker per core against --jobs 1, runs interleaved, wall time and
#     peak memory of each;
#   - peak memory with four files of just under 16 MiB in the tree, against
#     one of them alone;
#   - against yamllint (Debian's package, if installed) on the tree's YAML
#     files, and on the same files alone.
# Each figure is the median of RUNS runs after one warm-up, output thrown away.
# usage: bench/check_bench.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
case $build in /*) ;; *) build=$PWD/$build ;; esac
cli=$build/src/cli/varnel-cli
work=${VARNEL_CHECK_TREE:-/tmp/varnel-check-tree}
[ -d "$work/small" ] || /usr/bin/python3 bench/make_check_tree.py "$work/small"
[ -d "$work/mixed" ] || /usr/bin/python3 bench/make_check_tree.py "$work/mixed" --large 4
cd "$work"
find small -name '*.yaml' | sort > yaml-files.txt

# Interleaved runs of labelled commands (LABEL=COMMAND ...); prints each
# one's median wall seconds and peak resident MiB, and its time as a
# multiple of the first's.
compare() {
  /usr/bin/python3 - "$runs" "$@" <<'PY'
import os, shlex, statistics, subprocess, sys, time
runs = int(sys.argv[1])
commands = [arg.split("=", 1) for arg in sys.argv[2:]]
def once(cmd):
    t0 = time.perf_counter()
    p = subprocess.Popen(["/bin/sh", "-c", cmd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, _, usage = os.wait4(p.pid, 0)
    return time.perf_counter() - t0, usage.ru_maxrss / 1024
for _, cmd in commands:
    once(cmd)  # warm-up
walls = {label: [] for label, _ in commands}
peaks = {label: [] for label, _ in commands}
for _ in range(runs):
    for label, cmd in commands:
        wall, peak = once(cmd)
        walls[label].append(wall)
        peaks[label].append(peak)
first = commands[0][0]
for label, _ in commands:
    ratio = statistics.median(walls[label]) / statistics.median(walls[first])
    print(f"{label:<28} wall {statistics.median(walls[label]):7.3f} s   peak {statistics.median(peaks[label]):7.1f} MiB"
          f"   time {ratio:6.2f} x {first}'s")
PY
}

echo "cores: $(nproc); tree: $(find small -type f | wc -l) files, $(wc -l < yaml-files.txt) of them YAML"
compare "check-all-cores=$cli check small" "check-jobs-1=$cli check --jobs 1 small" \
        "check-jobs-2=$cli check --jobs 2 small"
compare "check-with-16MiB-files=$cli check mixed" "one-16MiB-file=$cli check mixed/large/big0.env"
if command -v yamllint >/dev/null; then
  compare "check-yaml-files=xargs -a yaml-files.txt $cli check" \
          "yamllint-yaml-files=xargs -a yaml-files.txt yamllint -f parsable" \
          "check-yaml-tree=$cli check --exclude '*.env' --exclude '*.json' --exclude '*.toml' --exclude '*.ini' small"
else
  echo "yamllint is not installed (apt install yamllint): left out"
fi

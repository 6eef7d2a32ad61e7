#!/usr/bin/env bash
# Whole-process comparison of `varnel-cli inspect` with the peer pipelines
# (CPython and Node: parse, flatten, the same secret patterns) on the shared
# 90,000-entry input in all five formats, and for TOML with toml++'s bare
# parse of the same file. Prints, per format, our whole process (median of
# runs, output to /dev/null) against the fastest peer's own in-process time,
# measured one after the other in the same run; then every program as a
# whole process printing the entries, runs interleaved. Needs ../shared/peers,
# python3-yaml and python3-dotenv (Debian) and network access to the npm
# registry for the Node peer's packages; the toml++ figure needs the
# parse_bench target built.
# usage: bench/peers.sh [BUILD_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
peers=../shared/peers
[ -d "$peers" ] || { echo "no peer pipelines at $peers"; exit 1; }
work=${VARNEL_PEERS_DIR:-/tmp/varnel-peers}
mkdir -p "$work"
[ -f "$work/data/bench.json" ] || /usr/bin/python3 "$peers/gen.py" "$work/data"
if [ ! -d "$work/node_modules/smol-toml" ]; then
  (cd "$work" && npm init -y >/dev/null && npm install --silent smol-toml js-yaml ini dotenv dotenv-expand)
fi
case $build in /*) ;; *) build=$PWD/$build ;; esac
cli=$build/src/cli/varnel-cli
parseBench=$build/bench/parse_bench
peerDir=$(realpath "$peers")
cd "$work"

# Median wall seconds of `runs` runs of a command, its output thrown away.
wholeProcess() {
  /usr/bin/python3 - "$runs" "$@" <<'PY'
import statistics, subprocess, sys, time
runs, cmd = int(sys.argv[1]), sys.argv[2:]
subprocess.run(cmd, stdout=subprocess.DEVNULL)  # warm-up
times = []
for _ in range(runs):
    t0 = time.perf_counter()
    subprocess.run(cmd, stdout=subprocess.DEVNULL)
    times.append(time.perf_counter() - t0)
print(f"{statistics.median(times):.4f}")
PY
}

# A peer's best in-process seconds over `runs` repeats, from its JSON line;
# "-" when it does not finish within PEER_TIMEOUT seconds (dotenv-expand on
# this .env file runs for over an hour here).
peerSeconds() {
  { timeout "${PEER_TIMEOUT:-300}" "$@" --repeat "$runs" || true; } |
    /usr/bin/python3 -c 'import json,sys; t=sys.stdin.read(); print(json.loads(t)["seconds"] if t else "-")'
}

printf '%-5s %10s %10s %10s %8s\n' format ours_s node_s python_s speedup
for format in json toml yaml ini env; do
  file=data/bench.$format
  ours=$(wholeProcess "$cli" inspect "$file")
  node=$(peerSeconds node "$peerDir/flatten_node.mjs" "$file")
  # python-dotenv's expansion is quadratic: minutes for this file, so the
  # CPython peer is left out for .env.
  python=-
  [ "$format" != env ] && python=$(peerSeconds /usr/bin/python3 "$peerDir/flatten_py.py" "$file")
  /usr/bin/python3 - "$format" "$ours" "$node" "$python" <<'PY'
import sys
fmt, ours, node, python = sys.argv[1], float(sys.argv[2]), sys.argv[3], sys.argv[4]
peers = [float(t) for t in (node, python) if t != "-"]
speedup = f"{min(peers) / ours:7.1f}x" if peers else "      -"
print(f"{fmt:<5} {ours:10.4f} {node:>10} {python:>10} {speedup}")
PY
done
# As a user would compare them: each program as a whole process printing the
# entries (ours `inspect`, the peers `--emit`), output thrown away, the three
# run in turn, A B C A B C ..., and the median of each. A peer that does not
# finish within PEER_TIMEOUT seconds shows "-".
echo
echo "whole processes, interleaved, entries printed:"
printf '%-5s %10s %10s %10s %12s %12s\n' format ours_s node_s python_s node/ours python/ours
for format in json toml yaml ini env; do
  file=data/bench.$format
  /usr/bin/python3 - "$runs" "${PEER_TIMEOUT:-300}" "$format" "$cli" "$peerDir" "$file" <<'PY'
import statistics, subprocess, sys, time
runs, limit, fmt, cli, peers, file = int(sys.argv[1]), float(sys.argv[2]), *sys.argv[3:]
commands = {
    "ours": [cli, "inspect", file],
    "node": ["node", f"{peers}/flatten_node.mjs", file, "--emit"],
    "python": ["/usr/bin/python3", f"{peers}/flatten_py.py", file, "--emit"],
}
def once(cmd):
    t0 = time.perf_counter()
    try:
        subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=limit)
    except subprocess.TimeoutExpired:
        return None
    return time.perf_counter() - t0
alive = {name: once(cmd) is not None for name, cmd in commands.items()}  # warm-up
times = {name: [] for name in commands}
for _ in range(runs):
    for name, cmd in commands.items():
        if alive[name]:
            t = once(cmd)
            if t is None:
                alive[name] = False
            else:
                times[name].append(t)
median = {n: statistics.median(t) if alive[n] and t else None for n, t in times.items()}
shown = lambda v: f"{v:10.4f}" if v is not None else f"{'-':>10}"
ratio = lambda v: f"{v / median['ours']:11.1f}x" if v is not None else f"{'-':>12}"
print(f"{fmt:<5} {shown(median['ours'])} {shown(median['node'])} {shown(median['python'])} "
      f"{ratio(median['node'])} {ratio(median['python'])}")
PY
done
echo
if [ -x "$parseBench" ]; then
  tomlpp=$(VARNEL_BENCH_TOML=data/bench.toml "$parseBench" --benchmark_filter=TomlppAlone \
    --benchmark_repetitions="$runs" --benchmark_format=json 2>/dev/null |
    /usr/bin/python3 -c 'import json,sys; b=[x for x in json.load(sys.stdin)["benchmarks"] if x.get("aggregate_name")=="median"]; print(b[0]["real_time"]/1000)')
  ours=$(wholeProcess "$cli" inspect data/bench.toml)
  /usr/bin/python3 -c "import sys; o,t=float(sys.argv[1]),float(sys.argv[2]); print(f'toml: ours {o:.4f} s, toml++ bare parse {t:.4f} s: {o/t:.2f}x toml++')" "$ours" "$tomlpp"
fi

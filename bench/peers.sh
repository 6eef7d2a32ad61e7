#!/usr/bin/env bash
# Whole-process comparison of `varnel-cli inspect` with the peer pipelines
# (CPython and Node: parse, flatten, the same secret patterns) on the shared
# 90,000-entry input in all five formats. Needs ../shared/peers, hyperfine,
# python3-yaml and python3-dotenv (Debian) and network access to the npm
# registry for the Node peer's packages.
# usage: bench/peers.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
peers=../shared/peers
[ -d "$peers" ] || { echo "no peer pipelines at $peers"; exit 1; }
work=${VARNEL_PEERS_DIR:-/tmp/varnel-peers}
mkdir -p "$work"
[ -f "$work/data/bench.json" ] || /usr/bin/python3 "$peers/gen.py" "$work/data"
if [ ! -d "$work/node_modules/smol-toml" ]; then
  (cd "$work" && npm init -y >/dev/null && npm install --silent smol-toml js-yaml ini dotenv dotenv-expand)
fi
cli=$PWD/$build/src/cli/varnel-cli
peerDir=$(realpath "$peers")
cd "$work"
for format in json toml yaml ini env; do
  file=data/bench.$format
  commands=("$cli inspect $file" "node $peerDir/flatten_node.mjs $file")
  # python-dotenv's expansion is quadratic: minutes for this file, so the
  # CPython peer is left out for .env.
  [ "$format" != env ] && commands+=("/usr/bin/python3 $peerDir/flatten_py.py $file")
  hyperfine --warmup 1 --runs 5 --style basic --output=null "${commands[@]}"
done

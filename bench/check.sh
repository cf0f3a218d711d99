#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# pictura-cli check against cat of the same catalogue, at 5,000 and 20,000
# nodes (catalogues built once by bench_catalogue --make and kept in WORK_DIR,
# a memory file system by default, so that both read from memory).
#   bench/check.sh [WORK_DIR] [RUNS]
# Needs hyperfine (scripts/setup --bench).
set -euo pipefail
cd "$(dirname "$0")/.."
work=${1:-/dev/shm/pictura-check-bench}
runs=${2:-10}
scripts/build --target bench_catalogue pictura-cli >/dev/null
for nodes in 5000 20000; do
  dir=$work/catalogue-$nodes
  [ -f "$dir/album.adb" ] || build/bench/bench_catalogue --make "$nodes" "$dir"
  hyperfine -N --warmup 1 --runs "$runs" \
    "build/bin/pictura-cli --data $dir check" "cat $dir/album.adb" "build/bin/pictura-cli --version"
done

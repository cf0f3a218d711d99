#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Package writing against cat: builds package_bench and runs it once.
#   bench/package.sh [WORK_DIR] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build --target package_bench >/dev/null
exec build/bench/package_bench "$@"

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Thumbnails of 12-megapixel JPEGs on one core: our loader's path
# (LoadThumbnail) against `vipsthumbnail -s 80x80` and ImageMagick's
# `-thumbnail 80x80`, on the same files in one run.
#   bench/thumbnails.sh [COUNT]    COUNT pictures per set (default 10)
# Two sets are generated once into build/bench/thumbset (never committed):
# "exif" carries a 160x120 EXIF thumbnail, "plain" has no EXIF at all.
# Printed: wall milliseconds per picture (whole process, mean of hyperfine
# runs) and CPU milliseconds per picture (user + system, one timed run), the
# second being the steadier figure on a busy machine.
set -euo pipefail
cd "$(dirname "$0")/.."
count=${1:-10}
scripts/setup --bench
scripts/build --target thumbnail_bench make_thumbnail_set >/dev/null

set_dir=build/bench/thumbset
if [ "$(ls "$set_dir/plain" 2>/dev/null | wc -l)" -ne "$count" ]; then
  rm -rf "$set_dir"
  echo "generating $count + $count pictures of 4000 x 3000 in $set_dir ..."
  XDG_RUNTIME_DIR=$(mktemp -d) build/bench/make_thumbnail_set "$set_dir" "$count" >/dev/null
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
core=0
export VIPS_CONCURRENCY=1 OMP_NUM_THREADS=1 MAGICK_THREAD_LIMIT=1

cpu_ms() {  # cpu_ms N COMMAND...: user+system milliseconds per picture of one run
  local n=$1; shift
  local TIMEFORMAT='%3U %3S' t
  t=$( { time "$@" >/dev/null 2>&1; } 2>&1 )
  awk -v t="$t" -v n="$n" 'BEGIN { split(t, a, " "); printf "%.2f", (a[1] + a[2]) * 1000 / n }'
}

wall_ms() {  # wall_ms N COMMAND: mean wall milliseconds per picture over hyperfine runs
  local n=$1 command=$2
  hyperfine --style none --warmup 1 --runs 5 --export-json "$out/h.json" "$command" >/dev/null 2>&1
  python3 -c "import json,sys; r=json.load(open('$out/h.json'))['results'][0]; print('%.2f' % (r['mean']*1000/$n))"
}

printf '%-8s %-34s %12s %12s\n' set tool 'wall ms/pic' 'cpu ms/pic'
for kind in plain exif; do
  files=("$set_dir/$kind"/*.JPG)
  n=${#files[@]}
  list="${files[*]}"
  ours="taskset -c $core build/bench/thumbnail_bench --box 80 $list"
  vips="taskset -c $core vipsthumbnail -s 80x80 -o $out/%s.jpg $list"
  magick="taskset -c $core mogrify -limit thread 1 -path $out -thumbnail 80x80 $list"
  for tool in ours vips magick; do
    case $tool in
      ours) name="pictura LoadThumbnail"; cmd=$ours ;;
      vips) name="vipsthumbnail -s 80x80"; cmd=$vips ;;
      magick) name="ImageMagick -thumbnail 80x80"; cmd=$magick ;;
    esac
    # shellcheck disable=SC2086
    printf '%-8s %-34s %12s %12s\n' "$kind" "$name" "$(wall_ms "$n" "$cmd")" "$(cpu_ms "$n" $cmd)"
  done
done
echo
echo "Inside our program (no process start-up), best of 3 runs:"
for kind in plain exif; do
  best=""
  for run in 1 2 3; do
    # shellcheck disable=SC2086
    v=$(taskset -c $core build/bench/thumbnail_bench --box 80 --repeat 3 "$set_dir/$kind"/*.JPG \
        | sed -n 's/.*: \([0-9.]*\) ms per picture.*/\1/p')
    best=$(awk -v a="$best" -v b="$v" 'BEGIN { print (a == "" || b < a) ? b : a }')
  done
  printf '%-8s %-34s %12s ms/pic\n' "$kind" "pictura LoadThumbnail" "$best"
done

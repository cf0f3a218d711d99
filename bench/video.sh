#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An album of twenty 12-megapixel pictures, 3 s each, made into videos by
# `pictura-cli make-video` (seed 1, captions off), in one run:
#  - 1920x1080 30 fps H.264 (libx264, preset veryfast, CRF 23, yuv420p) against
#    FFmpeg's own slideshow of the same pictures (image2 input scaled and
#    padded to 1920x1080, xfade crossfades as long as our mean transition, so
#    both videos are equally long);
#  - the same at 3840x2160 (peak memory);
#  - the same at 1080p as VP9 WebM (CPU time against the MP4's);
#  - the picture quality: one picture held in a 1080p video at each quality,
#    its frame against the picture scaled by FFmpeg's Lanczos filter to the
#    same place (PSNR in the video's own YUV 4:2:0, BT.709, limited range).
#   bench/video.sh [WORK_DIR]
#   BEFORE=/path/to/an/older/pictura-cli bench/video.sh   adds its rows (1080p
#   and quality)
#   QUICK=1 bench/video.sh   only the 1080p MP4 rows and FFmpeg's (no WebM, 4K
#   or quality)
# Printed per run: wall seconds, CPU seconds, the video's length, how many
# times faster than real time, and the peak resident memory.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup --bench
scripts/build --target pictura-cli make_thumbnail_set >/dev/null

set_dir=build/bench/videoset
if [ "$(ls "$set_dir/plain" 2>/dev/null | wc -l)" -ne 20 ]; then
  rm -rf "$set_dir"
  echo "generating 20 pictures of 4000 x 3000 in $set_dir ..."
  XDG_RUNTIME_DIR=$(mktemp -d) build/bench/make_thumbnail_set "$set_dir" 20 >/dev/null
fi
work=${1:-$(mktemp -d)}
mkdir -p "$work"
trap 'rm -rf "$work/data" "$work/runtime"' EXIT
export XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

cli=(build/bin/pictura-cli --data "$work/data")
pictures=("$set_dir"/plain/*.JPG)
album=$("${cli[@]}" new-album --parent 0 --name Bench)
"${cli[@]}" add-pictures --album "$album" "${pictures[@]}"
single=$("${cli[@]}" new-album --parent 0 --name Single)
"${cli[@]}" add-pictures --album "$single" "${pictures[0]}"
# The builds compared: this one, and an older one when asked.
builds=(build/bin/pictura-cli) labels=(after)
if [ -n "${BEFORE:-}" ]; then builds=("$BEFORE" "${builds[@]}") labels=(before "${labels[@]}"); fi

measure() {  # measure NAME OUTPUT COMMAND...: one line of figures
  local name=$1 out=$2; shift 2
  local stats
  /usr/bin/time -o "$work/time.txt" -f '%e %U %S %M' "$@" >/dev/null 2>&1
  stats=$(tail -1 "$work/time.txt")
  local length
  length=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$out")
  awk -v n="$name" -v s="$stats" -v l="$length" 'BEGIN {
    split(s, a, " ");
    printf "%-34s %8.1f %8.1f %8.1f %8.2f %8.0f\n", n, a[1], a[2] + a[3], l, l / a[1], a[4] / 1024 }'
}

printf '%-34s %8s %8s %8s %8s %8s\n' run 'wall s' 'cpu s' 'video s' 'x real' 'RSS MB'
for i in "${!builds[@]}"; do
  kinds=("1920x1080 mp4" "1920x1080 webm" "3840x2160 mp4")
  # An older build's 4K figures are left out: its transitions there last
  # several times longer, which takes a long while to render.
  [ "${labels[$i]}" = before ] && kinds=("${kinds[@]:0:2}")
  [ -n "${QUICK:-}" ] && kinds=("${kinds[@]:0:1}")
  for kind in "${kinds[@]}"; do
    set -- $kind
    measure "make-video ${labels[$i]} $1 $2" "$work/${labels[$i]}-$1.$2" \
      "${builds[$i]}" --data "$work/data" make-video --album "$album" --out "$work/${labels[$i]}-$1.$2" \
      --size "$1" --fps 30 --seconds 3 --seed 1 --no-captions
  done
done
cp "$work/after-1920x1080.mp4" "$work/ours.mp4"

# FFmpeg's slideshow of the same length: every picture alone for 3 s, joined by
# crossfades as long as our mean transition.
ours=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$work/ours.mp4")
fade=$(awk -v t="$ours" 'BEGIN { printf "%.3f", (t - 60) / 19 }')
inputs=() filter="" last=""
for i in "${!pictures[@]}"; do
  length=$(awk -v d="$fade" -v i="$i" 'BEGIN { printf "%.3f", i == 19 ? 3 + d : 3 + 2 * d }')
  inputs+=(-loop 1 -framerate 1 -t "$length" -i "${pictures[$i]}")
  filter+="[$i:v]scale=1920:1080:force_original_aspect_ratio=decrease,pad=1920:1080:(ow-iw)/2:(oh-ih)/2,"
  filter+="setsar=1,fps=30,format=yuv420p[v$i];"
done
last="v0"
for i in $(seq 1 19); do
  offset=$(awk -v d="$fade" -v i="$i" 'BEGIN { printf "%.3f", 3 * i + (i - 1) * d }')
  filter+="[$last][v$i]xfade=transition=fade:duration=$fade:offset=$offset[x$i];"
  last="x$i"
done
measure "ffmpeg image2 + xfade ($fade s)" "$work/ffmpeg.mp4" \
  ffmpeg -y -v error "${inputs[@]}" -filter_complex "${filter%;}" -map "[$last]" \
  -c:v libx264 -preset veryfast -crf 23 -pix_fmt yuv420p -r 30 "$work/ffmpeg.mp4"

# Picture quality: the one picture held for 2 s; its frame at 1 s, where the
# picture stands (1440x1080 in the middle of the frame).
echo
if [ -n "${QUICK:-}" ]; then builds=() labels=(); fi
photo=${pictures[0]}
ffmpeg -y -v error -i "$photo" -vf "scale=1440:1080:flags=lanczos+accurate_rnd+full_chroma_int,\
scale=out_color_matrix=bt709:out_range=tv:flags=accurate_rnd+full_chroma_int,format=yuv420p" \
  -f rawvideo "$work/reference.yuv"
for i in "${!builds[@]}"; do
  for quality in standard high; do
    out="$work/psnr-${labels[$i]}-$quality.mp4"
    "${builds[$i]}" --data "$work/data" make-video --album "$single" --out "$out" --size 1920x1080 \
      --seconds 2 --effect none --no-captions --quality "$quality" >/dev/null 2>&1
    ffmpeg -v error -y -ss 1 -i "$out" -frames:v 1 -vf crop=1440:1080:240:0 -pix_fmt yuv420p \
      -f rawvideo "$work/held.yuv"
    score=$(ffmpeg -v info -f rawvideo -pix_fmt yuv420p -s 1440x1080 -i "$work/held.yuv" \
      -f rawvideo -pix_fmt yuv420p -s 1440x1080 -i "$work/reference.yuv" -lavfi psnr -f null - 2>&1 \
      | grep -o 'y:[0-9.]* u:[0-9.]* v:[0-9.]* average:[0-9.inf]*')
    printf 'PSNR %-6s %-8s %s\n' "${labels[$i]}" "$quality" "$score"
  done
done

echo
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "videos in $work"

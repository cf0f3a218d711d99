# SPDX-License-Identifier: GPL-3.0-or-later
# bench_show: the longest GUI event-loop stall per step of a show of
# 12-megapixel pictures.
pictura_bench(bench_show ShowBench.cpp pictura_widgets pictura_jpegwriter)

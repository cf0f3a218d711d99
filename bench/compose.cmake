# SPDX-License-Identifier: GPL-3.0-or-later
# bench_compose: time to compose a 12-megapixel photo into a 1920 x 1080 frame.
pictura_bench(bench_compose ComposeBench.cpp pictura_widgets)

# SPDX-License-Identifier: GPL-3.0-or-later
# bench_listing: the manager's listing of 200 twelve-megapixel pictures.
pictura_bench(bench_listing ListingBench.cpp pictura_manager_forms pictura_jpegwriter)

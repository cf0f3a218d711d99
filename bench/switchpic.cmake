# SPDX-License-Identifier: GPL-3.0-or-later
# CPU time per transition step of every effect slot, repaint included.
pictura_bench(switchpic_bench SwitchpicBench.cpp pictura_effects Qt6::Widgets)

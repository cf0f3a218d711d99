// SPDX-License-Identifier: GPL-3.0-or-later
// A loadable library that is not the video plugin: it lacks the entry.
extern "C" int pictura_test_not_a_plugin()
{
    return 0;
}

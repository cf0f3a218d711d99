// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of a command's start: a program linked to Qt Core that does
// nothing.
#include <QtGlobal>

int main()
{
    return qVersion() ? 0 : 1;
}

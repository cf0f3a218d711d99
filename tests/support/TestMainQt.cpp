// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>

#include "Commstr.h"
#include "TestEnvironment.h"

int main(int argc, char** argv)
{
    pictura::test::prepareEnvironment();
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // The stubs' texts as a stub shows them under the C locale: Chinese.
    pictura::InstallStubTexts(pictura::StubLanguage::Chinese);
    return RUN_ALL_TESTS();
}

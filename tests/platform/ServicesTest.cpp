#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "Error.h"
#include "MessageBox.h"
#include "Paths.h"
#include "RegistryKey.h"
#include "TempDir.h"

using namespace pictura;
using namespace pictura::platform;

TEST(MessageBoxTest, HandlerReceivesEverythingAndAnswers)
{
    std::vector<MessageRequest> seen;
    MessageHandler previous = setMessageHandler([&](const MessageRequest& r) {
        seen.push_back(r);
        return MsgResult::Yes;
    });
    const MsgResult answer = MessageBox(nullptr, "Title", "Delete it?", MsgIcon::Question,
                                        MsgButtons::YesNo, MsgResult::No);
    setMessageHandler(previous);

    EXPECT_EQ(answer, MsgResult::Yes);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, "Title");
    EXPECT_EQ(seen[0].text, "Delete it?");
    EXPECT_EQ(seen[0].icon, MsgIcon::Question);
    EXPECT_EQ(seen[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(seen[0].defaultButton, MsgResult::No);
}

TEST(RegistryKeyTest, ValuesRoundTripThroughTheIniFile)
{
    IniRegistryKey key("Software\\Pictura\\TestKey");
    EXPECT_EQ(key.file(), configFolder() / "pictura" / "Software" / "Pictura" / "TestKey.ini");
    EXPECT_FALSE(key.readInteger("Delay"));

    key.writeInteger("Delay", -7);
    key.writeInteger("Big", 2147483647);
    key.writeString("Music", "/home/me/song, with comma.mp3");

    IniRegistryKey again("Software/Pictura/TestKey");
    EXPECT_EQ(again.readInteger("Delay"), -7);
    EXPECT_EQ(again.readInteger("Big"), 2147483647);
    EXPECT_EQ(again.readString("Music"), "/home/me/song, with comma.mp3");
    EXPECT_FALSE(again.readInteger("Music")) << "a text is no integer";
    EXPECT_TRUE(again.valueExists("Delay"));

    again.deleteValue("Delay");
    EXPECT_FALSE(IniRegistryKey("Software\\Pictura\\TestKey").valueExists("Delay"));
}

TEST(RegistryKeyTest, KeyPathsNeverLeaveTheSettingsFolder)
{
    for (const char* bad : {"Software\\..\\..\\etc\\passwd", "..", "Software\\\\Twice", "", "Software\\."}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(IniRegistryKey{bad}, Error);
    }
}

TEST(RegistryKeyTest, RefusedWriteRaisesUnableToWrite)
{
    // A file where the key's folder should be: no one can create the key.
    std::filesystem::create_directories(configFolder() / "pictura");
    test::writeFile(configFolder() / "pictura" / "Blocked", "x");
    IniRegistryKey key("Blocked\\Key");
    try {
        key.writeInteger("Value", 1);
        FAIL() << "the write should be refused";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + key.file().string());
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include <sys/stat.h>

#include <QSettings>

#include "Error.h"
#include "Files.h"
#include "MessageBox.h"
#include "Paths.h"
#include "RegistryKey.h"
#include "TempDir.h"

using namespace pictura;
using namespace pictura::platform;

// Tests the platform services the player relies on. Message boxes go through a handler that can be
// swapped out, and IniRegistryKey keeps registry-style keys as INI files under the config folder.
// The message-box test installs a capturing handler, calls MessageBox and puts the previous
// handler back before any assertion, so an early return cannot leave the capture installed. The
// key tests cover: the round trip through the file; rejection of malformed key paths; the exact
// texts of refused writes; byte-for-byte agreement with the INI files QSettings writes; and key
// files that are FIFOs or devices. A full disk is simulated by installing a files::FileSeam and
// removing it again with nullptr.
TEST(MessageBoxTest, HandlerReceivesEverythingAndAnswers)
{
    std::vector<MessageRequest> seen;
    // setMessageHandler returns the handler it replaces, which is reinstalled below. The lambda
    // answers Yes while the default button is No, so the result proves that MessageBox returns the
    // handler's answer rather than the default.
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
    // Each backslash in the key path becomes a folder, and ".ini" is added to the last part. A
    // value never written reads as something that tests false.
    IniRegistryKey key("Software\\Pictura\\TestKey");
    EXPECT_EQ(key.file(), configFolder() / "pictura" / "Software" / "Pictura" / "TestKey.ini");
    EXPECT_FALSE(key.readInteger("Delay"));

    key.writeInteger("Delay", -7);
    // 2147483647 is the largest 32-bit signed integer, so the top of the range must survive the
    // trip through text.
    key.writeInteger("Big", 2147483647);
    // The comma checks that the text comes back as one string, not split.
    key.writeString("Music", "/home/me/song, with comma.mp3");

    // A second key object, named with forward slashes, refers to the same file. Its reads must
    // therefore come from what the first object wrote.
    IniRegistryKey again("Software/Pictura/TestKey");
    EXPECT_EQ(again.readInteger("Delay"), -7);
    EXPECT_EQ(again.readInteger("Big"), 2147483647);
    EXPECT_EQ(again.readString("Music"), "/home/me/song, with comma.mp3");
    // A stored text that is not a number reads as no integer, not as zero.
    EXPECT_FALSE(again.readInteger("Music")) << "a text is no integer";
    EXPECT_TRUE(again.valueExists("Delay"));

    again.deleteValue("Delay");
    // A fresh key object confirms that the deletion reached the file.
    EXPECT_FALSE(IniRegistryKey("Software\\Pictura\\TestKey").valueExists("Delay"));
}

TEST(RegistryKeyTest, KeyPathsNeverLeaveTheSettingsFolder)
{
    // The cases are: a path that climbs with "..", a bare "..", an empty part between doubled
    // separators, an empty path, and a path ending in ".". The constructor must throw Error for
    // each.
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
    // Constructing the key does not throw here; the refusal comes from the write.
    IniRegistryKey key("Blocked\\Key");
    try {
        key.writeInteger("Value", 1);
        FAIL() << "the write should be refused";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Unable to write to " + key.file().string() + ": a part of its path is not a folder.");
    }
}

namespace {

// Runs action and returns the what() text of any Error it throws, or "(no error)" if it returns
// normally, so whole messages can be compared. Other exception types pass through.
std::string messageOf(auto&& action)
{
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

} // namespace

TEST(RegistryKeyTest, FilesAreLaidOutAndReadAsQtSettingsDoIt)
{
    // Keys' files written by earlier releases (through QSettings) must read
    // the same, and files written now must look as they did.
    struct Value {
        const char* name;
        const char* text;
    };
    // The names and texts aim at INI escaping: spaced paths, leading and trailing blanks, quotes
    // and backslashes, control characters, non-ASCII text, a text that looks like Qt's @ByteArray
    // marker, ";" and "=", the empty string, and names with a space, non-ASCII letters or a slash.
    // The Controls literal is split after \x01 so the hex escape ends there and the "1" stays a
    // separate character.
    const Value values[] = {
        {"SCRNSAVE.EXE", "/home/me/My Albums/x.scr"},
        {"ScreenSaveActive", "1"},
        {"Delay", "-7"},
        {"Music", "/home/me/song, with comma.mp3"},
        {"Edges", " leading and trailing "},
        {"Quotes", "say \"hi\" C:\\dir"},
        {"Controls", "tab\tline\nend\x01" "1"},
        {"Wide", "中文 名字 😀.scr"},
        {"At", "@ByteArray(not one)"},
        {"Marks", "semi;colon=equals"},
        {"Empty", ""},
        {"name with space", "x"},
        {"Ünï", "y"},
        {"a/b", "slash in the name"},
    };
    // The seed holds an unrelated section with unsorted keys, a comment line, a blank line and an
    // existing value. The test therefore also checks what each writer keeps of content it did not
    // write.
    const std::string seed = "[Other]\nz=1\na=2\n; a comment\n\n[Values]\nOld=5\n";

    test::TempDir dir;
    const std::filesystem::path byQt = dir / "qt.ini";
    test::writeFile(byQt, seed);
    {
        QSettings ini(QString::fromStdString(byQt.string()), QSettings::IniFormat);
        for (const Value& v : values) {
            QString key = QString::fromUtf8(v.name);
            // QSettings treats '/' in a key as a group separator, so for the Qt side "a/b" is
            // written as "a_b". Since the bytes are compared, IniRegistryKey must lay that name
            // out the same way.
            key.replace(QLatin1Char('/'), QLatin1Char('_'));
            ini.setValue(QStringLiteral("Values/") + key, QString::fromUtf8(v.text));
        }
        // sync flushes to disk and status confirms it worked. The block ends the QSettings object
        // before its file is read.
        ini.sync();
        ASSERT_EQ(ini.status(), QSettings::NoError);
    }

    IniRegistryKey key("Software\\Pictura\\Layout");
    std::filesystem::create_directories(key.file().parent_path());
    // The key's file starts from the same seed, so the byte comparison covers what survives of
    // existing content as well as the new values.
    test::writeFile(key.file(), seed);
    for (const Value& v : values)
        key.writeString(v.name, v.text);
    EXPECT_EQ(test::readFile(key.file()), test::readFile(byQt));

    // What Qt wrote reads back as it was written.
    test::writeFile(key.file(), test::readFile(byQt));
    for (const Value& v : values) {
        SCOPED_TRACE(v.name);
        EXPECT_EQ(key.readString(v.name), std::string(v.text));
    }
    // "Old" comes only from the seed; neither side wrote it.
    EXPECT_EQ(key.readInteger("Old"), 5);
    EXPECT_EQ(key.readInteger("Delay"), -7);
    std::filesystem::remove(key.file());
}

TEST(RegistryKeyTest, AKeyFileThatIsNoFileGivesNothingAndIsNotReplaced)
{
    IniRegistryKey key("Software\\Pictura\\Strange");
    std::filesystem::create_directories(key.file().parent_path());
    const std::string fifo = "it is a FIFO (a named pipe), not a file";
    const std::string device = "it is a device, not a file";
    // Each pass replaces the key's file with something that is not a regular file: first a FIFO
    // from mkfifo, then a symlink to /dev/zero. Reading the FIFO would wait for a writer and
    // /dev/zero never ends, so problem() must report the kind instead of reading.
    for (const std::string& words : {fifo, device}) {
        SCOPED_TRACE(words);
        std::filesystem::remove(key.file());
        if (words == fifo)
            ASSERT_EQ(::mkfifo(key.file().c_str(), 0600), 0);
        else
            std::filesystem::create_symlink("/dev/zero", key.file());
        EXPECT_EQ(key.problem(), "Cannot read the file " + key.file().string() + ": " + words
                                     + ". The stored settings are not used.");
        EXPECT_FALSE(key.readInteger("PlayDelayTime"));
        EXPECT_FALSE(key.valueExists("PlayDelayTime"));
        const std::string message = messageOf([&] { key.writeInteger("PlayDelayTime", 3); });
        // rfind from position 0 checks that the message starts with the prefix. The reason after
        // it must contain the same words that problem() used.
        EXPECT_EQ(message.rfind("Unable to write to " + key.file().string() + ": ", 0), 0u) << message;
        EXPECT_NE(message.find(words), std::string::npos) << message;
    }
    // Only the symlink from the last pass remains; the failed write did not replace it with a
    // regular file.
    EXPECT_TRUE(std::filesystem::is_symlink(key.file()));
    std::filesystem::remove(key.file());
    // Once the file is removed, problem() tests false again.
    EXPECT_FALSE(key.problem()) << "a missing file is no problem";
}

TEST(RegistryKeyTest, AFullDiskKeepsTheStoredValues)
{
    class DiskFull : public files::FileSeam {
    public:
        // Returns ENOSPC for every Write operation and 0, meaning no injected failure, for every
        // other operation.
        int fail(files::Op op, const std::string&) override { return op == files::Op::Write ? ENOSPC : 0; }
    };
    IniRegistryKey key("Software\\Pictura\\Full");
    key.writeInteger("PlayDelayTime", 7);
    // The file's bytes before the failing write, compared byte for byte afterwards.
    const std::string before = test::readFile(key.file());
    DiskFull full;
    files::setFileSeam(&full);
    const std::string message = messageOf([&] { key.writeInteger("PlayDelayTime", 9); });
    // The seam is removed right after the write, so the reads below go to the real disk.
    files::setFileSeam(nullptr);
    EXPECT_EQ(message, "Unable to write to " + key.file().string() + ": the disk is full. The old file is unchanged.");
    EXPECT_EQ(test::readFile(key.file()), before);
    // The key still reads the old 7 after the refused write of 9.
    EXPECT_EQ(key.readInteger("PlayDelayTime"), 7);
}

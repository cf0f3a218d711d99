// The real padded stub, turned into packages by pictura-cli and run as its
// own process: it lists every picture, takes the right password and refuses
// the same letters in another case.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QImage>


#include "Commstr.h"
#include "Packageformat.h"
#include "RunCommand.h"
#include "TempDir.h"

using pictura::test::CommandRun;
using pictura::test::runCommand;
using pictura::test::shellQuote;
using pictura::test::writeFile;
namespace fs = std::filesystem;

namespace {

fs::path binFolder()
{
    const char* bin = std::getenv("PICTURA_BIN_DIR");
    return bin ? fs::path(bin) : fs::path();
}

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path bin = binFolder();
        m_cli = bin / "pictura-cli";
        m_stub = bin / "runshow";
        ASSERT_TRUE(fs::exists(m_cli)) << m_cli;
        ASSERT_TRUE(fs::exists(m_stub)) << m_stub;

        const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
        const std::string names[] = {"one.jpg", "两.jpg", "three.JPG"};
        std::string files;
        for (int i = 0; i < 3; ++i) {
            QImage image(64 + 16 * i, 48, QImage::Format_RGB888);
            image.fill(colours[i]);
            const fs::path file = dir / ("pictures/" + names[i]);
            fs::create_directories(file.parent_path());
            ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "JPG"));
            files += " " + shellQuote(file.string());
        }
        const std::string data = " --data " + shellQuote((dir / "data").string()) + " ";
        const CommandRun album = runCommand(shellQuote(m_cli.string()) + data + "new-album --parent 0 --name Holiday");
        ASSERT_EQ(album.code, 0);
        m_album = album.out.substr(0, album.out.find('\n'));
        ASSERT_EQ(runCommand(shellQuote(m_cli.string()) + data + "add-pictures --album " + m_album + files).code, 0);
        ASSERT_EQ(runCommand(shellQuote(m_cli.string()) + data + "make-exe --album " + m_album + " --out "
                      + shellQuote((dir / "locked.exe").string()) + " --stub " + shellQuote(m_stub.string())
                      + " --password Secret --hint 'first letter is big'").code, 0);
        ASSERT_EQ(runCommand(shellQuote(m_cli.string()) + data + "make-exe --album " + m_album + " --out "
                      + shellQuote((dir / "open.exe").string()) + " --stub " + shellQuote(m_stub.string())).code, 0);
    }

    // Starts a package with the given answers and returns what it reported.
    CommandRun start(const fs::path& package, const std::string& answers)
    {
        const fs::path file = dir / "answers.txt";
        writeFile(file, answers);
        return runCommand("RUNSHOW_ANSWERS=" + shellQuote(file.string()) + " timeout 60 " + shellQuote(package.string()));
    }

    pictura::test::TempDir dir;
    fs::path m_cli;
    fs::path m_stub;
    std::string m_album;
};

const std::string kListed = "listed: one.jpg\nlisted: 两.jpg\nlisted: three.JPG\n";

std::string message(pictura::CommStrId id)
{
    return std::string("message: ") + pictura::CommStrUtf8(id) + "\n";
}

} // namespace

TEST_F(EndToEnd, StubIsPaddedToItsPayloadOffset)
{
    EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(m_stub)), pictura::kRunshowPayloadOffset);
    // The stub as shipped has no album and says so.
    const CommandRun bare = start(m_stub, "");
    EXPECT_EQ(bare.code, 0);
    EXPECT_EQ(bare.out, message(pictura::CommStrId::NoAlbumInFile));
}

TEST_F(EndToEnd, PackageListsEveryPictureAndChecksItsPassword)
{
    const std::string wrong = message(pictura::CommStrId::PassInvalid);
    struct Case {
        const char* name;
        const char* package;
        std::string answers;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"no password asked", "open.exe", "", kListed},
        {"right password", "locked.exe", "Secret\n", "prompt: answered\n" + kListed},
        {"other case refused, then right", "locked.exe", "SECRET\nsecret\nSecret\n",
         "prompt: answered\n" + wrong + "prompt: answered\n" + wrong + "prompt: answered\n" + kListed},
        {"other case only: cancelled, nothing listed", "locked.exe", "secret\n",
         "prompt: answered\n" + wrong + "prompt: cancelled\n"},
        {"cancelled at once", "locked.exe", "", "prompt: cancelled\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandRun result = start(dir / c.package, c.answers);
        EXPECT_EQ(result.code, 0);
        EXPECT_EQ(result.out, c.expected);
    }
}

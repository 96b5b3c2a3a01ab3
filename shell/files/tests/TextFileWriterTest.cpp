#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include "shell/core/Errors.h"
#include "shell/files/TextFileWriter.h"

namespace ks {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class TextFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "kdox-writer-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(TextFileWriterTest, WritesWindows1252WithCrLfOnEveryLine) {
    const fs::path out = dir_ / "SPED.txt";
    TextFileWriter w(out);
    w.WriteLine("|0000|ação|");
    w.WriteLine("Ω");
    w.WriteLine("");
    w.WriteLine("€");
    w.Commit();
    const std::string expected = "|0000|a\xE7\xE3o|\r\n?\r\n\r\n\x80\r\n";
    EXPECT_EQ(ReadAll(out), expected);
    EXPECT_EQ(w.LineCount(), 4);
    EXPECT_EQ(w.ByteCount(), expected.size());
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"SPED.txt"});
}

TEST_F(TextFileWriterTest, Utf8LfWhenAsked) {
    const fs::path out = dir_ / "a.txt";
    TextFileWriter w(out, TextFileFormat::Utf8Lf);
    w.WriteLine("ação");
    w.WriteLine("Ω");
    w.Commit();
    EXPECT_EQ(ReadAll(out), "ação\nΩ\n");
    EXPECT_EQ(w.ByteCount(), ReadAll(out).size());
}

TEST_F(TextFileWriterTest, UncommittedWriteLeavesNothingUnderTheFinalName) {
    const fs::path out = dir_ / "out.txt";
    fs::path temp;
    try {
        TextFileWriter w(out);
        temp = w.TempPath();
        // Past the buffer, so part of the content already sits in the temporary file.
        for (int i = 0; i < 20000; ++i)
            w.WriteLine("|C100|0|1|linha com algum texto|");
        EXPECT_EQ(temp.parent_path(), out.parent_path());
        EXPECT_EQ(temp.filename().string().rfind("out.txt.tmp-", 0), 0u);
        EXPECT_GT(fs::file_size(temp), 0u);
        EXPECT_FALSE(fs::exists(out));
        throw std::runtime_error("generation failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_TRUE(Entries(dir_).empty());
}

TEST_F(TextFileWriterTest, CommitReplacesAnOldFileAndAFailedRunKeepsIt) {
    const fs::path out = dir_ / "out.txt";
    { std::ofstream(out) << "old"; }
    {
        TextFileWriter w(out);
        w.WriteLine("new but abandoned");
    }
    EXPECT_EQ(ReadAll(out), "old");
    {
        TextFileWriter w(out);
        w.WriteLine("new");
        w.Commit();
    }
    EXPECT_EQ(ReadAll(out), "new\r\n");
    EXPECT_EQ(Entries(dir_), std::vector<std::string>{"out.txt"});
}

TEST_F(TextFileWriterTest, LargeContentAcrossBufferFlushes) {
    const fs::path out = dir_ / "sub" / "deeper" / "big.txt"; // folders created on demand
    TextFileWriter w(out);
    std::string expected;
    for (int i = 0; i < 30000; ++i) {
        const std::string line = "|" + std::to_string(i) + "|descrição|";
        w.WriteLine(line);
        expected += "|" + std::to_string(i) + "|descri\xE7\xE3o|\r\n";
    }
    const std::string huge(3 * TextFileWriter::BufferSize, 'x'); // a single line longer than the buffer
    w.WriteLine(huge);
    expected += huge + "\r\n";
    w.WriteLine("fim");
    expected += "fim\r\n";
    w.Commit();
    EXPECT_EQ(w.LineCount(), 30002);
    EXPECT_EQ(w.ByteCount(), expected.size());
    EXPECT_TRUE(ReadAll(out) == expected);
}

TEST_F(TextFileWriterTest, ErrorsNameThePath) {
    const fs::path blocker = dir_ / "file";
    { std::ofstream(blocker) << "x"; }
    const fs::path impossible = blocker / "out.txt"; // a folder cannot be created under a file
    try {
        TextFileWriter w(impossible);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find(blocker.string()), std::string::npos) << e.what();
    }

    // The final name is an existing folder: the rename fails, the temporary file goes away.
    fs::create_directory(dir_ / "taken");
    {
        TextFileWriter w(dir_ / "taken");
        w.WriteLine("x");
        try {
            w.Commit();
            FAIL() << "no exception";
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()).find((dir_ / "taken").string()), std::string::npos) << e.what();
        }
    }
    EXPECT_EQ(Entries(dir_), (std::vector<std::string>{"file", "taken"}));

    TextFileWriter w(dir_ / "once.txt");
    w.Commit();
    EXPECT_EQ(ReadAll(dir_ / "once.txt"), "");
    EXPECT_THROW(w.WriteLine("late"), Exception);
    EXPECT_THROW(w.Commit(), Exception);
}

} // namespace
} // namespace ks

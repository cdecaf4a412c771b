#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/AtomicFile.h"
#include "platform/CFile.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The id of a process that has ended and been reaped.
pid_t DeadProcess()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

}  // namespace

// A writer killed between creating its temporary file and renaming it leaves the file behind;
// the next writer of the folder removes it, and only such files.
TEST(AtomicFile, NextWriterRemovesTemporaryFilesOfDeadProcesses)
{
    TempDir dir;
    const std::string dead = std::to_string(DeadProcess());
    struct Case {
        std::string name;
        bool removed;
    };
    const Case kCases[] = {
        {".BANKDATEN.TXT.tmp" + dead + ".0", true},
        {".Orbelin.INI.tmp" + dead + ".17", true},
        {".Orbelin.INI.tmp1.0", false},                              // a process that lives
        {".Orbelin.INI.tmp" + std::to_string(getpid()) + ".3", false},   // this process's own
        {"Orbelin.INI.tmp" + dead + ".0", false},                    // no leading dot: not ours
        {".Orbelin.INI.tmp" + dead + "x.0", false},
        {".Orbelin.INI.tmp" + dead + ".", false},
        {".tmp" + dead + ".0", false},
        {".Orbelin.INI.bak", false},
    };
    const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const Case& c : kCases) {
        dir.Write(c.name, "half written");
        fs::last_write_time(dir.File(c.name), anHourAgo);
    }
    fs::create_directory(dir.File(".folder.tmp" + dead + ".0"));   // a folder is nobody's temporary file
    dir.Write(".Orbelin.INI.tmp" + dead + ".99", "written just now");   // perhaps by another computer

    ASSERT_TRUE(ReplaceFileContent(dir.File("Orbelin.INI"), "[SETTINGS]\n"));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fs::exists(dir.File(c.name)), !c.removed);
    }
    EXPECT_TRUE(fs::is_directory(dir.File(".folder.tmp" + dead + ".0")));
    EXPECT_TRUE(fs::exists(dir.File(".Orbelin.INI.tmp" + dead + ".99")));
    EXPECT_EQ(ReadFileText(dir.File("Orbelin.INI")), "[SETTINGS]\n");

    dir.Write(".table.csv.tmp" + dead + ".0", "half written");
    fs::last_write_time(dir.File(".table.csv.tmp" + dead + ".0"), anHourAgo);
    bool existed = true;
    ASSERT_TRUE(WriteNewFileContent(dir.File("table.csv"), "Nr\n", existed));
    EXPECT_FALSE(existed);
    EXPECT_FALSE(fs::exists(dir.File(".table.csv.tmp" + dead + ".0")));
}

TEST(AtomicFile, NewFileContentNeverReplacesAnything)
{
    TempDir dir;
    dir.Write("kept.csv", "mine\n");
    fs::create_directory(dir.File("folder"));
    fs::create_symlink(dir.File("nowhere"), dir.File("dangling"));
    struct Case {
        std::string path;
        bool written;
        bool existed;
    };
    const Case kCases[] = {
        {dir.File("new.csv"), true, false},
        {dir.File("kept.csv"), false, true},
        {dir.File("folder"), false, true},
        {dir.File("dangling"), false, true},   // a link is not followed to create its target
        {dir.File("missing/new.csv"), false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path);
        bool existed = false;
        EXPECT_EQ(WriteNewFileContent(c.path, "Nr\n", existed), c.written);
        EXPECT_EQ(existed, c.existed);
    }
    EXPECT_EQ(ReadFileText(dir.File("new.csv")), "Nr\n");
    EXPECT_EQ(ReadFileText(dir.File("kept.csv")), "mine\n");
    EXPECT_FALSE(fs::exists(dir.File("nowhere")));
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// Inputs read whole are refused at once when they are no regular file or too large.
TEST(ReadInputFile, RefusesWhatCouldBlockOrNeverEnd)
{
    TempDir dir;
    dir.Write("small.txt", "abc");
    dir.Write("large.txt", std::string((1 << 20) + 1, 'x'));
    fs::create_directory(dir.File("folder"));
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string message;   // empty: read
    };
    const Case kCases[] = {
        {dir.File("small.txt"), ""},
        {dir.File("large.txt"), "Die Datei " + dir.File("large.txt") + " ist mit 2 MiB zu groß (höchstens 1 MiB)."},
        {dir.File("folder"), dir.File("folder") + " ist ein Ordner, keine Datei."},
        {dir.File("fifo"), dir.File("fifo") + " ist keine gewöhnliche Datei (etwa eine Pipe oder ein Gerät)."},
        {"/dev/zero", "/dev/zero ist keine gewöhnliche Datei (etwa eine Pipe oder ein Gerät)."},
        {dir.File("missing.txt"), "Die Datei " + dir.File("missing.txt") + " gibt es nicht."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path);
        std::string content = "old", message;
        EXPECT_EQ(ReadInputFile(c.path, 1 << 20, content, message), c.message.empty());
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(content, c.message.empty() ? "abc" : "");
    }
}

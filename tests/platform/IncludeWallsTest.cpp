#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/TestSupport.h"

// Each area sees only the areas it uses, as folders of its include path. An include written
// relative to the including file ("../bank/IbanResult.h") or as an absolute path is found
// without that path and would get round the walls, so the sources have none.

namespace fs = std::filesystem;

namespace {

bool IsSourceFile(const fs::path& path)
{
    const std::string extension = path.extension().string();
    return extension == ".h" || extension == ".hpp" || extension == ".cpp" || extension == ".cc" ||
           extension == ".inl";
}

// Whether an include names a file outside the folders of the include path: a ".." step
// anywhere, or an absolute path.
bool ClimbsOut(const std::string& name)
{
    if (name.empty())
        return false;
    if (name.front() == '/' || name.front() == '\\' || (name.size() > 1 && name[1] == ':'))
        return true;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return true;
        start = end + 1;
    }
    return false;
}

// "file:line: the include" for each include below the folders that climbs out; file relative
// to root.
std::vector<std::string> ClimbingIncludes(const fs::path& root, const std::vector<std::string>& folders)
{
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^">]*)[">])");
    std::vector<std::string> found;
    for (const std::string& folder : folders) {
        if (!fs::is_directory(root / folder)) {
            found.push_back(folder + ": folder missing");
            continue;
        }
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder)) {
            if (!entry.is_regular_file() || !IsSourceFile(entry.path()))
                continue;
            std::ifstream in(entry.path());
            std::string line;
            int number = 0;
            while (std::getline(in, line)) {
                ++number;
                std::smatch match;
                if (std::regex_search(line, match, kInclude) && ClimbsOut(match[2].str()))
                    found.push_back(fs::relative(entry.path(), root).generic_string() + ":" +
                                    std::to_string(number) + ": " + line);
            }
        }
    }
    return found;
}

std::string Listing(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

}  // namespace

TEST(IncludeWalls, RecognisesIncludesThatClimbOut)
{
    struct Case {
        const char* line;
        bool climbs;
    };
    const Case kCases[] = {
        {"#include \"../bank/IbanResult.h\"", true},
        {"#include \"bank/../app/Prompter.h\"", true},
        {"  #  include \"..\\\\app\\\\QtText.h\"", true},
        {"#include <../app/Resources.h>", true},
        {"#include\"..\"", true},
        {"#include \"/work/src/app/Prompter.h\"", true},
        {"#include \"C:/src/app/Prompter.h\"", true},
        {"#include \"bank/IbanResult.h\"", false},
        {"#include \"Local.h\"", false},
        {"#include \"./Local.h\"", false},
        {"#include \"bank/Name..h\"", false},
        {"#include \"bank/...h\"", false},
        {"#include <gtest/gtest.h>", false},
        {"// #include \"../bank/IbanResult.h\"", false},
        {"std::string path = \"../bank\";", false},
    };
    for (const Case& c : kCases) {
        TempDir dir;
        fs::create_directories(dir.Path() / "src" / "bank");
        dir.Write("src/bank/Planted.cpp", std::string("int a;\n") + c.line + "\nint b;\n");
        const std::vector<std::string> found = ClimbingIncludes(dir.Path(), {"src"});
        if (c.climbs) {
            ASSERT_EQ(found.size(), 1u) << c.line;
            EXPECT_EQ(found[0], std::string("src/bank/Planted.cpp:2: ") + c.line);
        } else {
            EXPECT_TRUE(found.empty()) << c.line << "\n" << Listing(found);
        }
    }
}

TEST(IncludeWalls, ReportsEveryFolderAndFileKind)
{
    TempDir dir;
    fs::create_directories(dir.Path() / "src" / "bank" / "dialogs");
    fs::create_directories(dir.Path() / "tests" / "bank");
    dir.Write("src/bank/dialogs/CDlgX.h", "#pragma once\n#include \"../../app/Prompter.h\"\n");
    dir.Write("tests/bank/XTest.cpp", "#include \"../../src/bank/X.h\"\n");
    dir.Write("tests/bank/notes.txt", "#include \"../x.h\"\n");
    const std::vector<std::string> found = ClimbingIncludes(dir.Path(), {"src", "tests", "bench"});
    EXPECT_EQ(Listing(found), std::string()
                                  + "src/bank/dialogs/CDlgX.h:2: #include \"../../app/Prompter.h\"\n"
                                  + "tests/bank/XTest.cpp:1: #include \"../../src/bank/X.h\"\n"
                                  + "bench: folder missing\n");
}

TEST(IncludeWalls, SourcesIncludeOnlyThroughTheirAreas)
{
    const std::vector<std::string> found =
        ClimbingIncludes(fs::path(ORBELIN_SOURCE_DIR), {"src", "tests", "bench", "tools"});
    EXPECT_TRUE(found.empty()) << "Includes that climb out of their folder:\n" << Listing(found);
}

/*
 * Checks that converting the same DTAUS content a second time is refused unless --again is given.
 * The test builds one credit-transfer input and runs convert through a lambda that always adds the
 * output folder and a pinned --now. The first run writes DTA00001.xml. The second exits 1, writes
 * nothing and names the earlier run. With --json the same notice goes to stdout. --again writes
 * DTA00002.xml with a warning. After that file is deleted, the next refusal names the later file
 * and says it no longer exists.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "testdata/DtaTestFileWriter.h"
#include "support/TestSupport.h"

// The same content converted in a second call: a warning, nothing written and exit 1, unless
// --again asks for the files anyway.
TEST(ConvertAgainCli, SecondRunOfTheSameContentNeedsAgain)
{
    TempDir dir;
    // One environment serves every call, so the record of the first conversion is still there for
    // the later runs; a fresh environment per call would let the second run through.
    const std::vector<std::string> environment = ConversionEnvironment(dir);
    DtausLogicalFileRecipe spec = SampleDtausLogicalFile("GK", 3, 1);
    spec.senderName = "MUSTER GMBH";
    dir.Write("credit.dta", BuildDtausFile({spec}));
    // Takes extra by value and appends it after the fixed arguments, so each call differs only in
    // the options a case adds.
    auto convert = [&](std::vector<std::string> extra) {
        std::vector<std::string> arguments = {"convert", dir.File("credit.dta"), "-o", dir.File("out"), "--now",
                                              "2025-04-17T10:00:00"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return RunCli(arguments, "", environment);
    };

    CliResult first = convert({});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // On success stdout holds just the path of each written file, one per line.
    EXPECT_EQ(first.out, dir.File("out") + "/DTA00001.xml\n");

    CliResult refused = convert({});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, "");
    // The refusal names the input by file name, the time of the earlier conversion taken from the
    // pinned clock, and the file it produced.
    EXPECT_NE(refused.err.find("\"credit.dta\" wurde am 17.04.2025 um 10:00 Uhr bereits umgewandelt (DTA00001.xml). "
                               "Es wurde nichts geschrieben; erneut erzeugen mit --again."),
              std::string::npos)
        << refused.err;
    // No second file may appear, which shows the refusal comes before anything is written.
    EXPECT_FALSE(std::filesystem::exists(dir.File("out") + "/DTA00002.xml"));

    CliResult json = convert({"--json"});
    EXPECT_EQ(json.exitCode, 1);
    // With --json the refusal is part of the report on stdout rather than a line on stderr, and
    // the exit code stays 1.
    EXPECT_NE(json.out.find("bereits umgewandelt"), std::string::npos) << json.out;

    CliResult again = convert({"--again"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    // The numbering goes on from the first run, so --again gives DTA00002.xml rather than
    // overwriting DTA00001.xml.
    EXPECT_EQ(again.out, dir.File("out") + "/DTA00002.xml\n");
    EXPECT_NE(again.err.find("Warnung: \"credit.dta\" wurde am 17.04.2025 um 10:00 Uhr bereits umgewandelt "
                             "(DTA00001.xml). Die Dateien werden mit --again erneut erzeugt."),
              std::string::npos)
        << again.err;

    // The written file removed: the next refusal says so.
    std::filesystem::remove(dir.File("out") + "/DTA00002.xml");
    // The refusal now refers to the latest conversion, DTA00002.xml, and marks that this file is
    // gone.
    CliResult gone = convert({});
    EXPECT_EQ(gone.exitCode, 1);
    EXPECT_NE(gone.err.find("(DTA00002.xml – gibt es nicht mehr)"), std::string::npos) << gone.err;
}

/*
 * Checks that conversions are remembered per input content and that a repeat is questioned before
 * anything is written again. The fixture's runs read and append a history file found from the
 * settings file path. A match is judged by the SHA-256 hash of the input bytes, not by its name. A
 * declined question writes and records nothing, while an accepted one adds a new record. The tests
 * also check that history lines survive escaping, that damaged lines are rejected, and that no
 * history is kept without a settings path.
 */
#include "ConversionTestSupport.h"

#include "conversion/ConversionHistory.h"

namespace {

// Changing seed changes the file's bytes and so its content hash, while the sender data stays
// fixed.
std::string CreditFile(int seed)
{
    DtausLogicalFileRecipe spec = SampleDtausLogicalFile("GK", 2, 1, seed);
    spec.senderName = "MUSTER GMBH";
    spec.bankCode = "37040044";
    spec.account = "532013000";
    return BuildDtausFile({spec});
}

}  // namespace

class ConversionHistory : public ConversionFixture {
protected:
    // Reads the history exactly as runs leave it, from the path derived from the fixture's
    // settings file.
    std::vector<ConversionRecord> Records() const { return ReadConversionHistory(ConversionHistoryPath(settingsFile)); }
};

TEST_F(ConversionHistory, SameContentAgainIsAskedAndNoWritesNothing)
{
    ScriptedInteraction first;
    ConversionResult written = Convert({CreditFile(1)}, Options(), first);
    ASSERT_EQ(written.filesWritten.size(), 1u);
    EXPECT_EQ(first.asked.size(), 1u);   // only the closing question
    ASSERT_EQ(Records().size(), 1u);
    // The record holds the hash of the input's bytes, the written files and the time of the pinned
    // clock.
    EXPECT_EQ(Records()[0].contentHash, FileContentHash(dir.File("input0.dta")));
    EXPECT_EQ(Records()[0].outputs, written.filesWritten);
    EXPECT_EQ(Records()[0].converted, now);

    // The same bytes under another name, in a later run.
    list.Clear();
    dir.Write("again.dta", CreditFile(1));
    ScriptedInteraction declined;
    list.AddFiles({dir.File("again.dta")}, declined);
    // declined holds no scripted answers, so the converted-before question is not answered yes and
    // the run writes nothing.
    ConversionResult refused = Run(Options(), declined);
    ASSERT_EQ(declined.asked.size(), 1u);
    // The question names the new file, the earlier file with the same content, the pinned time of
    // that run and its output by file name.
    EXPECT_EQ(declined.asked[0], "\"again.dta\" (gleicher Inhalt wie \"input0.dta\") wurde am 17.04.2025 um 10:00 Uhr "
                                 "bereits umgewandelt (DTA00001.xml).\nTrotzdem erneut erzeugen?");
    EXPECT_TRUE(IsConvertedBeforeQuestion(declined.asked[0]));
    EXPECT_TRUE(refused.filesWritten.empty());
    EXPECT_NE(refused.end, ConversionResult::End::Written);
    EXPECT_FALSE(std::filesystem::exists(outputFolder + "/DTA00002.xml"));
    EXPECT_EQ(Records().size(), 1u);   // a run that wrote nothing is not remembered

    // Running the same list again with a yes writes the next numbered file and records the new
    // input's own name.
    ScriptedInteraction accepted;
    accepted.answers = {Answer::Yes};
    ConversionResult again = Run(Options(), accepted);
    ASSERT_EQ(again.filesWritten, std::vector<std::string>{outputFolder + "/DTA00002.xml"});
    ASSERT_EQ(Records().size(), 2u);
    EXPECT_EQ(Records()[1].outputs, again.filesWritten);
    EXPECT_EQ(Records()[1].input, dir.File("again.dta"));
}

TEST_F(ConversionHistory, OtherContentIsNotAskedAndTheLatestRunIsNamed)
{
    ScriptedInteraction one, two;
    Convert({CreditFile(1)}, Options(), one);
    list.Clear();
    dir.Write("other.dta", CreditFile(2));
    list.AddFiles({dir.File("other.dta")}, two);
    ConversionResult other = Run(Options(), two);
    ASSERT_EQ(other.filesWritten.size(), 1u);
    ASSERT_EQ(two.asked.size(), 1u);
    // Different bytes find no match in the history.
    EXPECT_FALSE(IsConvertedBeforeQuestion(two.asked[0]));

    // Converted again (into another folder, file since removed): the latest run is named with
    // its whole path, and as gone.
    TempDir elsewhere;
    ConversionSettings moved = Options();
    moved.outputFolder = elsewhere.Path().string();
    list.Clear();
    ScriptedInteraction yes;
    yes.answers = {Answer::Yes};
    list.AddFiles({dir.File("other.dta")}, yes);
    ConversionResult third = Run(moved, yes);
    ASSERT_EQ(third.filesWritten.size(), 1u);
    std::filesystem::remove(third.filesWritten[0]);

    list.Clear();
    ScriptedInteraction asked;
    // Both inputs are matched and share one question, with one line each in list order. other.dta
    // names only its latest run, and since the names agree no same-content note is added.
    list.AddFiles({dir.File("other.dta"), dir.File("input0.dta")}, asked);
    Run(Options(), asked);
    ASSERT_FALSE(asked.asked.empty());
    EXPECT_EQ(asked.asked[0], "\"other.dta\" wurde am 17.04.2025 um 10:00 Uhr bereits umgewandelt (" +
                                  third.filesWritten[0] + " – gibt es nicht mehr).\n"
                                  "\"input0.dta\" wurde am 17.04.2025 um 10:00 Uhr bereits umgewandelt "
                                  "(DTA00001.xml).\nTrotzdem erneut erzeugen?");
}

TEST_F(ConversionHistory, NoSettingsFileRemembersNothing)
{
    ConversionSettings options = Options();
    // An empty settings path turns the history off, so nothing is asked about the earlier run and
    // no history file appears.
    options.settingsFilePath.clear();
    ScriptedInteraction first, second;
    Convert({CreditFile(1)}, options, first);
    list.Clear();
    list.AddFiles({dir.File("input0.dta")}, second);
    ConversionResult again = Run(options, second);
    EXPECT_EQ(again.filesWritten.size(), 1u);
    for (const std::string& question : second.asked)
        EXPECT_FALSE(IsConvertedBeforeQuestion(question));
    EXPECT_FALSE(std::filesystem::exists(ConversionHistoryPath(settingsFile)));
}

TEST(ConversionHistoryFile, LinesRoundTripAndDamagedLinesAreLeftOut)
{
    // A tab, a backslash and a newline in the input path exercise the escaping that keeps each
    // record on one line.
    const ConversionRecord record{std::string(64, 'A'), DateTime(2026, 1, 2, 3, 4, 5), "/a\tb\\c\nd.dta",
                                  {"/out/DTA00001.xml", "/out/DTA00002.xml"}};
    const std::string line = ConversionRecordLine(record);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    ConversionRecord back;
    ASSERT_TRUE(ParseConversionRecordLine(line, back));
    EXPECT_EQ(back.contentHash, record.contentHash);
    EXPECT_EQ(back.converted, record.converted);
    EXPECT_EQ(back.input, record.input);
    EXPECT_EQ(back.outputs, record.outputs);

    const std::string hash(64, 'B');
    // Each of these lines lacks a part that a record needs, so parsing fails.
    const std::string kDamaged[] = {
        "",
        "ABC\t2026-01-02T03:04:05\tin.dta\tout.xml",                       // no hash
        hash + "\t2026-13-02T03:04:05\tin.dta\tout.xml",        // no date
        hash + "\t2026-01-02T03:04:05\tin.dta",                 // no output
        hash + "\t2026-01-02T03:04:05\tin\\x.dta\tout.xml",     // unknown escape
    };
    for (const std::string& damaged : kDamaged) {
        SCOPED_TRACE(damaged);
        EXPECT_FALSE(ParseConversionRecordLine(damaged, back));
    }

    TempDir dir;
    const std::string path = dir.File("UMWANDLUNGEN.TXT");
    // Reading skips the comment and nonsense lines, and adding appends a record after the one
    // kept.
    dir.Write("UMWANDLUNGEN.TXT", "# comment\n" + line + "\nnonsense\n");
    ASSERT_EQ(ReadConversionHistory(path).size(), 1u);
    ASSERT_TRUE(AddToConversionHistory(path, {record}));
    EXPECT_EQ(ReadConversionHistory(path).size(), 2u);
}

TEST(ConversionHistoryFile, ContentHashIsSha256OfTheBytes)
{
    TempDir dir;
    dir.Write("abc", "abc");
    EXPECT_EQ(FileContentHash(dir.File("abc")), "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
    // A file that cannot be read gives an empty hash.
    EXPECT_EQ(FileContentHash(dir.File("missing")), "");
}

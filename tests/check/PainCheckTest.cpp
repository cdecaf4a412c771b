/*
 * Runs CPainChecker end to end over the writer's golden pain files and over copies with one edit
 * each. Each copy is edited so that the expected finding has a known kind, file, line, element
 * path and German message text. One checker can be fed several texts in turn. It keeps the message
 * and block ids it has seen across them until StartOver, so duplicates across files are found.
 * Checks given a date decide by it which versions are retired. Messages are matched by substring,
 * so other findings from the same edit do not fail a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CheckTestFiles.h"
#include "check/PainCheck.h"
#include "dta/DateTime.h"
#include "support/TestSupport.h"

namespace {

// A single checker sees all files in the given order, so a later file can be reported against ids
// of an earlier one; the findings of all files come back together.
std::vector<CheckFinding> Check(const std::vector<std::pair<std::string, std::string>>& files)
{
    CPainChecker checker(SchemaDir());
    for (const auto& [name, text] : files)
        checker.CheckText(name, text);
    return checker.Findings();
}

}  // namespace

// Only the current version passes on both dates; the older versions fail with the retirement
// message, and the 3.x versions only once the 2026 date is used.
TEST(PainCheck, OurOwnOutputPassesAndOnlyTheRetiredVersionsAreRefused)
{
    const char* kFiles[] = {"credit_5.xml", "credit_6.xml", "credit_7.xml", "credit_8.xml", "credit_9.xml",
                            "credit_10.xml", "credit_12.xml", "debit_5.xml", "debit_6.xml", "debit_7.xml",
                            "debit_8.xml", "debit_9.xml", "debit_10.xml", "debit_12.xml"};
    // One date in 2025 and one in 2026, so the 3.x versions (_9, _10) are taken on the first and
    // retired on the second.
    for (const DateTime& now : {DateTime(2025, 6, 1), DateTime(2026, 11, 15)}) {
        for (const char* file : kFiles) {
            SCOPED_TRACE(std::string(file) + " on " + now.Format("%d.%m.%Y"));
            CPainChecker checker(SchemaDir(), now);
            // CheckText returns the number of pain documents in the text; a container file holds
            // more than one, and each is expected to carry its own retirement error.
            const int documents = checker.CheckText(file, Golden(file));
            EXPECT_GE(documents, 1);
            const std::string name = file;
            // Worked: debit_9.xml is 3.x, so on 1.6.2025 it is not retired and must give no
            // retirement errors. On 15.11.2026 it is retired, so it must give one per document.
            // Files _5 to _8 are retired on both dates; _12 never is.
            const bool iso2009 = name.find("_9") != std::string::npos || name.find("_10") != std::string::npos;
            const bool retired = name.find("_12") == std::string::npos && (!iso2009 || now.Year() >= 2026);
            int retiredErrors = 0;
            for (const CheckFinding& finding : checker.Findings()) {
                // The mandate ids of the 3.x direct debits carry & and an umlaut, which the writer
                // keeps and the banks refuse.
                if (iso2009 && finding.message.find("Mandatsreferenz") != std::string::npos)
                    continue;
                // Apart from the skipped mandate findings, every finding must be the retirement
                // error, so any other finding fails here.
                EXPECT_EQ(finding.kind, CheckFinding::Kind::Error) << FindingText(finding);
                EXPECT_NE(finding.message.find("nicht mehr an. Bitte Version 3.7"), std::string::npos) << finding.message;
                ++retiredErrors;
            }
            EXPECT_EQ(retiredErrors, retired ? documents : 0);
        }
    }
}

// One deliberately broken file per kind of problem: the finding names the line and the element.
TEST(PainCheck, EachKindOfProblemIsFoundWithLineAndPath)
{
    // A line of 0 accepts any positive line; pathEnd is compared with the end of the finding's
    // path only.
    struct Broken {
        const char* what;
        const char* fixture;
        const char* from;
        const char* to;
        int line;
        const char* pathEnd;
        const char* message;
    };
    // Each row edits one fixture with Replaced; an empty to deletes the element, as in the
    // signature date row, whose finding then sits on the parent MndtRltdInf. The hash row changes
    // one character of HashValue so it no longer matches the embedded message. The last two rows
    // break the XML and swap in a non-pain namespace.
    const Broken kBroken[] = {
        {"schema", "credit_12.xml", "<ChrgBr>SLEV</ChrgBr>", "<ChrgBr>XXXX</ChrgBr>", 40, "/PmtInf[1]/ChrgBr",
         "Schema: "},
        {"element order", "credit_12.xml", "<PmtMtd>TRF</PmtMtd>", "<PmtMtd>TRF</PmtMtd><ChrgBr>SLEV</ChrgBr>", 15,
         "/PmtInf[1]/ChrgBr", "Dieses Element ist hier nicht erlaubt"},
        {"message control sum", "credit_12.xml", "<CtrlSum>1235812.80</CtrlSum>", "<CtrlSum>1235812.81</CtrlSum>", 8,
         "/CstmrCdtTrfInitn/GrpHdr/CtrlSum", "CtrlSum nennt 1235812.81, die Beträge ergeben 1235812.80"},
        {"block count", "credit_12.xml", "<NbOfTxs>2</NbOfTxs>", "<NbOfTxs>3</NbOfTxs>", 17,
         "/PmtInf[1]/NbOfTxs", "NbOfTxs nennt 3 Transaktionen, enthalten sind 2"},
        {"IBAN check digits", "credit_12.xml", "<IBAN>DE02120300000000202051</IBAN>",
         "<IBAN>DE03120300000000202051</IBAN>", 58, "/PmtInf[1]/CdtTrfTxInf[1]/CdtrAcct/Id/IBAN",
         "IBAN DE03120300000000202051 ist ungültig"},
        {"BIC form", "credit_12.xml", "<BICFI>BYLADEM1001</BICFI>", "<BICFI>BYLAD1M1001</BICFI>", 50,
         "/CdtTrfTxInf[1]/CdtrAgt/FinInstnId/BICFI", "hat nicht die Form einer BIC"},
        {"character set of 2.7", "credit_8.xml", "<Nm>Bäckerei Groß &amp; Co</Nm>", "<Nm>Bäckerei_Groß &amp; Co</Nm>", 0,
         "/Nm", "Das Zeichen \"_\" in \"Bäckerei_Groß & Co\" gehört nicht zum SEPA-Zeichensatz"},
        {"identifier set", "credit_12.xml", "<EndToEndId>RE-2024/0815</EndToEndId>",
         "<EndToEndId>RE-2024&amp;0815</EndToEndId>", 43, "/CdtTrfTxInf[1]/PmtId/EndToEndId",
         "Die Ende-zu-Ende-Referenz enthält das Zeichen \"&\""},
        {"signature date", "debit_12.xml", "<DtOfSgntr>2023-11-01</DtOfSgntr>", "", 49,
         "/DrctDbtTxInf[1]/DrctDbtTx/MndtRltdInf", "(DtOfSgntr) fehlt"},
        {"newer ISO version", "credit_12.xml", "pain.001.001.09\" xmlns:xsi", "pain.001.001.11\" xmlns:xsi", 2,
         "/Document", "pain.001.001.11 nehmen deutsche Banken noch nicht an; bitte pain.001.001.09"},
        {"creditor identifier", "debit_12.xml", "<Id>DE98ZZZ09999999999</Id>", "<Id>DE97ZZZ09999999999</Id>", 58,
         "/DrctDbtTxInf[1]/DrctDbtTx/CdtrSchmeId/Id/PrvtId/Othr/Id", "Gläubiger-ID DE97ZZZ09999999999 ist ungültig"},
        {"container hash", "debit_9.xml", "<HashValue>9484", "<HashValue>A484", 5, "/Document",
         "Der HashValue passt nicht zur Nachricht"},
        {"basic set of 2.5", "debit_6.xml", "<Nm>Juergen StraSSe</Nm>", "<Nm>Jürgen StraSSe</Nm>", 72, "/Dbtr/Nm",
         "keine Umlaute"},
        {"not well-formed", "credit_12.xml", "</CstmrCdtTrfInitn>", "</CstmrCdtTrfInit>", 0, "",
         "kein wohlgeformtes XML"},
        {"not a pain message", "credit_12.xml", "pain.001.001.09\" xmlns:xsi", "pain.002.001.10\" xmlns:xsi", 2,
         "/Document", "Unbekannter Namensraum"},
    };
    for (const Broken& broken : kBroken) {
        SCOPED_TRACE(broken.what);
        const std::vector<CheckFinding> findings =
            Check({{"broken.xml", Replaced(Golden(broken.fixture), broken.from, broken.to)}});
        bool found = false;
        for (const CheckFinding& finding : findings) {
            // Only an error carrying the expected text is examined; warnings and unrelated errors
            // from the same edit are skipped.
            if (finding.kind != CheckFinding::Kind::Error || finding.message.find(broken.message) == std::string::npos)
                continue;
            found = true;
            EXPECT_EQ(finding.file, "broken.xml");
            if (broken.line > 0)
                EXPECT_EQ(finding.line, broken.line) << FindingText(finding);
            else
                EXPECT_GT(finding.line, 0) << FindingText(finding);
            const std::string pathEnd = broken.pathEnd;
            // Taking at most the path's own length keeps substr in range: a path shorter than
            // pathEnd is compared whole and fails the check rather than throwing.
            EXPECT_EQ(finding.path.substr(finding.path.size() - std::min(finding.path.size(), pathEnd.size())), pathEnd)
                << FindingText(finding);
        }
        EXPECT_TRUE(found) << Describe(findings);
    }
}

TEST(PainCheck, IdsMustBeUniqueAcrossTheFilesChecked)
{
    const std::string document = Golden("credit_12.xml");
    // The same document twice: a.xml sets the ids, and b.xml repeats every one of them.
    const std::vector<CheckFinding> findings = Check({{"a.xml", document}, {"b.xml", document}});
    std::vector<std::string> messages;
    for (const CheckFinding& finding : findings) {
        // Duplicates are always reported on the later file, pointing back to the file and line
        // where the id first appeared.
        EXPECT_EQ(finding.file, "b.xml") << FindingText(finding);
        messages.push_back(finding.message);
    }
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Die Nachrichten-ID DTCV202401310930001 kommt schon vor: a.xml, Zeile 5.",
                            "Die Zahlungsblock-ID R1-DTCV202401310930001 kommt schon in einer anderen Nachricht vor: "
                            "a.xml, Zeile 14.",
                            "Die Zahlungsblock-ID DTCV202401310930002 kommt schon in einer anderen Nachricht vor: "
                            "a.xml, Zeile 91."}));
    // Message ids are unique over all files, block ids only within their message.
    ASSERT_EQ(findings.size(), 3u);
    // A repeated message id is an error; a block id repeated in another message is only a warning.
    EXPECT_EQ(findings[0].kind, CheckFinding::Kind::Error);
    EXPECT_EQ(findings[1].kind, CheckFinding::Kind::Warning);
    EXPECT_EQ(findings[2].kind, CheckFinding::Kind::Warning);
    // Giving the second block the first block's id within one message turns the block finding into
    // an error with its own wording.
    const std::vector<CheckFinding> within =
        Check({{"a.xml", Replaced(document, "<PmtInfId>DTCV202401310930002<", "<PmtInfId>R1-DTCV202401310930001<")}});
    ASSERT_EQ(within.size(), 1u) << Describe(within);
    EXPECT_EQ(within[0].kind, CheckFinding::Kind::Error);
    EXPECT_EQ(within[0].message,
              "Die Zahlungsblock-ID R1-DTCV202401310930001 kommt in dieser Nachricht schon vor: a.xml, Zeile 14.");

    // A new set of files starts with no ids and no findings; the container of two messages
    // repeats none of its ids.
    CPainChecker checker(SchemaDir());
    // After StartOver the ids of a.xml are forgotten, so the identical b.xml must give no finding
    // at all.
    checker.CheckText("a.xml", document);
    checker.StartOver();
    checker.CheckText("b.xml", document);
    EXPECT_TRUE(checker.Findings().empty()) << Describe(checker.Findings());
    checker.StartOver();
    checker.CheckText("c.xml", Golden("debit_9.xml"));
    for (const CheckFinding& finding : checker.Findings())
        EXPECT_EQ(finding.message.find("kommt"), std::string::npos) << FindingText(finding);
    EXPECT_FALSE(checker.Findings().empty());   // its mandate ids and its version: see above
}

TEST(PainCheck, FilesThatCannotBeReadOrHoldNoMessage)
{
    CPainChecker checker(SchemaDir());
    // CheckFile on a missing path records a finding and reports 0 documents.
    EXPECT_EQ(checker.CheckFile("/nonexistent/file.xml"), 0);
    // Well-formed XML whose root is not Document also gives 0 documents and a finding.
    EXPECT_EQ(checker.CheckText("empty.xml", "<?xml version=\"1.0\"?><Other/>"), 0);
    ASSERT_EQ(checker.Findings().size(), 2u) << Describe(checker.Findings());
    EXPECT_EQ(checker.Findings()[0].message, "Die Datei gibt es nicht.");
    EXPECT_EQ(checker.Findings()[1].message, "Die Datei enthält keine pain-Nachricht (Document).");
    // Both findings are errors, so HasErrors is true.
    EXPECT_TRUE(checker.HasErrors());
}

// The message's own totals are listed before the faults of its blocks, although the walk only
// knows them at the end of the message.
TEST(PainCheck, MessageFindingsComeBeforeBlockFindings)
{
    // Three edits at once. Worked: the message CtrlSum claims 1.00. Block 1's NbOfTxs claims 3. An
    // amount of 10.00 in block 2 becomes 0.00, so the message total falls to 1235812.80 − 10.00 =
    // 1235802.80. Block 2's stated 1234577.80 now exceeds its sum, 1234567.80.
    std::string text = Replaced(Golden("credit_12.xml"), "<CtrlSum>1235812.80</CtrlSum>", "<CtrlSum>1.00</CtrlSum>");
    text = Replaced(text, "<NbOfTxs>2</NbOfTxs>", "<NbOfTxs>3</NbOfTxs>");
    text = Replaced(text, "Ccy=\"EUR\">10.00<", "Ccy=\"EUR\">0.00<");
    const std::vector<CheckFinding> findings = Check({{"a.xml", text}});
    std::vector<std::string> messages;
    for (const CheckFinding& finding : findings)
        if (finding.kind == CheckFinding::Kind::Error)
            messages.push_back(finding.path + ": " + finding.message);
    // Expected order: the message total first, then block 1's count, the zero amount, and block
    // 2's total, in document order.
    ASSERT_GE(messages.size(), 4u) << Describe(findings);
    EXPECT_EQ(messages[0], "/Document/CstmrCdtTrfInitn/GrpHdr/CtrlSum: Nachricht: CtrlSum nennt 1.00, die Beträge "
                           "ergeben 1235802.80.");
    EXPECT_NE(messages[1].find("/PmtInf[1]/NbOfTxs: Zahlungsblock: NbOfTxs nennt 3"), std::string::npos) << messages[1];
    EXPECT_NE(messages[2].find("Der Betrag 0.00 ist nicht erlaubt"), std::string::npos) << messages[2];
    EXPECT_NE(messages[3].find("/PmtInf[2]/CtrlSum: Zahlungsblock: CtrlSum nennt 1234577.80, die Beträge ergeben "
                               "1234567.80."),
              std::string::npos)
        << messages[3];
}

// An empty value is the schema's business: no message of the check with a gap where the value is.
TEST(PainCheck, EmptyValuesLeaveNoGapInTheMessage)
{
    // The creditor identifier becomes empty; any message that quotes it would then show two spaces
    // in a row, which is what the loop looks for.
    const std::vector<CheckFinding> findings =
        Check({{"a.xml", Replaced(Golden("debit_12.xml"), "<Id>DE98ZZZ09999999999</Id>", "<Id></Id>")}});
    ASSERT_FALSE(findings.empty());
    for (const CheckFinding& finding : findings)
        EXPECT_EQ(finding.message.find("  "), std::string::npos) << FindingText(finding);
}

/*
 * Tests the import of mandate files into a MandateList. ImportMandateFile reads CSV or fixed-width
 * lines with the layout that ReadImportFormat takes from FORMAT.INI, or with a built-in semicolon
 * layout of eight columns when that file is absent. It returns 1 on success or 0 with a message.
 * RunImport writes each input and optional layout into a fresh TempDir and passes a
 * ScriptedInteraction that supplies and records the answers to any question. The cases cover the
 * column mapping, skipped lines, failures that keep earlier lines, adding to a filled list,
 * fixed-width fillers, refused layouts and inputs that are not regular files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "mandates/ImportMandates.h"
#include "support/TestSupport.h"

namespace {

// One line in the built-in column order, as DefaultLayout maps it: name, BIC, IBAN, reference,
// date, creditor ID, recurring flag ("1") and contract.
const char kLine[] = "Meier;COBADEFFXXX;DE89370400440532013000;REF-1;01.02.2020;DE98ZZZ09999999999;1;V1";

// Holds the three results of one ImportMandateFile call: the return code, the message and the
// number of mandates added.
struct Import {
    int result = -2;
    int added = 0;
    std::string message;
};

// An empty formatIni writes no FORMAT.INI, so the import gets the path of an absent file and uses
// the built-in layout. Without answers, a local script holding no answers is passed. The files
// live only until RunImport returns, so the import must finish inside this call.
Import RunImport(MandateList& mandates, const std::string& content, const std::string& formatIni = "",
           ScriptedInteraction* answers = nullptr)
{
    TempDir dir;
    dir.Write("mandate.csv", content);
    if (!formatIni.empty())
        dir.Write("FORMAT.INI", formatIni);
    ScriptedInteraction defaultAnswers;
    Import import;
    import.result = ImportMandateFile(mandates, dir.File("mandate.csv"), import.message,
                                      answers ? *answers : defaultAnswers, dir.File("FORMAT.INI"), import.added);
    return import;
}

}  // namespace

TEST(ImportMandates, DefaultLayout)
{
    MandateList mandates;
    // Five lines are read, with both CRLF and LF endings, a date without dots, a quoted reference,
    // a ninth value, and a last line of six values with no final break. The line with an empty BIC
    // is left out without failing the import, so four mandates result and index 3 is the
    // lone-quote line. Only "1" makes a mandate recurring; "0" and "x" both give false.
    std::string content = std::string(kLine) + "\r\n" +
                          "Schulz;DEUTDEFFXXX;DE02120300000000202051;REF-2;02032021;DE98ZZZ09999999999;0\n" +
                          "Lehmann;DEUTDEFFXXX;DE02120300000000202051;\"REF-3\";02032021;DE98ZZZ09999999999;x;;ninth\n" +
                          "NoBic;;DE02120300000000202051;REF-4;02032021;DE98ZZZ09999999999;1\n" +
                          "\";DEUTDEFFXXX;DE02120300000000202051;REF-5;02032021;DE98ZZZ09999999999";
    Import import = RunImport(mandates, content);
    ASSERT_EQ(import.result, 1) << import.message;
    ASSERT_EQ(mandates.size(), 4u);
    EXPECT_EQ(mandates[0].Name(), "Meier");
    EXPECT_EQ(mandates[0].Bic(), "COBADEFFXXX");
    EXPECT_EQ(mandates[0].Iban(), "DE89370400440532013000");
    EXPECT_EQ(mandates[0].Reference(), "REF-1");
    EXPECT_EQ(mandates[0].Date(), "01.02.2020");
    EXPECT_EQ(mandates[0].CreditorId(), "DE98ZZZ09999999999");
    EXPECT_TRUE(mandates[0].recurring);
    EXPECT_EQ(mandates[0].Contract(), "V1");
    EXPECT_FALSE(mandates[1].recurring);
    EXPECT_EQ(mandates[2].Reference(), "REF-3");   // quotes removed
    EXPECT_FALSE(mandates[2].recurring);
    EXPECT_EQ(mandates[2].Contract(), "");         // the ninth value is not used
    EXPECT_EQ(mandates[3].Name(), "\"");           // a lone quote stays
    // added counts the mandates taken in (4), not the lines read (5).
    EXPECT_EQ(import.added, 4);
}

// A first line naming the columns (as a spreadsheet writes it) is no mandate and no error.
TEST(ImportMandates, HeaderLineIsSkipped)
{
    // The same header in three forms: plain, quoted with only seven columns, and upper case with a
    // carriage return left before the LF. Each must be dropped so that only the following data
    // line becomes a mandate.
    const char* const kHeaders[] = {
        "Kunde;BIC;IBAN;Mandatsreferenz;Datum;Gl\xE4ubigerId;Wiederkehrend;Vertrag",
        "\"Kunde\";\"BIC\";\"IBAN\";\"Mandatsreferenz\";\"Datum\";\"GlaeubigerId\";\"Wiederkehrend\"",
        "KUNDE;BIC;IBAN;MANDATSREFERENZ;DATUM;GL\xC3\x84UBIGERID;WIEDERKEHREND;VERTRAG\r",
    };
    for (const char* header : kHeaders) {
        SCOPED_TRACE(header);
        MandateList mandates;
        Import import = RunImport(mandates, std::string(header) + "\n" + kLine + "\n");
        ASSERT_EQ(import.result, 1) << import.message;
        ASSERT_EQ(mandates.size(), 1u);
        EXPECT_EQ(mandates[0].Name(), "Meier");
    }
}

TEST(ImportMandates, FailuresKeepEarlierLines)
{
    MandateList mandates;
    std::string content;
    for (int i = 0; i < 10; ++i)
        content += std::string(kLine) + "\n";
    content += "Kunde;BIC;IBAN;Mandatsreferenz;Datum;GlaeubigerId;Wiederkehrend;Vertrag\n";
    content += std::string(kLine) + "\n";
    Import import = RunImport(mandates, content);
    EXPECT_EQ(import.result, 0);
    EXPECT_EQ(import.message, "Die Eingangsdatei hat einen fehlerhaften Aufbau!\nZeile 11 passt nicht zu den Feldern "
                              "der Mandatsdatei.");
    EXPECT_EQ(mandates.size(), 10u);

    MandateList none;
    std::string message;
    int added = -1;
    ScriptedInteraction answers;
    // A path that cannot be opened returns 0 with the open message.
    EXPECT_EQ(ImportMandateFile(none, "/nonexistent/mandate.csv", message, answers, "/nonexistent/FORMAT.INI", added), 0);
    EXPECT_EQ(message, "Datei konnte nicht geöffnet werden!");
}

TEST(ImportMandates, LinesLongerThanTheOldBuffer)
{
    MandateList mandates;
    // kLine plus a ninth value of 5000 x's: the long line must still count as one mandate, its
    // extra value ignored, giving three in all.
    std::string longLine = std::string(kLine) + ";" + std::string(5000, 'x');
    Import import = RunImport(mandates, std::string(kLine) + "\n" + longLine + "\n" + kLine);
    ASSERT_EQ(import.result, 1) << import.message;
    EXPECT_EQ(mandates.size(), 3u);
}

TEST(ImportMandates, AddingToAFilledListAsks)
{
    // Each answer gets a fresh list of two entries, the first with reference OLD, and exactly one
    // question must be asked. Yes keeps the entries and appends the two imported ones (four in
    // all, OLD still first). No leaves two entries, the imported ones, with REF-1 first.
    for (Answer answer : {Answer::Yes, Answer::No}) {
        MandateList mandates(2);
        mandates[0].SetReference("OLD");
        ScriptedInteraction answers;
        answers.answers = {answer};
        Import import = RunImport(mandates, std::string(kLine) + "\n" + kLine + "\n", "", &answers);
        ASSERT_EQ(import.result, 1);
        ASSERT_EQ(answers.asked.size(), 1u);
        EXPECT_EQ(answers.asked[0], "Wollen Sie die Lastschriftmandate hinzufügen?");
        EXPECT_EQ(mandates.size(), answer == Answer::Yes ? 4u : 2u);
        EXPECT_EQ(mandates[0].Reference(), answer == Answer::Yes ? "OLD" : "REF-1");
    }
}

// The blanks that fill a fixed-width field are no part of the value: a stored reference
// "SVGW-101  " would never match the debit's "SVGW-101".
TEST(ImportMandates, FixedWidthFieldsLoseTheirFillers)
{
    struct Case {
        const char* referenceType;   // 0 text, 1 numeric
        const char* referenceField;  // ten characters
        const char* reference;       // nullptr: the line is skipped as incomplete
    };
    // Text references (type 0) lose trailing blanks only, while numeric ones (type 1) lose blanks
    // on both sides; inner blanks and leading zeros stay. Ten blanks make the line incomplete, so
    // both lines are skipped and the import still returns 1.
    const Case cases[] = {
        {"0", "SVGW-101  ", "SVGW-101"},
        {"0", "  SVGW-101", "  SVGW-101"},   // leading blanks belong to a text
        {"0", "SVGW 101  ", "SVGW 101"},
        {"1", "    4711  ", "4711"},         // numeric fields lose blanks on both sides
        {"1", "0000004711", "0000004711"},
        {"0", "          ", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.referenceType) + " '" + c.referenceField + "'");
        // FILEFORMAT=0 is fixed width here, and each FIELDn gives length, type, title and kind.
        // The six widths are 10+11+24+10+10+20 = 85. The IBAN and creditor fields are each two
        // wider than their 22- and 18-character values, so both carry filler blanks.
        const std::string ini = std::string("[PARSER]\nUSEDEFAULT=0\nFILEFORMAT=0\n[FIELDS]\nANZ=6\n"
                                            "FIELD1=10,0,Kunde,1\nFIELD2=11,0,BIC,2\nFIELD3=24,0,IBAN,3\nFIELD4=10,") +
                                c.referenceType + ",Ref,4\nFIELD5=10,2,Datum,5\nFIELD6=20,0,Glaeubiger,6\n";
        const std::string line = std::string("Meier     COBADEFFXXXDE89370400440532013000  ") + c.referenceField +
                                 "01.02.2020DE98ZZZ09999999999  ";
        MandateList mandates;
        // The second line carries "rest" past the 85th character and is still imported, with the
        // creditor ID's filler removed.
        Import import = RunImport(mandates, line + "\n" + line + "rest\n", ini);
        ASSERT_EQ(import.result, 1) << import.message;
        if (c.reference == nullptr) {
            EXPECT_TRUE(mandates.empty());
            continue;
        }
        ASSERT_EQ(mandates.size(), 2u);
        EXPECT_EQ(mandates[0].Name(), "Meier");
        EXPECT_EQ(mandates[0].Bic(), "COBADEFFXXX");
        EXPECT_EQ(mandates[0].Iban(), "DE89370400440532013000");
        EXPECT_EQ(mandates[0].Reference(), c.reference);
        EXPECT_EQ(mandates[0].Date(), "01.02.2020");
        EXPECT_EQ(mandates[1].CreditorId(), "DE98ZZZ09999999999");
    }
    const std::string ini =
        "[PARSER]\nUSEDEFAULT=0\nFILEFORMAT=0\n[FIELDS]\nANZ=6\n"
        "FIELD1=10,0,Kunde,1\nFIELD2=11,0,BIC,2\nFIELD3=24,0,IBAN,3\nFIELD4=8,0,Ref,4\n"
        "FIELD5=10,2,Datum,5\nFIELD6=18,0,Glaeubiger,6\n";
    MandateList mandates;
    // The line is 10+11+24+8+10+18 = 81 characters, the exact width of this layout.
    std::string line = "Meier     COBADEFFXXXDE89370400440532013000  REF-1   01.02.2020DE98ZZZ09999999999";

    Import shortLine = RunImport(mandates, line.substr(0, 80) + "\n", ini);
    EXPECT_EQ(shortLine.result, 0);
    EXPECT_EQ(shortLine.message, "Die Eingangsdatei hat einen fehlerhaften Aufbau!\nZeile 1 passt nicht zu den Feldern der "
                                 "Mandatsdatei.");
}

TEST(ReadImportFormat, UserLayouts)
{
    struct Case {
        const char* ini;
        int result;
    };
    const std::string fields = "FIELD2=11,0,BIC,2\nFIELD3=34,0,IBAN,3\nFIELD4=35,0,Ref,4\nFIELD5=10,2,Datum,5\n"
                               "FIELD6=35,0,Glaeubiger,6\n";
    const std::string head = "[PARSER]\nUSEDEFAULT=0\nFILEFORMAT=1\n[FIELDS]\nANZ=6\n";
    const std::string noFormat = "[PARSER]\nUSEDEFAULT=0\n[FIELDS]\nANZ=6\n";
    // The second string is the expected return: 1 usable, 0 refused. Kinds 3 to 6 must each have a
    // field, each kind must be in range, the type below 3 and the length above 0. Without a
    // FILEFORMAT key the result is -1 when FIELD1 has type 0 but 1 when it has type 2.
    // USEDEFAULT=1 is accepted even with ANZ=0.
    const std::string cases[][2] = {
        {head + "FIELD1=35,0,Kunde,1\n" + fields, "1"},
        {"[PARSER]\nUSEDEFAULT=1\n[FIELDS]\nANZ=0\n", "1"},
        {head + "FIELD1=35,0,Kunde,7\n" + fields, "0"},      // kind 7 cannot be chosen
        {head + "FIELD1=35,0,Kunde,0\n" + fields, "0"},
        {head + "FIELD1=35,0,Kunde,x\n" + fields, "0"},
        {head + "FIELD1=35,3,Kunde,1\n" + fields, "0"},      // type 3
        {head + "FIELD1=0,0,Kunde,1\n" + fields, "0"},       // length 0
        {head + "FIELD1=,0,Kunde,1\n" + fields, "0"},
        {head + "FIELD1=35\n" + fields, "0"},                // no comma
        {head + fields, "0"},                                 // FIELD1 missing
        {head + "FIELD1=35,0,Kunde,1\nFIELD2=11,0,BIC,2\n", "0"},   // kinds 3-6 without field
        {head + "FIELD1=35,,Kunde,1\n" + fields, "0"},       // a leading comma swallows the rest
        {noFormat + "FIELD1=35,0,Kunde,1\n" + fields, "-1"},
        {noFormat + "FIELD1=35,2,Kunde,1\n" + fields, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        TempDir dir;
        dir.Write("FORMAT.INI", c[0]);
        ImportFormat format;
        EXPECT_EQ(ReadImportFormat(format, dir.File("FORMAT.INI")), std::stoi(c[1]));
    }

    TempDir dir;
    ImportFormat format;
    // The built-in layout is CSV with eight fields. The seventh, the recurring flag, is one
    // character long, and the contract kind maps to index 7, the eighth field.
    ASSERT_EQ(ReadImportFormat(format, dir.File("FORMAT.INI")), 1);   // no file: the built-in layout
    EXPECT_TRUE(format.isCsv);
    ASSERT_EQ(format.fields.size(), 8u);
    EXPECT_EQ(format.fields[6].length, 1);
    EXPECT_EQ(format.kindToField[kKindContract], 7);
}

// Both refusals return 0 and leave the list empty. Missing kinds give the missing-fields message;
// a layout without FILEFORMAT gives the unspecified-format message.
TEST(ImportMandates, UnusableLayoutMessages)
{
    MandateList mandates;
    Import missing = RunImport(mandates, kLine, "[PARSER]\nUSEDEFAULT=0\nFILEFORMAT=1\n[FIELDS]\nANZ=1\nFIELD1=35,0,Kunde,1\n");
    EXPECT_EQ(missing.result, 0);
    EXPECT_EQ(missing.message, "Die Formatangaben sind nicht ausreichend!\nEs fehlen notwendige Felder!");
    Import undecided = RunImport(mandates, kLine, "[PARSER]\nUSEDEFAULT=0\n[FIELDS]\nANZ=1\nFIELD1=35,0,Kunde,1\n");
    EXPECT_EQ(undecided.message,
              "Die Formatangaben sind nicht ausreichend!\nDas Format (CSV, Feste Satzlänge) ist nicht spezifiziert!");
    EXPECT_TRUE(mandates.empty());
}

TEST(ImportMandates, CountsAndSizesBeyondTheFormatAreRefused)
{
    const std::string head = "[PARSER]\nUSEDEFAULT=0\nFILEFORMAT=0\n[FIELDS]\n";
    const std::string fields = "FIELD2=11,0,BIC,2\nFIELD3=34,0,IBAN,3\nFIELD4=35,0,Ref,4\nFIELD5=10,2,Datum,5\n"
                               "FIELD6=35,0,Glaeubiger,6\n";
    // A field count of INT_MAX or 4001, a width that overflows int, and a width of two million are
    // each refused with the missing-fields message.
    const std::string kLayouts[] = {
        head + "ANZ=2147483647\nFIELD1=35,0,Kunde,1\n" + fields,
        head + "ANZ=4001\nFIELD1=35,0,Kunde,1\n" + fields,
        head + "ANZ=6\nFIELD1=99999999999,0,Kunde,1\n" + fields,   // beyond int
        head + "ANZ=6\nFIELD1=2000000,0,Kunde,1\n" + fields,       // wider than a line may be
    };
    for (const auto& layout : kLayouts) {
        SCOPED_TRACE(layout.substr(head.size(), 40));
        MandateList mandates;
        Import import = RunImport(mandates, kLine, layout);
        EXPECT_EQ(import.result, 0);
        EXPECT_EQ(import.message, "Die Formatangaben sind nicht ausreichend!\nEs fehlen notwendige Felder!");
    }
}

TEST(ImportMandates, LineCapAndInputsThatAreNoRegularFiles)
{
    MandateList mandates;
    // A file without line breaks (as /dev/zero would give) ends with a message at the cap.
    Import endless = RunImport(mandates, std::string(kLine) + "\n" + std::string(1024 * 1024 + 1, 'x'));
    EXPECT_EQ(endless.result, 0);
    EXPECT_EQ(endless.message, "Die Eingangsdatei hat einen fehlerhaften Aufbau!\nEine Zeile ist länger als 1 MB.");
    EXPECT_EQ(endless.added, 1);

    TempDir dir;
    // The fifo, /dev/zero and a directory must each return 0 and set added to 0, though added
    // starts at -1.
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);   // no writer: opening it must not wait
    std::filesystem::create_directory(dir.File("folder"));
    struct Case {
        std::string path;
        const char* message;
    };
    const Case kCases[] = {
        {dir.File("fifo"), "Datei konnte nicht geöffnet werden!\nDer Pfad bezeichnet keine gewöhnliche Datei"},
        {"/dev/zero", "Datei konnte nicht geöffnet werden!\nDer Pfad bezeichnet keine gewöhnliche Datei"},
        {dir.File("folder"), "Datei konnte nicht geöffnet werden!\nDie Mandatsdatei ist ein Ordner."},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.path);
        ScriptedInteraction answers;
        std::string message;
        int added = -1;
        EXPECT_EQ(ImportMandateFile(mandates, c.path, message, answers, dir.File("FORMAT.INI"), added), 0);
        // rfind(prefix, 0) returns 0 only when the message starts with the expected text, so more
        // text may follow it.
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
        EXPECT_EQ(added, 0);
    }
}

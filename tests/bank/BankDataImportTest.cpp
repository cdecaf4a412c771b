#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "bank/BankDataFile.h"
#include "bank/BlzInfo.h"
#include "bank/ComputeIbanBic.h"
#include "bank/IbanResult.h"
#include "bank/ImportedBankData.h"
#include "settings/SettingsLocation.h"
#include "support/TestSupport.h"

namespace {

// A small directory: a changed BIC (with a branch), a code marked for deletion with a successor,
// a new IBAN rule value for a bank that had another.
std::string NewerFile()
{
    return BankDataLine("10000000", "1", "BBk Berlin", "MARKDEF1100", "09", "", "004201") + "\r\n" +
           BankDataLine("10010010", "1", "Postbank Neu", "PBNKDEFF100", "24") + "\r\n" +
           BankDataLine("10010010", "2", "Postbank Neu", "PBNKDEFF200", "24") + "\r\n" +
           BankDataLine("12030000", "1", "Alte Bank", "BYLADEM1001", "00", "10010010") + "\r\n" +
           BankDataLine("37040044", "1", "Commerzbank K\xF6ln", "COBADEFFXXX", "13", "", "005601") + "\r\n";
}

// The process directory reads the import beside the settings file of this fixture.
class BankDataImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetSettingsLocation({dir.Path().string(), dir.File("Orbelin.INI"), dir.File("FORMAT.INI"), false});
        ReloadBankDirectory();
    }
    void TearDown() override
    {
        SetSettingsLocation({});
        ReloadBankDirectory();
    }
    // The small fixtures are far below the compiled-in directory: force takes them anyway.
    bool Import(const std::string& text, const DateTime& validUntil, std::string& message, bool force = true)
    {
        dir.Write("blz.txt", text);
        std::size_t entries = 0;
        bool imported =
            ImportBankData(dir.File("blz.txt"), validUntil, dir.File("Orbelin.INI"), message, entries, force);
        ReloadBankDirectory();
        return imported;
    }

    TempDir dir;
};

}  // namespace

TEST(BankDataFile, BadRecordsAreNamedByLine)
{
    const std::string good = BankDataLine("10010010", "1", "Postbank", "PBNKDEFFXXX", "24");
    std::string longer = good + "X";
    std::string letters = good;
    letters.replace(0, 8, "1001001A");
    std::string control = good;
    control[20] = '\t';
    struct Case {
        std::string text;
        const char* message;
    };
    const Case kCases[] = {
        {good + "\r\n" + good.substr(0, 173) + "\r\n", "Zeile 2: Der Satz hat 173 statt 174 Zeichen."},
        {longer + "\n", "Zeile 1: Der Satz hat 175 statt 174 Zeichen."},
        {letters + "\n", "Zeile 1: Die Bankleitzahl \"1001001A\" ist nicht achtstellig numerisch."},
        {control + "\n", "Zeile 1: Der Satz enthält ein Steuerzeichen."},
        {BankDataLine("10010010", "3", "Postbank") + "\n", "Zeile 1: Unbekanntes Merkmal \"3\" (erwartet 1 oder 2)."},
        {BankDataLine("10010010", "1", "Postbank", "", "E9") + "\n",
         "Zeile 1: Unbekannte Prüfzifferberechnungsmethode \"E9\"."},
        {BankDataLine("10010010", "1", "Postbank", "", "09", "", "0001AB") + "\n",
         "Zeile 1: Die IBAN-Regel \"0001AB\" ist nicht sechsstellig numerisch."},
        {BankDataLine("10010010", "1", "Postbank", "", "09", "1001001X") + "\n",
         "Zeile 1: Die Nachfolge-Bankleitzahl \"1001001X\" ist nicht achtstellig numerisch."},
        {good + "\n\n" + BankDataLine("10000000", "1", "BBk") + "\n", "Zeile 3: Die Bankleitzahlen sind nicht aufsteigend sortiert."},
        {BankDataLine("10010010", "2", "Postbank") + "\n",
         "Zeile 1: Filialsatz ohne vorangehenden Satz der Bankleitzahl (Merkmal 1)."},
        {"\r\n\r\n", "Die Datei enthält keine Bankleitzahlen."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.message);
        std::vector<BankDataEntry> entries;
        std::string message;
        EXPECT_FALSE(ReadBankDataRecords(c.text, entries, message));
        EXPECT_EQ(message, c.message);
    }

    std::vector<BankDataEntry> entries;
    std::string message;
    ASSERT_TRUE(ReadBankDataRecords(NewerFile(), entries, message)) << message;
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[1].bics, (std::vector<std::string>{"PBNKDEFF100", "PBNKDEFF200"}));
    EXPECT_EQ(entries[2].successorCode, "10010010");
    EXPECT_EQ(entries[3].ibanRule, 5601);
    EXPECT_EQ(entries[0].ibanRule, 4201);
}

TEST_F(BankDataImport, NewerDataReplaceTheCompiledInOnesUntilRemoved)
{
    EXPECT_EQ(LookupBank("10010010")->bics[0], "PBNKDEFFXXX");
    std::string message;
    ASSERT_TRUE(Import(NewerFile(), DateTime(2026, 3, 8), message)) << message;

    EXPECT_EQ(BankDataValidUntil(), DateTime(2026, 3, 8));
    EXPECT_EQ(BankDataInUsePath(), dir.File("BANKDATEN.TXT"));
    EXPECT_FALSE(BankDataExpired(DateTime(2026, 3, 8, 23, 59)));
    EXPECT_TRUE(BankDataExpired(DateTime(2026, 3, 9)));
    const BlzInfoIBAN* postbank = LookupBank("10010010");
    ASSERT_NE(postbank, nullptr);
    EXPECT_EQ(postbank->bicCount, 2);
    EXPECT_EQ(postbank->bics[0], "PBNKDEFF100");
    EXPECT_EQ(LookupBank("12030000")->successorCode, "10010010");
    EXPECT_EQ(LookupBank("37040044")->ibanRule, 5601);
    EXPECT_EQ(LookupBank("50010517"), nullptr);   // the imported file is the whole directory

    // Derivation follows: rule 0056 allows no IBAN for an account of fewer than ten digits.
    std::string bic, iban, status;
    EXPECT_EQ(ComputeIbanBic("37040044", "532013000", bic, iban, &status), IbanResult::kNotPermitted);
    EXPECT_EQ(status, "IBAN Ermittlung nicht zugelassen");

    ASSERT_TRUE(RemoveImportedBankData(dir.File("Orbelin.INI"), message)) << message;
    ReloadBankDirectory();
    EXPECT_EQ(BankDataValidUntil(), CompiledBankDataValidUntil());
    EXPECT_EQ(BankDataInUsePath(), "");
    EXPECT_EQ(LookupBank("10010010")->bics[0], "PBNKDEFFXXX");
}

TEST_F(BankDataImport, OlderDataAndBadFilesChangeNothing)
{
    std::string message;
    ASSERT_TRUE(Import(NewerFile(), DateTime(2023, 6, 1), message)) << message;
    // Not newer than the compiled-in data: stored, but not used.
    EXPECT_EQ(BankDataValidUntil(), CompiledBankDataValidUntil());
    EXPECT_EQ(LookupBank("10010010")->bics[0], "PBNKDEFFXXX");

    ASSERT_TRUE(Import(NewerFile(), DateTime(2026, 3, 8), message)) << message;
    const std::string stored = ReadFileText(dir.File("BANKDATEN.TXT"));
    EXPECT_EQ(stored.substr(0, 42), "ORBELIN-BANKDATEN GUELTIG-BIS=2026-03-08\r\n");

    std::string broken = NewerFile();
    broken.erase(broken.find("Postbank Neu"), 1);   // line 2 one character short
    EXPECT_FALSE(Import(broken, DateTime(2026, 6, 7), message));
    EXPECT_EQ(message, dir.File("blz.txt") + ", Zeile 2: Der Satz hat 173 statt 174 Zeichen. Die Bankdaten wurden nicht geändert.");
    EXPECT_EQ(ReadFileText(dir.File("BANKDATEN.TXT")), stored);
    EXPECT_EQ(BankDataValidUntil(), DateTime(2026, 3, 8));

    // A damaged stored file is reported and the compiled-in data are used.
    dir.Write("BANKDATEN.TXT", "ORBELIN-BANKDATEN GUELTIG-BIS=2026-03-08\r\n" + broken);
    ReloadBankDirectory();
    const StoredBankData state = ReadStoredBankData(dir.File("BANKDATEN.TXT"), nullptr);
    EXPECT_TRUE(state.exists);
    EXPECT_FALSE(state.usable);
    EXPECT_EQ(state.problem, dir.File("BANKDATEN.TXT") + ", Zeile 3: Der Satz hat 173 statt 174 Zeichen.");
    EXPECT_EQ(BankDataValidUntil(), CompiledBankDataValidUntil());
}

// Each attack leaves the data in use as they were and says why; force takes what is sound.
TEST_F(BankDataImport, ImportsThatWouldLoseDataAreRefused)
{
    std::string message;
    ASSERT_TRUE(Import(NewerFile(), DateTime(2026, 3, 8), message)) << message;
    const std::string stored = ReadFileText(dir.File("BANKDATEN.TXT"));
    const std::string inUse = "die importierten Bankdaten (4 Bankleitzahlen, gültig bis 08.03.2026)";

    std::string fourCodes = NewerFile();
    fourCodes.erase(fourCodes.rfind("37040044"));
    std::string latin1 = BankDataLine("10000000", "1", "BBk Berlin", "MARKDEF1100", "09") + "\r\n" +
                         BankDataLine("10010010", "1", "Postbank M\xFCnchen", "PBNKDEFF100", "24") + "\r\n";
    std::string utf8;
    for (char c : latin1)
        utf8 += c == '\xFC' ? std::string("\xC3\xBC") : std::string(1, c);
    struct Case {
        const char* attack;
        std::string text;
        DateTime validUntil;
        std::string message;   // the part that must appear
    };
    const Case kCases[] = {
        {"older than the import in use", NewerFile(), DateTime(2020, 1, 1),
         "gelten bis 01.01.2020, kürzer als " + inUse + ", die in Gebrauch sind."},
        {"one day shorter than the import in use", NewerFile(), DateTime(2026, 3, 7), "kürzer als " + inUse},
        {"cut at a record boundary", fourCodes, DateTime(2026, 6, 7),
         "enthält nur 3 Bankleitzahlen; 1 der 4 Bankleitzahlen in Gebrauch fielen weg (" + inUse + ")."},
        {"a single record", BankDataLine("10000000", "1", "BBk Berlin", "MARKDEF1100", "09") + "\n",
         DateTime(2026, 6, 7), "enthält nur 1 Bankleitzahl; 3 der 4"},
        {"converted to UTF-8 and cut short", utf8, DateTime(2026, 6, 7), "enthält nur 2 Bankleitzahlen"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.attack);
        EXPECT_FALSE(Import(c.text, c.validUntil, message, false));
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_EQ(ReadFileText(dir.File("BANKDATEN.TXT")), stored);
        EXPECT_EQ(BankDataValidUntil(), DateTime(2026, 3, 8));
    }

    // A corrected file of the same validity replaces the import without force.
    ASSERT_TRUE(Import(NewerFile(), DateTime(2026, 3, 8), message, false)) << message;

    // Forced, the shorter data replace the import; UTF-8 is stored as the ISO-8859-1 original.
    ASSERT_TRUE(Import(utf8, DateTime(2026, 6, 7), message, true)) << message;
    EXPECT_EQ(BankDataValidUntil(), DateTime(2026, 6, 7));
    EXPECT_EQ(BankDataInUseBeside(dir.File("Orbelin.INI")).entries, 2u);
    EXPECT_EQ(LookupBank("10010010")->name, "Postbank M\xFCnchen");
    const std::string latin1Stored = ReadFileText(dir.File("BANKDATEN.TXT"));
    EXPECT_EQ(latin1Stored.substr(latin1Stored.find("\r\n") + 2), latin1);
}

TEST_F(BankDataImport, TheCompiledInDataAreNamedWhenInUse)
{
    const BankDataInUse compiled = BankDataInUseBeside(dir.File("Orbelin.INI"));
    EXPECT_FALSE(compiled.imported);
    EXPECT_GT(compiled.entries, 1000u);
    std::string message;
    EXPECT_FALSE(Import(NewerFile(), DateTime(2020, 1, 1), message, false));
    EXPECT_NE(message.find("kürzer als die eingebauten Bankdaten ("), std::string::npos) << message;
    EXPECT_NE(message.find("gültig bis " + CompiledBankDataValidUntil().Format("%d.%m.%Y")), std::string::npos);
    EXPECT_FALSE(Import(NewerFile(), DateTime(2026, 3, 8), message, false));
    EXPECT_NE(message.find("enthält nur 4 Bankleitzahlen"), std::string::npos) << message;
    EXPECT_FALSE(std::filesystem::exists(dir.File("BANKDATEN.TXT")));
}

TEST_F(BankDataImport, NoRegularFileIsRefusedAtOnce)
{
    std::filesystem::create_directories(dir.File("folder"));
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* message;
    };
    const Case kCases[] = {
        {dir.File("folder"), " ist ein Ordner, keine Datei."},
        {dir.File("fifo"), " ist keine gewöhnliche Datei (etwa eine Pipe oder ein Gerät)."},
        {"/dev/zero", " ist keine gewöhnliche Datei (etwa eine Pipe oder ein Gerät)."},
        {dir.File("missing.txt"), " gibt es nicht."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path);
        std::string message;
        std::size_t entries = 0;
        EXPECT_FALSE(ImportBankData(c.path, DateTime(2030, 1, 1), dir.File("Orbelin.INI"), message, entries, true));
        EXPECT_NE(message.find(c.path + c.message), std::string::npos) << message;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("BANKDATEN.TXT")));
}

// What an import dialog does: read and compare, show, then store in one step or leave everything.
TEST_F(BankDataImport, PreparedImportIsComparedThenStoredInOneStep)
{
    const std::string csv = std::string(ORBELIN_SOURCE_DIR) + "/testdata/bankdata/blz_auszug_2023_06_05.csv";
    PreparedBankData prepared;
    std::string message;
    ASSERT_TRUE(PrepareBankDataImport(csv, dir.File("Orbelin.INI"), DateTime(2026, 12, 13), prepared, message))
        << message;
    EXPECT_EQ(prepared.validUntil, DateTime(2027, 2, 28));
    EXPECT_FALSE(prepared.inUse.imported);
    EXPECT_EQ(prepared.changes.banksInFile, 11u);
    EXPECT_EQ(prepared.changes.banksInUse, prepared.inUse.entries);
    EXPECT_TRUE(prepared.changes.added.empty());
    EXPECT_EQ(prepared.changes.deleted.size(), prepared.inUse.entries - 11);   // the codes the cut leaves out
    EXPECT_TRUE(prepared.changes.bicsChanged.empty());
    EXPECT_NE(ImportObjection(prepared, prepared.validUntil).find("enthält nur 11 Bankleitzahlen"), std::string::npos);
    EXPECT_NE(ImportObjection(prepared, DateTime(2023, 9, 2)).find("kürzer als die eingebauten Bankdaten"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.File("BANKDATEN.TXT")));   // nothing stored yet

    ASSERT_TRUE(StoreBankDataImport(prepared, prepared.validUntil, dir.File("Orbelin.INI"), message)) << message;
    ReloadBankDirectory();
    EXPECT_EQ(BankDataValidUntil(), DateTime(2027, 2, 28));
    ASSERT_NE(LookupBank("10060198"), nullptr);
    EXPECT_EQ(LookupBank("10060198")->successorCode, "37060193");
    EXPECT_EQ(LookupBank("37060193")->ibanRule, 1501);
    EXPECT_EQ(LookupBank("50010517"), nullptr);

    // A bad file is refused by the preparation; the stored data stay.
    const std::string stored = ReadFileText(dir.File("BANKDATEN.TXT"));
    dir.Write("bad.csv", "\"Bankleitzahl\";\"Merkmal\"\r\n");
    EXPECT_FALSE(PrepareBankDataImport(dir.File("bad.csv"), dir.File("Orbelin.INI"), DateTime(2026, 12, 13),
                                       prepared, message));
    EXPECT_EQ(message, dir.File("bad.csv") + ", Zeile 1: 2 statt 14 Felder. Die Bankdaten wurden nicht geändert.");
    EXPECT_EQ(ReadFileText(dir.File("BANKDATEN.TXT")), stored);

    // Back to the compiled-in data.
    ASSERT_TRUE(RemoveImportedBankData(dir.File("Orbelin.INI"), message)) << message;
    ReloadBankDirectory();
    EXPECT_EQ(BankDataValidUntil(), CompiledBankDataValidUntil());
    EXPECT_NE(LookupBank("50010517"), nullptr);
}

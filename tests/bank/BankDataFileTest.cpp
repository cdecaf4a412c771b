#include <gtest/gtest.h>

#include "bank/BankDataChanges.h"
#include "bank/BankDataFile.h"
#include "bank/ImportedBankData.h"
#include "support/TestSupport.h"

namespace {

// Eleven bank codes cut from the Bundesbank's file of 5 June 2023, at most three records each:
// four marked for deletion with a successor, one deleted bank without BIC, an "ö" in Latin-1.
std::string Fixture(const std::string& name)
{
    return ReadFileText(std::string(ORBELIN_SOURCE_DIR) + "/testdata/bankdata/" + name);
}

BankDataSet Read(const std::string& content)
{
    BankDataSet data;
    std::string message;
    EXPECT_TRUE(ReadBankDataFile(content, data, message)) << message;
    return data;
}

std::string Latin1ToUtf8(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

void ExpectSameEntries(const std::vector<BankDataEntry>& actual, const std::vector<BankDataEntry>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(expected[i].bankCode);
        EXPECT_EQ(actual[i].bankCode, expected[i].bankCode);
        EXPECT_EQ(actual[i].methodCode, expected[i].methodCode);
        EXPECT_EQ(actual[i].name, expected[i].name);
        EXPECT_EQ(actual[i].bics, expected[i].bics);
        EXPECT_EQ(actual[i].ibanRule, expected[i].ibanRule);
        EXPECT_EQ(actual[i].successorCode, expected[i].successorCode);
    }
}

const BankDataEntry* Entry(const BankDataSet& data, const std::string& bankCode)
{
    for (const BankDataEntry& entry : data.entries)
        if (entry.bankCode == bankCode)
            return &entry;
    return nullptr;
}

}  // namespace

TEST(BankDataDownload, FixedWidthFileGivesOneEntryPerBankCode)
{
    const BankDataSet data = Read(Fixture("blz_auszug_2023_06_05.txt"));
    EXPECT_EQ(data.layout, BankDataSet::Layout::FixedWidth);
    EXPECT_TRUE(data.hasIbanRules);
    EXPECT_EQ(data.records.size(), 19u);
    ASSERT_EQ(data.entries.size(), 11u);
    const BankDataEntry* pax = Entry(data, "10060198");
    ASSERT_NE(pax, nullptr);
    EXPECT_EQ(pax->successorCode, "37060193");
    EXPECT_EQ(pax->ibanRule, 100);
    const BankDataEntry* cologne = Entry(data, "37060193");
    ASSERT_NE(cologne, nullptr);
    EXPECT_EQ(cologne->name, "Pax-Bank K\xF6ln");
    EXPECT_EQ(cologne->ibanRule, 1501);
    EXPECT_EQ(cologne->successorCode, "");
    EXPECT_EQ(Entry(data, "25050299")->bics, std::vector<std::string>{});
    EXPECT_EQ(Entry(data, "25050299")->successorCode, "25050180");
}

// The same records in every shape the Bundesbank publishes and a browser or spreadsheet saves.
TEST(BankDataDownload, EveryFormAndEncodingGivesTheSameEntries)
{
    const BankDataSet original = Read(Fixture("blz_auszug_2023_06_05.txt"));
    const std::string csv = Fixture("blz_auszug_2023_06_05.csv");
    std::string unquoted = csv;
    std::erase(unquoted, '"');
    std::string otherTitle = csv;
    otherTitle.replace(0, otherTitle.find('\n'), "BLZ;Merkmal;Name;PLZ;Ort;Kurzname;PAN;BIC;PZ;Nr;Ä;L;Nachfolger;Regel\r");
    struct Case {
        const char* form;
        std::string content;
        BankDataSet::Layout layout;
    };
    const Case kCases[] = {
        {"fixed-width, UTF-8", Latin1ToUtf8(Fixture("blz_auszug_2023_06_05.txt")), BankDataSet::Layout::FixedWidth},
        {"fixed-width, UTF-8 with BOM, LF", "\xEF\xBB\xBF" + Latin1ToUtf8(Fixture("blz_auszug_2023_06_05.txt")),
         BankDataSet::Layout::FixedWidth},
        {"CSV, Latin-1", csv, BankDataSet::Layout::Csv},
        {"CSV, UTF-8 with BOM", "\xEF\xBB\xBF" + Latin1ToUtf8(csv), BankDataSet::Layout::Csv},
        {"CSV, unquoted", unquoted, BankDataSet::Layout::Csv},
        {"CSV, other title words", otherTitle, BankDataSet::Layout::Csv},
        {"CSV, no title", csv.substr(csv.find('\n') + 1), BankDataSet::Layout::Csv},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.form);
        const BankDataSet data = Read(c.content);
        EXPECT_EQ(data.layout, c.layout);
        EXPECT_TRUE(data.hasIbanRules);
        ExpectSameEntries(data.entries, original.entries);
        EXPECT_EQ(StoredRecordText(data), StoredRecordText(original));
    }
}

TEST(BankDataDownload, WithoutTheRuleFieldTheRulesInUseAreKept)
{
    const BankDataSet original = Read(Fixture("blz_auszug_2023_06_05.txt"));
    // The rules in use know every bank code but the Bundesbank's and the one in Cologne.
    std::vector<BankDataEntry> inUse;
    for (const BankDataEntry& entry : original.entries)
        if (entry.bankCode != "10000000" && entry.bankCode != "37060193")
            inUse.push_back(entry);

    std::string csvWithoutRule;
    for (std::string line : {std::string("\"Bankleitzahl\";\"Merkmal\";\"Bezeichnung\";\"PLZ\";\"Ort\";\"Kurz\";"
                                         "\"PAN\";\"BIC\";\"PZ\";\"Nr\";\"Ä\";\"L\";\"Nachfolger\""),
                             std::string("10000000;1;Bundesbank;10591;Berlin;BBk Berlin;20100;MARKDEF1100;09;11380;U;0;0"),
                             std::string("37060193;1;Pax-Bank;50467;K\xF6ln;Pax-Bank K\xF6ln;63023;GENODED1PAX;06;13957;U;0;0"),
                             std::string("37060193;2;Pax-Bank;50467;K\xF6ln;Pax-Bank K\xF6ln;;GENODED1PA1;06;13958;U;0;0")})
        csvWithoutRule += line + "\r\n";
    struct Case {
        const char* form;
        std::string content;
        std::size_t entries;
    };
    const Case kCases[] = {
        {"fixed-width, 168 characters", Fixture("blz_auszug_ohne_iban_regel.txt"), 11},
        {"CSV, 13 fields", csvWithoutRule, 2},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.form);
        BankDataSet data = Read(c.content);
        EXPECT_FALSE(data.hasIbanRules);
        ASSERT_EQ(data.entries.size(), c.entries);
        TakeIbanRules(data, inUse);
        EXPECT_EQ(data.standardRuleCodes, (std::vector<std::string>{"10000000", "37060193"}));
        EXPECT_EQ(Entry(data, "10000000")->ibanRule, 0);
        EXPECT_EQ(Entry(data, "37060193")->ibanRule, 0);
        if (const BankDataEntry* pax = Entry(data, "10060198")) {
            EXPECT_EQ(pax->ibanRule, 100);
        }

        // Stored, the records have the full length and read back with the rules taken.
        std::vector<BankDataEntry> stored;
        std::string message;
        ASSERT_TRUE(ReadBankDataRecords(StoredRecordText(data), stored, message)) << message;
        ExpectSameEntries(stored, data.entries);

        const BankDataChanges changes = CompareBankData(inUse, data);
        EXPECT_NE(changes.StandardRuleWarning().find("Die neuen Bankleitzahlen 10000000, 37060193 erhalten die "
                                                      "Standard-IBAN-Regel"),
                  std::string::npos)
            << changes.StandardRuleWarning();
    }

    // With the field, nothing is taken and nobody is warned.
    BankDataSet withRules = Read(Fixture("blz_auszug_2023_06_05.txt"));
    TakeIbanRules(withRules, inUse);
    EXPECT_TRUE(withRules.standardRuleCodes.empty());
    EXPECT_EQ(Entry(withRules, "37060193")->ibanRule, 1501);
    EXPECT_EQ(CompareBankData(inUse, withRules).StandardRuleWarning(), "");
}

TEST(BankDataDownload, BadRecordsAreNamedByLineAndField)
{
    const std::string txt = Fixture("blz_auszug_2023_06_05.txt");
    const std::string csv = Fixture("blz_auszug_2023_06_05.csv");
    const std::string title = csv.substr(0, csv.find('\n') + 1);
    const std::string row = "\"10000000\";\"1\";\"Bundesbank\";\"10591\";\"Berlin\";\"BBk Berlin\";\"20100\";"
                            "\"MARKDEF1100\";\"09\";\"011380\";\"U\";\"0\";\"00000000\";\"004201\"\r\n";
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    std::string mixed = txt;
    mixed.erase(mixed.find("\r\n", mixed.find("\r\n") + 2) - 6, 6);   // line 2 without its rule
    struct Case {
        const char* fault;
        std::string content;
        std::string message;
    };
    const Case kCases[] = {
        {"a record without the rule among full ones", mixed, "Zeile 2: Der Satz hat 168 statt 174 Zeichen."},
        {"letters in a bank code", replaced(txt, "100100101Postbank", "1001001A1Postbank"),
         "Zeile 2: Feld Bankleitzahl: Die Bankleitzahl \"1001001A\" ist nicht achtstellig numerisch."},
        {"CSV: a BIC too long", title + replaced(row, "MARKDEF1100", "MARKDEF11000"),
         "Zeile 2: Feld BIC: \"MARKDEF11000\" hat 12 statt höchstens 11 Zeichen."},
        {"CSV: an unknown method", title + replaced(row, "\"09\"", "\"Z9\""),
         "Zeile 2: Feld Prüfzifferberechnungsmethode: Unbekannte Prüfzifferberechnungsmethode \"Z9\"."},
        {"CSV: a letter in the rule", title + replaced(row, "004201", "0042x1"),
         "Zeile 2: Feld IBAN-Regel: Die IBAN-Regel \"0042x1\" ist nicht sechsstellig numerisch."},
        {"CSV: a field missing", title + row + replaced(row, "\"U\";", ""), "Zeile 3: 13 statt 14 Felder."},
        {"CSV: a quote not closed", title + replaced(row, "\"004201\"", "\"004201"),
         "Zeile 2: Ein Anführungszeichen wird nicht geschlossen."},
        {"CSV: a quote closed too early", title + replaced(row, "\"Berlin\";", "\"Berlin;"), "Zeile 2: 13 statt 14 Felder."},
        {"CSV: a branch first", title + replaced(row, "\"1\";\"Bundes", "\"2\";\"Bundes"),
         "Zeile 2: Feld Merkmal: Filialsatz ohne vorangehenden Satz der Bankleitzahl (Merkmal 1)."},
        {"CSV: only the title", title, "Die Datei enthält keine Bankleitzahlen."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.fault);
        BankDataSet data;
        std::string message;
        EXPECT_FALSE(ReadBankDataFile(c.content, data, message));
        EXPECT_EQ(message, c.message);
    }
}

TEST(BankDataDownload, ChangesAgainstTheDataInUseAreListedByKind)
{
    const BankDataSet old = Read(Fixture("blz_auszug_2023_06_05.txt"));
    std::string text;
    for (std::size_t i = 0; i < old.records.size(); ++i) {
        std::string record = old.records[i];
        const std::string code = record.substr(0, 8);
        if (code == "13061078")
            continue;   // gone from the file
        if (code == "10010010" && record[8] == '1')
            record.replace(139, 11, "PBNKDEFF100");   // BIC changed
        if (code == "37040044" && record[8] == '1')
            record.replace(150, 2, "09");   // method changed
        if (code == "14061308" && record[8] == '1')
            record.replace(159, 9, "137060193");   // deleted, merged into Cologne
        text += record + "\r\n";
        if (code == "10010010" && record[8] == '1')
            text += BankDataLine("10012345", "1", "Trade Republic", "TRBKDEBBXXX", "09", "", "000000") + "\r\n";
    }
    const BankDataChanges changes = CompareBankData(old.entries, Read(text));
    EXPECT_EQ(changes.banksInUse, 11u);
    EXPECT_EQ(changes.banksInFile, 11u);
    ASSERT_EQ(changes.added.size(), 1u);
    EXPECT_EQ(changes.added[0].bankCode, "10012345");
    ASSERT_EQ(changes.deleted.size(), 2u);
    EXPECT_EQ(changes.deleted[0].bankCode, "13061078");
    EXPECT_EQ(changes.deleted[0].after, "");
    EXPECT_EQ(changes.deleted[1].bankCode, "14061308");
    EXPECT_EQ(changes.deleted[1].after, "37060193");
    ASSERT_EQ(changes.bicsChanged.size(), 1u);
    EXPECT_EQ(changes.bicsChanged[0].before, "PBNKDEFFXXX");
    EXPECT_EQ(changes.bicsChanged[0].after, "PBNKDEFF100");
    ASSERT_EQ(changes.methodsChanged.size(), 1u);
    EXPECT_EQ(changes.methodsChanged[0].before + "→" + changes.methodsChanged[0].after, "13→09");
    EXPECT_EQ(changes.Summary(),
              "11 Bankleitzahlen (bisher 11): 1 neu, 2 gelöscht, 1 BIC geändert, 1 Prüfziffermethode geändert");
    const std::vector<std::string> lines = changes.Lines();
    const std::vector<std::string> expected = {
        "Neue Bankleitzahlen (1):",
        "  10012345 Trade Republic, BIC TRBKDEBBXXX",
        "Gelöschte Bankleitzahlen (2):",
        "  13061078 VB u Raiffbk, ohne Nachfolger",
        "  14061308 VR Bank Mecklenburg, Nachfolger 37060193",
        "Geänderte BICs (1):",
        "  10010010 Postbank Ndl Deutsche Bank: PBNKDEFFXXX → PBNKDEFF100",
        "Geänderte Prüfziffermethoden (1):",
        "  37040044 Commerzbank Köln: 13 → 09",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(changes.Empty());
    EXPECT_TRUE(CompareBankData(old.entries, old).Empty());
}

TEST(BankDataValidity, FilesHoldUntilTheDayBeforeTheNextFirstMondayOfAQuarter)
{
    struct Case {
        DateTime importDay;
        DateTime validUntil;
    };
    const Case kCases[] = {
        {DateTime(2023, 6, 5), DateTime(2023, 9, 3)},       // on a change date: until the next
        {DateTime(2023, 6, 4, 23, 59), DateTime(2023, 6, 4)},
        {DateTime(2023, 9, 4), DateTime(2023, 12, 3)},
        {DateTime(2026, 1, 15), DateTime(2026, 3, 1)},
        {DateTime(2026, 3, 2), DateTime(2026, 5, 31)},
        {DateTime(2026, 6, 1), DateTime(2026, 9, 6)},
        {DateTime(2026, 12, 13), DateTime(2027, 2, 28)},    // across the turn of the year
        {DateTime(2026, 12, 6), DateTime(2026, 12, 6)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.importDay.Format("%Y-%m-%d"));
        EXPECT_EQ(DefaultBankDataValidUntil(c.importDay), c.validUntil);
    }
    EXPECT_FALSE(DefaultBankDataValidUntil(DateTime()).IsValid());

    BankDataInUse inUse;
    inUse.validUntil = DateTime(2026, 5, 31);
    EXPECT_TRUE(IsOlderThanInUse(DateTime(2026, 5, 30), inUse));
    EXPECT_FALSE(IsOlderThanInUse(DateTime(2026, 5, 31), inUse));   // a corrected file of the same quarter
    EXPECT_FALSE(IsOlderThanInUse(DateTime(2026, 9, 6), inUse));
}

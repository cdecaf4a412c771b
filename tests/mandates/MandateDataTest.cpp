/*
 * Tests the checks and the table round trip for SEPA direct-debit mandate data. Each single-field
 * check returns an empty string when it accepts a value, or a MandateMessages text.
 * WriteMandateDataTable exports the debits as a semicolon table. ApplyMandateDataTable reads an
 * edited table back, checks every row against the debits, optional account data and the date
 * limits, and changes the debits only when no problem was found. The MandateTable fixture owns
 * three debits and passes raw pointers to both functions, so tests can edit exported cells and
 * inspect the debits afterwards. The BulkMandateChange test checks one change made to several
 * debits and the count of debits it altered.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "mandates/MandateDataChecks.h"
#include "mandates/MandateDataRequest.h"
#include "mandates/MandateDataTable.h"
#include "sepa/SepaModel.h"

namespace {

// These are the limits passed as MandateDataLimits. kNow bounds signature dates, which may fall
// anywhere on its day. kFirst is the earliest due date for first and one-off debits, and
// kRecurring for recurring and final ones: the CheckDueDate cases refuse 25 April for a one-off
// and 22 April for a final debit.
const DateTime kNow(2025, 4, 17, 10, 0, 0);
const DateTime kFirst(2025, 4, 28, 10, 0, 0);       // five business days on
const DateTime kRecurring(2025, 4, 23, 10, 0, 0);   // two business days on

TEST(MandateDataChecks, EachCheckAndItsMessage)
{
    // question is an out-flag of CheckMandateIban. An IBAN whose country differs from the BIC's
    // sets it, and a later call with a wrong check digit clears it.
    bool question = false;
    struct Case {
        std::string message;
        const char* expected;
    };
    // An empty BIC or IBAN is accepted, a BIC must be 8 or 11 alphanumerics, and a default
    // DateTime counts as no signature date. The old mandate ID is required only when the second
    // argument is true.
    const Case kCases[] = {
        {CheckMandateBic(""), ""},
        {CheckMandateBic("COBADEFF"), ""},
        {CheckMandateBic("COBADEFFXXX"), ""},
        {CheckMandateBic("COBADEFFX"), MandateMessages::kBic},
        {CheckMandateBic("COBA-EFF"), MandateMessages::kBic},
        {CheckMandateIban("", "COBADEFFXXX", question), ""},
        {CheckMandateIban("DE89370400440532013000", "COBADEFFXXX", question), ""},
        {CheckMandateIban("DE89370400440532013001", "COBADEFFXXX", question), MandateMessages::kIban},
        {CheckMandateIban("DE89 3704", "", question), MandateMessages::kIban},
        {CheckMandateIban("AT611904300234573201", "COBADEFFXXX", question), MandateMessages::kCountryQuestion},
        {CheckMandateReference("SVGW-101/2025(a)'?:+,."), ""},
        {CheckMandateReference("M\xFCller&S\xF6hne"), ""},   // umlauts and & are allowed here
        {CheckMandateReference("REF 1"), MandateMessages::kCharacters},
        {CheckMandateReference("REF_1"), MandateMessages::kCharacters},
        {CheckSignatureDate(DateTime(2025, 4, 17), kNow), ""},
        {CheckSignatureDate(DateTime(2025, 4, 17, 23, 59, 59), kNow), ""},   // today counts to its end
        {CheckSignatureDate(DateTime(2025, 4, 18), kNow), MandateMessages::kSignatureDate},
        {CheckSignatureDate(DateTime(), kNow), ""},
        {CheckDueDate(DateTime(2025, 4, 28), SequenceType::First, kFirst, kRecurring), ""},
        {CheckDueDate(DateTime(2025, 4, 25), SequenceType::OneOff, kFirst, kRecurring), MandateMessages::kDueDate},
        {CheckDueDate(DateTime(2025, 4, 23), SequenceType::Recurring, kFirst, kRecurring), ""},
        {CheckDueDate(DateTime(2025, 4, 22), SequenceType::Final, kFirst, kRecurring), MandateMessages::kDueDate},
        {CheckOldMandateId("", false), ""},
        {CheckOldMandateId("", true), MandateMessages::kOldMandateId},
        {CheckOldMandateId("ALT 1", true), MandateMessages::kCharacters},
        {CheckOldCreditorId("DE98ZZZ09999999999"), ""},
        {CheckOldCreditorName("M\xFCller & S\xF6hne GmbH"), ""},
        {CheckOldCreditorName("M\xFCller_GmbH"), MandateMessages::kCharacters},
        {CheckOldDebtorIban("", true), MandateMessages::kOldIban},
        {CheckOldDebtorIban("DE89-3704", true), MandateMessages::kCharacters},
        {CheckOldDebtorIban("DE89370400440532013000", true), ""},
    };
    for (std::size_t i = 0; i < std::size(kCases); ++i)
        EXPECT_EQ(kCases[i].message, kCases[i].expected) << "case " << i;
    // The table ran every check before any assertion, so the flag is read again after single calls
    // to see each case's own effect.
    CheckMandateIban("AT611904300234573201", "COBADEFFXXX", question);
    EXPECT_TRUE(question);
    CheckMandateIban("DE89370400440532013001", "COBADEFFXXX", question);
    EXPECT_FALSE(question);
}

// Builds a debit with an amount in cents (1250 appears as 12,50 in the table), due on kFirst. Its
// shared creditor's name and IBAN fill the Auftraggeber and Konto columns.
std::unique_ptr<CSepaTrans> Debit(const std::string& name, long long cents, const std::string& iban,
                                  const std::string& bic)
{
    auto debit = std::make_unique<CSepaTrans>();
    debit->name = name;
    debit->amount = Amount::FromCents(cents);
    debit->iban = iban;
    debit->bic = bic;
    debit->Debit().collectionDate = kFirst;
    debit->Debit().creditor =
        std::make_shared<const SepaCreditor>(SepaCreditor{"SPORTVEREIN", "DE50100100102599100005", "", ""});
    debit->remittanceInfo = "Beitrag April";
    return debit;
}

// owned keeps the three debits alive, and debits holds the raw pointers passed to the table
// functions. Only the first debit starts with a mandate reference, a signature date and sequence
// type First.
class MandateTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        owned.push_back(Debit("M\xFCller, Hans", 1250, "DE89370400440532013000", "COBADEFFXXX"));
        owned.push_back(Debit("Wei\xDF, J\xFCrgen", 100000, "DE62500105170005410806", "INGDDEFFXXX"));
        owned.push_back(Debit("Gro\xDF, Erika", 7, "DE50120300001234567897", "BYLADEM1001"));
        owned[0]->Debit().mandateId = "SVGW-101";
        // The time of day is not exported: the table shows only 15.01.2021.
        owned[0]->Debit().signatureDate = DateTime(2021, 1, 15, 4, 0, 0);
        owned[0]->Debit().signatureDateSet = 1;
        owned[0]->Debit().sequenceType = SequenceType::First;
        for (auto& debit : owned)
            debits.push_back(debit.get());
    }
    std::vector<MandateDataProblem> Apply(const std::string& text, std::vector<int>* lines = nullptr)
    {
        return ApplyMandateDataTable(text, debits, MandateDataLimits{kNow, kFirst, kRecurring}, lines);
    }
    // The exported table with the cell of one row (1 = first debit) and column title replaced.
    std::string Edited(int row, const std::string& title, const std::string& value) const
    {
        std::istringstream lines(WriteMandateDataTable(debits));
        std::string line, text;
        std::vector<std::string> titles;
        for (int number = 0; std::getline(lines, line); ++number) {
            std::vector<std::string> cells;
            std::size_t start = 0;
            for (std::size_t end; (end = line.find(';', start)) != std::string::npos; start = end + 1)
                cells.push_back(line.substr(start, end - start));
            cells.push_back(line.substr(start));
            if (number == 0)
                titles = cells;
            for (std::size_t i = 0; i < cells.size(); ++i) {
                if (number == row && titles[i] == title)
                    cells[i] = value;
                text += (i == 0 ? "" : ";") + cells[i];
            }
            text += "\n";
        }
        return text;
    }
    std::vector<std::unique_ptr<CSepaTrans>> owned;
    std::vector<CSepaTrans*> debits;
};

TEST_F(MandateTable, ExportedTableReadsBackUnchanged)
{
    // The purpose holds the separator, so the export must quote it and the reader unquote it for
    // the reread to change nothing.
    owned[0]->remittanceInfo = "Beitrag; April";
    const std::string text = WriteMandateDataTable(debits);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "Nr;Zahlungspflichtiger;Betrag;BIC;IBAN;Mandatsreferenz;Signaturdatum;Verwendung;Fälligkeitsdatum;"
              "Auftraggeber;Konto;Verwendungszweck;Alte Mandatsreferenz;Alte Gläubiger-ID;Alter Gläubigername;"
              "Alte IBAN;Anderes Institut");
    // Five empty cells end the row because a debit without an amendment leaves the amendment
    // columns empty.
    EXPECT_NE(text.find("\n1;Müller, Hans;12,50;COBADEFFXXX;DE89370400440532013000;SVGW-101;15.01.2021;FRST;"
                        "28.04.2025;SPORTVEREIN;DE50100100102599100005;\"Beitrag; April\";;;;;\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n3;Groß, Erika;0,07;"), std::string::npos);
    std::vector<int> lines;
    // Reading back the untouched export reports nothing and keeps each debit as it was. This
    // includes signatureDateSet 0 for debits without a date and the first debit's collection date.
    EXPECT_TRUE(Apply(text, &lines).empty());
    EXPECT_EQ(lines, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(owned[0]->Debit().sequenceType, SequenceType::First);
    EXPECT_EQ(owned[0]->Debit().signatureDateSet, 1);
    EXPECT_EQ(owned[1]->Debit().signatureDateSet, 0);
    EXPECT_TRUE(owned[0]->Debit().collectionDate == kFirst);
}

TEST_F(MandateTable, EditedRowsCompleteTheDebits)
{
    // Rows in another order, fewer columns, Windows line ends, dates and codes as people write them.
    const std::string text = "Nr;Betrag;Zahlungspflichtiger;Mandatsreferenz;Signaturdatum;Verwendung;"
                             "Fälligkeitsdatum;Alte IBAN;Anderes Institut\r\n"
                             "3;0.07;Groß, Erika;SVGW-103;2021-01-15;rcur;23.04.2025;;ja\r\n"
                             "1;12,50;Müller, Hans;SVGW-101;15.01.2021;FNAL;;DE89370400440532013000;\r\n"
                             "2;1.000,00;\"Weiß, Jürgen\";SVGW-102;1.2.2020;einmalig;2025-05-02;;nein\r\n";
    // Rows name their debit by Nr, so their order does not matter. Amounts 0.07 and 1.000,00 both
    // match, and dates may come as 2021-01-15, 15.01.2021 or 1.2.2020; sequences as rcur, FNAL or
    // einmalig. An empty due date keeps the debit's date (debit 1 keeps kFirst), "ja" sets the
    // changed-bank flag, and every row sets signatureDateSet.
    std::vector<MandateDataProblem> problems = Apply(text);
    ASSERT_TRUE(problems.empty()) << problems[0].Text();
    EXPECT_EQ(owned[2]->Debit().sequenceType, SequenceType::Recurring);
    EXPECT_TRUE(owned[2]->Debit().collectionDate == kRecurring);   // the day's moment: one block per day
    EXPECT_EQ(owned[2]->Debit().Amendment().debtorAgentChanged, 1);
    EXPECT_EQ(owned[0]->Debit().sequenceType, SequenceType::Final);
    EXPECT_TRUE(owned[0]->Debit().collectionDate == kFirst);
    EXPECT_EQ(owned[0]->Debit().Amendment().oldDebtorIban, "DE89370400440532013000");
    EXPECT_EQ(owned[1]->Debit().sequenceType, SequenceType::OneOff);
    EXPECT_TRUE(owned[1]->Debit().collectionDate == DateTime(2025, 5, 2));
    EXPECT_TRUE(owned[1]->Debit().signatureDate == DateTime(2020, 2, 1));
    for (const CSepaTrans* debit : debits)
        EXPECT_EQ(debit->Debit().signatureDateSet, 1) << debit->name;
    EXPECT_EQ(owned[2]->bic, "BYLADEM1001");   // a column left out keeps its value
}

TEST_F(MandateTable, WrongValuesNameRowAndColumnAndChangeNothing)
{
    struct Case {
        int row;
        const char* title;
        const char* value;
        const char* expected;   // the problem's text
    };
    const Case kCases[] = {
        {1, "BIC", "COBADEFFX", "Zeile 2, Spalte 4 (BIC): SWIFT-BIC ist 8- oder 11-stellig alphanumerisch!"},
        {2, "IBAN", "DE62500105170005410807", "Zeile 3, Spalte 5 (IBAN): IBAN ist ungültig!"},
        {2, "IBAN", "AT611904300234573201",
         "Zeile 3, Spalte 5 (IBAN): Der 2-stellige Ländercode der IBAN und der BIC sollten zueinander passen!"},
        {3, "Mandatsreferenz", "REF 3", "Zeile 4, Spalte 6 (Mandatsreferenz): Bitte geben Sie nur gültige Zeichen ein!"},
        {3, "Mandatsreferenz", "R12345678901234567890123456789012345",
         "Zeile 4, Spalte 6 (Mandatsreferenz): Höchstens 35 Zeichen sind möglich."},
        {1, "Signaturdatum", "18.04.2025",
         "Zeile 2, Spalte 7 (Signaturdatum): Bitte geben Sie ein gültiges Signaturdatum ein!"},
        {1, "Signaturdatum", "31.02.2021",
         "Zeile 2, Spalte 7 (Signaturdatum): Bitte geben Sie ein gültiges Signaturdatum ein!"},
        {2, "Verwendung", "SOMETIMES",
         "Zeile 3, Spalte 8 (Verwendung): Unbekannte Verwendung \"SOMETIMES\" (möglich: FRST, RCUR, OOFF, FNAL)."},
        {2, "Fälligkeitsdatum", "25.04.2025",
         "Zeile 3, Spalte 9 (Fälligkeitsdatum): Bitte wählen Sie ein späteres Fälligkeitsdatum!"},
        {2, "Fälligkeitsdatum", "morgen",
         "Zeile 3, Spalte 9 (Fälligkeitsdatum): Bitte geben Sie ein gültiges Fälligkeitsdatum ein!"},
        {2, "Alte Mandatsreferenz", "ALT_1",
         "Zeile 3, Spalte 13 (Alte Mandatsreferenz): Bitte geben Sie nur gültige Zeichen ein!"},
        {3, "Anderes Institut", "vielleicht", "Zeile 4, Spalte 17 (Anderes Institut): Bitte geben Sie \"ja\" oder \"nein\" an."},
        {1, "Zahlungspflichtiger", "Müller, Hanna",
         "Zeile 2, Spalte 2 (Zahlungspflichtiger): Die Tabelle passt nicht zur Eingabedatei: die Lastschrift Nr. 1 "
         "hat hier \"Müller, Hans\"."},
        {2, "Betrag", "1000,01",
         "Zeile 3, Spalte 3 (Betrag): Die Tabelle passt nicht zur Eingabedatei: die Lastschrift Nr. 2 hat den Betrag "
         "1000,00."},
        {3, "Nr", "4",
         "Zeile 4, Spalte 1 (Nr): Die Tabelle passt nicht zur Eingabedatei: eine Lastschrift Nr. 4 gibt es nicht (1 "
         "bis 3)."},
        {3, "Nr", "2", "Zeile 4, Spalte 1 (Nr): Die Lastschrift Nr. 2 steht schon in Zeile 3."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.title) + " = " + c.value);
        std::vector<MandateDataProblem> problems = Apply(Edited(c.row, c.title, c.value));
        ASSERT_FALSE(problems.empty());
        EXPECT_EQ(problems[0].Text(), c.expected);
    }
    // A sound row beside a wrong one is not applied either.
    std::string text = Edited(2, "Mandatsreferenz", "SVGW-102");
    text += "2;x;x\n";
    EXPECT_FALSE(Apply(text).empty());
    EXPECT_EQ(owned[1]->Debit().mandateId, "");
    // Amendments of a one-off debit, and both kinds of account change at once.
    std::string oneOff = Edited(1, "Verwendung", "OOFF");
    // The first ";;;;;\n" belongs to debit 1's row, so ALT1 lands in its old-reference column
    // while its sequence is OOFF. The problem is reported on the Verwendung column.
    EXPECT_EQ(Apply(oneOff.replace(oneOff.find(";;;;;\n"), 6, ";ALT1;;;;\n"))[0].Text(),
              "Zeile 2, Spalte 8 (Verwendung): Eine einmalige Lastschrift kann keine Mandatsänderung tragen.");
    std::string both = Edited(1, "Alte IBAN", "DE89370400440532013000");
    // An old IBAN and "ja" for another institution in the same row are two kinds of account change
    // that exclude each other.
    EXPECT_NE(Apply(both.replace(both.find("3000;\n"), 6, "3000;ja\n"))[0].Text().find("schließen einander aus"),
              std::string::npos);
}

TEST_F(MandateTable, TableOfAnotherInputIsRefused)
{
    const std::string full = WriteMandateDataTable(debits);
    // The cut falls just after the newline before debit 3's row, so that row is missing; the
    // problem names it by Nr and debtor name.
    const std::string withoutLast = full.substr(0, full.find("\n3;") + 1);
    struct Case {
        std::string text;
        const char* expected;
    };
    // Also refused are an unknown column title, a table without the Zahlungspflichtiger column,
    // empty text, and a row with fewer cells than the header.
    const Case kCases[] = {
        {withoutLast, "Die Tabelle passt nicht zur Eingabedatei: es fehlt die Zeile der Lastschrift Nr. 3 (Groß, Erika)."},
        {"Nr;Name;Betrag\n", "Zeile 1, Spalte 2 (Name): Unbekannte Spalte \"Name\"."},
        {"Nr;Betrag\n", "Zeile 1: Die Spalte \"Zahlungspflichtiger\" fehlt in der Tabelle."},
        {"", "Die Tabelle ist leer."},
        {"Nr;Zahlungspflichtiger;Betrag\n1;Müller, Hans\n", "Zeile 2: Die Zeile hat 2 statt 3 Felder."},
    };
    for (const Case& c : kCases) {
        std::vector<MandateDataProblem> problems = Apply(c.text);
        ASSERT_FALSE(problems.empty()) << c.text;
        EXPECT_EQ(problems[0].Text(), c.expected);
    }
}

// Cells that a spreadsheet would evaluate go out as text and come back as they were.
TEST_F(MandateTable, FormulaLikeCellsAreWrittenAsTextAndReadBackUnchanged)
{
    struct Case {
        const char* name;        // Windows-1252, as the input holds it
        const char* reference;
        const char* written;     // the start of the row after "Nr;"
    };
    const Case kCases[] = {
        {"=1+1", "+1+1", "'=1+1;12,50;COBADEFFXXX;DE89370400440532013000;'+1+1;"},
        {"@SUM(A1)", "-7", "'@SUM(A1);1000,00;INGDDEFFXXX;DE62500105170005410806;'-7;"},
        {"'=HYPERLINK(X)", "'ABC", "''=HYPERLINK(X);0,07;BYLADEM1001;DE50120300001234567897;'ABC;"},
    };
    // A cell starting with =, +, - or @ is written with a leading apostrophe, and one already
    // starting with an apostrophe gets a second. Reading back removes one apostrophe, so the
    // stored values return unchanged.
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        owned[i]->name = kCases[i].name;
        owned[i]->Debit().mandateId = kCases[i].reference;
    }
    // One bank code and account number per debit, in debit order. The same list goes to writing
    // and reading so the account columns match.
    const std::vector<DebtorAccount> accounts = {{"37040044", "0532013000"}, {"50010517", "5410806"},
                                                 {"12030000", "1234567897"}};
    const std::string text = WriteMandateDataTable(debits, &accounts);
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
        SCOPED_TRACE(kCases[i].name);
        EXPECT_NE(text.find("\n" + std::to_string(i + 1) + ";" + kCases[i].written), std::string::npos) << text;
        // The references are cleared after writing, so the later check shows they came back from
        // the table.
        owned[i]->Debit().mandateId.clear();
    }
    std::vector<MandateDataProblem> problems =
        ApplyMandateDataTable(text, debits, MandateDataLimits{kNow, kFirst, kRecurring}, nullptr, &accounts);
    ASSERT_TRUE(problems.empty()) << problems[0].Text();
    for (std::size_t i = 0; i < std::size(kCases); ++i)
        EXPECT_EQ(owned[i]->Debit().mandateId, kCases[i].reference);
}

TEST_F(MandateTable, TableOfOtherAccountsIsRefused)
{
    const std::vector<DebtorAccount> accounts = {{"37040044", "0532013000"}, {"50010517", "5410806"},
                                                 {"12030000", "1234567897"}};
    const std::string exported = WriteMandateDataTable(debits, &accounts);
    // With accounts, the export appends the BLZ and Kontonummer columns after Anderes Institut and
    // keeps leading zeros.
    EXPECT_EQ(exported.substr(0, exported.find('\n')).substr(exported.find("Anderes Institut")),
              "Anderes Institut;BLZ;Kontonummer");
    EXPECT_NE(exported.find(";37040044;0532013000\n"), std::string::npos) << exported;
    // Last month's input: same names, amounts and purposes, two members at another bank now.
    const std::vector<DebtorAccount> moved = {{"37040044", "0532013000"}, {"10010010", "9999"},
                                              {"12030000", "77"}};
    // The table as it comes back from a spreadsheet that dropped the leading zeros.
    std::string withoutZeros = exported;
    // ";0532013000\n" is 12 characters long. The replacement drops the leading zero, and the
    // reread must still match the account.
    withoutZeros.replace(withoutZeros.find(";0532013000\n"), 12, ";532013000\n");
    const std::string oldTable = Edited(-1, "", "");   // written without the account columns
    struct Case {
        const char* attack;
        std::string text;
        const std::vector<DebtorAccount>* accounts;
        std::string firstProblem;   // empty: applied
    };
    // A table exported for other accounts fails at the first differing row. A table without
    // account columns is refused when it carries IBANs, but accepted when it has neither, even
    // against moved accounts.
    const Case kCases[] = {
        {"table of another month", exported, &moved,
         "Zeile 3, Spalte 18 (BLZ): Die Tabelle passt nicht zur Eingabedatei: die Lastschrift Nr. 2 hat hier "
         "\"10010010\"."},
        {"the input it was made for", exported, &accounts, ""},
        {"leading zeros dropped", withoutZeros, &accounts, ""},
        {"old table with IBANs", oldTable, &accounts,
         "Zeile 1: Der Tabelle fehlen die Spalten \"BLZ\" und \"Kontonummer\" der Eingabedatei"},
        {"old table without account columns",
         "Nr;Zahlungspflichtiger;Betrag;Mandatsreferenz;Signaturdatum\n1;Müller, Hans;12,50;A-1;01.01.2021\n"
         "2;Weiß, Jürgen;1000,00;A-2;01.01.2021\n3;Groß, Erika;0,07;A-3;01.01.2021\n",
         &moved, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.attack);
        std::vector<MandateDataProblem> problems =
            ApplyMandateDataTable(c.text, debits, MandateDataLimits{kNow, kFirst, kRecurring}, nullptr, c.accounts);
        if (c.firstProblem.empty()) {
            EXPECT_TRUE(problems.empty()) << problems[0].Text();
        } else {
            ASSERT_FALSE(problems.empty());
            EXPECT_EQ(problems[0].Text().substr(0, c.firstProblem.size()), c.firstProblem);
        }
    }
    const std::vector<MandateDataProblem> problems =
        ApplyMandateDataTable(exported, debits, MandateDataLimits{kNow, kFirst, kRecurring}, nullptr, &moved);
    // Against moved, debit 2 differs in both BLZ and account number, giving two of the three
    // problems, the BLZ first.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[1].Text(), "Zeile 3, Spalte 19 (Kontonummer): Die Tabelle passt nicht zur Eingabedatei: "
                                  "die Lastschrift Nr. 2 hat hier die Kontonummer 9999.");
}

TEST_F(MandateTable, TableInAnotherEncodingIsNamedSo)
{
    // The header and a name hold bytes that are not valid UTF-8. A single problem naming the
    // encoding is reported instead of a mismatch per cell.
    const std::string cp1252 = "Nr;Zahlungspflichtiger;Betrag;F\xE4lligkeitsdatum\n1;M\xFCller, Hans;12,50;\n";
    std::vector<MandateDataProblem> problems = Apply(cp1252);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].Text(), "Die Tabelle ist nicht UTF-8-kodiert (vermutlich Windows-1252/ANSI, wie manche "
                                  "Tabellenkalkulation sie speichert). Bitte speichern Sie sie als CSV in UTF-8.");
}

// However large the table, the list of faults stays readable: 50, then a count of the rest.
TEST_F(MandateTable, LongListsOfFaultsEndWithACount)
{
    struct Case {
        int badRows;
        std::size_t listed;
        const char* last;
    };
    // Each bad row gives one problem, and the three debits without a row give three more. So 47 +
    // 3 = 50 are all listed, ending with the missing Nr 3. 48 + 3 = 51 lists 50 plus a count of 1,
    // and 100000 + 3 lists 50 plus 100003 - 50 = 99953.
    const Case kCases[] = {
        {47, 50, "Die Tabelle passt nicht zur Eingabedatei: es fehlt die Zeile der Lastschrift Nr. 3 (Groß, Erika)."},
        {48, 51, "… und 1 weitere Fehler."},
        {100000, 51, "… und 99953 weitere Fehler."},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.badRows);
        std::string text = "Nr;Zahlungspflichtiger;Betrag\n";
        for (int i = 0; i < c.badRows; ++i)
            text += std::to_string(100 + i) + ";X;1,00\n";
        const std::vector<MandateDataProblem> problems = Apply(text);
        ASSERT_EQ(problems.size(), c.listed);
        EXPECT_EQ(problems.front().Text(),
                  "Zeile 2, Spalte 1 (Nr): Die Tabelle passt nicht zur Eingabedatei: eine Lastschrift Nr. 100 gibt es "
                  "nicht (1 bis 3).");
        EXPECT_EQ(problems.back().Text(), c.last);
    }
}

TEST(BulkMandateChange, ChecksAndApplication)
{
    // CheckBulkMandateChange refuses a change with nothing chosen or with a due date before
    // kRecurring. It accepts a signature date up to the end of kNow's day.
    BulkMandateChange none;
    EXPECT_EQ(CheckBulkMandateChange(none, kNow, kRecurring), MandateMessages::kBulkNothingChosen);
    BulkMandateChange tooEarly;
    tooEarly.setDueDate = true;
    tooEarly.dueDate = DateTime(2025, 4, 22);
    EXPECT_EQ(CheckBulkMandateChange(tooEarly, kNow, kRecurring), MandateMessages::kBulkDueDate);
    BulkMandateChange signature;
    signature.setSignatureDate = true;
    signature.signatureDate = DateTime(2025, 4, 17, 23, 59, 59);
    EXPECT_EQ(CheckBulkMandateChange(signature, kNow, kRecurring), "");
    signature.signatureDate = DateTime(2025, 4, 18);
    EXPECT_EQ(CheckBulkMandateChange(signature, kNow, kRecurring), MandateMessages::kSignatureDate);

    // One-off, first with a changed bank, recurring due early.
    std::vector<std::unique_ptr<CSepaTrans>> owned;
    // All three start due on kRecurring. owned[0] gets an old mandate ID, and owned[1] and
    // owned[2] become recurring, owned[1] with a changed bank.
    for (int i = 0; i < 3; ++i) {
        owned.push_back(Debit("Kunde", 100, "DE89370400440532013000", "COBADEFFXXX"));
        owned.back()->Debit().collectionDate = kRecurring;
    }
    owned[0]->Debit().Amendment().oldMandateId = "ALT";
    owned[1]->Debit().sequenceType = SequenceType::Recurring;
    owned[1]->Debit().Amendment().debtorAgentChanged = 1;
    owned[2]->Debit().sequenceType = SequenceType::Recurring;
    std::vector<CSepaTrans*> debits = {owned[0].get(), owned[1].get(), owned[2].get()};

    BulkMandateChange first;
    first.sequence = SequenceType::First;
    // Two debits change: owned[0] becomes First with its due date raised from kRecurring to
    // kFirst. owned[1] keeps Recurring because of its changed bank, so the second change is
    // owned[2].
    EXPECT_EQ(ApplyBulkMandateChange(debits, first, kFirst, kRecurring), 2);
    EXPECT_EQ(owned[0]->Debit().sequenceType, SequenceType::First);
    EXPECT_TRUE(owned[0]->Debit().collectionDate == kFirst);   // raised for a first debit
    EXPECT_EQ(owned[1]->Debit().sequenceType, SequenceType::Recurring);           // a changed bank keeps its type

    BulkMandateChange oneOff;
    oneOff.sequence = SequenceType::OneOff;
    oneOff.useIbanAsReference = true;
    // All three change. The one-off sequence clears the amendments (old mandate ID and
    // changed-bank flag), and the IBAN becomes the mandate reference while signatureDateSet stays
    // 0.
    EXPECT_EQ(ApplyBulkMandateChange(debits, oneOff, kFirst, kRecurring), 3);
    EXPECT_EQ(owned[0]->Debit().Amendment().oldMandateId, "");
    EXPECT_EQ(owned[1]->Debit().Amendment().debtorAgentChanged, 0);
    EXPECT_EQ(owned[2]->Debit().mandateId, "DE89370400440532013000");
    EXPECT_EQ(owned[2]->Debit().signatureDateSet, 0);   // no signature date yet

    owned[2]->Debit().sequenceType = SequenceType::Recurring;
    BulkMandateChange due;
    due.setDueDate = true;
    due.dueDate = DateTime(2025, 4, 24);   // after the recurring, before the first date
    // Only owned[2], set back to Recurring, takes 24 April, which meets kRecurring; owned[0] keeps
    // kFirst, so the count is 1.
    EXPECT_EQ(ApplyBulkMandateChange(debits, due, kFirst, kRecurring), 1);
    EXPECT_TRUE(owned[2]->Debit().collectionDate == DateTime(2025, 4, 24));
    EXPECT_TRUE(owned[0]->Debit().collectionDate == kFirst);
}

}  // namespace

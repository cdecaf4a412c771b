/*
 * Tests how an imported mandate is picked for a debit and applied to it. MatchMandate picks a
 * candidate from the list, optionally guided by a key from the first remittance line, marks it
 * through usedBy and writes its reference into the debit. ApplyMandate copies the reference,
 * signature date and sequence. CMandateIndex must choose exactly as the linear scan does. usedBy
 * marks persist across calls on one list, so the order of matching decides which debit gets which
 * mandate.
 */
#include <gtest/gtest.h>

#include <random>

#include "mandates/MatchMandate.h"
#include "sepa/SepaModel.h"

namespace {

// Run time; a mandate dated later than this gives no signature date.
const DateTime kNow(2025, 4, 17, 10, 0, 0);

// The defaults equal MakeDebit's BIC, IBAN and creditor id, so a mandate built with them is a
// candidate for those debits.
Mandate MakeMandate(const std::string& reference, const std::string& name,
                    const std::string& bic = "COBADEFFXXX", const std::string& iban = "DE89370400440532013000",
                    const std::string& creditorId = "DE98ZZZ09999999999", const std::string& date = "01.02.2020")
{
    Mandate mandate({.reference = reference, .name = name, .bic = bic, .iban = iban, .date = date,
                     .creditorId = creditorId});
    return mandate;
}

CSepaTrans MakeDebit(const std::string& name)
{
    CSepaTrans debit;
    debit.name = name;
    debit.bic = "COBADEFFXXX";
    debit.iban = "DE89370400440532013000";
    // Candidates' creditor ids are compared with this id.
    debit.Debit().creditor = std::make_shared<const SepaCreditor>(SepaCreditor{"", "", "", "DE98ZZZ09999999999"});
    return debit;
}

std::string Chosen(MandateList& mandates, CSepaTrans& debit, const std::string* line)
{
    Mandate* chosen = MatchMandate(debit, mandates, line, kNow);
    return chosen ? std::string(chosen->Reference()) : std::string("-");
}

}  // namespace

TEST(MatchMandate, KeyFromFirstRemittanceLine)
{
    const std::string line = "MREF 4711";
    {
        // The key from MREF 4711 picks mref4711 over the earlier 4711. Case and the blank do not
        // count, but the MREF part does.
        MandateList mandates = {MakeMandate("4711", "Other"), MakeMandate("mref4711", "Other")};
        CSepaTrans debit = MakeDebit("Meier");
        EXPECT_EQ(Chosen(mandates, debit, &line), "mref4711");
    }
    {
        // The key matches no reference: of two unused mandates of the same debtor the later wins.
        MandateList mandates = {MakeMandate("A1", "meier"), MakeMandate("A2", "Other"), MakeMandate("A3", "MEIER")};
        CSepaTrans debit = MakeDebit("Meier");
        // Names are compared without case. Among unused same-name mandates the last in the list
        // wins, so A3 comes before A1.
        EXPECT_EQ(Chosen(mandates, debit, &line), "A3");
        CSepaTrans second = MakeDebit("Meier");
        // A3 is now marked used, so the next debit gets A1.
        EXPECT_EQ(Chosen(mandates, second, &line), "A1");
        // All same-name mandates used: the first of them.
        CSepaTrans third = MakeDebit("Meier");
        EXPECT_EQ(Chosen(mandates, third, &line), "A1");
    }
    {
        // No same-name candidate: the first of another name.
        MandateList mandates = {MakeMandate("B1", "Schulz"), MakeMandate("B2", "Lehmann")};
        CSepaTrans debit = MakeDebit("Meier");
        EXPECT_EQ(Chosen(mandates, debit, &line), "B1");
    }
}

TEST(MatchMandate, WithoutKeySpreadsDebitsOverMandatesOfTheSameDebtor)
{
    MandateList mandates = {MakeMandate("OTHER", "Schulz"), MakeMandate("M1", "Meier"), MakeMandate("M2", "Meier")};
    std::vector<std::string> chosen;
    std::vector<CSepaTrans> debits(3, MakeDebit("MEIER"));
    for (auto& debit : debits)
        chosen.push_back(Chosen(mandates, debit, nullptr));
    // Without a key, same-name mandates go in list order, M1 then M2, and start over at M1 once
    // all are used. With an unmatched key, by contrast, the last one wins.
    EXPECT_EQ(chosen, (std::vector<std::string>{"M1", "M2", "M1"}));
    EXPECT_EQ(mandates[1].usedBy, &debits[0]);
    EXPECT_EQ(mandates[2].usedBy, &debits[1]);
    // usedBy keeps the first debit for each mandate, and the Schulz mandate is never taken while
    // same-name ones exist.
    EXPECT_EQ(mandates[0].usedBy, nullptr);
}

TEST(MatchMandate, CandidatesNeedEqualAccountCreditorAndAPlainReference)
{
    struct Case {
        Mandate mandate;
        bool candidate;
    };
    // A candidate needs BIC, IBAN and creditor id exactly equal to the debit's, case included, and
    // a reference with no blank, underscore or umlaut; a hyphen is allowed. A rejected candidate
    // leaves mandateId empty and mandateFromImport false.
    const Case kCases[] = {
        {MakeMandate("REF-1", "Meier"), true},
        {MakeMandate("REF 1", "Meier"), false},                         // blank
        {MakeMandate("REF_1", "Meier"), false},                         // underscore
        {MakeMandate("REF\xE4", "Meier"), false},                       // umlaut
        {MakeMandate("REF-1", "Meier", "DEUTDEFFXXX"), false},          // other BIC, same IBAN
        {MakeMandate("REF-1", "Meier", "COBADEFFXXX", "DE02120300000000202051"), false},
        {MakeMandate("REF-1", "Meier", "COBADEFFXXX", "DE89370400440532013000", "DE98ZZZ09999999998"), false},
        {MakeMandate("REF-1", "Meier", "cobadeffxxx"), false},          // exact comparison
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.mandate.Reference()) + " " + std::string(c.mandate.Bic()) + " " +
                     std::string(c.mandate.Iban()) + " " + std::string(c.mandate.CreditorId()));
        MandateList mandates = {c.mandate};
        CSepaTrans debit = MakeDebit("Meier");
        EXPECT_EQ(MatchMandate(debit, mandates, nullptr, kNow) != nullptr, c.candidate);
        EXPECT_EQ(debit.Debit().mandateId, c.candidate ? c.mandate.Reference() : "");
        EXPECT_EQ(debit.Debit().mandateFromImport, c.candidate);
    }
}

TEST(ApplyMandate, SignatureDateSequenceAndReference)
{
    struct Case {
        const char* date;
        bool recurring;
        int year, month, day;   // 0: no signature date
    };
    // 12.31.2012 gives the same date as 31.12.2012, while 31.31.2012 gives none. A future date or
    // an empty text also sets nothing.
    const Case kCases[] = {
        {"31.12.2012", false, 2012, 12, 31},
        {"31122012", false, 2012, 12, 31},
        {"12.31.2012", false, 2012, 12, 31},
        {"31.31.2012", false, 0, 0, 0},
        {"01.05.2025", true, 0, 0, 0},   // in the future: not applied
        {"17.04.2025", true, 2025, 4, 17},   // 04:00 today lies before the run at 10:00
        {"", false, 0, 0, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.date);
        Mandate mandate = MakeMandate("REF", "Meier");
        mandate.SetDate(c.date);
        mandate.recurring = c.recurring;
        CSepaTrans debit = MakeDebit("Meier");
        debit.Debit().sequenceType = SequenceType::Final;
        ApplyMandate(mandate, debit, kNow);
        EXPECT_EQ(debit.Debit().mandateId, "REF");
        EXPECT_TRUE(debit.Debit().mandateFromImport);
        // A recurring mandate turns the debit into First; otherwise the Final sequence stays.
        EXPECT_EQ(debit.Debit().sequenceType, c.recurring ? SequenceType::First : SequenceType::Final);
        if (c.year == 0) {
            EXPECT_EQ(debit.Debit().signatureDateSet, 0);
            EXPECT_FALSE(debit.Debit().signatureDate.IsValid());
        } else {
            EXPECT_EQ(debit.Debit().signatureDateSet, 1);
            // An applied signature date is stored at 04:00 of that day.
            EXPECT_EQ(debit.Debit().signatureDate, DateTime(c.year, c.month, c.day, 4, 0, 0));
        }
        // usedBy is set in every row, even when no date could be applied.
        EXPECT_EQ(mandate.usedBy, &debit);
    }
}

TEST(ApplyMandate, KeepsTheFirstUser)
{
    Mandate mandate = MakeMandate("REF", "Meier");
    CSepaTrans first = MakeDebit("Meier"), second = MakeDebit("Meier");
    ApplyMandate(mandate, first, kNow);
    // A second debit does not replace the first one in usedBy.
    ApplyMandate(mandate, second, kNow);
    EXPECT_EQ(mandate.usedBy, &first);
    MandateList mandates = {mandate, mandate};
    // ClearUsedBy resets the mark on each mandate in the list.
    ClearUsedBy(mandates);
    EXPECT_EQ(mandates[0].usedBy, nullptr);
    EXPECT_EQ(mandates[1].usedBy, nullptr);
}

// The index must choose exactly as the scan of the whole list, used-by marks included.
TEST(MandateIndex, ChoosesLikeTheScan)
{
    // The fixed seed keeps the generated mandates and debits the same on every run.
    std::mt19937 random(42);
    const char* names[] = {"Meier", "MEIER", "Schulz", "Lehmann"};
    const char* bics[] = {"COBADEFFXXX", "DEUTDEFFXXX"};
    const char* ibans[] = {"DE89370400440532013000", "DE02120300000000202051", "DE12500105170648489890"};
    const char* references[] = {"R1", "R2", "r1", "MREF4711", "R 3", "R4"};
    MandateList mandates;
    for (int i = 0; i < 60; ++i)
        mandates.push_back(MakeMandate(references[random() % 6], names[random() % 4], bics[random() % 2],
                                       ibans[random() % 3]));
    // The index works on a copy, so the two matchers keep separate usedBy marks while seeing the
    // same sequence of debits.
    MandateList copy = mandates;
    CMandateIndex index(copy);
    std::vector<CSepaTrans> scanned(200), indexed(200);
    for (int i = 0; i < 200; ++i) {
        CSepaTrans debit = MakeDebit(names[random() % 4]);
        debit.bic = bics[random() % 2];
        debit.iban = ibans[random() % 3];
        // Keys cycle through an empty line, a lower-case reference with trailing text, and the
        // MREF form, and only odd-numbered debits pass one.
        std::string line = i % 3 == 0 ? "" : (i % 3 == 1 ? "r1 x" : "MREF 4711");
        const std::string* key = i % 2 ? &line : nullptr;
        scanned[i] = debit;
        indexed[i] = debit;
        Mandate* a = MatchMandate(scanned[i], mandates, key, kNow);
        Mandate* b = index.Match(indexed[i], key, kNow);
        // Choices are compared by position in each matcher's own list, with -1 meaning none.
        ASSERT_EQ(a ? a - mandates.data() : -1, b ? b - copy.data() : -1) << "debit " << i;
        EXPECT_EQ(scanned[i].Debit().mandateId, indexed[i].Debit().mandateId);
    }
}

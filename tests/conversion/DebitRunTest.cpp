/*
 * Runs whole direct-debit conversions. The tests cover creditor identifier dialogs, the mandate
 * data step, collection dates and instruments, and runs that end without writing. MandatesFor
 * builds one mandate per order from the same BIC and IBAN lookups as the run, so every debit can
 * find its mandate. MandateStep and CreditorIdPresets extend ScriptedInteraction, record what the
 * run passed to the mandate and creditor identifier dialogs, and then return the scripted answer.
 * Identifiers confirmed in a run are checked in the settings file afterwards with
 * GetPrivateProfileString.
 */
#include "ConversionTestSupport.h"

#include <algorithm>
#include <string_view>

#include "bank/GetBic.h"
#include "bank/GetIban.h"
#include "mandates/MandateDataRequest.h"
#include "sepa/SepaModel.h"
#include "conversion/RunSettings.h"
#include "settings/PrivateProfile.h"
#include "settings/BankOverrides.h"

namespace {

// Creditor identifier given as the answer to the creditor identifier dialogs in these tests.
const char kCreditorId[] = "DE98ZZZ09999999999";

// Builds a direct-debit ("LK") logical file with the given sender, order count and seed.
DtausLogicalFileRecipe Debits(const std::string& sender, int orders, int seed = 0)
{
    DtausLogicalFileRecipe spec = SampleDtausLogicalFile("LK", orders, 1, seed);
    spec.senderName = sender;
    return spec;
}

// A mandate for each order, with the account data the run derives for it.
MandateList MandatesFor(const DtausLogicalFileRecipe& spec, bool recurring = false)
{
    MandateList mandates;
    for (std::size_t i = 0; i < spec.orders.size(); ++i) {
        const DtausOrderRecipe& order = spec.orders[i];
        IProgress* none = nullptr;
        CBankOverrides noOverrides;
        // Leading zeros are stripped before the BIC and IBAN lookups, as in the run.
        std::string account = order.account.substr(order.account.find_first_not_of('0'));
        std::string bic = GetBic(order.bankCode, account, none, noOverrides, nullptr);
        // References restart at M-0 for each recipe, so mandates from different recipes can share
        // a reference.
        const std::string reference = "M-" + std::to_string(i);
        // The second argument marks the mandate as recurring.
        mandates.emplace_back(MandateTexts{.reference = reference,
                                           .name = order.name,
                                           .bic = bic,
                                           .iban = GetIban(order.bankCode, account, bic, noOverrides),
                                           .date = "01.02.2020",
                                           .creditorId = kCreditorId},
                              recurring);
    }
    return mandates;
}

// Records what the mandate data step was given and how the mandates were marked then.
class MandateStep : public ScriptedInteraction {
public:
    // Copies the request and counts the debits whose mandate data are already complete, resetting
    // that count on each call. It collects each debit's collection date and adds up the mandates
    // whose usedBy is set, a count that is not reset between calls. Then it returns the scripted
    // answer.
    bool EditMandateData(MandateDataRequest& request) override
    {
        seen = request;
        complete = 0;
        for (CSepaTrans* debit : request.transactions) {
            complete += HasCompleteMandateData(*debit) ? 1 : 0;
            dueDates.push_back(debit->Debit().collectionDate);
        }
        for (const Mandate& mandate : *request.mandates)
            marked += mandate.usedBy != nullptr ? 1 : 0;
        return ScriptedInteraction::EditMandateData(request);
    }
    MandateDataRequest seen;
    int complete = 0;
    int marked = 0;
    std::vector<DateTime> dueDates;
};

}  // namespace

class DebitRun : public ConversionFixture {};

// "MUSTER  GMBH" with two blanks is treated as the same party, so the dialog is asked once for it
// and once for ANDERE AG. The answer for MUSTER GMBH is stored under the key without blanks.
TEST_F(DebitRun, CreditorIdentifierOncePerPartyThenGroupedByCreditorAndSequence)
{
    DtausLogicalFileRecipe first = Debits("MUSTER GMBH", 2);
    DtausLogicalFileRecipe again = Debits("MUSTER  GMBH", 2, 2);   // the same party without blanks
    DtausLogicalFileRecipe other = Debits("ANDERE AG", 1, 4);
    MandateList mandates = MandatesFor(first, true);
    for (const auto& spec : {again, other})
        for (Mandate& mandate : MandatesFor(spec))
            mandates.push_back(mandate);
    // ANDERE AG already has a stored identifier, yet the dialog is still opened for it.
    WritePrivateProfileString("CREDIT", "ANDEREAG", "DE98ZZZ09999999999", settingsFile);

    MandateStep interaction;
    interaction.creditorIdAnswers = {std::string(kCreditorId), std::string(kCreditorId)};
    ConversionResult result = Convert({BuildDtausFile({first, again}), BuildDtausFile({other})}, Options(DeliveryForm::Standard, FormatVersion::Version3x),
                                      interaction, &mandates);
    ASSERT_EQ(result.end, ConversionResult::End::Written) << ::testing::PrintToString(interaction.shown);
    EXPECT_EQ(interaction.creditorIdRequests, (std::vector<std::string>{"MUSTER GMBH", "ANDERE AG"}));
    EXPECT_EQ(GetPrivateProfileString("CREDIT", "MUSTERGMBH", "", settingsFile), kCreditorId);
    // All five debits (2 + 2 + 1) go into one mandate step; all five are complete and marked.
    // Every mark is removed again once the run is over.
    EXPECT_EQ(interaction.mandateRequests, 1);
    EXPECT_EQ(interaction.complete, 5);
    EXPECT_EQ(interaction.marked, 5);
    EXPECT_EQ(interaction.seen.sortColumn, 0);
    for (const Mandate& mandate : mandates)
        EXPECT_EQ(mandate.usedBy, nullptr);

    std::vector<std::string> documents = WrittenDocuments(result);
    ASSERT_EQ(documents.size(), 1u);
    // Recurring mandates make first debits; the rest are one-off; each creditor name its own message.
    EXPECT_EQ(AllBetween(documents[0], "<SeqTp>", "</SeqTp>"), (std::vector<std::string>{"FRST", "OOFF", "OOFF", "OOFF"}));
    EXPECT_EQ(CountOf(documents[0], "<DrctDbtTxInf>"), 5);
    EXPECT_EQ(CountOf(documents[0], "<MndtId>M-"), 5);
    // Version 3.x writes debits as pain.008.001.02.
    EXPECT_NE(documents[0].find("pain.008.001.02"), std::string::npos);
}

// Checks the earliest collection dates offered for first and recurring debits, by version and
// instrument. CORE under 2.7 gives 04-28 and 04-23; the other cases give 04-22 for both. COR1
// outside 2.7/2.8/2.9 falls back to CORE and shows Cor1AsCoreNote.
TEST_F(DebitRun, EarliestCollectionDates)
{
    struct Case {
        FormatVersion version;
        Instrument chosen;
        DateTime first, recurring;
        const char* instrument;
    };
    const Case kCases[] = {
        {FormatVersion::Version27, Instrument::Core, DateTime(2025, 4, 28, 10), DateTime(2025, 4, 23, 10), "CORE"},
        {FormatVersion::Version3x, Instrument::Core, DateTime(2025, 4, 22, 10), DateTime(2025, 4, 22, 10), "CORE"},
        {FormatVersion::Version27, Instrument::B2B, DateTime(2025, 4, 22, 10), DateTime(2025, 4, 22, 10), "B2B"},
        {FormatVersion::Version27, Instrument::Cor1, DateTime(2025, 4, 22, 10), DateTime(2025, 4, 22, 10), "COR1"},
        // COR1 needs 2.7/2.8/2.9
        {FormatVersion::Version25, Instrument::Cor1, DateTime(2025, 4, 28, 10), DateTime(2025, 4, 23, 10), "CORE"},
        {FormatVersion::Version3x, Instrument::Cor1, DateTime(2025, 4, 22, 10), DateTime(2025, 4, 22, 10), "CORE"},
        {FormatVersion::Version37, Instrument::Core, DateTime(2025, 4, 22, 10), DateTime(2025, 4, 22, 10), "CORE"},
        {FormatVersion::Version37, Instrument::Cor1, DateTime(2025, 4, 22, 10), DateTime(2025, 4, 22, 10), "CORE"},
    };
    DtausLogicalFileRecipe spec = Debits("MUSTER GMBH", 2);
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.version)) + " " + c.instrument);
        TempDir out;
        ConversionSettings options = Options(DeliveryForm::Standard, c.version);
        options.outputFolder = out.Path().string();
        options.debitInstrument = c.chosen;
        MandateList mandates = MandatesFor(spec);
        MandateStep interaction;
        interaction.creditorIdAnswers = {std::string(kCreditorId)};
        // Retired versions are confirmed with Yes so that the document is still written.
        if (IsRetired(c.version, now))
            interaction.answers = {Answer::Yes};   // written all the same
        list.Clear();
        ForgetConversions();
        ConversionResult result = Convert({BuildDtausFile({spec})}, options, interaction, &mandates);
        EXPECT_EQ(interaction.seen.firstDate, c.first);
        const bool noted = std::find(interaction.shown.begin(), interaction.shown.end(), Cor1AsCoreNote(c.version)) !=
                           interaction.shown.end();
        EXPECT_EQ(noted, c.chosen == Instrument::Cor1 && std::string_view(c.instrument) == "CORE");
        EXPECT_EQ(interaction.seen.recurringDate, c.recurring);
        // MandatesFor makes one-off mandates here, so every debit is due on the first date.
        for (const DateTime& due : interaction.dueDates)
            EXPECT_EQ(due, c.first);
        std::vector<std::string> documents = WrittenDocuments(result);
        ASSERT_EQ(documents.size(), 1u);
        EXPECT_NE(documents[0].find(std::string("<Cd>") + c.instrument + "</Cd>"), std::string::npos);
        EXPECT_NE(documents[0].find("<ReqdColltnDt>" + c.first.Format("%Y-%m-%d") + "</ReqdColltnDt>"), std::string::npos);
    }
}

// Each of three steps ends the run as Failed with nothing written: a cancelled creditor
// identifier, cancelled mandate data, or a debtor without a BIC. Settings already confirmed are
// still returned for storing, and no mandate stays marked.
TEST_F(DebitRun, EndsWithoutWritingWhenAStepIsCancelledOrFails)
{
    DtausLogicalFileRecipe spec = Debits("MUSTER GMBH", 3);
    DtausLogicalFileRecipe unknownBank = spec;
    unknownBank.orders[2].bankCode = "99999999";
    struct Case {
        const char* what;
        DtausLogicalFileRecipe file;
        bool answerCreditorId;
        bool answerMandates;
        int mandateRequests;
    };
    const Case kCases[] = {
        {"creditor identifier cancelled", spec, false, true, 0},
        {"mandate data cancelled", spec, true, false, 1},
        {"debtor without BIC", unknownBank, true, true, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        MandateList mandates = MandatesFor(spec);
        MandateStep interaction;
        if (c.answerCreditorId)
            interaction.creditorIdAnswers = {std::string("DE98ZZZ09999999999")};
        interaction.mandateAnswers = {c.answerMandates};
        interaction.marked = 0;
        list.Clear();
        ConversionSettings options = Options(DeliveryForm::Standard, FormatVersion::Version3x);
        options.useFirstRemittanceLine = true;
        ConversionResult result = Convert({BuildDtausFile({c.file})}, options, interaction, &mandates);
        EXPECT_EQ(result.end, ConversionResult::End::Failed);
        EXPECT_EQ(result.toStore.useFirstRemittanceLine, std::optional<bool>(true));
        EXPECT_EQ(result.toStore.creditorIds.size(), c.answerCreditorId ? 1u : 0u);
        EXPECT_FALSE(result.offerClearList);
        EXPECT_EQ(interaction.mandateRequests, c.mandateRequests);
        if (c.mandateRequests > 0) {
            // All three mandates are marked when the dialog opens, and it is sorted by column 5.
            EXPECT_EQ(interaction.marked, 3);
            EXPECT_EQ(interaction.seen.sortColumn, 5);
        }
        EXPECT_TRUE(interaction.shown.empty());
        EXPECT_TRUE(interaction.asked.empty());
        EXPECT_TRUE(std::filesystem::is_empty(outputFolder));
        for (const Mandate& mandate : mandates)
            EXPECT_EQ(mandate.usedBy, nullptr);
    }
    // Confirmed identifiers stay stored even though nothing was written; USEVWZ too.
    EXPECT_EQ(GetPrivateProfileString("CREDIT", "MUSTERGMBH", "", settingsFile), kCreditorId);
    EXPECT_TRUE(StoredUseFirstRemittanceLine());
}

// Records the preset each creditor identifier dialog opens with.
class CreditorIdPresets : public ScriptedInteraction {
public:
    // Records the preset the dialog opens with, then returns the scripted answer.
    std::optional<std::string> AskCreditorId(const std::string& party, const std::string& preset) override
    {
        presets.push_back(preset);
        return ScriptedInteraction::AskCreditorId(party, preset);
    }
    std::vector<std::string> presets;
};

// Two spellings of one party each get a dialog. The second preset is what the run confirmed for
// the first. Both confirmed identifiers come back for storing, keyed without blanks and in their
// own case. The settings file ends with the second value, even though the run fails at the
// cancelled mandate step.
TEST_F(DebitRun, ConfirmedIdentifiersComeBackForStoringAndPresetLaterDialogs)
{
    // The settings file compares keys without regard to case: a party spelt in capitals is
    // offered what the run confirmed for the mixed-case spelling, not the older stored value.
    WritePrivateProfileString("CREDIT", "MUSTERGMBH", "DE98ZZZ09999999999", settingsFile);
    CreditorIdPresets interaction;
    interaction.creditorIdAnswers = {std::string("DE02ZZZ01234567890"), std::string("DE27ZZZ00000012345")};
    interaction.mandateAnswers = {false};
    ConversionResult result = Convert({BuildDtausFile({Debits("Muster GmbH", 1), Debits("MUSTER GMBH", 1, 2)})},
                                      Options(), interaction);
    EXPECT_EQ(result.end, ConversionResult::End::Failed);
    EXPECT_EQ(interaction.presets, (std::vector<std::string>{"DE98ZZZ09999999999", "DE02ZZZ01234567890"}));
    using Entry = std::pair<std::string, std::string>;
    EXPECT_EQ(result.toStore.creditorIds,
              (std::vector<Entry>{{"MusterGmbH", "DE02ZZZ01234567890"}, {"MUSTERGMBH", "DE27ZZZ00000012345"}}));
    EXPECT_EQ(GetPrivateProfileString("CREDIT", "MUSTERGMBH", "", settingsFile), "DE27ZZZ00000012345");
}

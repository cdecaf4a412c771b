/*
 * Tests that a Mandate keeps its seven texts apart even though they share one buffer. Each setter
 * may grow, shrink or empty its own text without disturbing the others, and it may be passed a
 * view into that same buffer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mandates/Mandate.h"

namespace {

// Copies the seven texts in the same order as the setter table and kStart, so later changes to the
// buffer cannot alter the result.
std::vector<std::string> AllTexts(const Mandate& mandate)
{
    return {std::string(mandate.Reference()), std::string(mandate.Name()),       std::string(mandate.Bic()),
            std::string(mandate.Iban()),      std::string(mandate.Date()),       std::string(mandate.CreditorId()),
            std::string(mandate.Contract())};
}

}  // namespace

// The texts share one buffer: changing one, longer, shorter or empty, must leave every other as
// it was, whichever field it is.
TEST(Mandate, EachTextChangesAloneInTheSharedBuffer)
{
    using Setter = void (Mandate::*)(std::string_view);
    const Setter kSetters[] = {&Mandate::SetReference, &Mandate::SetName,       &Mandate::SetBic,
                               &Mandate::SetIban,      &Mandate::SetDate,       &Mandate::SetCreditorId,
                               &Mandate::SetContract};
    const std::vector<std::string> kStart = {"MREF-1", "Meier, Hans", "COBADEFFXXX", "DE89370400440532013000",
                                             "01.02.2020", "DE98ZZZ09999999999", "V-7"};
    // Empties, shortens and lengthens each field in turn.
    const char* const kNewTexts[] = {"", "X", "a much longer text than any of the texts before it"};
    for (std::size_t field = 0; field < std::size(kSetters); ++field) {
        for (const char* text : kNewTexts) {
            SCOPED_TRACE(std::to_string(field) + " '" + text + "'");
            Mandate mandate({.reference = kStart[0], .name = kStart[1], .bic = kStart[2], .iban = kStart[3],
                             .date = kStart[4], .creditorId = kStart[5], .contract = kStart[6]},
                            true);
            ASSERT_EQ(AllTexts(mandate), kStart);
            (mandate.*kSetters[field])(text);
            std::vector<std::string> expected = kStart;
            expected[field] = text;
            EXPECT_EQ(AllTexts(mandate), expected);
            // recurring comes from the constructor's second argument, and no text setter changes
            // it.
            EXPECT_TRUE(mandate.recurring);
        }
    }
}

TEST(Mandate, FilledOneTextAfterAnotherAndFromItsOwnText)
{
    Mandate mandate;
    EXPECT_EQ(AllTexts(mandate), std::vector<std::string>(7));
    mandate.SetContract("V-7");
    mandate.SetIban("DE89370400440532013000");
    mandate.SetReference("MREF-1");
    // The result must still equal the reference, even though the setter rewrites the storage this
    // view points into.
    mandate.SetName(mandate.Reference());   // a view into the buffer being changed
    // Date gets a view of the first four IBAN characters.
    mandate.SetDate(mandate.Iban().substr(0, 4));
    EXPECT_EQ(AllTexts(mandate), (std::vector<std::string>{"MREF-1", "MREF-1", "", "DE89370400440532013000", "DE89",
                                                           "", "V-7"}));
}

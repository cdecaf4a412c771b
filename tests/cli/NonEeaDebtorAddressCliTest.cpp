// Euro payments of a DTAZV file into the SEPA countries outside the EEA carry the ordering
// party's address from the Q-record, from format 3.7 on; every other block stays without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/OutputChecks.h"
#include "support/TestSupport.h"
#include "testdata/DtaTestFileWriter.h"

namespace {

// One payment to Switzerland and one to France, both in euro with BIC and IBAN.
std::string SwissAndFrenchPayments()
{
    DtazvFileRecipe recipe = SampleDtazvFile(2);
    DtazvPaymentRecipe& swiss = recipe.payments[0];
    swiss.bic = "UBSWCHZH80A";
    swiss.bankCountry = "CH";
    swiss.iban = "CH9300762011623852957";
    swiss.name = "ALPENHANDEL AG";
    DtazvPaymentRecipe& french = recipe.payments[1];
    french.bic = "BNPAFRPPXXX";
    french.bankCountry = "FR";
    french.iban = "FR7630006000011234567890189";
    french.name = "SOCIETE EXEMPLE SARL";
    return BuildDtazvFile(recipe);
}

// The PmtInf block that holds the transfer to name.
std::string BlockOf(const std::string& xml, const std::string& name)
{
    for (const std::string& block : AllBetween(xml, "<PmtInf>", "</PmtInf>"))
        if (block.find("<Nm>" + name + "</Nm>") != std::string::npos)
            return block;
    ADD_FAILURE() << "no block pays " << name;
    return {};
}

std::string DebtorOf(const std::string& block)
{
    const std::vector<std::string> debtors = AllBetween(block, "<Dbtr>", "</Dbtr>");
    return debtors.empty() ? std::string() : debtors.front();
}

TEST(NonEeaDebtorAddressCli, OnlyTheSwissPaymentCarriesTheDebtorAddressFrom37On)
{
    for (const std::string format : {"3.7", "3.0"}) {
        SCOPED_TRACE(format);
        TempDir dir;
        dir.Write("zv.dtazv", SwissAndFrenchPayments());
        const CliResult result = RunCli({"convert", dir.File("zv.dtazv"), "-o", dir.File("out"), "--format", format,
                                         "--now", "2024-02-01T10:00:00"},
                                        "", ConversionEnvironment(dir));
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::string path = dir.File("out/DTA00001.xml");
        ASSERT_TRUE(std::filesystem::exists(path)) << result.err;
        ExpectSchemaValid(path);
        // The banks' subset schemas are the oracle; they have to be there.
        ASSERT_TRUE(std::filesystem::is_directory(std::filesystem::path(ORBELIN_SHARED_DIR) / "xsd"));
        EXPECT_EQ(ValidateOutputFileGbic(path), "");

        const std::string xml = ReadFileText(path);
        const std::string swissDebtor = DebtorOf(BlockOf(xml, "ALPENHANDEL AG"));
        const std::string frenchDebtor = DebtorOf(BlockOf(xml, "SOCIETE EXEMPLE SARL"));
        EXPECT_EQ(frenchDebtor.find("PstlAdr"), std::string::npos) << frenchDebtor;
        if (format == "3.7") {
            EXPECT_EQ(CountOf(xml, "<PmtInf>"), 2) << "the Swiss payment has a block of its own";
            EXPECT_NE(swissDebtor.find("<PstlAdr>"), std::string::npos) << swissDebtor;
            EXPECT_NE(swissDebtor.find("<PstCd>50667</PstCd>"), std::string::npos) << swissDebtor;
            EXPECT_NE(swissDebtor.find("<TwnNm>KOELN</TwnNm>"), std::string::npos) << swissDebtor;
            EXPECT_NE(swissDebtor.find("<Ctry>DE</Ctry>"), std::string::npos) << swissDebtor;
            EXPECT_NE(swissDebtor.find("<AdrLine>HAUPTSTRASSE 1</AdrLine>"), std::string::npos) << swissDebtor;
        } else {
            EXPECT_EQ(CountOf(xml, "PstlAdr"), 0) << xml;
            EXPECT_EQ(CountOf(xml, "<PmtInf>"), 1);
        }
    }
}

}  // namespace

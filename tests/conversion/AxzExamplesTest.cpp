// The worked examples of foreign payments: DTAZV records in, the elements of the SEPA or the
// foreign-payment (AXZ) document out, and refusals that name payee, amount and field. Every AXZ
// document written here is validated against the ISO pain.001.001.09 schema; no German subset
// schema for AXZ exists (the GBIC_5 one is for SEPA credit transfers only).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "conversion/AddressDataTable.h"
#include "conversion/AxzDocuments.h"
#include "conversion/CFileList.h"
#include "sepa/AxzWriter.h"
#include "sepa/OutputSink.h"
#include "support/OutputChecks.h"
#include "support/TestSupport.h"
#include "testdata/DtaTestFileWriter.h"
#include "ui/AddressDataRequest.h"

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

struct FieldPlace {
    int position;
    int length;
};

// 1-based positions with the length field, as the format describes them.
const std::map<std::string, FieldPlace> kTFields = {
    {"T3", {6, 8}},     {"T4a", {14, 3}},   {"T4b", {17, 10}},  {"T5", {27, 6}},    {"T6", {33, 8}},
    {"T7a", {41, 3}},   {"T7b", {44, 10}},  {"T8", {54, 11}},   {"T9a", {65, 3}},   {"T9b1", {68, 35}},
    {"T9b2", {103, 35}}, {"T9b3", {138, 35}}, {"T9b4", {173, 35}}, {"T10a", {208, 3}}, {"T10b1", {211, 35}},
    {"T10b2", {246, 35}}, {"T10b3", {281, 35}}, {"T10b4", {316, 35}}, {"T12", {421, 35}}, {"T13", {456, 3}},
    {"T14a", {459, 14}}, {"T14b", {473, 3}}, {"T15", {476, 35}}, {"T16", {616, 2}},  {"T17", {618, 2}},
    {"T18", {620, 2}},  {"T19", {622, 2}},  {"T20", {624, 25}}, {"T21", {649, 2}},  {"T22", {651, 2}},
    {"T23", {653, 27}}, {"T24", {680, 35}}, {"T25", {715, 1}},  {"T27", {767, 2}},
};

void Put(std::string& record, const FieldPlace& place, const std::string& value)
{
    std::string padded = value;
    padded.resize(static_cast<std::size_t>(place.length), ' ');
    record.replace(static_cast<std::size_t>(place.position - 1), padded.size(), padded);
}

// A T-record with the values every example shares, then the example's own fields.
std::string TRecord(const Fields& fields)
{
    std::string record(768, ' ');
    record.replace(0, 5, "0768T");
    const Fields common = {{"T3", "37040044"}, {"T4a", "EUR"}, {"T4b", "0532013000"}, {"T5", "000000"},
                           {"T6", "00000000"}, {"T7b", "0000000000"}, {"T14b", "000"}, {"T16", "00"},
                           {"T17", "00"},       {"T18", "00"},   {"T19", "00"},         {"T21", "00"},
                           {"T22", "00"},       {"T27", "00"}};
    for (const auto& [id, value] : common)
        Put(record, kTFields.at(id), value);
    for (const auto& [id, value] : fields)
        Put(record, kTFields.at(id), value);
    return record;
}

struct ExampleFile {
    std::vector<std::string> payments;   // T-records, each with the records that follow it
    std::string townLine = "50667 KOELN";
    char reportsByBank = 'N';
};

std::string DtazvText(const ExampleFile& file)
{
    DtazvFileRecipe recipe;
    recipe.customerNumber = "0532013000";
    recipe.senderName = "MUSTERMANN MASCHINENBAU GMBH";
    recipe.creationDate = "261117";
    recipe.executionDate = "261118";
    std::string q = BuildDtazvQRecord(recipe);
    q.replace(128, 35, std::string(35, ' '));
    q.replace(128, file.townLine.size(), file.townLine);
    q[177] = file.reportsByBank;
    std::string text = q;
    long long sum = 0;
    for (const std::string& payment : file.payments) {
        text += payment;
        sum += std::stoll(payment.substr(458, 14));
    }
    char z[64];
    std::snprintf(z, sizeof z, "0256Z%015lld%015zu", sum, file.payments.size());
    std::string trailer(z);
    trailer.resize(256, ' ');
    return text + trailer;
}

// The examples' payments.
const Fields kToFrance = {{"T8", "BNPAFRPPXXX"},   {"T10a", "FR"},   {"T10b1", "DUPONT SARL"},
                          {"T10b3", "12 RUE DE LA PAIX"}, {"T10b4", "75002 PARIS"},
                          {"T12", "/FR1420041010050500013M02606"}, {"T13", "EUR"}, {"T14a", "00000000001500"},
                          {"T15", "RECHNUNG 2026-0815"}, {"T23", "REF 4711"}};
const Fields kUsd = {{"T8", "CHASUS33XXX"},     {"T10a", "US"},   {"T10b1", "ACME TOOLS INC"},
                     {"T10b3", "100 MAIN STREET"}, {"T10b4", "NEW YORK NY 10001"}, {"T12", "/000123456789"},
                     {"T13", "USD"},            {"T14a", "00000000012500"}, {"T14b", "500"},
                     {"T15", "INVOICE 88812"}};
const Fields kInr = {{"T9a", "IN"},        {"T9b1", "STATE BANK OF INDIA"}, {"T9b3", "MADAME CAMA ROAD"},
                     {"T9b4", "MUMBAI"},   {"T10a", "IN"},   {"T10b1", "SHARMA TEXTILES PVT LTD"},
                     {"T10b3", "12 MG ROAD"}, {"T10b4", "560001 BENGALURU"}, {"T12", "/30012345678"},
                     {"T13", "INR"},       {"T14a", "00000000005000"}, {"T19", "91"},
                     {"T15", "ORDER 55/2026"}, {"T21", "01"}};
const Fields kJpy = {{"T8", "BOTKJPJTXXX"}, {"T10a", "JP"}, {"T10b1", "YAMADA SHOJI KK"},
                     {"T10b3", "1-2-3 MARUNOUCHI CHIYODA-KU"}, {"T10b4", "100-0005 TOKYO"}, {"T12", "/1234567"},
                     {"T13", "JPY"}, {"T14a", "00000001500000"}, {"T16", "04"}, {"T17", "09"},
                     {"T20", "TEL 0081312345678"}};
const Fields kChf = {{"T8", "UBSWCHZH80A"}, {"T10a", "CH"}, {"T10b1", "ALPENHANDEL AG"},
                     {"T10b3", "BAHNHOFSTRASSE 10"}, {"T10b4", "8001 ZUERICH"}, {"T12", "/CH9300762011623852957"},
                     {"T13", "CHF"}, {"T14a", "00000000002000"}, {"T16", "11"}, {"T21", "02"}};
const Fields kCheque = {{"T22", "20"}, {"T10a", "US"}, {"T10b1", "JOHN SMITH"}, {"T10b3", "5 ELM STREET"},
                        {"T10b4", "SPRINGFIELD IL 62701"}, {"T13", "USD"}, {"T14a", "00000000000250"}};
const Fields kToBritain = {{"T8", "NWBKGB2LXXX"}, {"T10a", "GB"}, {"T10b1", "BRITISH PARTS LTD"},
                           {"T10b3", "1 KING STREET"}, {"T10b4", "LONDON"}, {"T12", "/GB29NWBK60161331926819"},
                           {"T13", "EUR"}, {"T14a", "00000000000750"}};

Fields With(Fields base, const Fields& changes)
{
    for (const auto& change : changes)
        base.push_back(change);
    return base;
}

class AxzExamples : public ::testing::Test {
protected:
    // Reads the file into a list that keeps foreign payments and builds the AXZ documents.
    void Convert(const ExampleFile& file)
    {
        dir.Write("in.dtazv", DtazvText(file));
        list.keepForeignPayments = true;
        list.AddFiles({dir.File("in.dtazv")}, interaction);
        ASSERT_EQ(list.foreignFiles.size(), 1u) << ::testing::PrintToString(interaction.shown);
        documents = BuildAxzDocuments(list.foreignFiles, AxzOptions{}, DateTime(2026, 11, 17, 9, 30, 0), "", nullptr);
        xml.clear();
        for (std::size_t i = 0; i < documents.size(); ++i) {
            CStringSink sink;
            WriteAxz(documents[i], sink);
            xml += sink.Text();
            const std::string path = dir.File("AXZ" + std::to_string(i) + ".xml");
            dir.Write("AXZ" + std::to_string(i) + ".xml", sink.Text());
            EXPECT_EQ(ValidateOutputFile(path), "") << sink.Text();
        }
    }
    const CForeignFile& Foreign() const { return list.foreignFiles.front(); }
    std::vector<PaymentDestination> Destinations() const
    {
        std::vector<PaymentDestination> all;
        for (const CPaymentDisposition& disposition : Foreign().dispositions)
            all.push_back(disposition.destination);
        return all;
    }
    void ExpectContains(const std::string& part) const { EXPECT_NE(xml.find(part), std::string::npos) << part << "\n" << xml; }
    void ExpectMissing(const std::string& part) const { EXPECT_EQ(xml.find(part), std::string::npos) << part << "\n" << xml; }
    std::string Compact() const
    {
        std::string compact;
        bool skip = false;
        for (char c : xml) {
            if (c == '\n') {
                skip = true;
                continue;
            }
            if (skip && c == ' ')
                continue;
            skip = false;
            compact += c;
        }
        return compact;
    }

    TempDir dir;
    ScriptedInteraction interaction;
    CFileList list;
    std::vector<CAxzDocument> documents;
    std::string xml;
};

TEST_F(AxzExamples, EuroToFranceAndBritainStayInTheSepaFile)
{
    Convert({{TRecord(kToFrance), TRecord(kToBritain)}});
    EXPECT_EQ(Destinations(), (std::vector{PaymentDestination::Sepa, PaymentDestination::Sepa}));
    EXPECT_TRUE(documents.empty());
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(list.entries.front().count, 2);
    EXPECT_EQ(list.entries.front().leftOut, 0);
}

TEST_F(AxzExamples, UsdWithBicAndSharedCharges)
{
    Convert({{TRecord(kUsd)}});
    EXPECT_EQ(Destinations(), (std::vector{PaymentDestination::Axz}));
    EXPECT_TRUE(list.entries.empty());   // nothing for the SEPA file
    const std::string c = Compact();
    for (const char* part : {
             "<MsgId>DTAZV-37040044-261117-01-AXZ</MsgId>", "<CreDtTm>2026-11-17T09:30:00</CreDtTm>",
             "<PmtInfId>DTAZV-37040044-261117-01-AXZ-P1</PmtInfId>", "<CtrlSum>12500.50</CtrlSum>",
             "<ReqdExctnDt><Dt>2026-11-18</Dt></ReqdExctnDt>",
             "<Dbtr><Nm>MUSTERMANN MASCHINENBAU GMBH</Nm><PstlAdr><PstCd>50667</PstCd><TwnNm>KOELN</TwnNm><Ctry>DE</Ctry>"
             "<AdrLine>HAUPTSTRASSE 1</AdrLine></PstlAdr></Dbtr>",
             "<DbtrAcct><Id><IBAN>DE89370400440532013000</IBAN></Id><Ccy>EUR</Ccy></DbtrAcct>",
             "<ChrgBr>SHAR</ChrgBr>", "<PmtId><EndToEndId>NOTPROVIDED</EndToEndId></PmtId>",
             "<InstdAmt Ccy=\"USD\">12500.50</InstdAmt>", "<CdtrAgt><FinInstnId><BICFI>CHASUS33XXX</BICFI>",
             "<Cdtr><Nm>ACME TOOLS INC</Nm><PstlAdr><PstCd>10001</PstCd><TwnNm>NEW YORK NY</TwnNm><Ctry>US</Ctry>"
             "<AdrLine>100 MAIN STREET</AdrLine></PstlAdr></Cdtr>",
             "<CdtrAcct><Id><Othr><Id>000123456789</Id></Othr></Id></CdtrAcct>",
             "<RmtInf><Ustrd>INVOICE 88812</Ustrd></RmtInf>"})
        EXPECT_NE(c.find(part), std::string::npos) << part << "\n" << xml;
    ExpectMissing("PmtTpInf");
    ExpectMissing("InstrId");
    // The postcode at the end of the town line is a guess the user is told about.
    ASSERT_FALSE(Foreign().warnings.empty());
    EXPECT_NE(Foreign().warnings.front().find("NEW YORK NY 10001"), std::string::npos);
}

TEST_F(AxzExamples, EuroEquivalentInRupeesToABankWithoutBic)
{
    Convert({{TRecord(kInr)}});
    EXPECT_EQ(Destinations(), (std::vector{PaymentDestination::Axz}));
    const std::string c = Compact();
    for (const char* part : {
             "<ChrgBr>DEBT</ChrgBr>", "<CtrlSum>5000.00</CtrlSum>",
             "<Amt><EqvtAmt><Amt Ccy=\"EUR\">5000.00</Amt><CcyOfTrf>INR</CcyOfTrf></EqvtAmt></Amt>",
             "<CdtrAgt><FinInstnId><Nm>STATE BANK OF INDIA</Nm><PstlAdr><TwnNm>MUMBAI</TwnNm><Ctry>IN</Ctry>"
             "<AdrLine>MADAME CAMA ROAD</AdrLine></PstlAdr></FinInstnId></CdtrAgt>",
             "<PstCd>560001</PstCd><TwnNm>BENGALURU</TwnNm>",
             "<CdtrAcct><Id><Othr><Id>30012345678</Id></Othr></Id></CdtrAcct>"})
        EXPECT_NE(c.find(part), std::string::npos) << part << "\n" << xml;
}

TEST_F(AxzExamples, YenWithoutDecimalsAndTwoInstructionsForTheCreditorsBank)
{
    Convert({{TRecord(kJpy)}});
    EXPECT_EQ(Destinations(), (std::vector{PaymentDestination::Axz}));
    const std::string c = Compact();
    for (const char* part : {
             "<InstdAmt Ccy=\"JPY\">1500000</InstdAmt>", "<PstCd>100-0005</PstCd><TwnNm>TOKYO</TwnNm>",
             "<InstrForCdtrAgt><Cd>HOLD</Cd></InstrForCdtrAgt><InstrForCdtrAgt><Cd>PHOB</Cd>"
             "<InstrInf>TEL 0081312345678</InstrInf></InstrForCdtrAgt>",
             "<CtrlSum>1500000.00</CtrlSum>"})
        EXPECT_NE(c.find(part), std::string::npos) << part << "\n" << xml;
}

TEST_F(AxzExamples, FrancsToSwitzerlandPayeePaysAndTradeSettlement)
{
    Convert({{TRecord(kChf)}});
    const std::string c = Compact();
    for (const char* part : {"<PmtTpInf><CtgyPurp><Cd>CORT</Cd></CtgyPurp></PmtTpInf>", "<ChrgBr>CRED</ChrgBr>",
                             "<InstdAmt Ccy=\"CHF\">2000.00</InstdAmt>",
                             "<CdtrAcct><Id><IBAN>CH9300762011623852957</IBAN></Id></CdtrAcct>"})
        EXPECT_NE(c.find(part), std::string::npos) << part << "\n" << xml;
}

TEST_F(AxzExamples, MixedFileGoesIntoTwoDocumentsGroupedByKey)
{
    const Fields fourth = With(kUsd, {{"T12", "/000987654321"}, {"T14a", "00000000000099"}, {"T14b", "990"},
                                      {"T15", ""}});
    Convert({{TRecord(kToFrance), TRecord(kUsd), TRecord(kChf), TRecord(fourth)}});
    EXPECT_EQ(Destinations(), (std::vector{PaymentDestination::Sepa, PaymentDestination::Axz,
                                           PaymentDestination::Axz, PaymentDestination::Axz}));
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(list.entries.front().count, 1);
    EXPECT_EQ(list.entries.front().leftOut, 0);
    ASSERT_EQ(documents.size(), 1u);
    ASSERT_EQ(documents[0].blocks.size(), 2u);
    EXPECT_EQ(documents[0].blocks[0].transactions.size(), 2u);
    EXPECT_EQ(documents[0].blocks[0].transactions[1].sourceNumber, 4);
    EXPECT_EQ(documents[0].blocks[1].chargeBearer, "CRED");
    const std::string c = Compact();
    EXPECT_NE(c.find("<NbOfTxs>3</NbOfTxs><CtrlSum>14600.49</CtrlSum>"), std::string::npos) << xml;
    EXPECT_NE(c.find("-P1</PmtInfId><PmtMtd>TRF</PmtMtd><NbOfTxs>2</NbOfTxs><CtrlSum>12600.49</CtrlSum>"),
              std::string::npos) << xml;
    EXPECT_NE(c.find("-P2</PmtInfId><PmtMtd>TRF</PmtMtd><NbOfTxs>1</NbOfTxs><CtrlSum>2000.00</CtrlSum>"),
              std::string::npos) << xml;
}

TEST_F(AxzExamples, ReportRecordsAndBankReportingAreDroppedWithAWarningEach)
{
    ExampleFile file{{TRecord(With(kUsd, {{"T27", "02"}, {"T24", "MAX MEIER 0221123456"}})) +
                      BuildDtazvOtherRecord('W') + BuildDtazvOtherRecord('V')}};
    file.reportsByBank = 'J';
    Convert(file);
    EXPECT_EQ(Destinations(), (std::vector{PaymentDestination::Axz}));
    ExpectMissing("RgltryRptg");
    int reportWarnings = 0;
    bool bankReports = false, contact = false;
    for (const std::string& warning : Foreign().warnings) {
        reportWarnings += warning.find("-Satzes") != std::string::npos ? 1 : 0;
        bankReports = bankReports || warning.find("Q9") != std::string::npos;
        contact = contact || warning.find("T24") != std::string::npos;
    }
    EXPECT_EQ(reportWarnings, 2);   // one per dropped record
    EXPECT_TRUE(bankReports);
    EXPECT_TRUE(contact);
}

// A refusal names the payee, the amount and the field that decides.
struct RefusalCase {
    const char* what;
    Fields fields;
    const char* payee;
    const char* amount;
    const char* field;
};

TEST_F(AxzExamples, RefusalsNamePayeeAmountAndField)
{
    const std::vector<RefusalCase> cases = {
        {"cheque", kCheque, "JOHN SMITH", "250,00 USD", "T22"},
        {"kind reserved for banks", With(kUsd, {{"T22", "50"}}), "ACME TOOLS INC", "12.500,50 USD", "T22"},
        {"EU standard transfer that is no SEPA payment", With(kUsd, {{"T22", "13"}}), "ACME TOOLS INC", "12.500,50 USD", "T22"},
        {"equivalent from a dollar account", With(kInr, {{"T4a", "USD"}}), "SHARMA TEXTILES PVT LTD", "5.000,00 EUR", "T4a"},
        {"bank unknown, no IBAN", With(kInr, {{"T9b1", "UNBEKANNT"}}), "SHARMA TEXTILES PVT LTD", "5.000,00 EUR", "T9b"},
        {"yen with decimals", With(kJpy, {{"T14b", "500"}}), "YAMADA SHOJI KK", "1.500.000,50 JPY", "T14b"},
        {"cheque and hold exclude each other", With(kJpy, {{"T16", "02"}, {"T17", "04"}, {"T12", ""}}), "YAMADA SHOJI KK",
         "1.500.000,00 JPY", "T16"},
        {"charges OUR within the EEA in euro", With(kToFrance, {{"T21", "01"}, {"T8", ""}, {"T9a", "FR"}}),
         "DUPONT SARL", "1.500,00 EUR", "T21"},
        {"creditor without town", With(kUsd, {{"T10b4", ""}}), "ACME TOOLS INC", "12.500,50 USD", "T10b"},
        {"mistyped IBAN", With(kChf, {{"T12", "/CH9300762011623852958"}}), "ALPENHANDEL AG", "2.000,00 CHF", "T12"},
        {"no currency", With(kUsd, {{"T13", "XYZ"}}), "ACME TOOLS INC", "12.500,50 XYZ", "T13"},
        {"three decimals of dinar fit", With(kUsd, {{"T13", "KWD"}, {"T14b", "125"}, {"T12", ""}}), "ACME TOOLS INC",
         "12.500,125 KWD", "T12"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        list.Clear();
        dir.Write("in.dtazv", DtazvText({{TRecord(c.fields)}}));
        list.keepForeignPayments = true;
        list.AddFiles({dir.File("in.dtazv")}, interaction);
        ASSERT_EQ(list.foreignFiles.size(), 1u);
        ASSERT_EQ(Foreign().dispositions.size(), 1u);
        const CPaymentDisposition& disposition = Foreign().dispositions.front();
        EXPECT_EQ(disposition.destination, PaymentDestination::Refused);
        EXPECT_NE(disposition.reason.find(c.payee), std::string::npos) << disposition.reason;
        EXPECT_NE(disposition.reason.find(c.amount), std::string::npos) << disposition.reason;
        EXPECT_NE(disposition.reason.find(c.field), std::string::npos) << disposition.reason;
    }
}

TEST_F(AxzExamples, DinarsKeepThreeDecimalsAndUrgentPaymentsTheirServiceLevel)
{
    Convert({{TRecord(With(kUsd, {{"T13", "KWD"}, {"T14b", "125"}})), TRecord(With(kUsd, {{"T22", "10"}}))}});
    EXPECT_EQ(Destinations(), (std::vector{PaymentDestination::Axz, PaymentDestination::Axz}));
    const std::string c = Compact();
    EXPECT_NE(c.find("<InstdAmt Ccy=\"KWD\">12500.125</InstdAmt>"), std::string::npos) << xml;
    EXPECT_NE(c.find("<PmtTpInf><SvcLvl><Cd>URGP</Cd></SvcLvl></PmtTpInf>"), std::string::npos) << xml;
    // Mixed currencies: the control sum of the whole message keeps the most precise decimals.
    EXPECT_NE(c.find("<NbOfTxs>2</NbOfTxs><CtrlSum>25000.625</CtrlSum>"), std::string::npos) << xml;
}

// The public sample file: records without line ends, an EU standard transfer with a bank field
// that is no BIC.
TEST_F(AxzExamples, PublicSampleWithBrokenBankFieldIsRefused)
{
    DtazvFileRecipe recipe;
    recipe.customerNumber = "7828970037";
    recipe.senderName = "GIMME";
    recipe.creationDate = "110608";
    recipe.executionDate = "110608";
    std::string q = BuildDtazvQRecord(recipe);
    q.replace(58, 35, "YOUR" + std::string(31, ' '));
    q.replace(93, 35, "6TH AVENUE" + std::string(25, ' '));
    q.replace(128, 35, "445555 LOS ANGELES" + std::string(17, ' '));
    q[177] = 'N';
    const std::string t = TRecord({{"T4b", "7828970037"}, {"T5", "110608"}, {"T8", "MARKF1100"}, {"T10a", "DE"},
                                   {"T10b1", "FIDEL"}, {"T10b2", "CASTRO"}, {"T10b3", "BUSH-AVENUE 55"},
                                   {"T10b4", "445555 KUBA"}, {"T12", "/GR1601101250000000012300695"},
                                   {"T13", "EUR"}, {"T14a", "00000000000220"}, {"T14b", "250"}, {"T22", "13"},
                                   {"T25", "0"}});
    std::string z = "0256Z000000000000220000000000000001";
    z.resize(256, ' ');
    // As published, a line feed follows the Z-record; the reader refuses that as ever, before
    // any payment is looked at.
    dir.Write("dtazv-sample", q + t + z + "\n");
    list.keepForeignPayments = true;
    list.AddFiles({dir.File("dtazv-sample")}, interaction);
    EXPECT_TRUE(list.foreignFiles.empty());
    ASSERT_EQ(interaction.shown.size(), 1u);
    EXPECT_NE(interaction.shown[0].find("keine gültige DTAUS- oder DTAZV-Datei"), std::string::npos) << interaction.shown[0];
    // Without it the payment is read and refused for its bank field.
    dir.Write("dtazv-sample-records", q + t + z);
    list.AddFiles({dir.File("dtazv-sample-records")}, interaction);
    ASSERT_EQ(list.foreignFiles.size(), 1u) << ::testing::PrintToString(interaction.shown);
    ASSERT_EQ(Foreign().dispositions.size(), 1u);
    const CPaymentDisposition& disposition = Foreign().dispositions.front();
    EXPECT_EQ(disposition.destination, PaymentDestination::Refused);
    EXPECT_NE(disposition.reason.find("FIDEL CASTRO"), std::string::npos) << disposition.reason;
    EXPECT_NE(disposition.reason.find("220,25 EUR"), std::string::npos) << disposition.reason;
    EXPECT_NE(disposition.reason.find("MARKF1100"), std::string::npos) << disposition.reason;
    EXPECT_NE(disposition.reason.find("T8"), std::string::npos) << disposition.reason;
    EXPECT_TRUE(list.entries.empty());
}

// Without the foreign-payment document (formats before 3.7) the list behaves as it always did.
TEST_F(AxzExamples, OlderFormatsKeepTheOldMessage)
{
    dir.Write("in.dtazv", DtazvText({{TRecord(kToFrance), TRecord(kUsd)}}));
    list.AddFiles({dir.File("in.dtazv")}, interaction);
    EXPECT_TRUE(list.foreignFiles.empty());
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(list.entries.front().leftOut, 1);
    EXPECT_EQ(interaction.shown,
              std::vector<std::string>{"Nur EUR Überweisungen mit BIC und IBAN in den SEPA Raum können konvertiert werden!"});
}

// Answers the towns of the address question as a person in the desktop app would.
class TownAnswering : public ScriptedInteraction {
public:
    bool EditAddressData(AddressDataRequest& request) override
    {
        ++questions;
        entries = request.entries;
        for (MissingTownEntry& entry : request.entries)
            if (entry.name == "ACME TOOLS INC") {
                entry.postCode = "10001";
                entry.town = "NEW YORK";
            }
        return true;
    }
    int questions = 0;
    std::vector<MissingTownEntry> entries;
};

TEST_F(AxzExamples, MissingTownsAreAskedInOneListAndTakenFromTheAnswers)
{
    dir.Write("in.dtazv", DtazvText({{TRecord(With(kUsd, {{"T10b4", ""}})), TRecord(kJpy),
                                      TRecord(With(kChf, {{"T10b4", ""}}))}}));
    TownAnswering answering;
    list.keepForeignPayments = true;
    list.AddFiles({dir.File("in.dtazv")}, answering);
    ASSERT_EQ(list.foreignFiles.size(), 1u);
    EXPECT_EQ(Destinations(), (std::vector{PaymentDestination::Refused, PaymentDestination::Axz,
                                           PaymentDestination::Refused}));
    ASSERT_TRUE(AskMissingTowns(list.foreignFiles, answering));
    EXPECT_EQ(answering.questions, 1);
    ASSERT_EQ(answering.entries.size(), 2u);
    EXPECT_EQ(answering.entries[0].number, 1);
    EXPECT_EQ(answering.entries[0].street, "100 MAIN STREET");
    EXPECT_EQ(answering.entries[1].name, "ALPENHANDEL AG");
    // The one left without answer stays refused; the answered one joins in file order.
    EXPECT_EQ(Destinations(), (std::vector{PaymentDestination::Axz, PaymentDestination::Axz,
                                           PaymentDestination::Refused}));
    ASSERT_EQ(Foreign().payments.size(), 2u);
    EXPECT_EQ(Foreign().payments[0].number, 1);
    std::vector<CAxzDocument> built = BuildAxzDocuments(list.foreignFiles, AxzOptions{}, DateTime(2026, 11, 17, 9, 30, 0), "", nullptr);
    ASSERT_EQ(built.size(), 1u);
    const CAxzAddress& address = built[0].blocks[0].transactions[0].creditorAddress;
    EXPECT_EQ(address.town, "NEW YORK");
    EXPECT_EQ(address.postCode, "10001");
}

TEST(AddressDataTable, RoundTripTakesPostcodeAndTownByNumber)
{
    AddressDataRequest request;
    request.entries = {{"a;b.dtazv", 3, "ACME TOOLS INC", "US", "100 MAIN STREET", "", "", "", "12.500,5 USD"},
                       {"a;b.dtazv", 5, "M\xdcLLER LTD", "GB", "1 KING STREET", "", "", "", "800,00 GBP"}};
    std::string table = WriteAddressDataTable(request);
    EXPECT_EQ(table.substr(0, table.find('\r')), "Nr;Datei;Zahlung;Empfänger;Land;Straße;Ortszeile;PLZ;Ort");
    EXPECT_NE(table.find("2;\"a;b.dtazv\";5;MÜLLER LTD;GB;1 KING STREET;;;\r\n"), std::string::npos) << table;
    // A person fills in the last two columns of the second row only.
    const std::string edited = table.replace(table.rfind(";;\r\n"), 4, ";SW1A 1AA;LONDON\r\n");
    ASSERT_EQ(ApplyAddressDataTable(edited, request), std::vector<std::string>{});
    EXPECT_EQ(request.entries[0].town, "");
    EXPECT_EQ(request.entries[1].postCode, "SW1A 1AA");
    EXPECT_EQ(request.entries[1].town, "LONDON");

    struct BadTable {
        const char* what;
        std::string text;
    };
    const BadTable kBad[] = {
        {"unknown number", "h\n9;f;1;ACME TOOLS INC;US;;;1;X\n"},
        {"payee of another run", "h\n1;f;1;OTHER INC;US;;;1;X\n"},
        {"columns missing", "h\n1;f;1;ACME TOOLS INC\n"},
    };
    for (const BadTable& bad : kBad) {
        SCOPED_TRACE(bad.what);
        AddressDataRequest unchanged = request;
        EXPECT_EQ(ApplyAddressDataTable(bad.text, unchanged).size(), 1u);
        EXPECT_EQ(unchanged.entries[0].town, "");
    }
}

}  // namespace

TEST(ForeignPaymentTables, CurrencyDecimalsKnowsActiveCodesOnly)
{
    struct Case { const char* code; int decimals; };
    const Case kCases[] = {
        {"AED", 2}, {"ZWG", 2},                          // first and last of the table
        {"EUR", 2}, {"USD", 2}, {"JPY", 0}, {"KRW", 0}, {"CLP", 0}, {"ISK", 0},
        {"BHD", 3}, {"KWD", 3}, {"TND", 3}, {"XOF", 0}, {"XCD", 2},
        {"XAU", -1}, {"DEM", -1}, {"AAA", -1}, {"ZZZ", -1}, {"eur", -1},
        {"EU", -1}, {"EURO", -1}, {"", -1}, {"EU ", -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(CurrencyDecimals(c.code), c.decimals);
    }
}

/*
 * Runs one table of single edits past two judges and requires them to agree. Each RuleCase names a
 * base key, and Bases maps that key to one of our writer's documents and the subset schema of its
 * version. Replace makes the edit, SubsetErrors gets libxml2's verdict from that schema, and
 * CheckDocument runs CPainChecker on the same text. Both verdicts must equal the case's refused
 * flag, and the check's errors must contain the expected fragment. A last test walks CheckRules()
 * so that every rule outside the foreign scope has a refused case or is listed as tested
 * elsewhere.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "check/CheckRules.h"
#include "check/PainCheck.h"
#include "dta/DateTime.h"
#include "support/TestSupport.h"

// Every rule of the check against the banks' own subset schemas: each fixture is a valid document
// of our writer with one change; libxml2 validates it against the subset schema of its version,
// the check looks at it, and both must come to the same verdict.

namespace {

namespace fs = std::filesystem;

// Ties a base document to the schema that judges it. The two must be of the same message version,
// or the banks' verdict on the unchanged document is already a refusal.
struct Base {
    const char* file;        // our writer's document in tests/sepa/data
    const char* subset;      // the banks' schema of its version
};

// Built once on first use. The keys are the strings that RuleCase::base uses, and at() throws
// std::out_of_range for a key that is not in the map.
const std::map<std::string, Base>& Bases()
{
    static const std::map<std::string, Base> bases{
        {"ct37", {"credit_12.xml", "pain.001.001.09_GBIC_5.xsd"}},
        {"dd37", {"debit_12.xml", "pain.008.001.08_GBIC_5.xsd"}},
        {"ct3x", {"credit_10.xml", "pain.001.001.03_GBIC_3.xsd"}},
        {"dd3x", {"debit_10.xml", "pain.008.001.02_GBIC_3.xsd"}},
    };
    return bases;
}

// Changes only the occurrence-th match, counting from 0. Each search starts one character past the
// previous match, so overlapping matches count too. For "<NbOfTxs>6</NbOfTxs>" with occurrence 1,
// the first match is skipped and the second is changed. An empty to deletes the match.
std::string Replace(std::string text, const std::string& from, const std::string& to, int occurrence)
{
    // npos here stands for "no match yet", so the first round searches from position 0.
    std::size_t at = std::string::npos;
    for (int i = 0; i <= occurrence; ++i) {
        at = text.find(from, at == std::string::npos ? 0 : at + 1);
        // A fixture whose from text is missing is reported and left unchanged. It then reaches
        // both judges as the base document, so a case expecting a refusal fails a second time.
        if (at == std::string::npos) {
            ADD_FAILURE() << "fixture text not found: " << from;
            return text;
        }
    }
    text.replace(at, from.size(), to);
    return text;
}

// The path is relative to the current directory, so the tests must run from a directory where
// ../sepa/data resolves.
std::string BaseDocument(const std::string& key)
{
    const Base& base = Bases().at(key);
    std::string text = ReadFileText(std::string("../sepa/data/") + base.file);
    // The fixtures below are written with LF line ends.
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// The subset schemas sit in an xsd folder under the directory that the ORBELIN_SHARED_DIR macro
// names.
fs::path SubsetDir()
{
    return fs::path(ORBELIN_SHARED_DIR) / "xsd";
}

// The banks' verdict: libxml2's messages, empty when the subset schema takes the document.
std::string SubsetErrors(const std::string& xml, const std::string& subset)
{
    // SameVerdictAsTheBanksSubsetSchemas reads any non-empty result as a refusal, so the text must
    // come back empty on success.
    return ValidateXmlAgainst(xml, SubsetDir() / subset);
}

// The check uses the full schemas in the source tree, not the banks' subsets. All findings are
// returned, warnings included, and the caller keeps only the errors.
std::vector<CheckFinding> CheckDocument(const std::string& xml)
{
    // On a day when 3.0-3.6 are still taken.
    CPainChecker checker(std::string(ORBELIN_SOURCE_DIR) + "/schemas", DateTime(2025, 6, 1));
    // The count that CheckText returns is not looked at here. Only the findings decide the
    // verdict.
    checker.CheckText("fixture.xml", xml);
    return checker.Findings();
}

// One row of the table, one edit. When from is empty the base document is checked unchanged. When
// to is empty the matched text is removed.
struct RuleCase {
    const char* rule;      // the rule's name in the table
    const char* base;
    const char* from;
    const char* to;
    int occurrence;        // which occurrence of from is changed, from 0
    bool refused;          // the banks' verdict
    const char* expect;    // part of the check's message; empty when nothing is expected
};

// These fragments must match the base files byte for byte after the CRs are stripped, newlines and
// indentation included, or Replace reports "fixture text not found".
const char kDbtrAnna[] = "<Dbtr>\n          <Nm>Anna Fröhlich</Nm>\n";
const char kUstrdBeitrag[] = "<Ustrd>Beitrag 2024</Ustrd>";
const char kUstrdErstattung[] = "<Ustrd>Erstattung</Ustrd>";
// 70 and 71 characters, one of them two bytes long: the limit counts characters.
const std::string kNameOf70 = "<Nm>Anna Fröhlich " + std::string(56, '7') + "</Nm>";
// "Anna Fröhlich " is 14 characters. With 57 sevens the name has 71 characters but 72 bytes,
// because ö takes two. A limit counted in bytes would refuse the 70-character name as well, since
// that one has 71 bytes.
const std::string kNameOf71 = "<Nm>Anna Fröhlich " + std::string(57, '7') + "</Nm>";

// kCreditorScheme wraps this text and kDirectDebit wraps kCreditorScheme, so the three fixtures
// remove nested parts of one block. Their indentation has to follow the base file exactly.
const char kCreditorSchemeOther[] =
    "<PrvtId>\n                <Othr>\n                  <Id>DE98ZZZ09999999999</Id>\n                  <SchmeNm>\n"
    "                  <Prtry>SEPA</Prtry>\n                  </SchmeNm>\n                </Othr>\n              </PrvtId>";
const std::string kCreditorScheme =
    std::string("<CdtrSchmeId>\n            <Id>\n              ") + kCreditorSchemeOther + "\n            </Id>\n          </CdtrSchmeId>";
const char kMandate[] =
    "<MndtRltdInf>\n            <MndtId>MITGLIED-001</MndtId>\n            <DtOfSgntr>2023-11-01</DtOfSgntr>\n"
    "            <AmdmntInd>false</AmdmntInd>\n          </MndtRltdInf>";
// Deleting this fragment removes the mandate and the creditor scheme together, leaving the
// transaction without DrctDbtTx.
const std::string kDirectDebit =
    std::string("<DrctDbtTx>\n          ") + kMandate + "\n          " + kCreditorScheme + "\n        </DrctDbtTx>";

// The first four rows require both judges to accept every unchanged base; otherwise no refusal
// below would mean anything. Rows with refused false pin edges that must still pass: 0.500 is
// taken while 25.001 is refused, a 70-character name is taken, B2B and NOTPROVIDED are taken.
// Several rules appear once per version, because the 2009 and later schemas name elements
// differently, such as BIC and BICFI.
const RuleCase kCases[] = {
    // Unchanged documents of every version: both accept.
    {"", "ct37", "", "", 0, false, ""},
    {"", "dd37", "", "", 0, false, ""},
    {"", "ct3x", "", "", 0, false, ""},
    {"", "dd3x", "", "", 0, false, ""},

    {"group-control-sum", "dd37", "<CtrlSum>150.00</CtrlSum>", "", 0, true, "Kontrollsumme der Nachricht"},
    {"group-control-sum", "ct3x", "<CtrlSum>1235812.80</CtrlSum>", "", 0, true, "Kontrollsumme der Nachricht"},
    {"block-count", "dd37", "<NbOfTxs>6</NbOfTxs>", "", 1, true, "NbOfTxs"},
    {"block-control-sum", "dd37", "<CtrlSum>150.00</CtrlSum>", "", 1, true, "Kontrollsumme des Zahlungsblocks"},
    {"control-sum-decimals", "ct37", "<CtrlSum>1235.00</CtrlSum>", "<CtrlSum>1235.001</CtrlSum>", 0, true, "1235.001"},

    {"amount-range", "dd37", "Ccy=\"EUR\">25.00<", "Ccy=\"EUR\">0.00<", 0, true, "0.00"},
    {"amount-range", "ct3x", "Ccy=\"EUR\">0.50<", "Ccy=\"EUR\">0<", 0, true, "Der Betrag 0 "},
    {"amount-range", "dd37", "Ccy=\"EUR\">25.00<", "Ccy=\"EUR\">25.001<", 0, true, "25.001"},
    {"amount-range", "ct37", "Ccy=\"EUR\">10.00<", "Ccy=\"EUR\">1000000000.00<", 0, true, "1000000000.00"},
    {"amount-range", "ct37", "Ccy=\"EUR\">0.50<", "Ccy=\"EUR\">0.500<", 0, false, ""},
    {"amount-currency", "dd37", "Ccy=\"EUR\"", "Ccy=\"USD\"", 0, true, "USD"},
    {"amount-currency", "ct3x", "Ccy=\"EUR\"", "Ccy=\"CHF\"", 1, true, "CHF"},

    {"message-id-characters", "ct37", "<MsgId>DTCV202401310930001</MsgId>", "<MsgId>DTCV&amp;1</MsgId>", 0, true, "\"&\""},
    {"block-id-characters", "dd3x", "<PmtInfId>SW-2024</PmtInfId>", "<PmtInfId>SÜD-2024</PmtInfId>", 0, true, "\"Ü\""},
    {"end-to-end-id-characters", "dd37", "<EndToEndId>BEITRAG-1</EndToEndId>", "<EndToEndId>BEITRAG_1</EndToEndId>", 0, true, "\"_\""},
    {"end-to-end-id-characters", "ct3x", "<EndToEndId>RefNr.7</EndToEndId>", "<EndToEndId>RefNr.7 Müller</EndToEndId>", 0,
     true, "\"ü\""},
    {"end-to-end-id-characters", "ct37", "<EndToEndId>RE-2024/0815</EndToEndId>", "<EndToEndId>RE 2024/0815 (a+b)?</EndToEndId>", 0, false, ""},
    {"instruction-id-characters", "ct37", "<EndToEndId>E2E-4</EndToEndId>", "<InstrId>Nr. 4 ä</InstrId><EndToEndId>E2E-4</EndToEndId>", 0, true, "\"ä\""},
    {"mandate-id-characters", "dd37", "<MndtId>MITGLIED-001</MndtId>", "<MndtId>MITGLIED&amp;001</MndtId>", 0, true, "Mandatsreferenz"},
    {"mandate-id-characters", "dd37", "<OrgnlMndtId>ALT-002</OrgnlMndtId>", "<OrgnlMndtId>ALT*002</OrgnlMndtId>", 0, true, "\"*\""},

    {"name-length", "dd37", "<Nm>Anna Fröhlich</Nm>", kNameOf71.c_str(), 0, true, "höchstens 70"},
    {"name-length", "dd37", "<Nm>Anna Fröhlich</Nm>", kNameOf70.c_str(), 0, false, ""},
    {"name-length", "ct3x", "<Nm>Jos Nio</Nm>", kNameOf71.c_str(), 0, true, "höchstens 70"},
    {"debtor-name", "dd37", kDbtrAnna, "<Dbtr>\n", 0, true, "Zahlungspflichtigen"},
    {"debtor-name", "ct37", "<Dbtr>\n        <Nm>Müller &amp; Söhne GmbH</Nm>\n", "<Dbtr>\n", 0, true, "Zahlungspflichtigen"},
    {"creditor-name", "ct37", "<Cdtr>\n          <Nm>Hans Meier</Nm>\n", "<Cdtr>\n", 0, true, "Zahlungsempfängers"},
    {"creditor-name", "dd3x", "<Cdtr>\n        <Nm>Stadtwerke Süd GmbH</Nm>\n", "<Cdtr>\n", 0, true, "Zahlungsempfängers"},
    {"one-unstructured-remittance", "dd37", kUstrdBeitrag, "<Ustrd>Beitrag</Ustrd><Ustrd>2024</Ustrd>", 0, true, "Ustrd"},
    {"one-unstructured-remittance", "ct3x", kUstrdErstattung, "<Ustrd>Erst</Ustrd><Ustrd>attung</Ustrd>", 0, true, "Ustrd"},
    {"one-structured-remittance", "ct37", kUstrdErstattung,
     "<Strd><CdtrRefInf><Tp><CdOrPrtry><Cd>SCOR</Cd></CdOrPrtry></Tp><Ref>RF18539007547034</Ref></CdtrRefInf></Strd>"
     "<Strd><CdtrRefInf><Tp><CdOrPrtry><Cd>SCOR</Cd></CdOrPrtry></Tp><Ref>RF18539007547034</Ref></CdtrRefInf></Strd>",
     0, true, "Strd"},
    {"remittance-either", "ct3x", kUstrdErstattung,
     "<Ustrd>Erstattung</Ustrd><Strd><CdtrRefInf><Tp><CdOrPrtry><Cd>SCOR</Cd></CdOrPrtry></Tp>"
     "<Ref>RF18539007547034</Ref></CdtrRefInf></Strd>",
     0, true, "nicht beides"},
    {"remittance-content", "ct3x", kUstrdErstattung, "", 0, true, "RmtInf"},
    {"creditor-reference-type", "ct37", kUstrdErstattung, "<Strd><CdtrRefInf><Ref>RF18539007547034</Ref></CdtrRefInf></Strd>",
     0, true, "(Tp)"},
    {"creditor-reference", "ct3x", kUstrdErstattung,
     "<Strd><CdtrRefInf><Tp><CdOrPrtry><Cd>SCOR</Cd></CdOrPrtry></Tp></CdtrRefInf></Strd>", 0, true, "(Ref)"},
    {"creditor-reference-code", "ct37", kUstrdErstattung,
     "<Strd><CdtrRefInf><Tp><CdOrPrtry><Cd>RADM</Cd></CdOrPrtry></Tp><Ref>4711</Ref></CdtrRefInf></Strd>", 0, true,
     "RADM"},
    {"creditor-reference-code", "ct37", kUstrdErstattung,
     "<Strd><CdtrRefInf><Tp><CdOrPrtry><Cd>SCOR</Cd></CdOrPrtry></Tp><Ref>RF18539007547034</Ref></CdtrRefInf></Strd>",
     0, false, ""},

    {"service-level", "ct37", "<SvcLvl>\n          <Cd>SEPA</Cd>\n        </SvcLvl>",
     "<CtgyPurp>\n          <Cd>SALA</Cd>\n        </CtgyPurp>", 0, true, "SvcLvl"},
    {"one-service-level", "ct37", "<SvcLvl>\n          <Cd>SEPA</Cd>\n        </SvcLvl>",
     "<SvcLvl><Cd>SEPA</Cd></SvcLvl><SvcLvl><Cd>NURG</Cd></SvcLvl>", 0, true, "nur einmal"},
    {"service-level-sepa", "dd37", "<Cd>SEPA</Cd>", "<Cd>NURG</Cd>", 0, true, "NURG"},
    {"local-instrument", "dd37", "<LclInstrm>\n          <Cd>CORE</Cd>\n        </LclInstrm>\n", "", 0, true, "LclInstrm"},
    {"local-instrument-code", "dd37", "<Cd>CORE</Cd>", "<Cd>COR1</Cd>", 0, true, "COR1"},
    {"local-instrument-code", "dd37", "<Cd>CORE</Cd>", "<Cd>B2B</Cd>", 0, false, ""},
    // The subset of 2009 names CORE and B2B in its notes only; its schema takes COR1.
    {"local-instrument-code", "dd3x", "<Cd>CORE</Cd>", "<Cd>COR1</Cd>", 0, false, ""},
    {"sequence-type", "dd37", "<SeqTp>RCUR</SeqTp>", "", 0, true, "SeqTp"},
    {"sequence-type-code", "dd37", "<SeqTp>RCUR</SeqTp>", "<SeqTp>RPRE</SeqTp>", 0, true, "RPRE"},
    {"payment-method", "ct37", "<PmtMtd>TRF</PmtMtd>", "<PmtMtd>CHK</PmtMtd>", 0, true, "CHK"},
    {"charge-bearer", "dd37", "<ChrgBr>SLEV</ChrgBr>", "<ChrgBr>DEBT</ChrgBr>", 0, true, "DEBT"},
    {"charge-bearer", "ct3x", "<ChrgBr>SLEV</ChrgBr>", "<ChrgBr>SHAR</ChrgBr>", 1, true, "SHAR"},

    {"creditor", "ct37", "<Cdtr>\n          <Nm>Hans Meier</Nm>\n        </Cdtr>", "", 0, true, "(Cdtr)"},
    {"creditor-account", "ct3x", "<CdtrAcct>\n          <Id>\n            <IBAN>DE02100500000054540402</IBAN>\n"
     "          </Id>\n        </CdtrAcct>", "", 0, true, "CdtrAcct"},
    {"agent-bic", "dd37", "<FinInstnId>\n            <BICFI>BYLADEM1001</BICFI>\n          </FinInstnId>", "<FinInstnId/>",
     0, true, "BICFI"},
    {"agent-bic", "ct3x", "<FinInstnId>\n          <BIC>COBADEFFXXX</BIC>\n        </FinInstnId>", "<FinInstnId/>", 0,
     true, "BIC"},
    {"agent-not-provided", "dd37", "<BICFI>BYLADEM1001</BICFI>", "<Othr><Id>UNBEKANNT</Id></Othr>", 0, true, "UNBEKANNT"},
    {"agent-not-provided", "dd37", "<BICFI>BYLADEM1001</BICFI>", "<Othr><Id>NOTPROVIDED</Id></Othr>", 0, false, ""},
    {"agent-not-provided", "dd3x", "<BIC>COBADEFFXXX</BIC>", "<Othr><Id>NOTPROVIDED</Id></Othr>", 0, false, ""},
    // ISO 9362:2014 lets the institution code have digits.
    {"bic-form", "ct37", "<BICFI>BYLADEM1001</BICFI>", "<BICFI>1BANDEFF</BICFI>", 0, false, ""},
    {"one-organisation-id", "ct37", "<Nm>Müller &amp; Söhne GmbH</Nm>\n      </InitgPty>",
     "<Nm>Müller</Nm><Id><OrgId><Othr><Id>1</Id></Othr><Othr><Id>2</Id></Othr></OrgId></Id></InitgPty>", 0, true,
     "Othr"},
    {"one-organisation-id", "ct3x", "<Nm>Müller &amp; Söhne GmbH</Nm>\n      </InitgPty>",
     "<Nm>Müller</Nm><Id><OrgId><BICOrBEI>COBADEFF</BICOrBEI><Othr><Id>2</Id></Othr></OrgId></Id></InitgPty>", 0, true,
     "BICOrBEI"},
    {"organisation-id", "ct3x", "<Nm>Müller &amp; Söhne GmbH</Nm>\n      </InitgPty>",
     "<Nm>Müller</Nm><Id><OrgId/></Id></InitgPty>", 0, true, "Organisation"},
    {"person-id", "dd3x", "<Nm>Stadtwerke Süd GmbH</Nm>\n      </InitgPty>",
     "<Nm>Stadtwerke</Nm><Id><PrvtId/></Id></InitgPty>", 0, true, "Person"},
    {"one-person-id", "dd3x", "<Nm>Stadtwerke Süd GmbH</Nm>\n      </InitgPty>",
     "<Nm>Stadtwerke</Nm><Id><PrvtId><DtAndPlcOfBirth><BirthDt>1970-01-01</BirthDt><CityOfBirth>Bonn</CityOfBirth>"
     "<CtryOfBirth>DE</CtryOfBirth></DtAndPlcOfBirth><Othr><Id>7</Id></Othr></PrvtId></Id></InitgPty>",
     0, true, "Geburtsdatum"},

    {"address-lines", "dd37", kDbtrAnna,
     "<Dbtr><Nm>Anna</Nm><PstlAdr><TwnNm>Bonn</TwnNm><Ctry>DE</Ctry><AdrLine>a</AdrLine><AdrLine>b</AdrLine>"
     "<AdrLine>c</AdrLine></PstlAdr>\n", 0, true, "zwei Adresszeilen"},
    {"address-town", "dd37", kDbtrAnna, "<Dbtr><Nm>Anna</Nm><PstlAdr><Ctry>DE</Ctry><AdrLine>Hauptstr. 1</AdrLine></PstlAdr>\n",
     0, true, "TwnNm"},
    {"address-country", "ct37", "<Cdtr>\n          <Nm>Hans Meier</Nm>\n",
     "<Cdtr><Nm>Hans Meier</Nm><PstlAdr><StrtNm>Hauptstr.</StrtNm><TwnNm>Bonn</TwnNm></PstlAdr>\n", 0, true, "Ctry"},
    {"address-town", "ct37", "<Cdtr>\n          <Nm>Hans Meier</Nm>\n",
     "<Cdtr><Nm>Hans Meier</Nm><PstlAdr><TwnNm>Bonn</TwnNm><Ctry>DE</Ctry><AdrLine>Hauptstr. 1</AdrLine></PstlAdr>\n", 0,
     false, ""},
    {"element-not-taken", "ct3x", "<Cdtr>\n          <Nm>Hans Meier</Nm>\n",
     "<Cdtr><Nm>Hans Meier</Nm><PstlAdr><StrtNm>Hauptstr.</StrtNm><Ctry>DE</Ctry></PstlAdr>\n", 0, true, "StrtNm"},
    {"address-lines", "ct3x", "<Cdtr>\n          <Nm>Hans Meier</Nm>\n",
     "<Cdtr><Nm>Hans Meier</Nm><PstlAdr><Ctry>DE</Ctry><AdrLine>Hauptstr. 1</AdrLine><AdrLine>53111 Bonn</AdrLine></PstlAdr>\n",
     0, false, ""},

    {"direct-debit-transaction", "dd37", kDirectDebit.c_str(), "", 0, true, "DrctDbtTx"},
    {"mandate", "dd37", kMandate, "", 0, true, "MndtRltdInf"},
    {"mandate-id", "dd3x", "<MndtId>M+UE-01</MndtId>", "", 0, true, "Mandatsreferenz (MndtId)"},
    {"mandate-signature-date", "dd37", "<DtOfSgntr>2023-11-01</DtOfSgntr>", "", 0, true, "DtOfSgntr"},
    {"mandate-signature-date", "dd3x", "<DtOfSgntr>2023-05-20</DtOfSgntr>", "", 0, true, "DtOfSgntr"},
    {"creditor-scheme-name", "dd37", "<SchmeNm>\n                  <Prtry>SEPA</Prtry>\n                  </SchmeNm>", "", 0,
     true, "SchmeNm"},
    {"creditor-scheme-id", "dd37", kCreditorScheme.c_str(), "<CdtrSchmeId/>", 0, true, "CdtrSchmeId/Id"},
    {"creditor-scheme-other", "dd37", kCreditorSchemeOther, "<PrvtId/>", 0, true, "PrvtId/Othr"},
    {"creditor-id-characters", "dd37", "<Id>DE98ZZZ09999999999</Id>", "<Id>DE98ZZZ0999999999Ä</Id>", 0, true, "\"Ä\""},
    {"amendment-account-smnda", "dd3x", "<OrgnlMndtId>ALT+1</OrgnlMndtId>",
     "<OrgnlMndtId>ALT+1</OrgnlMndtId><OrgnlDbtrAcct><Id><Othr><Id>XYZ</Id></Othr></Id></OrgnlDbtrAcct>", 0, true, "SMNDA"},
    {"amendment-account-smnda", "dd3x", "<OrgnlMndtId>ALT+1</OrgnlMndtId>",
     "<OrgnlMndtId>ALT+1</OrgnlMndtId><OrgnlDbtrAcct><Id><Othr><Id>SMNDA</Id></Othr></Id></OrgnlDbtrAcct>", 0, false, ""},
    {"creditor-scheme-sepa", "dd37", "<Prtry>SEPA</Prtry>", "<Prtry>GLAE</Prtry>", 0, true, "GLAE"},

    {"element-not-taken", "dd37", "<EndToEndId>BEITRAG-1</EndToEndId>",
     "<EndToEndId>BEITRAG-1</EndToEndId><UETR>e1b0c0d2-4a5b-4c6d-8e9f-0a1b2c3d4e5f</UETR>", 0, true, "UETR"},
    {"element-not-taken", "ct37", "<EndToEndId>E2E-4</EndToEndId>",
     "<EndToEndId>E2E-4</EndToEndId><UETR>e1b0c0d2-4a5b-4c6d-8e9f-0a1b2c3d4e5f</UETR>", 0, true, "UETR"},
    {"element-not-taken", "dd37", "<RmtInf>\n          <Ustrd>Beitrag 2024",
     "<InstrForCdtrAgt>Bitte anrufen</InstrForCdtrAgt><RmtInf>\n          <Ustrd>Beitrag 2024", 0, true,
     "InstrForCdtrAgt"},
    {"element-not-taken", "ct37", "<RmtInf>\n          <Ustrd>Erstattung",
     "<RgltryRptg><DbtCdtRptgInd>CRED</DbtCdtRptgInd></RgltryRptg><RmtInf>\n          <Ustrd>Erstattung", 0, true,
     "RgltryRptg"},
    {"element-not-taken", "ct37", "<Nm>Müller &amp; Söhne GmbH</Nm>\n      </InitgPty>",
     "<Nm>Müller</Nm><PstlAdr><TwnNm>Bonn</TwnNm><Ctry>DE</Ctry></PstlAdr></InitgPty>", 0, true, "PstlAdr"},
    {"element-not-taken", "ct37", "<BICFI>BYLADEM1001</BICFI>", "<Othr><Id>NOTPROVIDED</Id></Othr>", 0, true, "Othr"},
};

}  // namespace

// Kept apart so that a missing schema file shows up as its own failure, not as a row disagreeing
// with the banks.
TEST(CheckRules, SubsetSchemasAreThere)
{
    for (const auto& [key, base] : Bases())
        EXPECT_TRUE(fs::is_regular_file(SubsetDir() / base.subset)) << (SubsetDir() / base.subset).string();
}

TEST(CheckRules, SameVerdictAsTheBanksSubsetSchemas)
{
    for (const RuleCase& c : kCases) {
        // The trace names rule, base and edit, so a failing row can be told apart among cases that
        // share a rule name.
        SCOPED_TRACE(std::string(c.rule) + " in " + c.base + ": " + c.from + " -> " + c.to);
        // Each row starts from a fresh copy of its base, so edits never add up across rows.
        std::string xml = BaseDocument(c.base);
        // A row with empty from skips Replace and judges the unchanged document.
        if (*c.from != '\0')
            xml = Replace(xml, c.from, c.to, c.occurrence);
        const std::string subset = SubsetErrors(xml, Bases().at(c.base).subset);
        // rfind with position 0 tests whether the text starts with this phrase. A schema that
        // failed to load would otherwise pass for a refusal, so the whole test stops here.
        ASSERT_EQ(subset.rfind("cannot load schema", 0), std::string::npos) << subset;
        EXPECT_EQ(!subset.empty(), c.refused) << "the banks' schema says: " << subset;

        const std::vector<CheckFinding> findings = CheckDocument(xml);
        std::string errors;
        // Only errors count as a refusal. Warnings, such as those from the bank data, leave the
        // verdict at accepted.
        for (const CheckFinding& finding : findings)
            if (finding.kind == CheckFinding::Kind::Error)
                errors += FindingText(finding) + "\n";
        EXPECT_EQ(!errors.empty(), c.refused) << errors;
        // Many rows expect only a rule name or a character such as "\"_\"", so the match is on a
        // part of the message, not the whole text.
        if (*c.expect != '\0') {
            EXPECT_NE(errors.find(c.expect), std::string::npos) << "expected \"" << c.expect << "\" in\n" << errors;
        }
    }
}

// Every rule of the table is exercised by at least one refused fixture above, so that a rule that
// never fires cannot hide in the table. The check digits are no business of the banks' schemas;
// PainCheckTest covers them; the rules only for foreign payments have their cases in AxzCheckTest.
TEST(CheckRules, EveryRuleHasARefusedFixture)
{
    // These rules are skipped here. bic-form, for one, has only an accepted row in the table, so
    // without this list it would count as untested.
    const std::vector<std::string> checkedElsewhere = {"iban-check-digits", "bic-form",
                                                       "creditor-id-check-digits"};
    for (const CCheckRule& rule : CheckRules()) {
        // Rules that apply only to foreign payments are left to AxzCheckTest and are not counted
        // here.
        if (rule.scope == rule_scope::kForeign)
            continue;
        SCOPED_TRACE(rule.name);
        bool found = std::find(checkedElsewhere.begin(), checkedElsewhere.end(), rule.name) != checkedElsewhere.end();
        // Only refused rows count. A row with refused false shows the rule stays quiet, not that
        // it can ever fire.
        for (const RuleCase& c : kCases)
            found = found || (c.refused && std::string(c.rule) == rule.name);
        EXPECT_TRUE(found) << "no fixture for rule " << rule.name;
    }
}

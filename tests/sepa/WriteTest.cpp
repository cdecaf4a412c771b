#include <cryptopp/sha.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>

#include "SepaScenarios.h"
#include "sepa/CDtaSepa.h"
#include "sepa/OutputSink.h"
#include "sepa/PainWriter.h"
#include "sepa/SepaText.h"
#include "support/OutputChecks.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using namespace scenarios;

namespace {

struct Golden {
    const char* fixture;
    std::function<std::unique_ptr<CDtaSepa>()> build;
};

const Golden kGolden[] = {
    {"credit_5.xml", [] { return CreditSmall(5); }},
    {"credit_6.xml", [] { return CreditFull(6); }},
    {"credit_7.xml", [] { return CreditSmall(7); }},
    {"credit_8.xml", [] { return CreditSmall(8); }},
    {"credit_9.xml", [] { return CreditTwoMessages(9); }},
    {"credit_10.xml", [] { return CreditFull(10); }},
    {"debit_5.xml", [] { return DebitSmall(5, Instrument::Core); }},
    {"debit_6.xml", [] { return DebitSmall(6, Instrument::B2B); }},
    {"debit_7.xml", [] { return DebitSmall(7, Instrument::Cor1); }},
    {"debit_8.xml", [] { return DebitAmendments(8, Instrument::Cor1); }},
    {"debit_9.xml", [] { return DebitTwoMessages(9, Instrument::B2B); }},
    {"debit_10.xml", [] { return DebitSmall(10, Instrument::Core); }},
    {"credit_12.xml", [] { return CreditFull(12); }},
    {"debit_12.xml", [] { return DebitAmendments(12, Instrument::Core); }},
};

std::string Fixture(const std::string& name)
{
    return ReadFileText("data/" + name);
}

// Writes the file object to path as the run does, with the scenarios' container time.
WriteOutcome WriteModel(const CDtaSepa& file, const std::string& path, IRunInteraction& interaction,
                        IProgress* progress = nullptr, std::int64_t progressBase = 0, bool hashWithoutCr = true)
{
    PainWriteOptions options;
    options.progress = progress;
    options.progressBase = progressBase;
    options.interaction = &interaction;
    options.hashWithoutCr = hashWithoutCr;
    options.containerTime = kContainerTime;
    return WritePainFile(file, file.format, path, options);
}

// Writes the file object into a fresh folder, as the run does, and returns the file's bytes.
std::string WriteToText(CDtaSepa& file, ScriptedInteraction& interaction, bool hashWithoutCr = true)
{
    TempDir dir;
    file.AssignPaymentInfIds();
    EXPECT_EQ(WriteModel(file, dir.File("DTA00001.xml"), interaction, nullptr, 0, hashWithoutCr), WriteOutcome::Written);
    return fs::exists(dir.File("DTA00001.xml")) ? ReadFileText(dir.File("DTA00001.xml")) : "";
}

std::vector<std::string> FilesIn(const TempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    return names;
}

// Every Document in the text with the schema file its namespace names.
std::vector<std::pair<std::string, std::string>> Documents(const std::string& xml)
{
    std::vector<std::pair<std::string, std::string>> documents;
    std::regex ns("xmlns=\"urn:iso:std:iso:20022:tech:xsd:(pain\\.[0-9.]+)\"");
    for (std::size_t start = xml.find("<Document"); start != std::string::npos;
         start = xml.find("<Document", start + 1)) {
        std::size_t end = xml.find("</Document>", start) + std::string("</Document>").size();
        std::string document = xml.substr(start, end - start);
        std::smatch match;
        std::regex_search(document, match, ns);
        documents.emplace_back(document, match[1].str() + ".xsd");
    }
    return documents;
}

std::string Sha256Hex(const std::string& text)
{
    CryptoPP::SHA256 hash;
    CryptoPP::byte digest[CryptoPP::SHA256::DIGESTSIZE];
    hash.CalculateDigest(digest, reinterpret_cast<const CryptoPP::byte*>(text.data()), text.size());
    std::string hex;
    for (auto b : digest) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", b);
        hex += pair;
    }
    return hex;
}

std::vector<std::string> HashValues(const std::string& container)
{
    std::vector<std::string> values;
    std::regex hash("<HashValue>([0-9A-F]{64})</HashValue>");
    for (std::sregex_iterator it(container.begin(), container.end(), hash), end; it != end; ++it)
        values.push_back((*it)[1].str());
    return values;
}

}  // namespace

TEST(SepaWrite, GoldenDocumentsMatchByteForByte)
{
    for (const auto& golden : kGolden) {
        SCOPED_TRACE(golden.fixture);
        auto file = golden.build();
        ScriptedInteraction interaction;
        const std::string expected = Fixture(golden.fixture);
        EXPECT_EQ(WriteToText(*file, interaction), expected);
        EXPECT_TRUE(interaction.shown.empty());

        // The same model again, into memory, twice: the writer leaves the model as it found it
        // and a second id assignment adds nothing.
        file->AssignPaymentInfIds();
        const CDtaSepa& model = *file;
        PainWriteOptions options;
        options.containerTime = kContainerTime;
        for (int round = 0; round < 2; ++round) {
            CStringSink sink;
            EXPECT_EQ(WritePain(model, model.format, sink, options), WriteOutcome::Written);
            EXPECT_EQ(sink.Text(), expected) << "round " << round;
        }
    }
}

TEST(SepaWrite, EveryDocumentIsSchemaValid)
{
    for (const auto& golden : kGolden) {
        SCOPED_TRACE(golden.fixture);
        auto file = golden.build();
        ScriptedInteraction interaction;
        std::string written = WriteToText(*file, interaction);
        auto documents = Documents(written);
        ASSERT_EQ(documents.size(), static_cast<std::size_t>(file->messageCount));
        for (const auto& [document, schema] : documents) {
            // A plain document is validated as the file it is; a container's messages one by one.
            const std::string& text = !file->format.IsContainer() ? written : document;
            EXPECT_EQ(ValidateXml(text, schema), "") << schema;
        }
    }
}

TEST(SepaWrite, IdsAreCompletedOnceBeforeWriting)
{
    auto plain = CreditFull(10);
    CPainNachricht& message = *plain->messages[0];
    EXPECT_EQ(message.paymentInfos[0]->pmtInfId, "R1");
    plain->AssignPaymentInfIds();
    plain->AssignPaymentInfIds();
    EXPECT_EQ(message.paymentInfos[0]->pmtInfId, "R1-DTCV202401310930001");
    EXPECT_EQ(message.paymentInfos[1]->pmtInfId, "DTCV202401310930002");

    // A single block keeps the run's reference; one without gets the prefix and its number,
    // counted over the whole container so that no id repeats in it.
    auto container = CreditTwoMessages(9);
    container->AssignPaymentInfIds();
    EXPECT_EQ(container->messages[0]->paymentInfos[0]->pmtInfId, "R1");
    EXPECT_EQ(container->messages[1]->paymentInfos[0]->pmtInfId, "DTCV202401310930002");

    // The same reference kept a second time, and a reference too long to be completed within
    // 35 characters: the first is completed, the second shortened.
    auto repeated = CreditTwoMessages(9);
    repeated->messages[1]->paymentInfos[0]->pmtInfId = "R1";
    repeated->AssignPaymentInfIds();
    EXPECT_EQ(repeated->messages[1]->paymentInfos[0]->pmtInfId, "R1-DTCV202401310930002");
    auto longReference = CreditFull(10);
    longReference->messages[0]->paymentInfos[0]->pmtInfId = std::string(30, 'X');
    longReference->AssignPaymentInfIds();
    EXPECT_EQ(longReference->messages[0]->paymentInfos[0]->pmtInfId, std::string(15, 'X') + "-DTCV202401310930001");
}

TEST(SepaWrite, TextsAreMadeToFitTheSchema)
{
    // Spelled-out umlauts would make a full name longer than 70 characters; a remittance text of
    // which nothing is allowed would give an empty <Ustrd>.
    for (int formatCode : {6, 10}) {
        SCOPED_TRACE(formatCode);
        auto file = CreditFull(formatCode);
        CSepaTrans& first = *file->messages[0]->paymentInfos[0]->transactions[0];
        first.name = std::string(70, '\xE4');
        first.remittanceInfo = "\xA7_;@#";
        ScriptedInteraction interaction;
        const std::string written = WriteToText(*file, interaction);
        std::string name;
        for (int i = 0; i < (formatCode == 6 ? 35 : 70); ++i)
            name += formatCode == 6 ? "ae" : "\xC3\xA4";
        EXPECT_NE(written.find("<Nm>" + name + "</Nm>"), std::string::npos);
        EXPECT_EQ(AllBetween(written, "<RmtInf>", "</RmtInf>").size(), 2u);
        EXPECT_EQ(ValidateXml(written, Documents(written)[0].second), "");
    }
}

TEST(SepaWrite, HashFollowsNoCrLf)
{
    // Values computed outside the program from the hand-written container: the first document
    // with xmlns:xsi added, both trimmed, hashed with CR LF line ends.
    auto file = DebitTwoMessages(9, Instrument::B2B);
    ScriptedInteraction interaction;
    std::string written = WriteToText(*file, interaction, false);
    EXPECT_EQ(HashValues(written),
              (std::vector<std::string>{"3750226542FC05EB5D3CD0E8C36B0AF238DED5F0BD30C0E81FFB29094A237522",
                                        "E6F5EBAD0708C75EB1F815482C857CC3475EBCF4501A892B362BBB1707E7E7B6"}));

    // Apart from the two hash values the file is the golden one.
    std::string expected = Fixture("debit_9.xml");
    std::regex hashes("<HashValue>[0-9A-F]{64}</HashValue>");
    EXPECT_EQ(std::regex_replace(written, hashes, "#"), std::regex_replace(expected, hashes, "#"));

    // With NOCRLF (the default) the first hash is the one of the same text with LF line ends.
    auto documents = Documents(expected);
    std::string first = std::regex_replace(documents[0].first, std::regex("\r\n"), "\n");
    first.insert(first.find('>'), " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"");
    auto withDefault = DebitTwoMessages(9, Instrument::B2B);
    EXPECT_EQ(HashValues(WriteToText(*withDefault, interaction)).at(0), Sha256Hex(first));
}

TEST(SepaWrite, FailuresLeaveNoFileAndReportOnce)
{
    struct Case {
        const char* what;
        std::function<void(CDtaSepa&)> spoil;
        const char* message;
    };
    const Case kCases[] = {
        {"no transaction", [](CDtaSepa& f) { f.transactionCount = 0; },
         "Keine SEPA Transaktionen verfügbar!"},
        {"block without BIC", [](CDtaSepa& f) { f.messages[0]->paymentInfos[1]->bic.clear(); },
         "BIC nicht vorhanden bzw. ermittelbar!"},
        {"unknown format", [](CDtaSepa& f) { f.format.version = FormatVersion::Version24; },
         "Unbekanntes Ausgabeformat 0!"},
        {"name without an allowed character",
         [](CDtaSepa& f) { f.messages[0]->paymentInfos[1]->transactions[1]->name = "\xA7_;"; },
         "Der Name zur Zahlung über 10.00 EUR, IBAN DE02100500000054540402 enthält kein Zeichen des "
         "SEPA-Zeichensatzes!"},
    };
    for (int formatCode : {9, 10}) {
        for (const auto& c : kCases) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(formatCode));
            TempDir dir;
            dir.Write("DTA00001.xml", "older file");
            auto file = CreditFull(formatCode);
            c.spoil(*file);
            ScriptedInteraction interaction;
            EXPECT_EQ(WriteModel(*file, dir.File("DTA00001.xml"), interaction), WriteOutcome::Failed);
            ASSERT_EQ(interaction.shown.size(), 1u);
            EXPECT_EQ(interaction.shown[0], std::string("Fehler beim Erzeugen der XML Datei\n") + c.message);
            EXPECT_EQ(FilesIn(dir), std::vector<std::string>{"DTA00001.xml"});
            EXPECT_EQ(ReadFileText(dir.File("DTA00001.xml")), "older file");
        }
    }

    auto file = CreditSmall(8);
    ScriptedInteraction interaction;
    EXPECT_EQ(WriteModel(*file, "/nonexistent-folder/DTA00001.xml", interaction), WriteOutcome::Failed);
    ASSERT_EQ(interaction.shown.size(), 1u);
    EXPECT_EQ(interaction.shown[0].rfind("Fehler beim Erzeugen der XML Datei\n", 0), 0u);
    EXPECT_NE(interaction.shown[0].find("/nonexistent-folder/DTA00001.xml"), std::string::npos);
}

TEST(SepaWrite, CancelAsksAndLeavesNothing)
{
    for (int formatCode : {9, 10}) {
        SCOPED_TRACE(formatCode);
        TempDir dir;
        auto file = CreditFull(formatCode);
        RecordingProgress progress;
        progress.cancelAtPosition = 12;   // pressed after the second transaction (base 10)
        ScriptedInteraction interaction;
        interaction.answers = {Answer::Yes};
        EXPECT_EQ(WriteModel(*file, dir.File("DTA00001.xml"), interaction, &progress, 10), WriteOutcome::Cancelled);
        EXPECT_EQ(interaction.asked, std::vector<std::string>{"Wollen Sie die Verarbeitung abbrechen?"});
        EXPECT_EQ(progress.positions, (std::vector<std::int64_t>{11, 12}));
        EXPECT_TRUE(interaction.shown.empty());
        EXPECT_TRUE(FilesIn(dir).empty());
    }

    // Answering No goes on to the end and yields the complete document.
    TempDir dir;
    auto file = CreditFull(10);
    RecordingProgress progress;
    progress.cancelAtPosition = 1;
    ScriptedInteraction interaction;
    interaction.answers = {Answer::No};
    file->AssignPaymentInfIds();
    EXPECT_EQ(WriteModel(*file, dir.File("DTA00001.xml"), interaction, &progress), WriteOutcome::Written);
    EXPECT_EQ(interaction.asked.size(), 1u);
    EXPECT_EQ(progress.positions, (std::vector<std::int64_t>{1, 2, 3, 4}));
    EXPECT_EQ(ReadFileText(dir.File("DTA00001.xml")), Fixture("credit_10.xml"));
}

TEST(SepaWrite, TransactionWithoutOwnerIsSkipped)
{
    auto file = CreditSmall(8);
    CPaymentInf& block = *file->messages[0]->paymentInfos[0];
    auto stray = std::make_unique<CSepaTrans>();
    stray->name = "Niemand";
    block.transactions.Add(std::move(stray));   // in the array, but never attached
    ScriptedInteraction interaction;
    std::string written = WriteToText(*file, interaction);
    EXPECT_EQ(written.find("Niemand"), std::string::npos);
    EXPECT_NE(written.find("<NbOfTxs>2</NbOfTxs>"), std::string::npos);   // counted from the array
}

TEST(SepaWrite, ValuesTakenAsStoredAreEscaped)
{
    // Dialogs accept "&" in these values; unescaped, the bank would reject the whole file.
    const std::string raw = "A&B<C>\"D";
    const std::string escaped = "A&amp;B&lt;C&gt;&quot;D";
    auto file = DebitSmall(10, Instrument::Core);
    CSepaTrans& debit = *file->messages[0]->paymentInfos[0]->transactions[0];
    debit.Debit().creditor = std::make_shared<const SepaCreditor>(SepaCreditor{"", "", "", raw});
    for (std::string* value : {&debit.Debit().mandateId, &debit.Debit().Amendment().oldMandateId,
                               &debit.Debit().Amendment().oldCreditorId, &debit.Debit().Amendment().oldCreditorName,
                               &debit.Debit().Amendment().oldDebtorIban})
        *value = raw;
    debit.purposeCode = "A&B<";   // a purpose code holds four characters
    ScriptedInteraction interaction;
    std::string written = WriteToText(*file, interaction);
    std::size_t count = 0;
    for (std::size_t at = written.find(escaped); at != std::string::npos; at = written.find(escaped, at + 1))
        ++count;
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(written.find(raw), std::string::npos);
    EXPECT_NE(written.find("<Cd>A&amp;B&lt;</Cd>"), std::string::npos);
    // Mandate references are identifiers: kept to the set banks take, where nothing needs escaping.
    EXPECT_NE(written.find("<MndtId>A+BCD</MndtId>"), std::string::npos);
    EXPECT_NE(written.find("<OrgnlMndtId>A+BCD</OrgnlMndtId>"), std::string::npos);
}

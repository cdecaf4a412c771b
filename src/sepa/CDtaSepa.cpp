#include "sepa/CDtaSepa.h"

#include <new>

#include "platform/CFile.h"
#include "platform/COutputFile.h"
#include "sepa/FormatCode.h"
#include "sepa/MessageHash.h"
#include "sepa/SepaText.h"
#include "sepa/ToUtc.h"
#include "ui/CHvException.h"
#include "ui/IRunInteraction.h"

namespace {

constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
constexpr std::size_t kWriteSlice = 1 << 20;

}  // namespace

CDtaSepa::~CDtaSepa()
{
    messages.RemoveAll();
}

int CDtaSepa::Read(CFile* file, IProgress* progress)
{
    return 0;
}

int CDtaSepa::ReadFile(const std::string& path, IRunInteraction* parent)
{
    CFile input;
    input.OpenForReading(path);
    filePath = path;
    int result = Read(&input, nullptr);
    input.Close();
    return result;
}

CPaymentInf* CDtaSepa::GetPaymentInf(int index) const
{
    if (index < 0 || index >= pmtInfCount)
        return nullptr;
    std::size_t rest = static_cast<std::size_t>(index);
    for (const auto& message : messages) {
        if (!message)
            continue;
        std::size_t blocks = message->paymentInfos.GetSize();
        if (rest < blocks)
            return message->paymentInfos[rest];
        rest -= blocks;
    }
    return nullptr;
}

CPainNachricht* CDtaSepa::AddMessage(std::unique_ptr<CPainNachricht> message)
{
    CPainNachricht* added = message.get();
    added->owner = this;
    messages.Add(std::move(message));
    ++messageCount;
    return added;
}

int CDtaSepa::Write(const std::string& path, IProgress* progress, std::int64_t base)
{
    progressWindow = progress;
    progressBase = base;
    COutputFile file;
    std::string failure;
    try {
        if (transactionCount == 0)
            throw CHvException("Keine SEPA Transaktionen verfügbar!");
        if (!IsKnownFormatCode(formatCode))
            throw CHvException(FormatMessage("Unbekanntes Ausgabeformat %d!", formatCode));
        file.Create(path);
        filePath = path;
        outputFile = &file;
        bool cancelled = false;
        if (IsContainerForm(formatCode))
            ProduceContainer(cancelled);
        else
            ProducePlain(cancelled);
        outputFile = nullptr;
        if (cancelled) {
            file.Discard();
            return -1;
        }
        file.Commit();
        return 1;
    } catch (const CHvException& error) {
        failure = error.GetMessage();
    } catch (const std::bad_alloc&) {
        failure = "Nicht genügend Arbeitsspeicher.";
    } catch (const std::exception& error) {
        failure = error.what();
    }
    // The failure is reported here and goes no further; the partial file is removed.
    outputFile = nullptr;
    file.Discard();
    outputText.clear();
    outputText.shrink_to_fit();
    if (interaction != nullptr)
        interaction->Show("Fehler beim Erzeugen der XML Datei\n" + failure);
    return 0;
}

void CDtaSepa::ProducePlain(bool& cancelled)
{
    outputFile->Write(kXmlDeclaration);
    if (!messages.IsEmpty() && messages[0] != nullptr)
        WriteDocument(*messages[0], cancelled);
    pieceBuffer_.clear();
    pieceBuffer_.shrink_to_fit();
    convertBuffer_.clear();
    convertBuffer_.shrink_to_fit();
}

void CDtaSepa::ProduceContainer(bool& cancelled)
{
    const bool keepGermanLetters = UsesExtendedCharacterSet(formatCode);
    const bool dropCr = noCrLf != 0;
    const std::string element = debitKind == 0 ? "MsgPain001" : "MsgPain008";
    const std::string schema(ContainerSchemaName(formatCode));
    const std::string urn = "urn:conxml:xsd:" + schema;

    outputText.assign(kXmlDeclaration);
    bool first = true;
    for (const auto& message : messages) {
        if (!message)
            continue;
        if (!first)
            outputText += "\r\n  <" + element + ">\r\n";
        std::string document = WriteDocument(*message, cancelled);
        if (cancelled)
            break;
        if (first) {
            DateTime now = containerTime.IsValid() ? containerTime : DateTime::Now();
            outputText += "<conxml xmlns=\"" + urn + "\" xmlns:xsi=\"" +
                          std::string(kXsiNamespace) + "\" xsi:schemaLocation=\"" + urn + " " +
                          schema + ".xsd\">\r\n  <CreDtTm>" +
                          ToUtc(now).Format("%Y-%m-%dT%H:%M:%SZ") + "</CreDtTm>\r\n  <" +
                          element + ">\r\n";
        }
        // The first message is hashed as the stand-alone document it would be, with its own
        // xmlns:xsi; its hash lines sit one level deeper than those of the further messages.
        std::string hash = ComputeMessageHash(document, keepGermanLetters, first, dropCr);
        if (hash.size() == 64) {
            const char* indent = first ? "    " : "  ";
            message->hashValue = hash;
            outputText += indent + ("<HashValue>" + hash + "</HashValue>\r\n") + indent +
                          "<HashAlgorithm>SHA256</HashAlgorithm>\r\n";
        }
        outputText += document;
        outputText += "\r\n  </" + element + ">";
        first = false;
    }
    if (cancelled) {
        outputText.clear();
        return;
    }
    if (!first)
        outputText += "\r\n</conxml>";

    // Converted and written in slices: the container is never held twice.
    std::string converted;
    for (std::size_t offset = 0; offset < outputText.size(); offset += kWriteSlice) {
        converted.clear();
        AppendConvertedText(converted, std::string_view(outputText).substr(offset, kWriteSlice),
                            keepGermanLetters);
        outputFile->Write(converted);
    }
    if (outputText.empty() || outputText.back() != '\n')
        outputFile->Write("\r\n");
    outputText.clear();
    outputText.shrink_to_fit();
}

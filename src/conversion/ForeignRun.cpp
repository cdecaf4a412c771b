/*
 * Writes the foreign-payment documents of a run and sums up what happened to each DTAZV payment.
 * WriteForeignPayments first collects the warnings of every foreign file and builds the documents.
 * It then counts refused and SEPA payments from the dispositions and tries to write each document.
 * Each document ends either as a failure or as a WrittenFile with its per-currency totals from
 * ForeignSums. Nothing is written unless the SEPA file was written first.
 */
#include "conversion/ForeignRun.h"

#include <algorithm>

#include "conversion/AxzDocuments.h"
#include "conversion/CFileList.h"
#include "platform/CFile.h"
#include "sepa/AxzWriter.h"

// Returns one total per currency, in the order each currency first appears. A linear lookup finds
// the entry to add to. With Amount counting ten-thousandths, 1250 thousandths (1,250) become
// 12500.
std::vector<std::pair<std::string, Amount>> ForeignSums(const CAxzDocument& document)
{
    std::vector<std::pair<std::string, Amount>> sums;
    for (const CAxzBlock& block : document.blocks)
        for (const CAxzTransaction& transaction : block.transactions) {
            // Thousandths of the unit become the ten-thousandths an Amount counts.
            const Amount amount = Amount::FromUnits(transaction.amount.thousandths * (Amount::kScale / 1000));
            auto sum = std::find_if(sums.begin(), sums.end(),
                                    [&](const auto& entry) { return entry.first == transaction.amount.currency; });
            if (sum == sums.end())
                sums.emplace_back(transaction.amount.currency, amount);
            else
                sum->second += amount;
        }
    return sums;
}

ForeignRunResult WriteForeignPayments(CFileList& files, const ConversionSettings& settings, const AxzOptions& axz,
                                      bool sepaWritten, DateTime now, IRunInteraction* bicQuestions)
{
    ForeignRunResult result;
    // The result stays all zero with an empty summary, and no documents are built.
    if (!files.keepForeignPayments || files.foreignFiles.empty())
        return result;
    for (const CForeignFile& file : files.foreignFiles)
        result.warnings.insert(result.warnings.end(), file.warnings.begin(), file.warnings.end());
    std::vector<CAxzDocument> documents =
        BuildAxzDocuments(files.foreignFiles, axz, now, settings.settingsFilePath, bicQuestions);
    for (const CForeignFile& file : files.foreignFiles)
        for (const CPaymentDisposition& disposition : file.dispositions) {
            if (disposition.destination == PaymentDestination::Refused) {
                result.refusals.push_back("Nicht umgewandelt: " + disposition.reason);
                ++result.refused;
            }
            result.sepa += disposition.destination == PaymentDestination::Sepa ? 1 : 0;
        }
    for (const CAxzDocument& document : documents) {
        std::string failure;
        std::string path;
        // The first condition that fails gives the message. The path is assigned only after the
        // folder check passes, and an empty name means no free file name is left. An empty string
        // from WriteAxzFile counts as success.
        if (!sepaWritten)
            failure = "Die Auslandszahlungen werden nicht geschrieben, weil die SEPA-Datei nicht geschrieben wurde.";
        else if (!DirectoryExists(settings.outputFolder))
            failure = "Der Ausgabeordner " + settings.outputFolder + " existiert nicht.";
        else if ((path = MakeOutputFileName(settings.outputFolder, "AXZ")).empty())
            failure = "Im Ausgabeordner ist kein Dateiname für Auslandszahlungen mehr frei.";
        else
            failure = WriteAxzFile(document, path);
        if (!failure.empty()) {
            result.failures.push_back(failure);
            // The count is in payments, so every transaction of an unwritten document counts as
            // failed.
            result.failed += document.TransactionCount();
            continue;
        }
        result.written.push_back(WrittenFile{path, document.TransactionCount(), ForeignSums(document), "AXZ"});
        result.payments += document.TransactionCount();
    }
    // A run whose payments all went into the SEPA file gets no DTAZV summary.
    if (result.refused + result.failed + result.payments == 0)
        return result;
    std::string summary = "DTAZV: " + std::to_string(result.sepa) + " Zahlung(en) in die SEPA-Datei, " +
                          std::to_string(result.payments) + " als Auslandszahlung";
    // The first path follows " in " and the others follow ", ", which gives for example " in
    // a.xml, b.xml".
    for (const WrittenFile& file : result.written)
        summary += (&file == &result.written.front() ? " in " : ", ") + file.path;
    summary += result.written.empty() ? "" : " (EBICS-Auftragsart AXZ)";
    summary += ", " + std::to_string(result.refused) + " abgelehnt.";
    result.summary = summary;
    return result;
}

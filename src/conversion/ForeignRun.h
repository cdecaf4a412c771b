#pragma once
#include <string>
#include <utility>
#include <vector>

#include "conversion/ConversionSettings.h"
#include "conversion/ForeignPayment.h"
#include "conversion/RunConversion.h"
#include "dta/DateTime.h"

class CFileList;
struct CAxzDocument;
class IRunInteraction;

// What writing the foreign-payment documents of a run did. The texts are in the order the
// command line prints them: the files' warnings, the refusals, the documents that failed, the
// summary.
struct ForeignRunResult {
    std::vector<WrittenFile> written;        // one row per document written, order type "AXZ"
    std::vector<std::string> warnings;       // what the DTAZV files' classification noted (UTF-8)
    std::vector<std::string> refusals;       // "Nicht umgewandelt: ..." per refused payment
    std::vector<std::string> failures;       // why a document was not written
    // "DTAZV: n Zahlung(en) in die SEPA-Datei, ..."; empty when every payment went to the SEPA
    // file, so such a run reads as it always did.
    std::string summary;
    int sepa = 0;       // payments of the DTAZV files that went to the SEPA file
    int refused = 0;
    int failed = 0;     // payments of documents that could not be written
    int payments = 0;   // payments in the documents written
};

// Writes the foreign-payment documents of the list's DTAZV files (AXZnnnnn.xml in the settings'
// output folder) after the SEPA run; sepaWritten: whether that run wrote its files (without them
// the foreign payments stay unwritten too, so nothing reaches the bank twice or half). Nothing is
// written unless the list kept its foreign payments. bicQuestions is asked for the BIC of an own
// bank that has none; null: nobody is asked and the document names none.
ForeignRunResult WriteForeignPayments(CFileList& files, const ConversionSettings& settings, const AxzOptions& axz,
                                      bool sepaWritten, DateTime now, IRunInteraction* bicQuestions);

// The sums of a foreign-payment document per currency, in the order the currencies are met;
// a Euro-equivalent payment counts in euro.
std::vector<std::pair<std::string, Amount>> ForeignSums(const CAxzDocument& document);

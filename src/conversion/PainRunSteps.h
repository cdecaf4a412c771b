#pragma once
// The run's steps for pain files as input: they go into the same blocks, the same mandate data
// step and the same writing as the payments of DTA files.
#include <string>
#include <vector>

#include "conversion/PainUpgrade.h"
#include "conversion/RunSteps.h"

class CFileList;
class CPainReader;
struct DebtorAccount;

// The credit transfers of a pain file into the run's blocks. Payments without a BIC get the one
// of a German IBAN's bank; one that has none is written IBAN-only, which then needIbanOnly says.
StepEnd BuildPainCredits(CPainReader& reader, RunContext& ctx, CSepaGrouping& grouping, bool& needIbanOnly);

// The direct debits of the list's pain files, beside those of its DTAUS files: collection dates
// raised to the earliest allowed, the instrument of the files taken for the run (one per run).
StepEnd AddPainDebits(CFileList& files, RunContext& ctx, const DateTime& firstDate, const DateTime& recurringDate,
                      PreparedDebits& prepared, std::vector<DebtorAccount>& accounts);

// Once the files are written (names[i] the name of output[i], empty when not written): each
// payment's new ids and file, and the changes the target format made, into the reports.
void CompletePainReports(CFileList& files, const CApCDtaSepa& output, const std::vector<std::string>& names,
                         OutputFormat format, std::vector<PainFileReport>& reports);

#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "dta/DateTime.h"

struct ConversionResult;
struct FailedAccountCheck;

// The warnings of a run that do not hold it up, worded once for the command line and the window.

// An account that failed its check digits and was converted all the same.
std::string FailedAccountCheckWarning(const FailedAccountCheck& account);

// The bank data's validity has passed; empty while it holds at now.
std::string ExpiredBankDataWarning(const DateTime& now);

// Input files refused and payments missing from the files written.
std::string LeftOutWarning(std::size_t inputsLeftOut, int paymentsLeftOut);

// What a run the window started leaves to say: expired bank data, the payments left out (those
// the files' readers could not take and those a failed file took with it), the accounts that
// failed their check. paymentsToWrite: the payments in the list before the run; paymentsSkipped:
// those the readers could not take.
std::vector<std::string> RunWarnings(const ConversionResult& result, int paymentsToWrite, int paymentsSkipped,
                                     const DateTime& now);

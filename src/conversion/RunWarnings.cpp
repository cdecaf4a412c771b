/*
 * Words the warnings that do not stop a run, in German, for both the command line and the window.
 * Account texts from the input are converted from CP1252 to UTF-8. RunWarnings gathers them in a
 * fixed order: expired bank data, then payments left out, then one line per account that failed
 * its check.
 */
#include "conversion/RunWarnings.h"

#include <algorithm>

#include "bank/BlzInfo.h"
#include "conversion/RunConversion.h"
#include "platform/TextEncoding.h"

std::string FailedAccountCheckWarning(const FailedAccountCheck& account)
{
    // Account number, bank code and holder come from the input in CP1252 and are converted. The
    // IBAN is appended unchanged.
    return "Kontonummer " + Cp1252ToUtf8(account.account) + " bei BLZ " + Cp1252ToUtf8(account.bankCode) + " (" +
           Cp1252ToUtf8(account.holder) + ") besteht die Prüfziffernberechnung nicht; umgewandelt mit IBAN " +
           account.iban + ".";
}

std::string ExpiredBankDataWarning(const DateTime& now)
{
    // An empty string means the data is still valid at now; RunWarnings tests for that.
    if (!BankDataExpired(now))
        return {};
    return "Die Daten dieser Applikation waren nur bis zum " + BankDataValidUntil().Format("%d.%m.%Y") +
           " gültig! Bankleitzahlen, BICs und IBAN-Regeln können sich seitdem geändert haben.";
}

std::string LeftOutWarning(std::size_t inputsLeftOut, int paymentsLeftOut)
{
    return "Nicht alles wurde umgewandelt: " + std::to_string(inputsLeftOut) + " Eingabedatei(en) und " +
           std::to_string(paymentsLeftOut) + " Zahlung(en) fehlen in den geschriebenen Dateien.";
}

std::vector<std::string> RunWarnings(const ConversionResult& result, int paymentsToWrite, int paymentsSkipped,
                                     const DateTime& now)
{
    std::vector<std::string> warnings;
    if (std::string expired = ExpiredBankDataWarning(now); !expired.empty())
        warnings.push_back(expired);
    // Left-out payments are reported only for a run that ended Written with at least one file. A
    // failed or cancelled run gives no such line.
    const bool written = result.end == ConversionResult::End::Written && !result.filesWritten.empty();
    // For example, 10 payments to write, 7 written and 2 skipped gives 2 + 3 = 5 left out. The max
    // keeps the unwritten part from going below zero.
    const int leftOut = paymentsSkipped + std::max(0, paymentsToWrite - result.transactionsWritten);
    // Input files refused are not counted here, so the first figure is 0.
    if (written && leftOut > 0)
        warnings.push_back(LeftOutWarning(0, leftOut));
    for (const FailedAccountCheck& account : result.failedAccountChecks)
        warnings.push_back(FailedAccountCheckWarning(account));
    return warnings;
}

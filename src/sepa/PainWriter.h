#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "dta/DateTime.h"
#include "sepa/OutputFormat.h"
#include "sepa/WriteOutcome.h"

class CDtaSepa;
class IOutputSink;
class IProgress;
class IRunInteraction;

// What writing needs besides the model.
struct PainWriteOptions {
    IProgress* progress = nullptr;            // moved on once per transaction; may be null
    std::int64_t progressBase = 0;            // the position reached before this file
    IRunInteraction* interaction = nullptr;   // asked before a cancel, told a failure; may be null
    bool hashWithoutCr = true;                // SEPACONT/NOCRLF: container hashes over LF line ends
    // The counterparty's agent without BIC, as the banks' rules prescribe, in 3.0 and later:
    // no CdtrAgt in a credit transfer, DbtrAgt/FinInstnId/Othr/Id NOTPROVIDED in a direct debit.
    // 2.5 to 2.9 keep the BIC (their schemas require it).
    bool ibanOnly = false;
    DateTime containerTime;                   // CreDtTm of a container; the clock when not valid
    // For a file: the name to take when the chosen one has been taken while writing (another
    // run in the same folder); without it such a file fails instead of replacing the other.
    std::function<std::string(const std::string& taken)> nextFreeName;
};

// Writes one file's messages into sink: a plain pain document (with the XML declaration) or a
// container with a SHA-256 hash per message. Never changes the model, so writing twice gives the
// same bytes; ids must have been assigned (CDtaSepa::AssignPaymentInfIds). A failure is told
// through options.interaction as "Fehler beim Erzeugen der XML Datei" with the reason.
WriteOutcome WritePain(const CDtaSepa& file, OutputFormat format, IOutputSink& sink,
                       const PainWriteOptions& options);

// The same into the file at path, which appears only when it is complete: after a failure or a
// cancel nothing of it is left and an older file of that name is untouched.
// writtenPath receives the name the file got (see nextFreeName).
WriteOutcome WritePainFile(const CDtaSepa& file, OutputFormat format, const std::string& path,
                           const PainWriteOptions& options, std::string* writtenPath = nullptr);

#pragma once
#include <functional>
#include <string>
#include <vector>

#include "dta/DateTime.h"
#include "sepa/BatchBooking.h"
#include "sepa/Instrument.h"
#include "sepa/OutputFormat.h"

// The settings of one conversion as the caller read them: the options the main window or the
// command line chose and the values stored from before. The run changes none of them.
struct ConversionSettings {
    std::string outputFolder;
    std::string settingsFilePath;   // "Orbelin.INI": stored BICs, IBANs, creditor identifiers
    OutputFormat format;            // version None: none chosen
    BatchBooking batchBooking = BatchBooking::NotStated;
    // The scheme of direct debits; COR1 is honoured with version 2.7/2.8/2.9 only.
    Instrument debitInstrument = Instrument::Core;
    bool useFirstRemittanceLine = false;
    // SEPACONT/NOCRLF: container messages are hashed with LF line ends.
    bool hashWithoutCr = true;
    // SETTINGS/IBANONLY: the counterparty's BIC is left out in 3.0 and later (default off).
    bool ibanOnly = false;
    // The counterparties' BICs are left out in this run: no BIC is asked for or needed.
    bool LeavesBicOut() const { return ibanOnly && AllowsIbanOnly(format.version); }
    // The local clock; a pinned clock makes output reproducible.
    std::function<DateTime()> clock = [] { return DateTime::Now(); };
    // The folder selection offered when outputFolder is no folder; empty answer: none chosen.
    std::function<std::string()> browseForFolder;
    // When set, asked about the files written before the run reports success; a non-empty answer
    // (German) is shown and ends the run as failed. The files stay for inspection.
    std::function<std::string(const std::vector<std::string>& paths)> checkWritten;
    // Each read order is let go as soon as its payment is built, so that a large file is not
    // held twice. For a caller that converts its list once: the list keeps its files and counts
    // but no orders.
    bool releaseOrders = false;
};

// An account whose check digits failed but whose IBAN was formed all the same.
struct FailedAccountCheck {
    std::string bankCode;
    std::string account;
    std::string iban;
    std::string holder;   // the first holder the input names for it
};

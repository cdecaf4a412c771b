#pragma once
#include <optional>
#include <string>
#include <vector>

#include "dta/DateTime.h"
#include "sepa/SequenceType.h"

class CSepaTrans;

// The mandate data of a run's debits as a table to edit outside the program: one row per debit
// with the columns of the mandate data dialog and the amendment data, separated by ';', UTF-8,
// the first line holding the column titles. Column "Nr" numbers the debits in run order and is
// how a row finds its debit when the table comes back; the columns a person cannot change in
// the dialog (Zahlungspflichtiger, Betrag, Auftraggeber, Konto, Verwendungszweck) must still
// read as the debit does, so a table made for another input is refused. So must BLZ and
// Kontonummer, the debtor's account in the input, which the table carries when the caller knows
// them; a table without them that could change a debtor's account (BIC, IBAN, Alte IBAN or
// Anderes Institut) is then refused. Columns may be left out (Nr, Zahlungspflichtiger and Betrag
// excepted): the debits keep those values. A cell a spreadsheet would take for a formula (=, +,
// -, @, tab or carriage return first) is written after an apostrophe, which reading removes.

// The earliest dates of the run and its moment, for the checks of the values read.
struct MandateDataLimits {
    DateTime now;
    DateTime firstDate;
    DateTime recurringDate;
};

// The table of the debits as they stand.
struct DebtorAccount;
std::string WriteMandateDataTable(const std::vector<CSepaTrans*>& transactions,
                                  const std::vector<DebtorAccount>* accounts = nullptr);

// A value or row the table cannot give a debit.
struct MandateDataProblem {
    int line = 0;          // line of the table (titles: 1); 0: the table as a whole
    int column = 0;        // 1-based; 0: the whole row
    std::string title;     // title of that column
    std::string message;   // German, UTF-8

    // "Zeile 4, Spalte 7 (Signaturdatum): …"
    std::string Text() const;
};

// Checks every row as the single-debit editor checks its fields and, only when nothing is
// wrong, applies each row to its debit. lineOfDebit (when given) receives, per debit, the line
// of its row.
std::vector<MandateDataProblem> ApplyMandateDataTable(const std::string& text,
                                                      const std::vector<CSepaTrans*>& transactions,
                                                      const MandateDataLimits& limits,
                                                      std::vector<int>* lineOfDebit = nullptr,
                                                      const std::vector<DebtorAccount>* accounts = nullptr);

// "TT.MM.JJJJ", "T.M.JJJJ" or "JJJJ-MM-TT" at 00:00:00; invalid otherwise.
DateTime ParseTableDate(const std::string& text);

// "FRST", "RCUR", "OOFF", "FNAL" (any case) or the dialog's words ("einmalig", "erstmalig",
// "wiederkehrend", "letztmalig"); nullopt for anything else.
std::optional<SequenceType> ParseSequence(const std::string& text);

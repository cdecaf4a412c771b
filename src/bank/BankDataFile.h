#pragma once
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The Bundesbank's bank code file: fixed-width records of 174 characters (168 in the editions
// without the IBAN rule), ISO-8859-1, or the same fields semicolon-separated after a title line. One entry
// per bank code: method, short name, IBAN rule and deletion mark from the bank code's own record
// (Merkmal 1); the BICs are the non-blank BICs of all its records in file order.
struct BankDataEntry {
    std::string bankCode;        // eight digits
    std::string methodCode;      // "09", "A3", ...
    std::string name;            // short name, trailing blanks removed
    std::vector<std::string> bics;
    int ibanRule = 0;            // rule number × 100 + version
    std::string successorCode;   // empty unless marked for deletion ("00000000": none named)
};

// Corrections published for one release after it was issued.
struct BankDataCorrections {
    std::map<std::string, std::string> methodCodes;   // bank code -> method
    std::set<std::string> removedBankCodes;
};

struct BankDataReadOptions {
    // Method codes must be ones the account check knows.
    bool requireKnownMethods = true;
    // Added to the line numbers in messages (a file that carries lines of its own before).
    int firstLineNumber = 1;
    const BankDataCorrections* corrections = nullptr;
};

// Reads every record of text (fixed-width, 174 characters a record: the stored import). On the first bad record returns false and sets message to a German
// text naming its line ("Zeile 12: ..."); entries is then unspecified.
bool ReadBankDataRecords(std::string_view text, std::vector<BankDataEntry>& entries, std::string& message,
                         const BankDataReadOptions& options = {});

// A Bundesbank file as the user downloads it, read and checked but not stored.
struct BankDataSet {
    enum class Layout { FixedWidth, Csv };
    Layout layout = Layout::FixedWidth;
    bool hasIbanRules = true;            // false: the edition without the last field
    std::vector<BankDataEntry> entries;  // ascending bank codes
    std::vector<std::string> records;    // fixed-width ISO-8859-1, as read or built from the CSV fields
    std::vector<std::size_t> recordEntries;   // index into entries of each record
    std::vector<std::string> standardRuleCodes;   // bank codes given the standard rule (TakeIbanRules)
};

// Reads a downloaded bank code file: fixed-width records of 174 or 168 characters, or the CSV form
// (title line recognised by its shape, fields quoted or not), ISO-8859-1 or UTF-8 with or without
// byte order mark. On the first bad record returns false with a German message naming the line and
// the field ("Zeile 12, Feld BIC: ...").
bool ReadBankDataFile(std::string_view content, BankDataSet& data, std::string& message);

// Without the rule field every bank code keeps the IBAN rule it has in inUse (ascending bank codes);
// the others get the standard rule and are listed in standardRuleCodes. Does nothing when the
// file had the field.
void TakeIbanRules(BankDataSet& data, const std::vector<BankDataEntry>& inUse);

// The records as stored: 174 characters each (the rules of TakeIbanRules filled in), CR LF.
std::string StoredRecordText(const BankDataSet& data);

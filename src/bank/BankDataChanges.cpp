#include "bank/BankDataChanges.h"

#include <algorithm>

#include "platform/TextEncoding.h"

namespace {

// The distinct BICs in file order.
std::string BicsText(const BankDataEntry& entry)
{
    std::vector<std::string> distinct;
    for (const std::string& bic : entry.bics)
        if (std::find(distinct.begin(), distinct.end(), bic) == distinct.end())
            distinct.push_back(bic);
    std::string text;
    for (const std::string& bic : distinct)
        text += (text.empty() ? "" : ", ") + bic;
    return text;
}

const BankDataEntry* Find(const std::vector<BankDataEntry>& entries, const std::string& bankCode)
{
    auto below = [](const BankDataEntry& entry, const std::string& code) { return entry.bankCode < code; };
    auto found = std::lower_bound(entries.begin(), entries.end(), bankCode, below);
    return found != entries.end() && found->bankCode == bankCode ? &*found : nullptr;
}

bool Deleted(const BankDataEntry& entry)
{
    return !entry.successorCode.empty();
}

std::string SuccessorText(const std::string& successor)
{
    return successor.empty() || successor == "00000000" ? std::string() : successor;
}

std::string Counted(std::size_t count, const char* one, const char* many)
{
    return ThousandsText(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string ThousandsText(std::size_t number)
{
    std::string digits = std::to_string(number);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ".");
    return digits;
}

BankDataChanges CompareBankData(const std::vector<BankDataEntry>& inUse, const BankDataSet& file)
{
    BankDataChanges changes;
    changes.banksInUse = inUse.size();
    changes.banksInFile = file.entries.size();
    changes.standardRuleCodes = file.standardRuleCodes;
    for (const BankDataEntry& entry : file.entries) {
        const BankDataEntry* old = Find(inUse, entry.bankCode);
        if (old == nullptr) {
            if (Deleted(entry))
                continue;   // comes and goes in the same file: nothing to use
            changes.added.push_back({entry.bankCode, entry.name, {}, BicsText(entry)});
            continue;
        }
        if (Deleted(entry) && !Deleted(*old)) {
            const std::string successor = SuccessorText(entry.successorCode);
            changes.deleted.push_back({entry.bankCode, entry.name, {}, successor});
        }
        if (const std::string before = BicsText(*old), after = BicsText(entry); before != after)
            changes.bicsChanged.push_back({entry.bankCode, entry.name, before, after});
        if (old->methodCode != entry.methodCode)
            changes.methodsChanged.push_back({entry.bankCode, entry.name, old->methodCode, entry.methodCode});
    }
    for (const BankDataEntry& old : inUse)
        if (Find(file.entries, old.bankCode) == nullptr)
            changes.deleted.push_back({old.bankCode, old.name, {}, {}});
    std::sort(changes.deleted.begin(), changes.deleted.end(),
              [](const BankCodeChange& a, const BankCodeChange& b) { return a.bankCode < b.bankCode; });
    return changes;
}

bool BankDataChanges::Empty() const
{
    return added.empty() && deleted.empty() && bicsChanged.empty() && methodsChanged.empty();
}

std::string BankDataChanges::Summary() const
{
    return Counted(banksInFile, "Bankleitzahl", "Bankleitzahlen") + " (bisher " + ThousandsText(banksInUse) +
           "): " + ThousandsText(added.size()) + " neu, " + ThousandsText(deleted.size()) + " gelöscht, " +
           Counted(bicsChanged.size(), "BIC", "BICs") + " geändert, " +
           Counted(methodsChanged.size(), "Prüfziffermethode", "Prüfziffermethoden") + " geändert";
}

std::vector<std::string> BankDataChanges::Lines() const
{
    std::vector<std::string> lines;
    // The names are the file's Windows-1252; the lines are UTF-8 like every message.
    auto named = [](const BankCodeChange& change) { return "  " + change.bankCode + " " + Cp1252ToUtf8(change.name); };
    if (!added.empty())
        lines.push_back("Neue Bankleitzahlen (" + ThousandsText(added.size()) + "):");
    for (const BankCodeChange& change : added)
        lines.push_back(named(change) + (change.after.empty() ? "" : ", BIC " + change.after));
    if (!deleted.empty())
        lines.push_back("Gelöschte Bankleitzahlen (" + ThousandsText(deleted.size()) + "):");
    for (const BankCodeChange& change : deleted)
        lines.push_back(named(change) +
                        (change.after.empty() ? ", ohne Nachfolger" : ", Nachfolger " + change.after));
    if (!bicsChanged.empty())
        lines.push_back("Geänderte BICs (" + ThousandsText(bicsChanged.size()) + "):");
    for (const BankCodeChange& change : bicsChanged)
        lines.push_back(named(change) + ": " +
                        (change.before.empty() ? "ohne BIC" : change.before) + " → " +
                        (change.after.empty() ? "ohne BIC" : change.after));
    if (!methodsChanged.empty())
        lines.push_back("Geänderte Prüfziffermethoden (" + ThousandsText(methodsChanged.size()) + "):");
    for (const BankCodeChange& change : methodsChanged)
        lines.push_back(named(change) + ": " + change.before + " → " + change.after);
    return lines;
}

std::string BankDataChanges::StandardRuleWarning() const
{
    if (standardRuleCodes.empty())
        return {};
    std::string codes;
    for (const std::string& code : standardRuleCodes)
        codes += (codes.empty() ? "" : ", ") + code;
    return "Die Datei enthält keine IBAN-Regeln. " +
           std::string(standardRuleCodes.size() == 1 ? "Die neue Bankleitzahl " : "Die neuen Bankleitzahlen ") + codes +
           (standardRuleCodes.size() == 1 ? " erhält" : " erhalten") +
           " die Standard-IBAN-Regel; stimmt sie nicht, wird die IBAN falsch. Die übrigen Bankleitzahlen behalten "
           "die IBAN-Regel der Bankdaten in Gebrauch.";
}

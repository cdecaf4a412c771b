#include "check/BankFacts.h"

#include <algorithm>

#include "bank/BlzInfo.h"
#include "bank/CheckAccount.h"

namespace {

// "COBADEFF" and "COBADEFFXXX" name the same bank.
std::string FullBic(std::string_view bic)
{
    return bic.size() == 8 ? std::string(bic) + "XXX" : std::string(bic);
}

std::string BicText(const CBankFacts::Bank& bank)
{
    return bank.bics.empty() ? std::string("keine BIC") : "BIC " + bank.bics.front();
}

}  // namespace

CBankFacts::CBankFacts()
    : source_("den Bankdaten gültig bis " + BankDataValidUntil().Format("%d.%m.%Y"))
{
}

CBankFacts::CBankFacts(std::vector<BankDataEntry> entries, std::string source)
    : entries_(std::make_shared<const std::vector<BankDataEntry>>(std::move(entries))),
      source_("den Bankdaten aus " + std::move(source))
{
}

std::optional<CBankFacts::Bank> CBankFacts::Find(std::string_view bankCode) const
{
    if (entries_ == nullptr) {
        const BlzInfoIBAN* entry = LookupBank(std::string(bankCode));
        if (entry == nullptr)
            return std::nullopt;
        Bank bank{std::string(bankCode), std::string(entry->methodCode), {}, std::string(entry->successorCode)};
        for (int i = 0; i < entry->bicCount; ++i)
            bank.bics.emplace_back(entry->bics[static_cast<std::size_t>(i)]);
        return bank;
    }
    auto below = [](const BankDataEntry& entry, std::string_view code) { return entry.bankCode < code; };
    auto found = std::lower_bound(entries_->begin(), entries_->end(), bankCode, below);
    if (found == entries_->end() || found->bankCode != bankCode)
        return std::nullopt;
    return Bank{found->bankCode, found->methodCode, found->bics, found->successorCode};
}

std::vector<std::string> BankWarnings(const CBankFacts& facts, std::string_view iban, std::string_view bic)
{
    std::vector<std::string> warnings;
    constexpr std::size_t kGermanIbanLength = 22;
    if (iban.size() != kGermanIbanLength || iban.substr(0, 2) != "DE")
        return warnings;
    const std::string bankCode(iban.substr(4, 8));
    const std::string account(iban.substr(12, 10));
    const std::string ibanText(iban);
    const std::optional<CBankFacts::Bank> bank = facts.Find(bankCode);
    if (!bank) {
        warnings.push_back("Unbekannte Bankleitzahl " + bankCode + " in IBAN " + ibanText + ": sie ist in " +
                           facts.Source() + " nicht enthalten.");
        return warnings;
    }
    if (!bank->successorCode.empty()) {
        std::string text = "Die Bankleitzahl " + bankCode + " in IBAN " + ibanText + " ist gelöscht";
        const std::optional<CBankFacts::Bank> successor =
            bank->successorCode == "00000000" ? std::nullopt : facts.Find(bank->successorCode);
        if (successor)
            text += "; Nachfolge-Bankleitzahl ist " + successor->bankCode + " (" + BicText(*successor) + ").";
        else if (bank->successorCode != "00000000")
            text += "; Nachfolge-Bankleitzahl ist " + bank->successorCode + ".";
        else
            text += " (ohne Nachfolge-Bankleitzahl).";
        warnings.push_back(text);
    }
    std::string checked;
    const int method = CheckMethodNumber(bank->methodCode);
    if (HasCheckMethod(method) && CheckAccount(account, bankCode, method, checked) == 0)
        warnings.push_back("Das Konto " + account + " in IBAN " + ibanText + " besteht die Prüfziffernprüfung (Methode " +
                           bank->methodCode + ") der Bankleitzahl " + bankCode + " nicht.");
    if (!bic.empty()) {
        const std::string given = FullBic(bic);
        const bool listed = std::any_of(bank->bics.begin(), bank->bics.end(),
                                        [&](const std::string& known) { return FullBic(known) == given; });
        if (!listed && !bank->bics.empty())
            warnings.push_back("Die BIC " + std::string(bic) + " gehört nicht zur Bankleitzahl " + bankCode + " in IBAN " +
                               ibanText + "; laut " + facts.Source() + " lautet sie " + bank->bics.front() + ".");
    }
    return warnings;
}

#include "check/CheckRules.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "bank/IdentifierValidation.h"
#include "check/CheckValues.h"
#include "conversion/ForeignPayment.h"

RuleScope ScopeOf(FormatVersion version, Direction direction)
{
    int shift = 0;
    switch (version) {
    case FormatVersion::Version25: shift = 0; break;
    case FormatVersion::Version27: shift = 2; break;
    case FormatVersion::Version3x: shift = 4; break;
    case FormatVersion::Version37: shift = 6; break;
    default: shift = 0; break;   // the hidden 2.4 is read as 2.5
    }
    return static_cast<RuleScope>(1 << (shift + (direction == Direction::DirectDebit ? 1 : 0)));
}

std::vector<std::string_view> Alternatives(std::string_view text)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t bar = text.find('|', start);
        const std::size_t end = bar == std::string_view::npos ? text.size() : bar;
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        if (bar == std::string_view::npos)
            break;
        start = bar + 1;
    }
    return parts;
}

std::string RuleMessage(const CCheckRule& rule, std::string_view found)
{
    std::string text = rule.message;
    const std::size_t at = text.find("{}");
    if (at != std::string::npos)
        text.replace(at, 2, found);
    return text;
}

CRuleBook::CRuleBook(RuleScope scope)
{
    for (const CCheckRule& rule : CheckRules()) {
        if ((rule.scope & scope) == 0)
            continue;
        Entry entry{&rule, {}, Alternatives(rule.values ? rule.values : ""), -1};
        std::string_view path = rule.path;
        for (std::size_t start = 0; start <= path.size();) {
            const std::size_t slash = path.find('/', start);
            const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
            entry.path.push_back(Alternatives(path.substr(start, end - start)));
            if (slash == std::string_view::npos)
                break;
            start = slash + 1;
        }
        if (rule.check == RuleCheck::Required || rule.check == RuleCheck::MaxCount)
            entry.slot = slots_++;
        entries_.push_back(std::move(entry));
    }
    if (slots_ > kMaxSlots)
        throw std::logic_error("check rules: more counted children than CRuleBook::kMaxSlots");
    // The entries stay where they are from here on: the indexes point into them.
    for (const Entry& entry : entries_) {
        const std::vector<std::string_view>& last = entry.path.back();
        if (entry.slot < 0) {
            for (std::string_view name : last)
                byName_[name].about.push_back(&entry);
            continue;
        }
        for (std::string_view child : entry.values)
            byName_[child].counted.push_back(&entry);
        if (entry.rule->check == RuleCheck::Required)
            for (std::string_view name : last)
                byName_[name].required.push_back(&entry);
    }
}

const CRuleBook& CRuleBook::For(RuleScope scope)
{
    // One book per scope bit, built on first use; a document has exactly one scope.
    static std::array<std::unique_ptr<CRuleBook>, 16> books;
    static std::mutex guard;
    int bit = 0;
    while (bit < 15 && (scope & (1 << bit)) == 0)
        ++bit;
    std::lock_guard<std::mutex> lock(guard);
    if (!books[bit])
        books[bit].reset(new CRuleBook(static_cast<RuleScope>(1 << bit)));
    return *books[bit];
}

std::optional<std::string> ValueProblem(const CRuleBook::Entry& entry, const std::string& text)
{
    const CCheckRule& rule = *entry.rule;
    if (text.empty())
        return std::nullopt;
    switch (rule.check) {
    case RuleCheck::Amount: {
        constexpr std::int64_t kSmallest = 1000, kLargest = 99999999999000;   // in hundred-thousandths
        const std::optional<std::int64_t> amount = ParseAmount(text);
        if (!amount)
            return std::nullopt;   // not a number: the schema says so
        if (*amount < kSmallest || *amount > kLargest || AmountDecimals(text) > 2)
            return RuleMessage(rule, text);
        return std::nullopt;
    }
    case RuleCheck::Decimals:
        if (ParseAmount(text) && AmountDecimals(text) > rule.limit)
            return RuleMessage(rule, text);
        return std::nullopt;
    case RuleCheck::MaxLength:
        if (CharacterCount(text) > static_cast<std::size_t>(rule.limit))
            return RuleMessage(rule, text);
        return std::nullopt;
    case RuleCheck::Identifier:
        if (std::optional<std::string> bad = FirstNonIdentifierCharacter(text))
            return RuleMessage(rule, *bad) + " (\"" + text + "\").";
        return std::nullopt;
    case RuleCheck::Code:
        if (std::find(entry.values.begin(), entry.values.end(), std::string_view(text)) == entry.values.end())
            return RuleMessage(rule, text);
        return std::nullopt;
    case RuleCheck::Iban: {
        std::string reason;
        if (ValidateIban(text, reason))
            return std::nullopt;
        return RuleMessage(rule, text) + (reason.empty() ? " (Prüfziffer)." : ": " + reason);
    }
    case RuleCheck::Bic:
        if (HasBicForm(text))
            return std::nullopt;
        return RuleMessage(rule, text);
    case RuleCheck::CreditorId: {
        std::string reason;
        if (ValidateCreditorId(text, reason))
            return std::nullopt;
        return RuleMessage(rule, text) + (reason.empty() ? "." : ": " + reason);
    }
    case RuleCheck::Required:
    case RuleCheck::MaxCount:
    case RuleCheck::Forbidden:
    case RuleCheck::Currency:
    case RuleCheck::CurrencyAmount:
        break;
    }
    return std::nullopt;
}

std::optional<std::string> CurrencyAmountProblem(const CCheckRule& rule, const std::string& text,
                                                 std::string_view currency)
{
    const std::optional<std::int64_t> amount = ParseAmount(text);
    if (!amount)
        return std::nullopt;   // not a number: the schema says so
    const std::string found = text + " " + std::string(currency);
    const int decimals = CurrencyDecimals(currency);
    if (decimals < 0)
        return RuleMessage(rule, found) + ": " + std::string(currency) + " ist keine Währung nach ISO 4217.";
    if (*amount == 0)
        return RuleMessage(rule, found) + ": Er muss größer als null sein.";
    if (AmountDecimals(text) > decimals)
        return RuleMessage(rule, found) + ": " + std::string(currency) + " hat " +
               (decimals == 0 ? std::string("keine") : std::to_string(decimals)) + " Nachkommastellen (ISO 4217).";
    return std::nullopt;
}

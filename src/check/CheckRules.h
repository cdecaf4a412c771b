#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sepa/OutputFormat.h"

// The rules `check` holds a document to beyond its schema: what German banks refuse on receipt
// (their validation subsets of the ISO messages) and what no schema can express (check digits).
// Each rule is one entry of the table in CheckRuleTables.cpp; the walk through a document only
// asks the table which rules look at the element in front of it, so a new bank version is a
// change of the table.

// Which documents a rule applies to: one bit per format version and direction.
using RuleScope = std::uint16_t;
namespace rule_scope {
constexpr RuleScope kCredit25 = 1 << 0, kDebit25 = 1 << 1, kCredit27 = 1 << 2, kDebit27 = 1 << 3;
constexpr RuleScope kCredit3x = 1 << 4, kDebit3x = 1 << 5, kCredit37 = 1 << 6, kDebit37 = 1 << 7;
// A foreign-payment (AXZ) document: pain.001.001.09 with payments outside SEPA, held to the ISO
// schema and the rules of cross-border payments instead of the SEPA subset.
constexpr RuleScope kForeign = 1 << 8;
constexpr RuleScope kBanks3x = kCredit3x | kDebit3x;     // the subset of the ISO messages of 2009
constexpr RuleScope kBanks37 = kCredit37 | kDebit37;     // the subset of the ISO messages of 2019
constexpr RuleScope kBanks = kBanks3x | kBanks37;
constexpr RuleScope kCredit = kCredit3x | kCredit37;
constexpr RuleScope kDebit = kDebit3x | kDebit37;
constexpr RuleScope kAll = 0x1FF;
}  // namespace rule_scope
RuleScope ScopeOf(FormatVersion version, Direction direction);

enum class RuleCheck : std::uint8_t {
    Required,     // the element at path contains one of children
    MaxCount,     // the element at path contains at most limit of children
    Forbidden,    // the element at path is not taken at all
    Amount,       // 0.01 to 999999999.99 with at most two decimals
    Decimals,     // at most limit decimals
    Currency,     // attribute Ccy is one of values
    MaxLength,    // at most limit characters
    Identifier,   // only the restricted identifier characters
    Code,         // one of values
    Iban,         // check digits
    Bic,          // form of a BIC
    CreditorId,   // check digits of a creditor identifier
    CurrencyAmount,   // more than zero, with no more decimals than the ISO 4217 minor units of attribute Ccy
};

struct CCheckRule {
    const char* name;       // short name; the tests' fixture for the rule carries the same name
    RuleScope scope;
    RuleCheck check;
    // The end of the element path the rule looks at, segments separated by '/', alternatives
    // within a segment by '|': "DbtrAgt|CdtrAgt/FinInstnId".
    const char* path;
    const char* values;     // Required/MaxCount: child names "BICFI|Othr"; Code/Currency: "CORE|B2B"
    int limit;              // MaxCount, Decimals, MaxLength
    const char* message;    // German; "{}" stands for the value or element found
    const char* mirrors;    // the element or type of the banks' subset schema the rule follows
};

std::span<const CCheckRule> CheckRules();

// The rules of one scope, looked up by the local name of an element.
class CRuleBook {
public:
    struct Entry {
        const CCheckRule* rule;
        std::vector<std::vector<std::string_view>> path;   // segments, each with its alternatives
        std::vector<std::string_view> values;
        int slot;                                          // Required/MaxCount: counter of the parent
    };
    using Entries = std::vector<const Entry*>;
    // Everything the rules want of one element name.
    struct ForName {
        Entries about;      // rules about the element itself (values, Forbidden, Currency)
        Entries counted;    // Required/MaxCount rules that count it as a child of its parent
        Entries required;   // Required rules to settle when it ends
    };

    static const CRuleBook& For(RuleScope scope);

    // Counters per open element are kept for this many Required/MaxCount rules of one scope.
    static constexpr int kMaxSlots = 48;

    // Null when no rule looks at elements of this name.
    const ForName* Of(std::string_view name) const
    {
        const auto found = byName_.find(name);
        return found == byName_.end() ? nullptr : &found->second;
    }
    int SlotCount() const { return slots_; }

private:
    explicit CRuleBook(RuleScope scope);

    std::vector<Entry> entries_;
    std::unordered_map<std::string_view, ForName> byName_;
    int slots_ = 0;
};

// Splits "A|B" into its alternatives.
std::vector<std::string_view> Alternatives(std::string_view text);
// The message of a rule with "{}" replaced by what was found.
std::string RuleMessage(const CCheckRule& rule, std::string_view found);
// What is wrong with the text of an element under a rule that looks at values (Amount, Decimals,
// MaxLength, Identifier, Code, Iban, Bic, CreditorId): the German message, nullopt when nothing is.
// Empty texts are left to the schema.
std::optional<std::string> ValueProblem(const CRuleBook::Entry& entry, const std::string& text);
// What is wrong with an amount in the currency given by its attribute Ccy (CurrencyAmount rules).
std::optional<std::string> CurrencyAmountProblem(const CCheckRule& rule, const std::string& text,
                                                 std::string_view currency);

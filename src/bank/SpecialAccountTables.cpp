// Donation, pseudo and special accounts of the Bundesbank IBAN rules, and the small lists the
// rules consult. Keep the pairs in the order the Bundesbank publishes them.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "bank/SpecialAccounts.h"

namespace {

// From the published account number to its replacement, both held as numbers so leading zeros do
// not matter.
struct AccountPair {
    std::uint64_t from;
    std::uint64_t to;
};

// This table serves bank code 10050000 or rule 400, as set in kShortAccountGroups.
constexpr AccountPair kT400[] = {
    {135, 990021440}, {1111, 6600012020}, {1900, 920019005}, {7878, 780008006},
    {8888, 250030942}, {9595, 1653524703}, {97097, 13044150}, {112233, 630025819},
    {336666, 6604058903}, {484848, 920018963},
};
// This table applies by rule 600 alone.
constexpr AccountPair kT600[] = {
    {70000, 18180018}, {1111111, 20228888}, {7777777, 903286003}, {34343434, 1000506517},
};
constexpr AccountPair kT1100[] = {{1000, 8010001}, {47800, 47803}};
// This table serves bank code 37050198 or rule 700. FindPair returns the first match, so the order
// counts only where a source account repeats.
constexpr AccountPair kT700[] = {
    {111, 1115}, {221, 23002157}, {8888, 1901335750}, {1888, 18882068}, {2006, 1900668508},
    {2626, 1900730100}, {3004, 1900637016}, {3636, 23002447}, {4000, 4028}, {4444, 17368},
    {5050, 73999}, {30000, 9992959}, {43430, 1901693331}, {46664, 1900399856},
    {55555, 34407379}, {102030, 1900480466}, {151515, 57762957}, {222222, 2222222},
    {300000, 9992959}, {333333, 33217}, {414141, 92817}, {606060, 91025}, {909090, 90944},
    {2602024, 5602024}, {3000000, 9992959}, {7777777, 2222222}, {8090100, 38901},
    {14141414, 43597665}, {15000023, 15002223}, {15151515, 57762957}, {22222222, 2222222},
    {200820082, 1901783868}, {222220022, 2222222},
};
// This table serves bank code 37060193 or either of rules 1500 and 1501.
constexpr AccountPair kT1500[] = {
    {94, 3008888018}, {556, 101010}, {888, 31870011}, {4040, 4003600101},
    {5826, 1015826017}, {25000, 25000110}, {393393, 33013019}, {444555, 32230016},
    {603060, 6002919018}, {2120041, 2130041}, {80868086, 4007375013}, {400569017, 4000569017},
};
constexpr AccountPair kT1700[] = {
    {100, 2009090013}, {111, 2111111017}, {240, 2100240010}, {4004, 2204004016},
    {4444, 2044444014}, {6060, 2016060014}, {102030, 1102030016}, {333333, 2033333016},
    {909090, 2009090013}, {50005000, 5000500013},
};
// Only the rule-1800 branch of ReplaceSpecialAccount consults this table. Short accounts are
// looked up directly; ten-digit accounts are looked up after their leading 5 is dropped.
constexpr AccountPair kT1800[] = {
    {556, 120440110}, {2157, 121787016}, {9800, 120800019}, {202050, 1221864014},
};
// Only the ten-digit form 5435435430 (leading "5" dropped) maps this one.
constexpr AccountPair kT1800LongOnly = {435435430, 543543543};
// This table and the next three are reached only after the rule-1800 branch, through
// kLaterShortAccountGroups.
constexpr AccountPair kT2400[] = {{94, 1694}, {248, 17248}, {345, 17345}, {400, 14400}};
// This table is selected by rule 4900 or 4901.
constexpr AccountPair kT4900[] = {{36, 2310113}, {936, 2310113}, {999, 1310113}, {6060, 160602}};
constexpr AccountPair kT3300[] = {
    {94, 2711931}, {22222, 5803435253}, {55555, 5801800000}, {1111111, 39908140},
    {7777777, 5800522694},
};
constexpr AccountPair kT3400[] = {{502, 4340118001}, {500500500, 4340111112}};
// Only accounts of fewer than ten significant digits reach this table, so 502502502, with nine
// digits, does.
constexpr AccountPair kT5100[] = {
    {333, 7832500881}, {502, 1108884}, {502502502, 1108884}, {500500500, 5005000},
};
// This table is for rules 5400 and 5401, after two fixed ten-digit accounts. A value missing here
// is tried against FindT5400Series.
constexpr AccountPair kT5400[] = {
    {500, 500500}, {502, 502502}, {18067, 180670}, {484848, 484849}, {636306, 63606},
    {760440, 160440}, {1018413, 10108413}, {2601577, 26015776}, {5005000, 500500},
    {16307000, 163107000}, {16610700, 166107000}, {26610700, 266107000},
};

// Performs a linear scan that returns the first match, or nullopt when the value is absent or the
// span is empty.
std::optional<std::uint64_t> FindPair(std::span<const AccountPair> pairs, std::uint64_t value)
{
    for (const auto& pair : pairs)
        if (pair.from == value)
            return pair.to;
    return std::nullopt;
}

// k796740 → k796743 for k = 10–29, 45 and 50–69.
std::optional<std::uint64_t> FindT5400Series(std::uint64_t value)
{
    // For example, 10796740 gives k = 10 and the result 10796743, while 30796740 (k = 30) and
    // 796740 alone (k = 0) give nothing.
    if (value % 1000000 != 796740)
        return std::nullopt;
    std::uint64_t k = value / 1000000;
    if ((k >= 10 && k <= 29) || k == 45 || (k >= 50 && k <= 69))
        return value + 3;
    return std::nullopt;
}

// One table group: whether it applies to the bank code and rule, and how it maps accounts of
// fewer than ten significant digits. Groups that only know short accounts hand ten-digit
// accounts on to the next group.
struct Group {
    std::string_view bankCode;   // empty: applies by rule only
    int rule;
    // This is a second rule value that also selects the group; where it equals rule, it adds
    // nothing.
    int otherRule;
    std::span<const AccountPair> pairs;
};

// Order matters: the first group that applies to a short account decides, even when its pairs do
// not contain the account.
constexpr Group kShortAccountGroups[] = {
    {"10050000", 400, 400, kT400},   {{}, 600, 600, kT600},     {{}, 1100, 1100, kT1100},
    {"37050198", 700, 700, kT700},   {"37060193", 1500, 1501, kT1500},
    {{}, 1700, 1700, kT1700},
};
constexpr Group kLaterShortAccountGroups[] = {
    {{}, 2400, 2400, kT2400}, {{}, 3300, 3300, kT3300}, {{}, 3400, 3400, kT3400},
    {{}, 4900, 4901, kT4900},
};

// Expects digits only and at most ten of them; callers check this first, and ten digits fit easily
// in 64 bits.
std::uint64_t AccountValue(const std::string& digits)
{
    std::uint64_t value = 0;
    for (char c : digits)
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    return value;
}

bool AllDigits(const std::string& text)
{
    // An empty text passes as all digits and then has the value 0.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool Applies(const Group& group, const std::string& bankCode, int ruleValue)
{
    // An empty bankCode never matches by code, so such a group is chosen only by its rule values.
    return (!group.bankCode.empty() && bankCode == group.bankCode) || ruleValue == group.rule ||
           ruleValue == group.otherRule;
}

// nullopt: the group does not decide; otherwise the decision (replacement or none).
std::optional<std::optional<std::uint64_t>> TryGroups(std::span<const Group> groups,
                                                      const std::string& bankCode, int ruleValue,
                                                      std::uint64_t value, std::size_t length)
{
    // For accounts of ten or more digits, no group applies, so the outer nullopt lets the caller
    // go on. An empty inner optional instead stops the search with no replacement.
    for (const auto& group : groups)
        if (Applies(group, bankCode, ruleValue) && length < 10)
            return FindPair(group.pairs, value);
    return std::nullopt;
}

}  // namespace

bool ReplaceSpecialAccount(const std::string& bankCode, std::string& account, int ruleValue)
{
    // Returns true only when account was rewritten; on false, account is left as it was.
    std::string significant = StripLeadingZeros(account);
    if (!AllDigits(significant) || significant.size() > 10)
        return false;
    std::size_t length = significant.size();
    std::uint64_t value = AccountValue(significant);

    // The replacement is written without leading zeros, as std::to_string gives it.
    auto decide = [&](std::optional<std::uint64_t> replacement) {
        if (!replacement)
            return false;
        account = std::to_string(*replacement);
        return true;
    };

    if (auto decision = TryGroups(kShortAccountGroups, bankCode, ruleValue, value, length))
        return decide(*decision);
    // This branch decides for every length and never falls through to the later groups. For
    // example, 5000000556 drops its 5, and the rest gives 556 and the replacement 120440110.
    if (ruleValue == 1800) {
        if (length == 10) {
            if (significant[0] != '5')
                return false;
            std::uint64_t rest = AccountValue(significant.substr(1));
            // The long-only pair is checked first: 5435435430 gives 435435430 and the replacement
            // 543543543.
            if (rest == kT1800LongOnly.from)
                return decide(kT1800LongOnly.to);
            return decide(FindPair(kT1800, rest));
        }
        return decide(FindPair(kT1800, value));
    }
    if (auto decision = TryGroups(kLaterShortAccountGroups, bankCode, ruleValue, value, length))
        return decide(*decision);
    // Only the account 9696 (leading zeros ignored) is replaced under rule 3500.
    if (ruleValue == 3500)
        return decide(significant == "9696" ? std::optional<std::uint64_t>(1490196966) : std::nullopt);
    // A ten-digit account under rule 5100 goes on to the final false.
    if (ruleValue == 5100 && length < 10)
        return decide(FindPair(kT5100, value));
    if (ruleValue == 5400 || ruleValue == 5401) {
        // These two ten-digit accounts are matched as text before the length check would refuse
        // them.
        if (significant == "1761070000")
            return decide(176107000);
        if (significant == "2210531180")
            return decide(201053180);
        if (length >= 10)
            return false;
        if (auto replacement = FindPair(kT5400, value))
            return decide(replacement);
        return decide(FindT5400Series(value));
    }
    return false;
}

namespace {

struct SpecialIban {
    std::uint64_t account;
    std::string_view iban;
};

constexpr SpecialIban kRule56Ibans[] = {
    {36, "DE29380101111010240003"},        {50, "DE55480101111328506100"},
    {99, "DE26430101111826063000"},        {110, "DE52250101111015597802"},
    {240, "DE13380101111010240000"},       {333, "DE15380101111011296100"},
    {555, "DE54100101111600220800"},       {556, "DE42390101111000556100"},
    {606, "DE70250101111967153801"},       {700, "DE92265101111070088000"},
    {777, "DE72250101111006015200"},       {999, "DE83380101111010240001"},
    {1234, "DE91250101111369152400"},      {1313, "DE48570101111017500000"},
    {1888, "DE81370101111241113000"},      {1953, "DE30250101111026500901"},
    {1998, "DE47670101111547620500"},      {2007, "DE62250101111026500907"},
    {4004, "DE45370101111635100100"},      {4444, "DE88670101111304610900"},
    {5000, "DE20250101111395676000"},      {5510, "DE96290101111611754300"},
    {6060, "DE43500101111000400200"},      {6800, "DE02670101111296401301"},
    {55555, "DE13380101111027758200"},     {60000, "DE98500101111005007001"},
    {66666, "DE10200101111299807801"},     {102030, "DE59370101111837501600"},
    {121212, "DE48700101111249461502"},    {130500, "DE78300101111413482100"},
    {202020, "DE24370101111213431002"},    {414141, "DE59380101111010555101"},
    {666666, "DE49200101111798758900"},    {5000000, "DE62370101111403124100"},
    {500500500, "DE17600101111045720000"},
};

}  // namespace

// Leading zeros are ignored, so "0000000036" finds the entry for 36. Accounts of ten significant
// digits and non-digit texts give nullopt. The bank code is not consulted.
std::optional<std::string> LookupSpecialIban(const std::string& account)
{
    std::string significant = StripLeadingZeros(account);
    if (significant.size() > 9 || !AllDigits(significant))
        return std::nullopt;
    std::uint64_t value = AccountValue(significant);
    for (const auto& entry : kRule56Ibans)
        if (entry.account == value)
            return std::string(entry.iban);
    return std::nullopt;
}

namespace {

struct Rule52Entry {
    std::string_view bankCode;
    std::string_view account10;
    // Unlike the other lookups, nothing is stripped here: account10 must match as the full
    // ten-character text, and the replacement is returned as text.
    std::string_view replacement;
};

constexpr Rule52Entry kT5200[] = {
    {"67220020", "5308810004", "2662604"},   {"67220020", "5308810000", "2659600"},
    {"67020020", "5203145700", "7496510994"}, {"69421020", "6208908100", "7481501341"},
    {"66620020", "4840404000", "7498502663"}, {"64120030", "1201200100", "7477501214"},
    {"64020030", "1408050100", "7469534505"}, {"63020130", "1112156300", "4475655"},
    {"62030050", "7002703200", "7406501175"}, {"69220020", "6402145400", "7485500252"},
};

}  // namespace

std::optional<std::string> LookupRule52Account(const std::string& bankCode, const std::string& account10)
{
    for (const auto& entry : kT5200)
        if (entry.bankCode == bankCode && entry.account10 == account10)
            return std::string(entry.replacement);
    return std::nullopt;
}

namespace {

struct Rule53Group {
    std::string_view bankCode;
    // requiredLead is '1' for 60020030 and '4' for 66020020. For example, at 60020030 the account
    // 1000617900 drops its 1, and the rest gives 617900 and the replacement 2009906.
    char requiredLead;   // 0: any account; otherwise only ten digits starting with this digit,
                         // which is dropped before the lookup
    std::span<const AccountPair> pairs;
};

constexpr AccountPair kRule53At55050000[] = {
    {901, 7401507497}, {902, 7401507473}, {908, 7401507480}, {910, 7401507466},
    {3500, 7401555913}, {35000, 7401555913}, {35100, 7401555913}, {44000, 7401555872},
    {55020100, 7401555872}, {110024270, 7401501266}, {110050002, 7401502234},
    {110132511, 7401550530}, {110149226, 7401512248}, {119345106, 7401555906},
};
constexpr AccountPair kRule53At60020030[] = {
    {617900, 2009906}, {919900, 7871531505}, {2999900, 2588991}, {3340500, 2001155},
    {4184600, 7871513509}, {40748400, 1366705}, {47444300, 7871538395}, {54290000, 7871521216},
};
constexpr AccountPair kRule53At60050000[] = {
    {1523, 1364934}, {2502, 1366705}, {2535, 1119897}, {2811, 1367450}, {3002, 1367924},
    {3009, 1367924}, {3080, 2009906}, {4596, 1372809}, {5500, 1375703}, {123456, 1362826},
    {250412, 7402051588}, {1029204, 2782254},
};
constexpr AccountPair kRule53At66020020[] = {
    {604100, 2810030}, {2015800, 7495530102}, {2401000, 7495500967}, {3746700, 7495501485},
};
constexpr AccountPair kRule53At66050000[] = {
    {85304, 7402045439}, {85990, 7402051588}, {86345, 7402046641}, {86567, 1364934},
};
constexpr AccountPair kRule53At86050000[] = {
    {1016, 7461500128}, {2020, 7461500018}, {3535, 7461505611}, {4394, 7461505714},
};

constexpr Rule53Group kRule53Groups[] = {
    {"55050000", 0, kRule53At55050000}, {"60020030", '1', kRule53At60020030},
    {"60050000", 0, kRule53At60050000}, {"66020020", '4', kRule53At66020020},
    {"66050000", 0, kRule53At66050000}, {"86050000", 0, kRule53At86050000},
};

}  // namespace

bool ReplaceRule53Account(const std::string& bankCode, std::string& account)
{
    std::string significant = StripLeadingZeros(account);
    if (significant.empty() || significant.size() > 10 || !AllDigits(significant))
        return false;
    // The first group with the bank code decides: a wrong lead digit or a miss returns false
    // without trying any other group.
    for (const auto& group : kRule53Groups) {
        if (group.bankCode != bankCode)
            continue;
        std::uint64_t value = AccountValue(significant);
        if (group.requiredLead != 0) {
            if (significant.size() != 10 || significant[0] != group.requiredLead)
                return false;
            value = AccountValue(significant.substr(1));
        }
        auto replacement = FindPair(group.pairs, value);
        if (!replacement)
            return false;
        account = std::to_string(*replacement);
        return true;
    }
    return false;
}

#include "bank/ApplyIbanRule.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "bank/BlzInfo.h"
#include "bank/CheckAccount.h"
#include "bank/IbanResult.h"
#include "bank/MakeGermanIban.h"
#include "bank/SpecialAccounts.h"

namespace {

constexpr int kMethodC7 = 30007;
constexpr int kMethod63 = 63;
constexpr int kMethod09 = 9;

// The values one derivation works on; the rule handlers below change them.
struct RuleWork {
    const BlzInfoIBAN& entry;
    const std::string& inputBankCode;
    std::uint64_t lead;
    std::string& status;
    std::string bankOut;
    std::string bicOut;
    std::string acct;
    std::string acct10;
    std::string acctOut;
    int method = 0;
    int valid = 0;     // 0 failed, 1 accepted, 2 account replaced, 3 excluded
    int changed = 0;
    int excludedResult = IbanResult::kAccountExcluded;
    bool notPermitted = false;
    std::string fixedIban{};   // rule 0056: a complete IBAN from the table
};

std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\n\v\f";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

int Check(RuleWork& work, const std::string& account, int method)
{
    // A method that leaves the output untouched still forms the IBAN from the number it saw.
    work.acctOut = StripLeadingZeros(account);
    return CheckAccount(account, work.inputBankCode, method, work.acctOut);
}

void Exclude(RuleWork& work, int result = IbanResult::kAccountExcluded)
{
    work.valid = 3;
    work.excludedResult = result;
    work.status = result == IbanResult::kAccountExcluded ? IbanStatus::kExcluded : IbanStatus::kNotPermitted;
}

void SetBank(RuleWork& work, const char* bankCode, const char* bic)
{
    work.bankOut = bankCode;
    work.bicOut = bic;
}

void Replaced(RuleWork& work, const std::string& account, const char* status)
{
    work.acctOut = account;
    work.valid = 2;
    work.changed = 1;
    work.status = status;
}

void ReplaceViaTable(RuleWork& work, int table, const char* status)
{
    std::string account = work.acct;
    if (ReplaceSpecialAccount(work.bankOut, account, table))
        Replaced(work, account, status);
}

bool IsOneOf(const std::string& text, std::initializer_list<const char*> values)
{
    for (const char* value : values)
        if (text == value)
            return true;
    return false;
}

int Digits(const std::string& text, std::size_t first, std::size_t count)
{
    int value = 0;
    for (std::size_t i = first; i < first + count && i < text.size(); ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

std::size_t SignificantDigits(const std::string& account10)
{
    return StripLeadingZeros(account10).size();
}

// Modulus 10 over digits 4–9 of the ten-digit account, weights 2, 1, 2, … from the right and
// cross sums of the products, against digit 10.
bool PassesSevenDigitCheck(const std::string& account10)
{
    int sum = 0;
    int weight = 2;
    for (int position = 8; position >= 3; --position) {
        int product = (account10[position] - '0') * weight;
        sum += product / 10 + product % 10;
        weight = weight == 2 ? 1 : 2;
    }
    return (10 - sum % 10) % 10 == account10[9] - '0';
}

void ApplyRule5(RuleWork& work, int)
{
    if (work.bicOut.compare(0, 6, "COBADE") == 0 && work.bicOut.compare(6, 2, "HD") != 0)
        work.bicOut = "COBADEFFXXX";
    char fourth = work.inputBankCode[3];
    if (fourth != '4' && fourth != '8')
        return;
    std::string account = work.acct;
    if (ReplacePseudoAccount(work.inputBankCode, account)) {
        work.acct = account;
        Replaced(work, account, IbanStatus::kPseudoReplaced);
    } else if (fourth == '8' && IsExcludedRule5Account(work.inputBankCode, work.acct)) {
        Exclude(work);
    }
}

void ApplyRule20(RuleWork& work, int)
{
    if (work.valid != 0 && work.method == kMethodC7 && work.acct10 == FillAccount10(work.acctOut)) {
        work.valid = Check(work, work.acct, kMethod63);
        if (work.valid == 0) {
            Exclude(work);
        } else {
            work.method = kMethod63;
        }
    }
    if (work.inputBankCode == "50070010" && StripLeadingZeros(work.acct) == "9999") {
        Replaced(work, "92777202", IbanStatus::kDonationValid);
        return;
    }
    // Seven-digit accounts without sub-account carry "00" in the IBAN.
    if (work.acct10 == FillAccount10(work.acctOut) && work.method == kMethod63 &&
        work.acct10.compare(0, 3, "000") == 0 && work.acct10[3] != '0' && work.valid == 1 &&
        PassesSevenDigitCheck(work.acct10) && work.acct10.compare(3, 3, "000") != 0)
        work.acctOut = work.acct10.substr(2) + "00";
}

void ApplyRule21(RuleWork& work, int)
{
    SetBank(work, "36020030", "NBAGDE3EXXX");
    std::size_t length = StripLeadingZeros(work.acctOut).size();
    if (work.valid != 0 && (length == 8 || length < 6))
        work.valid = 0;
}

void ApplyRule29(RuleWork& work, int)
{
    if (work.acct.size() != 10 || work.acct[3] != '0' || work.acct[0] == '0')
        return;
    std::string nine = work.acct.substr(0, 3) + work.acct.substr(4);
    if (work.method == kMethod09) {
        work.acctOut = nine;
        work.changed = 1;
    } else {
        work.valid = Check(work, nine, work.method);
    }
}

void SwitchToHvbBranch(RuleWork& work, bool onlyWhenDifferent)
{
    std::string code = HvbSuccessorCode(work.lead, work.bankOut);
    if (onlyWhenDifferent && code == work.bankOut)
        return;
    if (const BlzInfoIBAN* branch = LookupBank(code)) {
        work.bankOut = code;
        work.bicOut = std::string(branch->bics[0]);
    }
}

void ApplyRule31(RuleWork& work, int)
{
    if (work.lead < 100 || work.valid == 0) {
        Exclude(work);
        return;
    }
    SwitchToHvbBranch(work, false);
}

void ApplyRules32To35(RuleWork& work, int rule)
{
    if (rule != 3300 && work.lead >= 80 && work.lead <= 89) {
        Exclude(work);
        return;
    }
    if (work.lead >= 100)
        SwitchToHvbBranch(work, true);
    // Every version of a rule (0033 00 and 01, 0035 00 and 01) keeps the rule's donation table.
    ReplaceViaTable(work, rule - rule % 100, IbanStatus::kDonationValid);
}

void ApplyRule36(RuleWork& work, int)
{
    SetBank(work, "21050000", "HSHNDEHHXXX");
    int v = Digits(work.acct10, 0, 5);
    if (v == 0 || (v >= 9 && v <= 299) || (v >= 600 && v <= 999) || (v >= 9000 && v <= 9999) ||
        (v >= 20000 && v <= 29999) || (v >= 71000 && v <= 84999) || (v >= 86000 && v <= 89999)) {
        Exclude(work);
        return;
    }
    if (work.valid != 0 && v >= 1 && v <= 8) {
        work.acctOut = work.acct10.substr(4) + "000";
        work.changed = 1;
    }
}

void ApplyRule42(RuleWork& work, int)
{
    const std::string& a = work.acct10;
    bool accepted = false;
    if (a[0] != '0') {
        int tail = Digits(a, 3, 7);
        accepted = tail >= 4400001 && tail <= 4499999;
    } else if (a[1] == '0' && a[2] != '0') {   // eight significant digits
        if (a[5] == '0') {
            accepted = a[6] != '0';
        } else {
            int tail = Digits(a, 6, 4);
            accepted = a.compare(0, 6, "005046") == 0 && ((tail >= 2000 && tail <= 3999) || tail >= 9000);
        }
    }
    if (accepted)
        work.valid = 1;
    else
        Exclude(work);
}

bool IsRule54Accepted(const std::string& acct)
{
    if (IsOneOf(StripLeadingZeros(acct), {"624044", "99624044", "300143869", "4063060"}))
        return true;
    std::string r = acct.substr(acct.size() - 5);
    int p = Digits(acct, 0, acct.size() - 5);
    if (r != "11908")
        return p == 462 || p == 511 || p == 512 || p == 521 || p == 522;
    return (p >= 201 && p <= 226 && p != 210 && p != 220) ||
           (p >= 501 && p <= 533 && p != 510 && p != 520 && p != 530) || p == 571 ||
           (p >= 581 && p <= 585) || (p >= 801 && p <= 829 && p != 810 && p != 820);
}

bool IsRule49Uncheckable(const std::string& account10)
{
    return account10[0] == '9' && account10[1] >= '2' && account10[1] <= '9';
}

// DZ BANK: a handful of special accounts; accounts still given in the old form, with the
// bank's four-digit prefix in front of a nine (0001991182), carry it at the end (9911820001).
// Accounts from 92 on have no check digit of their own.
void ApplyRule49(RuleWork& work, int)
{
    ReplaceViaTable(work, 4900, IbanStatus::kReplaced);
    if (work.valid == 2)
        return;
    if (work.acct10.size() == 10 && work.acct10[4] == '9') {
        std::string moved = work.acct10.substr(4) + work.acct10.substr(0, 4);
        if (IsRule49Uncheckable(moved)) {
            work.acctOut = moved;
            work.valid = 1;
            work.status = IbanStatus::kNotCheckable;
        } else {
            work.valid = Check(work, moved, work.method);
            work.status = work.valid != 0 ? IbanStatus::kValid : IbanStatus::kInvalid;
        }
        work.changed = 1;
        return;
    }
    if (IsRule49Uncheckable(work.acct10)) {
        work.valid = 1;
        work.status = IbanStatus::kNotCheckable;
    }
}

void ApplyRule54(RuleWork& work, int)
{
    ReplaceViaTable(work, 5400, IbanStatus::kReplaced);
    if (work.valid == 0 && work.acct.size() > 5 && IsRule54Accepted(work.acct)) {
        work.valid = 1;
        work.status = IbanStatus::kAccepted;
    }
}

void ExcludeRule2Accounts(RuleWork& work, int)
{
    std::size_t n = work.acctOut.size();
    if (n >= 3 && (work.acctOut[n - 3] == '6' || work.acctOut.compare(n - 3, 2, "86") == 0))
        Exclude(work);
}

void ExcludeRule3Account(RuleWork& work, int)
{
    if (work.acctOut == "6161604670")
        Exclude(work);
}

void ApplyRule9(RuleWork& work, int)
{
    if (work.acct10.compare(0, 4, "1116") == 0 && work.inputBankCode == "68351976") {
        work.acctOut = "3047" + work.acct10.substr(4);
        work.changed = 1;
    }
    SetBank(work, "68351557", "SOLADES1SFH");
}

void ApplyRule10(RuleWork& work, int)
{
    if (work.bankOut == "50050201") {
        if (work.acct10 == "0000002000") {
            work.acctOut = "222000";
            work.valid = 2;
            work.changed = 1;
        } else if (work.acct10 == "0000800000") {
            work.acctOut = "180802";
            work.valid = 2;
            work.changed = 1;
        }
    } else if (work.bankOut == "50050222") {
        work.bankOut = "50050201";
    }
}

void ApplyRule16(RuleWork& work, int)
{
    if (work.acct10 == "0000300000")
        Replaced(work, "18128012", IbanStatus::kReplaced);
}

// A single account replaced by one that still counts as accepted.
void ReplaceAccepted(RuleWork& work, const char* account10, const char* replacement)
{
    if (work.acct10 == account10) {
        Replaced(work, replacement, IbanStatus::kReplaced);
        work.valid = 1;
    }
}

// Accounts that count as accepted unchanged whatever their check digits say.
void AcceptAsGiven(RuleWork& work, std::initializer_list<const char*> accounts10)
{
    if (IsOneOf(work.acct10, accounts10)) {
        work.valid = 1;
        work.changed = 0;
    }
}

void ApplyRule30(RuleWork& work, int)
{
    if (work.valid == 0 && IsRule30AcceptedAccount(StripLeadingZeros(work.acct))) {
        work.valid = 1;
        work.changed = 0;
    }
}

void ApplyRule41(RuleWork& work, int)
{
    if (work.inputBankCode == "62220000") {
        SetBank(work, "50060400", "GENODEFFXXX");
        work.acctOut = "11404";
    }
}

void ApplyRule44(RuleWork& work, int)
{
    if (StripLeadingZeros(work.acct) == "202") {
        work.acctOut = "2282022";
        work.valid = 2;
        work.status = IbanStatus::kDonationValid;
    }
}

void ApplyRule47(RuleWork& work, int)
{
    if (SignificantDigits(work.acct10) == 8) {
        work.acctOut = work.acct10.substr(2) + "00";
        work.changed = 1;
    }
}

void ApplyRule52(RuleWork& work, int)
{
    if (auto replacement = LookupRule52Account(work.inputBankCode, work.acct10)) {
        Replaced(work, *replacement, IbanStatus::kAdjusted);
        SetBank(work, "60050101", "SOLADEST600");
    } else {
        work.status = IbanStatus::kNotPermitted;
        work.notPermitted = true;
    }
}

void ApplyRule53(RuleWork& work, int)
{
    std::string account = work.acct;
    if (ReplaceRule53Account(work.bankOut, account)) {
        Replaced(work, account, IbanStatus::kAdjusted);
        SetBank(work, "60050101", "SOLADEST600");
    }
}

void ExcludeRule56ShortAccounts(RuleWork& work, int)
{
    if (work.acct10[0] == '0')
        Exclude(work, IbanResult::kNotPermitted);
}

void ApplyRule56(RuleWork& work, int rule)
{
    if (auto iban = LookupSpecialIban(work.acct)) {
        work.fixedIban = *iban;
        work.status = IbanStatus::kReplaced;
        return;
    }
    ExcludeRule56ShortAccounts(work, rule);
}

// A new bank when the input bank code is one of the given ones.
void MoveBankFrom(RuleWork& work, std::initializer_list<const char*> inputs, const char* bankCode, const char* bic)
{
    if (IsOneOf(work.inputBankCode, inputs))
        SetBank(work, bankCode, bic);
}

void ApplyRule12(RuleWork& work, int)
{
    SetBank(work, "50050000", "HELADEFFXXX");
}

void ApplyRule13(RuleWork& work, int)
{
    SetBank(work, "30050000", "WELADEDDXXX");
}

void ApplyRule39(RuleWork& work, int)
{
    if (IsRule39BankCode(work.inputBankCode))
        SetBank(work, "28020050", "OLBODEH2XXX");
}

void ApplyRule40(RuleWork& work, int)
{
    SetBank(work, "68052328", "SOLADES1STF");
}

void ApplyRule43(RuleWork& work, int)
{
    MoveBankFrom(work, {"60651070"}, "66650085", "PZHSDE66XXX");
}

void ApplyRule45(RuleWork& work, int)
{
    work.bicOut = "ESSEDE5FXXX";
}

void ReplaceDonationAccount(RuleWork& work, int rule)
{
    ReplaceViaTable(work, rule, IbanStatus::kDonationValid);
}

void ReplacePseudoAccountViaTable(RuleWork& work, int rule)
{
    ReplaceViaTable(work, rule, IbanStatus::kPseudoReplaced);
}

void ReplaceAccountViaTable(RuleWork& work, int rule)
{
    ReplaceViaTable(work, rule, IbanStatus::kReplaced);
}

using RuleHandler = void (*)(RuleWork&, int);

struct RuleEntry {
    int rule;
    RuleHandler apply;
};

// Every rule (and version) with a handler of its own, in ascending order; rule 0000 and every
// rule missing here form the IBAN by the standard rule.
const RuleEntry kRuleHandlers[] = {
    {200, ExcludeRule2Accounts},
    {300, ExcludeRule3Account},
    {400, ReplaceDonationAccount},
    {500, ApplyRule5},
    {501, ApplyRule5},
    {502, ApplyRule5},
    {503, ApplyRule5},
    {600, ReplaceDonationAccount},
    {700, ReplaceDonationAccount},
    {800, [](RuleWork& w, int) { SetBank(w, "50020200", "BHFBDEFF500"); }},
    {900, ApplyRule9},
    {1000, ApplyRule10},
    {1001, ApplyRule10},
    {1100, ReplaceDonationAccount},
    {1200, ApplyRule12},
    {1201, ApplyRule12},
    {1300, ApplyRule13},
    {1301, ApplyRule13},
    {1400, [](RuleWork& w, int) { SetBank(w, "30060601", "DAAEDEDDXXX"); }},
    {1500, ReplacePseudoAccountViaTable},
    {1501, ReplacePseudoAccountViaTable},
    {1600, ApplyRule16},
    {1700, ReplacePseudoAccountViaTable},
    {1800, ReplaceAccountViaTable},
    {1900, [](RuleWork& w, int) { SetBank(w, "50120383", "DELBDE33XXX"); }},
    {2000, ApplyRule20},
    {2001, ApplyRule20},
    {2002, ApplyRule20},
    {2100, ApplyRule21},
    {2101, ApplyRule21},
    {2200, [](RuleWork& w, int) { ReplaceAccepted(w, "0001111111", "2222200000"); }},
    {2300, [](RuleWork& w, int) { ReplaceAccepted(w, "0000000700", "1000700800"); }},
    {2400, ReplaceAccountViaTable},
    {2500, [](RuleWork& w, int) { SetBank(w, "60050101", "SOLADEST600"); }},
    {2600, [](RuleWork& w, int) { AcceptAsGiven(w, {"0000055111", "0008090100"}); }},
    {2700, [](RuleWork& w, int) { AcceptAsGiven(w, {"0000003333", "0000004444"}); }},
    {2800, [](RuleWork& w, int) { SetBank(w, "25050180", "SPKHDE2HXXX"); }},
    {2900, ApplyRule29},
    {3000, ApplyRule30},
    {3100, ApplyRule31},
    {3101, ApplyRule31},
    {3200, ApplyRules32To35},
    {3300, ApplyRules32To35},
    {3301, ApplyRules32To35},
    {3400, ApplyRules32To35},
    {3500, ApplyRules32To35},
    {3501, ApplyRules32To35},
    {3600, ApplyRule36},
    {3700, [](RuleWork& w, int) { SetBank(w, "30010700", "BOTKDEDXXXX"); }},
    {3800, [](RuleWork& w, int) { MoveBankFrom(w, {"26691213", "28591579", "25090300"}, "28590075", "GENODEF1LER"); }},
    {3900, ApplyRule39},
    {4000, ApplyRule40},
    {4001, ApplyRule40},
    {4100, ApplyRule41},
    {4200, ApplyRule42},
    {4201, ApplyRule42},
    {4300, ApplyRule43},
    {4301, ApplyRule43},
    {4400, ApplyRule44},
    {4500, ApplyRule45},
    {4501, ApplyRule45},
    {4600, [](RuleWork& w, int) { SetBank(w, "31010833", "CCBADE31XXX"); }},
    {4700, ApplyRule47},
    {4800, [](RuleWork& w, int) { MoveBankFrom(w, {"10120800", "27010200", "60020300"}, "36010200", "VONEDE33XXX"); }},
    {4900, ApplyRule49},
    {4901, ApplyRule49},
    {5000, [](RuleWork& w, int) { MoveBankFrom(w, {"28252760"}, "28550000", "BRLADE21LER"); }},
    {5100, ReplaceAccountViaTable},
    {5200, ApplyRule52},
    {5300, ApplyRule53},
    {5400, ApplyRule54},
    {5401, ApplyRule54},
    {5500, [](RuleWork& w, int) { SetBank(w, "25410200", "BHWBDE2HXXX"); }},
    {5600, ApplyRule56},
    {5601, ExcludeRule56ShortAccounts},
    {5602, ExcludeRule56ShortAccounts},
    {5603, ExcludeRule56ShortAccounts},
    {5700, [](RuleWork& w, int) { MoveBankFrom(w, {"50810900"}, "66010200", "BBSPDE6KXXX"); }},
};

void ApplyRule(RuleWork& work, int rule)
{
    const RuleEntry* end = std::end(kRuleHandlers);
    const RuleEntry* found = std::lower_bound(std::begin(kRuleHandlers), end, rule,
                                              [](const RuleEntry& entry, int wanted) { return entry.rule < wanted; });
    if (found != end && found->rule == rule)
        found->apply(work, rule);
}

// Forms the IBAN from what the rule left and says how it came about.
int FinishIban(RuleWork& work, const BlzInfoIBAN& entry, bool replacedBySuccessor, std::string& ibanOut)
{
    if (!work.fixedIban.empty()) {
        ibanOut = work.fixedIban;
        return IbanResult::kAccountChanged;
    }
    if (work.valid == 3) {
        ibanOut.clear();
        return work.excludedResult;
    }
    MakeGermanIban(ibanOut, work.bankOut, work.acctOut);
    if (work.valid == 0) {
        work.status = IbanStatus::kInvalid;
        return IbanResult::kAccountInvalid;
    }
    if (work.bankOut != work.inputBankCode)
        return replacedBySuccessor ? IbanResult::kSuccessorUsed : IbanResult::kBankCodeReplaced;
    if (!entry.successorCode.empty() && entry.successorCode[0] == '0')
        return IbanResult::kNoSuccessor;
    return work.changed;
}

}  // namespace

int ApplyIbanRule(int rule, const BlzInfoIBAN& entry, const std::string& bankCode, std::string& bicOut,
                  const std::string& account, std::string& ibanOut, const std::string& inputBankCode,
                  bool replacedBySuccessor, std::uint64_t lead, std::string& status)
{
    RuleWork work{entry, inputBankCode, lead, status, {}, {}, {}, {}, {}};
    // Rule 0001 forms the IBAN by the standard rule but never lets it count as permitted.
    int e = rule == 100 ? 0 : rule;
    work.notPermitted = rule == 100;
    work.bankOut = bankCode;
    work.bicOut = std::string(entry.bics.empty() ? std::string_view() : entry.bics[0]);
    work.acct = Trim(account);
    work.acct10 = FillAccount10(work.acct);
    work.method = CheckMethodNumber(entry);
    if (e == 800)
        work.method = 60;
    else if ((e == 4300 || e == 4301) && inputBankCode == "60651070")
        work.method = 6;

    if (work.acct10 != "0000000000") {
        work.valid = Check(work, work.acct, work.method);
        if (work.valid != 0) {
            status = IbanStatus::kValid;
            work.changed = StripLeadingZeros(work.acct) != StripLeadingZeros(work.acctOut) ? 1 : 0;
        }
    }

    ApplyRule(work, e);

    bicOut = work.bicOut;
    int result = FinishIban(work, entry, replacedBySuccessor, ibanOut);
    if (work.notPermitted)
        result = IbanResult::kNotPermitted;
    return result;
}

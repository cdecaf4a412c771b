// Code lists for foreign payments: ISO 4217 currencies with their decimals, ISO 3166 countries,
// the EEA, and the clearing systems behind the "//XX" prefixes of the bank field.
#include <algorithm>
#include <string>
#include <string_view>

#include "conversion/ForeignPayment.h"

namespace {

// One row of the currency table: a three-letter code and its number of decimals. CurrencyDecimals
// reads exactly three characters of the code, so every entry must be three letters long.
struct CurrencyDecimalsEntry {
    const char* code;
    int decimals;
};

// Active codes; funds codes and precious metals are no order currencies and left out.
constexpr CurrencyDecimalsEntry kCurrencies[] = {
    {"AED", 2}, {"AFN", 2}, {"ALL", 2}, {"AMD", 2}, {"ANG", 2}, {"AOA", 2}, {"ARS", 2}, {"AUD", 2}, {"AWG", 2},
    {"AZN", 2}, {"BAM", 2}, {"BBD", 2}, {"BDT", 2}, {"BGN", 2}, {"BHD", 3}, {"BIF", 0}, {"BMD", 2}, {"BND", 2},
    {"BOB", 2}, {"BRL", 2}, {"BSD", 2}, {"BTN", 2}, {"BWP", 2}, {"BYN", 2}, {"BZD", 2}, {"CAD", 2}, {"CDF", 2},
    {"CHF", 2}, {"CLP", 0}, {"CNY", 2}, {"COP", 2}, {"CRC", 2}, {"CUP", 2}, {"CVE", 2}, {"CZK", 2}, {"DJF", 0},
    {"DKK", 2}, {"DOP", 2}, {"DZD", 2}, {"EGP", 2}, {"ERN", 2}, {"ETB", 2}, {"EUR", 2}, {"FJD", 2}, {"FKP", 2},
    {"GBP", 2}, {"GEL", 2}, {"GHS", 2}, {"GIP", 2}, {"GMD", 2}, {"GNF", 0}, {"GTQ", 2}, {"GYD", 2}, {"HKD", 2},
    {"HNL", 2}, {"HTG", 2}, {"HUF", 2}, {"IDR", 2}, {"ILS", 2}, {"INR", 2}, {"IQD", 3}, {"IRR", 2}, {"ISK", 0},
    {"JMD", 2}, {"JOD", 3}, {"JPY", 0}, {"KES", 2}, {"KGS", 2}, {"KHR", 2}, {"KMF", 0}, {"KPW", 2}, {"KRW", 0},
    {"KWD", 3}, {"KYD", 2}, {"KZT", 2}, {"LAK", 2}, {"LBP", 2}, {"LKR", 2}, {"LRD", 2}, {"LSL", 2}, {"LYD", 3},
    {"MAD", 2}, {"MDL", 2}, {"MGA", 2}, {"MKD", 2}, {"MMK", 2}, {"MNT", 2}, {"MOP", 2}, {"MRU", 2}, {"MUR", 2},
    {"MVR", 2}, {"MWK", 2}, {"MXN", 2}, {"MYR", 2}, {"MZN", 2}, {"NAD", 2}, {"NGN", 2}, {"NIO", 2}, {"NOK", 2},
    {"NPR", 2}, {"NZD", 2}, {"OMR", 3}, {"PAB", 2}, {"PEN", 2}, {"PGK", 2}, {"PHP", 2}, {"PKR", 2}, {"PLN", 2},
    {"PYG", 0}, {"QAR", 2}, {"RON", 2}, {"RSD", 2}, {"RUB", 2}, {"RWF", 0}, {"SAR", 2}, {"SBD", 2}, {"SCR", 2},
    {"SDG", 2}, {"SEK", 2}, {"SGD", 2}, {"SHP", 2}, {"SLE", 2}, {"SOS", 2}, {"SRD", 2}, {"SSP", 2}, {"STN", 2},
    {"SVC", 2}, {"SYP", 2}, {"SZL", 2}, {"THB", 2}, {"TJS", 2}, {"TMT", 2}, {"TND", 3}, {"TOP", 2}, {"TRY", 2},
    {"TTD", 2}, {"TWD", 2}, {"TZS", 2}, {"UAH", 2}, {"UGX", 0}, {"USD", 2}, {"UYU", 2}, {"UZS", 2}, {"VES", 2},
    {"VND", 0}, {"VUV", 0}, {"WST", 2}, {"XAF", 0}, {"XCD", 2}, {"XCG", 2}, {"XOF", 0}, {"XPF", 0}, {"YER", 2},
    {"ZAR", 2}, {"ZMW", 2}, {"ZWG", 2},
};

// CurrencyDecimals searches by halves.
static_assert(std::is_sorted(std::begin(kCurrencies), std::end(kCurrencies),
                             [](const CurrencyDecimalsEntry& a, const CurrencyDecimalsEntry& b) {
                                 // This check runs at compile time. A code inserted out of
                                 // alphabetical order stops the build instead of making the binary
                                 // search in CurrencyDecimals miss it.
                                 return std::string_view(a.code) < std::string_view(b.code);
                             }));

// ISO 3166-1 alpha-2, officially assigned codes, two letters each.
const char kCountries[] =
    "AD AE AF AG AI AL AM AO AQ AR AS AT AU AW AX AZ BA BB BD BE BF BG BH BI BJ BL BM BN BO BQ BR BS BT BV BW BY "
    "BZ CA CC CD CF CG CH CI CK CL CM CN CO CR CU CV CW CX CY CZ DE DJ DK DM DO DZ EC EE EG EH ER ES ET FI FJ FK "
    "FM FO FR GA GB GD GE GF GG GH GI GL GM GN GP GQ GR GS GT GU GW GY HK HM HN HR HT HU ID IE IL IM IN IO IQ IR "
    "IS IT JE JM JO JP KE KG KH KI KM KN KP KR KW KY KZ LA LB LC LI LK LR LS LT LU LV LY MA MC MD ME MF MG MH MK "
    "ML MM MN MO MP MQ MR MS MT MU MV MW MX MY MZ NA NC NE NF NG NI NL NO NP NR NU NZ OM PA PE PF PG PH PK PL PM "
    "PN PR PS PT PW PY QA RE RO RS RU RW SA SB SC SD SE SG SH SI SJ SK SL SM SN SO SR SS ST SV SX SY SZ TC TD TF "
    "TG TH TJ TK TL TM TN TO TR TT TV TW TZ UA UG UM US UY UZ VA VC VE VG VI VN VU WF WS YE YT ZA ZM ZW";

// Uses the same format as kCountries: two letters and one blank per entry. Only InList reads it,
// which scans the whole string, so the order here does not matter.
const char kEeaCountries[] =
    "AT BE BG CY CZ DE DK EE ES FI FR GR HR HU IE IT LT LU LV MT NL PL PT RO SE SI SK IS LI NO";

// Three-letter entries, so InList accepts a match only at offsets 0, 4, 8 and so on.
const char kEeaCurrencies[] = "EUR BGN CZK DKK HUF PLN RON SEK ISK NOK CHF";

// Outside the EEA but in SEPA, with the dependencies that use another state's IBAN.
const char kNonEeaSepaCountries[] = "CH GB MC SM AD VA AL MD ME MK JE GG IM PM";

// Pairs a prefix of two letters with the clearing system code returned for it.
// ClearingSystemForPrefix matches the prefix exactly.
struct ClearingPrefix {
    const char* prefix;
    const char* system;
};
// The national clearing codes SWIFT messages write as "//" + two letters before the member id.
const ClearingPrefix kClearingPrefixes[] = {
    {"AT", "ATBLZ"}, {"AU", "AUBSB"}, {"BL", "DEBLZ"}, {"CC", "CACPA"}, {"CN", "CNAPS"}, {"CP", "USPID"},
    {"ES", "ESNCC"}, {"FW", "USABA"}, {"GR", "GRBIC"}, {"HK", "HKNCC"}, {"IE", "IENCC"}, {"IN", "INFSC"},
    {"IT", "ITNCC"}, {"NZ", "NZNCC"}, {"PL", "PLKNR"}, {"PT", "PTNCC"}, {"RU", "RUCBC"}, {"SC", "GBDSC"},
    {"SW", "CHSIC"}, {"ZA", "ZANCC"},
};

// The lists hold codes of one length, each followed by one blank.
bool InList(std::string_view list, std::string_view code)
{
    // The list is searched from each earlier hit onward. A hit counts only at the start of an
    // entry, that is at a multiple of code length plus one. For example, " B" is found in "AT BE"
    // at 2, and 2 % 3 is not 0, so it is rejected. The step works only when the code is as long as
    // the entries; an empty code would match at 0. Every caller therefore checks the length first.
    for (std::size_t at = list.find(code); at != std::string_view::npos; at = list.find(code, at + 1))
        if (at % (code.size() + 1) == 0)
            return true;
    // No hit lay on an entry boundary.
    return false;
}

}  // namespace

// Binary search on the sorted table. The first entry not less than the code is taken and then
// compared for equality. For "US", the search lands on "USD", the comparison fails, and -1 is
// returned. The comparison is case-sensitive, so "usd" also gives -1.
int CurrencyDecimals(std::string_view code)
{
    // The table is in alphabetical order; every payment asks up to four times.
    const auto* found = std::lower_bound(std::begin(kCurrencies), std::end(kCurrencies), code,
                                         [](const CurrencyDecimalsEntry& entry, std::string_view wanted) {
                                             // lower_bound passes the entry first and the searched
                                             // value second, so the lambda takes its arguments in
                                             // that order.
                                             return std::string_view(entry.code, 3) < wanted;
                                         });
    // lower_bound gives only the first entry that is not smaller, which may be a different code or
    // the end. The equality test keeps near misses out.
    return found != std::end(kCurrencies) && std::string_view(found->code, 3) == code ? found->decimals : -1;
}

bool IsIsoCountry(std::string_view code)
{
    // The length check keeps InList aligned. Without it, a single letter such as "D" could match
    // the first letter of an entry whose offset happens to be even.
    return code.size() == 2 && InList(kCountries, code);
}

bool IsEeaCountry(std::string_view code)
{
    return code.size() == 2 && InList(kEeaCountries, code);
}

bool IsEeaCurrency(std::string_view code)
{
    // Currency codes are three letters, so anything of another length is refused before the
    // aligned search.
    return code.size() == 3 && InList(kEeaCurrencies, code);
}

bool IsNonEeaSepaCountry(std::string_view code)
{
    return code.size() == 2 && InList(kNonEeaSepaCountries, code);
}

// Linear scan over the prefix table with an exact, case-sensitive comparison. The entries hold the
// two letters without slashes, so "//BL" or "bl" returns an empty string.
std::string ClearingSystemForPrefix(std::string_view prefix)
{
    for (const auto& entry : kClearingPrefixes)
        if (prefix == entry.prefix)
            return entry.system;
    return "";
}

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "bank/ApplyIbanRule.h"
#include "bank/BlzInfo.h"
#include "bank/IbanResult.h"

namespace {

// One branch of one IBAN rule, run against a made-up directory entry (bank code = input bank
// code, the given method code and BIC), so that rule values the directory does not carry are
// covered too. Expected IBANs were computed independently of the code under test.
struct RuleCase {
    int rule;
    const char* bankCode;
    const char* method;
    const char* entryBic;
    const char* account;
    const char* iban;   // empty: no IBAN
    const char* bic;
    int result;
    const char* status;
};

const RuleCase kRuleCases[] = {
    {0, "12345678", "09", "TESTDEFFXXX", "1234567", "DE09123456780001234567", "TESTDEFFXXX", 0, IbanStatus::kValid},   // standard rule
    {0, "12345678", "00", "TESTDEFFXXX", "1234567", "DE09123456780001234567", "TESTDEFFXXX", 11, IbanStatus::kInvalid},   // check fails, IBAN formed all the same
    {0, "12345678", "09", "TESTDEFFXXX", "0", "DE44123456780000000000", "TESTDEFFXXX", 11, IbanStatus::kInvalid},   // zero account is not checked
    {100, "12345678", "09", "TESTDEFFXXX", "1234567", "DE09123456780001234567", "TESTDEFFXXX", 50, IbanStatus::kValid},   // rule 0001 never permits
    {200, "12345678", "09", "TESTDEFFXXX", "1234567", "DE09123456780001234567", "TESTDEFFXXX", 0, IbanStatus::kValid},
    {200, "12345678", "09", "TESTDEFFXXX", "1234600", "", "TESTDEFFXXX", 12, IbanStatus::kExcluded},   // last three digits start with 6
    {200, "12345678", "09", "TESTDEFFXXX", "1234861", "", "TESTDEFFXXX", 12, IbanStatus::kExcluded},   // last three digits start with 86
    {300, "12345678", "09", "TESTDEFFXXX", "6161604670", "", "TESTDEFFXXX", 12, IbanStatus::kExcluded},
    {300, "12345678", "09", "TESTDEFFXXX", "6161604671", "DE19123456786161604671", "TESTDEFFXXX", 0, IbanStatus::kValid},
    {400, "10050000", "09", "TESTDEFFXXX", "135", "DE86100500000990021440", "TESTDEFFXXX", 1, IbanStatus::kDonationValid},
    {400, "10050000", "09", "TESTDEFFXXX", "1111111111", "DE53100500001111111111", "TESTDEFFXXX", 0, IbanStatus::kValid},   // ten digits are never donation accounts
    {600, "12345678", "09", "TESTDEFFXXX", "70000", "DE07123456780018180018", "TESTDEFFXXX", 1, IbanStatus::kDonationValid},
    {700, "12345678", "09", "TESTDEFFXXX", "111", "DE09123456780000001115", "TESTDEFFXXX", 1, IbanStatus::kDonationValid},
    {1100, "12345678", "09", "TESTDEFFXXX", "47800", "DE45123456780000047803", "TESTDEFFXXX", 1, IbanStatus::kDonationValid},
    {503, "30040000", "09", "COBADEDDXXX", "36", "DE95300400000261103600", "COBADEFFXXX", 1, IbanStatus::kPseudoReplaced},   // pseudo account at a "4" bank code
    {503, "30040000", "09", "COBADEHDXXX", "1234", "DE14300400000000001234", "COBADEHDXXX", 0, IbanStatus::kValid},   // HD branches keep their BIC
    {503, "30020000", "09", "COBADEDDXXX", "36", "DE11300200000000000036", "COBADEFFXXX", 0, IbanStatus::kValid},   // third digit: no pseudo accounts
    {503, "12080000", "09", "DRESDEFF120", "998000001", "", "DRESDEFF120", 12, IbanStatus::kExcluded},   // excluded range at an "8" bank code
    {503, "12080000", "09", "DRESDEFF120", "999500000", "DE05120800000999500000", "DRESDEFF120", 0, IbanStatus::kValid},   // above the excluded range
    {800, "10020200", "09", "TESTDEFFXXX", "12345674", "DE41500202000012345674", "BHFBDEFF500", 15, IbanStatus::kValid},   // method 60 replaces the bank's own
    {800, "10020200", "09", "TESTDEFFXXX", "1234567", "DE76500202000001234567", "BHFBDEFF500", 11, IbanStatus::kInvalid},   // fails method 60
    {900, "68351976", "09", "TESTDEFFXXX", "1116123456", "DE63683515573047123456", "SOLADES1SFH", 15, IbanStatus::kValid},
    {900, "68351557", "09", "TESTDEFFXXX", "1116123456", "DE98683515571116123456", "SOLADES1SFH", 0, IbanStatus::kValid},   // prefix only at 68351976
    {1001, "50050201", "09", "TESTDEFFXXX", "2000", "DE42500502010000222000", "TESTDEFFXXX", 1, IbanStatus::kValid},
    {1001, "50050201", "09", "TESTDEFFXXX", "800000", "DE89500502010000180802", "TESTDEFFXXX", 1, IbanStatus::kValid},
    {1001, "50050222", "09", "TESTDEFFXXX", "1234", "DE74500502010000001234", "TESTDEFFXXX", 15, IbanStatus::kValid},
    {1201, "50850049", "09", "TESTDEFFXXX", "1234", "DE23500500000000001234", "HELADEFFXXX", 15, IbanStatus::kValid},
    {1301, "40050000", "09", "TESTDEFFXXX", "1234", "DE38300500000000001234", "WELADEDDXXX", 15, IbanStatus::kValid},
    {1400, "30060601", "09", "TESTDEFFXXX", "1234", "DE48300606010000001234", "DAAEDEDDXXX", 0, IbanStatus::kValid},   // same bank code: no replacement result
    {1501, "37060194", "09", "TESTDEFFXXX", "94", "DE52370601943008888018", "TESTDEFFXXX", 1, IbanStatus::kPseudoReplaced},
    {1501, "37060194", "09", "TESTDEFFXXX", "1234567890", "DE74370601941234567890", "TESTDEFFXXX", 0, IbanStatus::kValid},
    {1600, "37160087", "09", "TESTDEFFXXX", "300000", "DE68371600870018128012", "TESTDEFFXXX", 1, IbanStatus::kReplaced},
    {1700, "38060186", "09", "TESTDEFFXXX", "100", "DE43380601862009090013", "TESTDEFFXXX", 1, IbanStatus::kPseudoReplaced},
    {1800, "39060180", "09", "TESTDEFFXXX", "556", "DE05390601800120440110", "TESTDEFFXXX", 1, IbanStatus::kReplaced},
    {1800, "39060180", "09", "TESTDEFFXXX", "5435435430", "DE37390601800543543543", "TESTDEFFXXX", 1, IbanStatus::kReplaced},   // ten digits: "5" dropped
    {1800, "39060180", "09", "TESTDEFFXXX", "435435430", "DE35390601800435435430", "TESTDEFFXXX", 0, IbanStatus::kValid},   // only the ten-digit form
    {1800, "39060180", "09", "TESTDEFFXXX", "1000000556", "DE51390601801000000556", "TESTDEFFXXX", 0, IbanStatus::kValid},   // ten digits need the leading 5
    {1900, "12345678", "09", "TESTDEFFXXX", "1234", "DE16501203830000001234", "DELBDE33XXX", 15, IbanStatus::kValid},
    {2002, "50070010", "09", "TESTDEFFXXX", "9999", "DE80500700100092777202", "TESTDEFFXXX", 1, IbanStatus::kDonationValid},   // donation account
    {2002, "12345678", "63", "TESTDEFFXXX", "1234509", "DE78123456780123450900", "TESTDEFFXXX", 1, IbanStatus::kValid},   // seven digits get "00"
    {2002, "12345678", "63", "TESTDEFFXXX", "123450900", "DE78123456780123450900", "TESTDEFFXXX", 0, IbanStatus::kValid},   // already with sub-account
    {2002, "12345678", "C7", "TESTDEFFXXX", "512345670", "", "TESTDEFFXXX", 12, IbanStatus::kExcluded},   // C7 passed only by its 06 variant
    {2002, "12345678", "C7", "TESTDEFFXXX", "1234509", "DE78123456780123450900", "TESTDEFFXXX", 1, IbanStatus::kValid},   // C7 passed by 63
    {2101, "36020030", "09", "TESTDEFFXXX", "1234567", "DE05360200300001234567", "NBAGDE3EXXX", 0, IbanStatus::kValid},
    {2101, "36020030", "09", "TESTDEFFXXX", "12345678", "DE56360200300012345678", "NBAGDE3EXXX", 11, IbanStatus::kInvalid},   // eight digits
    {2101, "36020030", "09", "TESTDEFFXXX", "12345", "DE17360200300000012345", "NBAGDE3EXXX", 11, IbanStatus::kInvalid},   // fewer than six digits
    {2101, "12345678", "09", "TESTDEFFXXX", "123456", "DE36360200300000123456", "NBAGDE3EXXX", 15, IbanStatus::kValid},
    {2200, "43060967", "09", "TESTDEFFXXX", "1111111", "DE22430609672222200000", "TESTDEFFXXX", 1, IbanStatus::kReplaced},
    {2300, "26590025", "09", "TESTDEFFXXX", "700", "DE76265900251000700800", "TESTDEFFXXX", 1, IbanStatus::kReplaced},
    {2400, "36060295", "09", "TESTDEFFXXX", "94", "DE48360602950000001694", "TESTDEFFXXX", 1, IbanStatus::kReplaced},
    {2400, "36060295", "09", "TESTDEFFXXX", "1000000094", "DE38360602951000000094", "TESTDEFFXXX", 0, IbanStatus::kValid},
    {2500, "12345678", "09", "TESTDEFFXXX", "1234", "DE10600501010000001234", "SOLADEST600", 15, IbanStatus::kValid},
    {2600, "35060190", "00", "TESTDEFFXXX", "8090100", "DE86350601900008090100", "TESTDEFFXXX", 0, ""},   // accepted despite the check
    {2600, "35060190", "00", "TESTDEFFXXX", "8090101", "DE59350601900008090101", "TESTDEFFXXX", 11, IbanStatus::kInvalid},
    {2700, "32060362", "00", "TESTDEFFXXX", "3333", "DE47320603620000003333", "TESTDEFFXXX", 0, ""},
    {2800, "12345678", "09", "TESTDEFFXXX", "1234", "DE61250501800000001234", "SPKHDE2HXXX", 15, IbanStatus::kValid},
    {2900, "51210800", "09", "TESTDEFFXXX", "1230456789", "DE22512108000123456789", "TESTDEFFXXX", 1, IbanStatus::kValid},   // fourth digit dropped
    {2900, "51210800", "00", "TESTDEFFXXX", "1230100000", "DE61512108000123100000", "TESTDEFFXXX", 0, ""},   // nine digits checked again
    {2900, "51210800", "09", "TESTDEFFXXX", "1234567890", "DE51512108001234567890", "TESTDEFFXXX", 0, IbanStatus::kValid},
    {3000, "12345678", "00", "TESTDEFFXXX", "1718190", "DE37123456780001718190", "TESTDEFFXXX", 0, ""},   // listed account
    {3000, "12345678", "00", "TESTDEFFXXX", "1718191", "DE10123456780001718191", "TESTDEFFXXX", 11, IbanStatus::kInvalid},
    {3100, "10020890", "09", "TESTDEFFXXX", "1001234567", "DE69760200701001234567", "HYVEDEMM460", 15, IbanStatus::kValid},   // branch by lead 100
    {3100, "10020890", "09", "TESTDEFFXXX", "991234567", "", "TESTDEFFXXX", 12, IbanStatus::kExcluded},   // lead below 100
    {3100, "10020890", "00", "TESTDEFFXXX", "1001234568", "", "TESTDEFFXXX", 12, IbanStatus::kExcluded},   // failed check
    {3200, "10020890", "09", "HYVEDEMM488", "3331234567", "DE55100208903331234567", "HYVEDEMM488", 0, IbanStatus::kValid},   // lead 333 is not listed
    {3200, "10020890", "09", "HYVEDEMM488", "1001234567", "DE69760200701001234567", "HYVEDEMM460", 15, IbanStatus::kValid},
    {3200, "10020890", "09", "HYVEDEMM488", "851234567", "", "HYVEDEMM488", 12, IbanStatus::kExcluded},   // lead 85
    {3300, "70020270", "09", "TESTDEFFXXX", "94", "DE83700202700002711931", "TESTDEFFXXX", 1, IbanStatus::kDonationValid},
    {3301, "70020270", "09", "TESTDEFFXXX", "94", "DE83700202700002711931", "TESTDEFFXXX", 1, IbanStatus::kDonationValid},   // version 01 keeps the table
    {3300, "70020270", "09", "TESTDEFFXXX", "851234567", "DE72700202700851234567", "TESTDEFFXXX", 0, IbanStatus::kValid},   // only 3300 keeps lead 80-89
    {3301, "70020270", "09", "TESTDEFFXXX", "851234567", "", "TESTDEFFXXX", 12, IbanStatus::kExcluded},
    {3400, "60020290", "09", "TESTDEFFXXX", "502", "DE28600202904340118001", "TESTDEFFXXX", 1, IbanStatus::kDonationValid},
    {3500, "79020076", "09", "TESTDEFFXXX", "9696", "DE29790200761490196966", "TESTDEFFXXX", 1, IbanStatus::kDonationValid},
    {3501, "79020076", "09", "TESTDEFFXXX", "9696", "DE29790200761490196966", "TESTDEFFXXX", 1, IbanStatus::kDonationValid},
    {3600, "20050000", "09", "TESTDEFFXXX", "12345", "", "HSHNDEHHXXX", 12, IbanStatus::kExcluded},   // first five digits 0
    {3600, "20050000", "09", "TESTDEFFXXX", "2000000000", "", "HSHNDEHHXXX", 12, IbanStatus::kExcluded},   // 20000-29999
    {3600, "20050000", "09", "TESTDEFFXXX", "100000", "DE63210500000100000000", "HSHNDEHHXXX", 15, IbanStatus::kValid},   // first five digits 1-8
    {3600, "20050000", "09", "TESTDEFFXXX", "3000000000", "DE78210500003000000000", "HSHNDEHHXXX", 15, IbanStatus::kValid},
    {3700, "20110700", "09", "TESTDEFFXXX", "1234", "DE95300107000000001234", "BOTKDEDXXXX", 15, IbanStatus::kValid},
    {3800, "26691213", "09", "TESTDEFFXXX", "1234", "DE32285900750000001234", "GENODEF1LER", 15, IbanStatus::kValid},
    {3800, "12345678", "09", "TESTDEFFXXX", "1234", "DE94123456780000001234", "TESTDEFFXXX", 0, IbanStatus::kValid},
    {3900, "29121731", "09", "TESTDEFFXXX", "1234", "DE20280200500000001234", "OLBODEH2XXX", 15, IbanStatus::kValid},
    {3900, "12345678", "09", "TESTDEFFXXX", "1234", "DE94123456780000001234", "TESTDEFFXXX", 0, IbanStatus::kValid},
    {4001, "12345678", "09", "TESTDEFFXXX", "1234", "DE58680523280000001234", "SOLADES1STF", 15, IbanStatus::kValid},
    {4100, "62220000", "09", "TESTDEFFXXX", "1234", "DE96500604000000011404", "GENODEFFXXX", 15, IbanStatus::kValid},
    {4100, "12345678", "09", "TESTDEFFXXX", "1234", "DE94123456780000001234", "TESTDEFFXXX", 0, IbanStatus::kValid},
    {4201, "10000000", "09", "TESTDEFFXXX", "50462000", "DE08100000000050462000", "TESTDEFFXXX", 0, IbanStatus::kValid},
    {4201, "10000000", "09", "TESTDEFFXXX", "50469000", "DE61100000000050469000", "TESTDEFFXXX", 0, IbanStatus::kValid},
    {4201, "10000000", "09", "TESTDEFFXXX", "50461999", "", "TESTDEFFXXX", 12, IbanStatus::kExcluded},
    {4201, "10000000", "09", "TESTDEFFXXX", "12345678", "", "TESTDEFFXXX", 12, IbanStatus::kExcluded},
    {4201, "10000000", "09", "TESTDEFFXXX", "12304000", "DE05100000000012304000", "TESTDEFFXXX", 0, IbanStatus::kValid},
    {4201, "10000000", "09", "TESTDEFFXXX", "12300040", "", "TESTDEFFXXX", 12, IbanStatus::kExcluded},
    {4201, "10000000", "09", "TESTDEFFXXX", "123456789", "", "TESTDEFFXXX", 12, IbanStatus::kExcluded},   // nine digits
    {4201, "10000000", "09", "TESTDEFFXXX", "1234567", "", "TESTDEFFXXX", 12, IbanStatus::kExcluded},   // seven digits
    {4201, "10000000", "09", "TESTDEFFXXX", "1234400001", "DE22100000001234400001", "TESTDEFFXXX", 0, IbanStatus::kValid},
    {4201, "10000000", "09", "TESTDEFFXXX", "1234500000", "", "TESTDEFFXXX", 12, IbanStatus::kExcluded},
    {4301, "60651070", "09", "TESTDEFFXXX", "1234560", "DE68666500850001234560", "PZHSDE66XXX", 15, IbanStatus::kValid},   // method 06
    {4301, "60651070", "09", "TESTDEFFXXX", "1234561", "DE41666500850001234561", "PZHSDE66XXX", 11, IbanStatus::kInvalid},   // fails method 06
    {4301, "12345678", "09", "TESTDEFFXXX", "1234561", "DE74123456780001234561", "TESTDEFFXXX", 0, IbanStatus::kValid},
    {4400, "68050101", "09", "TESTDEFFXXX", "202", "DE51680501010002282022", "TESTDEFFXXX", 0, IbanStatus::kDonationValid},
    {4501, "12345678", "09", "TESTDEFFXXX", "1234", "DE94123456780000001234", "ESSEDE5FXXX", 0, IbanStatus::kValid},
    {4600, "25020600", "09", "TESTDEFFXXX", "1234", "DE69310108330000001234", "CCBADE31XXX", 15, IbanStatus::kValid},
    {4700, "10033300", "09", "TESTDEFFXXX", "12345678", "DE73100333001234567800", "TESTDEFFXXX", 1, IbanStatus::kValid},
    {4700, "10033300", "09", "TESTDEFFXXX", "1234567", "DE87100333000001234567", "TESTDEFFXXX", 0, IbanStatus::kValid},
    {4800, "27010200", "09", "TESTDEFFXXX", "1234", "DE02360102000000001234", "VONEDE33XXX", 15, IbanStatus::kValid},
    {4900, "30060010", "00", "TESTDEFFXXX", "9234567891", "DE18300600109234567891", "TESTDEFFXXX", 0, IbanStatus::kNotCheckable},
    {4901, "30060010", "00", "TESTDEFFXXX", "9234567891", "DE18300600109234567891", "TESTDEFFXXX", 0, IbanStatus::kNotCheckable},
    {4901, "30060010", "00", "TESTDEFFXXX", "9134567890", "DE98300600109134567890", "TESTDEFFXXX", 11, IbanStatus::kInvalid},
    // Published IBANs of the bank: special accounts, and the old form with the prefix in front.
    {4901, "30060010", "44", "TESTDEFFXXX", "1991182", "DE26300600109911820001", "TESTDEFFXXX", 1, IbanStatus::kNotCheckable},
    {4901, "40060000", "44", "TESTDEFFXXX", "36", "DE39400600000002310113", "TESTDEFFXXX", 1, IbanStatus::kReplaced},
    {4901, "57060000", "44", "TESTDEFFXXX", "936", "DE02570600000002310113", "TESTDEFFXXX", 1, IbanStatus::kReplaced},
    {4901, "57060000", "44", "TESTDEFFXXX", "999", "DE52570600000001310113", "TESTDEFFXXX", 1, IbanStatus::kReplaced},
    {4901, "30060010", "44", "TESTDEFFXXX", "6060", "DE08300600100000160602", "TESTDEFFXXX", 1, IbanStatus::kReplaced},
    {4900, "30060010", "00", "TESTDEFFXXX", "0000936", "DE57300600100002310113", "TESTDEFFXXX", 1, IbanStatus::kReplaced},   // leading zeros ignored
    {4901, "30060010", "00", "TESTDEFFXXX", "93609", "DE60300600100000093609", "TESTDEFFXXX", 0, IbanStatus::kValid},   // not a special account
    {4901, "30060010", "00", "TESTDEFFXXX", "1237901234", "DE85300600109012341237", "TESTDEFFXXX", 1, IbanStatus::kValid},   // moved, starts with 90: checked
    {4901, "30060010", "00", "TESTDEFFXXX", "1231901234", "DE53300600109012341231", "TESTDEFFXXX", 11, IbanStatus::kInvalid},
    {5000, "28252760", "09", "TESTDEFFXXX", "1234", "DE27285500000000001234", "BRLADE21LER", 15, IbanStatus::kValid},
    {5100, "60050101", "09", "TESTDEFFXXX", "333", "DE96600501017832500881", "TESTDEFFXXX", 1, IbanStatus::kReplaced},
    {5200, "67220020", "09", "TESTDEFFXXX", "5308810004", "DE38600501010002662604", "SOLADEST600", 15, IbanStatus::kAdjusted},
    {5200, "67220020", "09", "TESTDEFFXXX", "5308810001", "DE47672200205308810001", "TESTDEFFXXX", 50, IbanStatus::kNotPermitted},   // not in the table
    {5300, "55050000", "09", "TESTDEFFXXX", "901", "DE57600501017401507497", "SOLADEST600", 15, IbanStatus::kAdjusted},
    {5300, "55050000", "09", "TESTDEFFXXX", "903", "DE08550500000000000903", "TESTDEFFXXX", 0, IbanStatus::kValid},
    {5400, "12345678", "09", "TESTDEFFXXX", "500", "DE02123456780000500500", "TESTDEFFXXX", 1, IbanStatus::kReplaced},
    {5400, "12345678", "09", "TESTDEFFXXX", "45796740", "DE42123456780045796743", "TESTDEFFXXX", 1, IbanStatus::kReplaced},
    {5400, "12345678", "00", "TESTDEFFXXX", "46212345", "DE39123456780046212345", "TESTDEFFXXX", 0, IbanStatus::kAccepted},   // accepted by its prefix
    {5400, "12345678", "00", "TESTDEFFXXX", "20111908", "DE48123456780020111908", "TESTDEFFXXX", 0, IbanStatus::kAccepted},   // r 11908 with p 201
    {5400, "12345678", "00", "TESTDEFFXXX", "21011908", "DE03123456780021011908", "TESTDEFFXXX", 11, IbanStatus::kInvalid},   // r 11908 with p 210
    {5400, "12345678", "00", "TESTDEFFXXX", "46312345", "DE34123456780046312345", "TESTDEFFXXX", 11, IbanStatus::kInvalid},   // p 463
    {5500, "12345678", "09", "TESTDEFFXXX", "1234", "DE73254102000000001234", "BHWBDE2HXXX", 15, IbanStatus::kValid},
    {5600, "12345678", "09", "TESTDEFFXXX", "36", "DE29380101111010240003", "TESTDEFFXXX", 1, IbanStatus::kReplaced},   // special IBAN
    {5600, "12345678", "09", "TESTDEFFXXX", "1234567", "", "TESTDEFFXXX", 50, IbanStatus::kNotPermitted},   // fewer than ten digits
    {5600, "12345678", "09", "TESTDEFFXXX", "1234567890", "DE87123456781234567890", "TESTDEFFXXX", 0, IbanStatus::kValid},
    {5601, "12345678", "09", "TESTDEFFXXX", "36", "", "TESTDEFFXXX", 50, IbanStatus::kNotPermitted},   // no special IBANs for 5601
    {5700, "50810900", "09", "TESTDEFFXXX", "1234", "DE28660102000000001234", "BBSPDE6KXXX", 15, IbanStatus::kValid},
};

}  // namespace

TEST(ApplyIbanRule, EveryRuleValueAndBranch)
{
    for (const auto& c : kRuleCases) {
        SCOPED_TRACE(std::to_string(c.rule) + " " + c.bankCode + " " + c.account);
        std::string_view bic = c.entryBic;
        BlzInfoIBAN entry(static_cast<std::uint32_t>(std::stoul(c.bankCode)), c.method, 1, "Testbank", &bic);
        entry.ibanRule = c.rule;
        std::string bicOut = "old", ibanOut = "old", status;
        std::uint64_t lead = std::stoull(c.account) / 10000000;
        int result = ApplyIbanRule(c.rule, entry, c.bankCode, bicOut, c.account, ibanOut, c.bankCode, false, lead,
                                   status);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(ibanOut, c.iban);
        EXPECT_EQ(bicOut, c.bic);
        EXPECT_EQ(status, c.status);
    }
}

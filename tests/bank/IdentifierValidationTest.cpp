#include <gtest/gtest.h>

#include "bank/IdentifierValidation.h"

namespace {

const char kUntouched[] = "unverändert";

struct Case {
    std::string text;
    bool valid;
    const char* message;   // expected message; kUntouched: left as it was
};

}  // namespace

TEST(ValidateIban, RulesAndMessages)
{
    const std::string kLength22 = "IBAN für dieses Land hat die Länge 22!";
    const std::string kStart = "IBAN beginnt mit 2-stelligem Ländercode + 2 Prüfziffern";
    const Case kCases[] = {
        {"DE89370400440532013000", true, kUntouched},
        {"IBAN DE89 3704 0044 0532 0130 00", true, kUntouched},   // prefix and blanks dropped
        {"de89 3704 0044 0532 0130 00", true, kUntouched},        // upper-cased
        {"IBAN de89-3704-0044-0532-0130-00", true, kUntouched},
        {"DE89 3704\xE4 0044 0532 0130 00", true, kUntouched},     // non-ASCII bytes are dropped
        {"AT611904300234573201", true, kUntouched},
        {"XK051212012345678906", true, kUntouched},   // no length rule: only the check sum
        {"ZZ43123", true, kUntouched},
        {"ZZ44123", false, ""},
        {"DE88370400440532013000", false, ""},   // check sum
        {"DE8937040044053201300", false, kLength22.c_str()},
        {"DE893704004405320130000", false, kLength22.c_str()},
        {"AT61190430023457320", false, "IBAN für dieses Land hat die Länge 20!"},
        {"", false, "IBAN zu kurz"},
        {"DE89", false, "IBAN zu kurz"},
        {"IBAN", false, "IBAN zu kurz"},
        {" - / ", false, "IBAN zu kurz"},
        {"1234567890", false, kStart.c_str()},
        {"DEX9370400440532013000", false, kStart.c_str()},
        {"D889370400440532013000", false, kStart.c_str()},
        // Only the upper-case prefix is dropped; a lower-case one stays part of the IBAN.
        {"iban DE89 3704 0044 0532 0130 00", false, kStart.c_str()},
        {"+DE89370400440532013000-", true, kUntouched},
        {std::string(5000, '9'), false, kStart.c_str()},
        {"XK05" + std::string(5000, '7'), false, ""},
        {std::string("DE89370400440532013000\0\xFF", 24), true, kUntouched},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        std::string message = kUntouched;
        EXPECT_EQ(ValidateIban(c.text, message), c.valid);
        EXPECT_EQ(message, c.message);
    }
}

TEST(ValidateIban, ExpectedCountry)
{
    std::string message;
    EXPECT_TRUE(ValidateIban("DE89370400440532013000", "DE", message));
    EXPECT_FALSE(ValidateIban("AT611904300234573201", "DE", message));
    EXPECT_EQ(message, "2-stelliger Ländercode der IBAN lautet DE!");
    // The country is checked before the length.
    EXPECT_FALSE(ValidateIban("AT6119043002", "DE", message));
    EXPECT_EQ(message, "2-stelliger Ländercode der IBAN lautet DE!");
    EXPECT_TRUE(ValidateIban("at611904300234573201", "AT", message));
}

TEST(ValidateCreditorId, RulesAndMessages)
{
    const std::string kStart =
        "Gläubigeridentifikation beginnt mit 2-stelligem Ländercode + 2 Prüfziffern";
    const std::string kNational = "Für dieses Land ist der nationale Anteil der "
                                  "Gläubigeridentifikation 11-stellig numerisch mit einer "
                                  "führenden '0'.";
    const std::string kLength = "Gläubigeridentifikation für dieses Land hat die Länge 18!";
    const std::string kInvalid = "Gläubigeridentifikation ist ungültig!";
    const Case kCases[] = {
        {"DE98ZZZ09999999999", true, kUntouched},
        {"de98 zzz 0999 9999 999", true, kUntouched},
        {"DE98ABC09999999999", true, kUntouched},   // business code is outside the check sum
        {"DE97ZZZ09999999999", false, kInvalid.c_str()},
        {"DE98ZZZ0999999999A", false, kNational.c_str()},
        {"DE98ZZZ0999999999", false, kLength.c_str()},
        {"DE98ZZZ099999999999", false, kLength.c_str()},
        {"IT86ZZZABC123", true, kUntouched},   // other countries: any length, letters allowed
        {"FR72ZZZ123456", true, kUntouched},
        {"NL92ZZZ1", true, kUntouched},
        {"FR73ZZZ123456", false, kInvalid.c_str()},
        {"FR72", false, kInvalid.c_str()},
        {"FR72ZZ", false, kInvalid.c_str()},
        {"", false, kStart.c_str()},
        {"DE9", false, kStart.c_str()},
        {"DEX8ZZZ09999999999", false, kStart.c_str()},
        {"DE9XZZZ09999999999", false, kStart.c_str()},
        {"\xC4\xD6\xDC\xDF", false, kStart.c_str()},
        {std::string(4000, 'Z'), false, kStart.c_str()},
        {"XX00" + std::string(4000, '9'), false, kInvalid.c_str()},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        std::string message = kUntouched;
        EXPECT_EQ(ValidateCreditorId(c.text, message), c.valid);
        EXPECT_EQ(message, c.message);
    }
}

TEST(IsGermanBic, LengthAndCountry)
{
    for (const char* bic : {"COBADEFF", "COBADEFFXXX", "1234DE56", "XXXXDE\xFF\xFF"})
        EXPECT_TRUE(IsGermanBic(bic)) << bic;
    for (const char* bic : {"BNPAFRPP", "COBADEF", "COBADEFFX", "COBADEFFXX", "COBADEFFXXXX",
                            "cobadeff", "", "XXXXDE"})
        EXPECT_FALSE(IsGermanBic(bic)) << bic;
}

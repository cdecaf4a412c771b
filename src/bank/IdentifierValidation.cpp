#include "bank/IdentifierValidation.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace {

struct IbanLength {
    const char* country;
    int length;
};

// Countries outside this table get no length check.
constexpr std::array<IbanLength, 44> kIbanLengths = {{
    {"DE", 22}, {"BG", 22}, {"AT", 20}, {"BE", 16}, {"DK", 18}, {"GL", 18}, {"FO", 18},
    {"FI", 18}, {"FR", 27}, {"MC", 27}, {"IS", 26}, {"IE", 22}, {"IT", 27}, {"SM", 27},
    {"LU", 20}, {"NL", 18}, {"NO", 15}, {"PL", 28}, {"PT", 25}, {"ES", 24}, {"SE", 24},
    {"RO", 24}, {"CH", 21}, {"GB", 22}, {"GR", 27}, {"AD", 24}, {"CZ", 24}, {"HU", 28},
    {"SI", 19}, {"CY", 28}, {"EE", 20}, {"LV", 21}, {"GI", 23}, {"SK", 24}, {"LT", 20},
    {"MT", 31}, {"LI", 21}, {"TN", 24}, {"MU", 30}, {"TR", 26}, {"CS", 22}, {"MK", 19},
    {"BA", 20}, {"HR", 21},
}};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return c >= 'A' && c <= 'Z'; }

// Upper case, ASCII letters and digits only: blanks, hyphens and every other byte go.
std::string Normalized(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (IsDigit(c) || IsLetter(c))
            out += c;
    }
    return out;
}

// ISO 7064 mod 97-10 remainder of a normalised text whose letters count as 10 … 35; -1 when
// the text is empty. Folding digit by digit gives the same remainder as taking seven digits at
// a time behind the previous remainder, and never overflows whatever the length.
int Mod97(std::string_view text)
{
    if (text.empty())
        return -1;
    int remainder = 0;
    for (char c : text) {
        if (IsDigit(c))
            remainder = (remainder * 10 + (c - '0')) % 97;
        else
            remainder = (remainder * 100 + (c - 55)) % 97;
    }
    return remainder;
}

std::string WithNumber(const char* pattern, int number)
{
    char text[160];
    std::snprintf(text, sizeof text, pattern, number);
    return text;
}

}  // namespace

std::string CleanIban(std::string_view iban)
{
    if (iban.substr(0, 4) == "IBAN")
        iban.remove_prefix(4);
    return Normalized(iban);
}

std::string CleanBic(std::string_view bic)
{
    return Normalized(bic);
}

bool ValidateIban(const std::string& iban, const std::string& expectedCountry, std::string& message)
{
    const std::string value = CleanIban(iban);
    if (value.size() < 5) {
        message = "IBAN zu kurz";
        return false;
    }
    if (!IsLetter(value[0]) || !IsLetter(value[1]) || !IsDigit(value[2]) || !IsDigit(value[3])) {
        message = "IBAN beginnt mit 2-stelligem Ländercode + 2 Prüfziffern";
        return false;
    }
    const std::string country = value.substr(0, 2);
    if (!expectedCountry.empty() && country != expectedCountry) {
        message = "2-stelliger Ländercode der IBAN lautet " + expectedCountry + "!";
        return false;
    }
    for (const IbanLength& entry : kIbanLengths) {
        if (country == entry.country && value.size() != static_cast<std::size_t>(entry.length)) {
            message = WithNumber("IBAN für dieses Land hat die Länge %d!", entry.length);
            return false;
        }
    }
    if (Mod97(value.substr(4) + value.substr(0, 4)) == 1)
        return true;
    message.clear();
    return false;
}

bool ValidateCreditorId(const std::string& creditorId, std::string& message)
{
    const std::string value = Normalized(creditorId);
    if (value.size() < 4 || !IsDigit(value[2]) || !IsDigit(value[3])) {
        message = "Gläubigeridentifikation beginnt mit 2-stelligem Ländercode + 2 Prüfziffern";
        return false;
    }
    if (value.compare(0, 2, "DE") == 0) {
        constexpr std::size_t kGermanLength = 18;
        if (value.size() != kGermanLength) {
            message = WithNumber("Gläubigeridentifikation für dieses Land hat die Länge %d!",
                                 static_cast<int>(kGermanLength));
            return false;
        }
        for (std::size_t i = 7; i < kGermanLength; ++i) {
            if (!IsDigit(value[i])) {
                message = "Für dieses Land ist der nationale Anteil der Gläubigeridentifikation "
                          "11-stellig numerisch mit einer führenden '0'.";
                return false;
            }
        }
    }
    // The creditor business code (positions 5–7) is outside the check sum.
    const std::string national = value.size() > 7 ? value.substr(7) : std::string();
    if (Mod97(national + value.substr(0, 4)) == 1)
        return true;
    message = "Gläubigeridentifikation ist ungültig!";
    return false;
}

bool IsGermanBic(const std::string& bic)
{
    return (bic.size() == 8 || bic.size() == 11) && bic.compare(4, 2, "DE") == 0;
}

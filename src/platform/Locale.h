#pragma once
#include <string>

// The user's number, currency and date conventions as the dialogs and listings need them.
// Texts are in the locale's own character set (UTF-8 on current systems). The member
// initialisers are the values used when the system names no locale for the user (or only the
// plain C/POSIX one): German conventions, as the program's users expect.
struct LocaleFormat {
    std::string decimalSeparator = ",";
    std::string thousandsSeparator = ".";
    int grouping = 3;   // digits per group left of the separator; 0 = no grouping

    struct Currency {
        std::string symbol = "€";
        bool symbolFirst = false;   // "€ 1,00" rather than "1,00 €"
        int digits = 2;
    } currency;

    std::string shortDatePattern = "dd.MM.yyyy";   // letters d, M, y as in "d.M.yyyy"
    std::string dateSeparator = ".";
};

// Reads the locale the environment chooses for the user (LC_ALL, then LC_NUMERIC, LC_MONETARY
// and LC_TIME, then LANG) anew on every call.
LocaleFormat LoadUserLocaleFormat();

// The user's locale as read on first use; the environment does not change while we run.
const LocaleFormat& UserLocaleFormat();

// Turns a C library date format ("%d.%m.%Y") into the letter pattern of LocaleFormat
// ("dd.MM.yyyy") and its separator. False when the format uses anything else.
bool DatePatternFromCFormat(const std::string& cFormat, std::string& pattern, std::string& separator);

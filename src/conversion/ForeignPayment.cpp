/*
 * Reads the fixed-position fields of DTAZV payment records and of the sender header into plain
 * values. For each payment it then decides whether it is refused, with a German reason naming the
 * fields, or passes with warnings. ParseForeignHeader and ParseForeignPayment fill the structures,
 * and SplitAddress separates post code and town for both. ClassifyForeignPayment runs its checks
 * in a fixed order, so the first failing one gives the reason. Amounts are held as whole units and
 * thousandths, and AmountText and the decimals check both depend on that split.
 */
#include "conversion/ForeignPayment.h"

#include <algorithm>
#include <cctype>

#include "bank/IdentifierValidation.h"
#include "dta/DtaRecords.h"
#include "dta/DtaText.h"
#include "platform/TextEncoding.h"

namespace {

std::string Trimmed(std::string_view text)
{
    return std::string(TrimLeft(TrimRight(text)));
}

// A number field of blanks or zeros counts as empty.
bool IsEmptyNumber(std::string_view field)
{
    return std::all_of(field.begin(), field.end(), [](char c) { return c == ' ' || c == '0'; });
}

// A blank field reads as "00"; a one-digit key such as " 2" stays "2" and matches none of the
// two-digit codes, so the payment is refused later.
std::string KeyOrZero(std::string_view field)
{
    std::string key = Trimmed(field);
    return key.empty() ? std::string("00") : key;
}

// Joins two lines with a space and leaves out an empty one; two empty lines give an empty name.
std::string JoinLines(const std::string& first, const std::string& second)
{
    if (second.empty())
        return first;
    if (first.empty())
        return second;
    return first + " " + second;
}

// An empty text is no number here, unlike IsUpper and IsUpperAlnum, which accept it.
bool IsDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool IsUpperAlnum(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isdigit(c) || (c >= 'A' && c <= 'Z'); });
}

bool IsUpper(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c >= 'A' && c <= 'Z'; });
}

// Checks only the shape: two capitals and two digits in front, no check digits; "DE89X" passes,
// "D189" does not.
bool LooksLikeIban(std::string_view account)
{
    return account.size() >= 4 && IsUpper(account.substr(0, 2)) && IsDigits(account.substr(2, 2));
}

// Valid only with at least 15 characters, all capitals or digits, and ValidateIban's approval; its
// message is dropped.
bool IsValidIban(const std::string& account)
{
    std::string message;
    return LooksLikeIban(account) && account.size() >= 15 && IsUpperAlnum(account) && ValidateIban(account, message);
}

// A BIC, "///" with a German bank code, or "//" with a known clearing prefix and the member id.
bool IsBankField(const std::string& agent)
{
    const bool bic = (agent.size() == 8 || agent.size() == 11) && IsUpper(agent.substr(0, 6)) &&
                     IsUpperAlnum(agent.substr(6));
    const bool bankCode = agent.size() == 11 && agent.substr(0, 3) == "///" && IsDigits(agent.substr(3));
    const bool clearing = agent.size() > 4 && agent.substr(0, 2) == "//" && agent[2] != '/' &&
                          !ClearingSystemForPrefix(agent.substr(2, 2)).empty() && IsUpperAlnum(agent.substr(4));
    return bic || bankCode || clearing;
}

// Everything but cheques and the kinds reserved for banks.
bool IsTransferKind(const std::string& kind)
{
    return kind == "00" || kind == "10" || kind == "11" || kind == "13" || kind == "15";
}

bool IsChequeKind(const std::string& kind)
{
    static const char* const kCheques[] = {"20", "21", "22", "23", "30", "31", "32", "33"};
    return std::any_of(std::begin(kCheques), std::end(kCheques), [&](const char* code) { return kind == code; });
}

// Only these codes may stand in the key fields; 91 in the fourth field and 95 in the third are
// handled before this check.
bool IsInstructionKey(const std::string& key)
{
    static const char* const kKeys[] = {"00", "02", "04", "06", "07", "09", "10", "11", "12"};
    return std::any_of(std::begin(kKeys), std::end(kKeys), [&](const char* code) { return key == code; });
}

std::string Utf8(const std::string& cp1252)
{
    return Cp1252ToUtf8(cp1252);
}

}  // namespace

const char* DestinationName(PaymentDestination destination)
{
    switch (destination) {
    case PaymentDestination::Sepa:
        return "SEPA";
    case PaymentDestination::Axz:
        return "AXZ";
    case PaymentDestination::Refused:
        break;
    }
    return "abgelehnt";
}

bool CForeignPayment::HasKey(std::string_view key) const
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

std::string CForeignPayment::CreditorName() const
{
    return JoinLines(creditorLines[0], creditorLines[1]);
}

// For wholeUnits 1234567 and thousandths 50: a dot every three digits gives 1.234.567, 1050 gives
// 050, the trailing zero goes, and the text is 1.234.567,05 followed by AmountCurrency. Only one
// zero is dropped, so 500 shows as 50.
std::string CForeignPayment::AmountText() const
{
    std::string whole = std::to_string(wholeUnits);
    for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3)
        whole.insert(static_cast<std::size_t>(at), ".");
    std::string decimals = std::to_string(1000 + thousandths).substr(1);
    if (decimals.back() == '0')
        decimals.pop_back();
    return whole + "," + decimals + " " + AmountCurrency();
}

std::string CForeignHeader::SenderName() const
{
    return JoinLines(senderLines[0], senderLines[1]);
}

CForeignPayment ParseForeignPayment(const CTrecord& order, int number)
{
    const std::string_view record = order.record;
    CForeignPayment payment;
    payment.number = number;
    payment.debitBankCode = Trimmed(Field(record, 6, 8));
    payment.debitCurrency = Trimmed(Field(record, 14, 3));
    // Leading zeros of the account are dropped, so 0001234567 becomes 1234567.
    payment.debitAccount = std::string(StripLeadingZeros(Trimmed(Field(record, 17, 10))));
    if (!IsEmptyNumber(Field(record, 27, 6)))
        payment.executionDate = Trimmed(Field(record, 27, 6));
    // The charges account is taken only when its bank code or account is set; otherwise the three
    // fields stay empty and the currency check on them is skipped.
    if (!IsEmptyNumber(Field(record, 33, 8)) || !IsEmptyNumber(Field(record, 44, 10))) {
        payment.chargesBankCode = Trimmed(Field(record, 33, 8));
        payment.chargesCurrency = Trimmed(Field(record, 41, 3));
        payment.chargesAccount = std::string(StripLeadingZeros(Trimmed(Field(record, 44, 10))));
    }
    payment.agentId = Trimmed(Field(record, 54, 11));
    payment.agentCountry = Trimmed(Field(record, 65, 3));
    for (std::size_t line = 0; line < 4; ++line) {
        payment.agentLines[line] = Trimmed(Field(record, 68 + 35 * line, 35));
        payment.creditorLines[line] = Trimmed(Field(record, 211 + 35 * line, 35));
        // Purpose lines keep their leading blanks; only the right side is trimmed.
        payment.remittanceLines[line] = std::string(TrimRight(Field(record, 476 + 35 * line, 35)));
        // Four key fields side by side, two characters each.
        payment.keys[line] = KeyOrZero(Field(record, 616 + 2 * line, 2));
    }
    payment.creditorCountry = Trimmed(Field(record, 208, 3));
    std::string account = Trimmed(Field(record, 421, 35));
    // An account "/de89 370" becomes "DE89370": one leading slash removed, blanks removed, letters
    // upper-cased.
    if (!account.empty() && account.front() == '/')
        account.erase(0, 1);
    account.erase(std::remove(account.begin(), account.end(), ' '), account.end());
    std::transform(account.begin(), account.end(), account.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    payment.account = account;
    payment.currency = Trimmed(Field(record, 456, 3));
    // Amount Units count ten-thousandths: 12345678 gives 1234 whole units and 567 thousandths; the
    // last digit is dropped.
    payment.wholeUnits = order.amount.Units() / 10000;
    payment.thousandths = static_cast<int>(order.amount.Units() % 10000 / 10);
    // Some programs fill the unused field with zeros.
    if (!IsEmptyNumber(Field(record, 624, 25)))
        payment.keyText = Trimmed(Field(record, 624, 25));
    payment.chargesCode = KeyOrZero(Field(record, 649, 2));
    payment.kind = KeyOrZero(Field(record, 651, 2));
    payment.ownReference = Trimmed(Field(record, 653, 27));
    payment.contact = Trimmed(Field(record, 680, 35));
    payment.reportKey = Trimmed(Field(record, 715, 1));
    payment.reportRecords = order.reportRecords;
    return payment;
}

CForeignHeader ParseForeignHeader(std::string_view record)
{
    CForeignHeader header;
    // A short record leaves every field empty, so the sender has no town and every payment is
    // refused for it.
    if (record.size() < 256)
        return header;
    header.bankCode = Trimmed(Field(record, 6, 8));
    for (std::size_t line = 0; line < 4; ++line)
        header.senderLines[line] = Trimmed(Field(record, 24 + 35 * line, 35));
    header.creationDate = Trimmed(Field(record, 164, 6));
    header.sequence = Trimmed(Field(record, 170, 2));
    header.executionDate = Trimmed(Field(record, 172, 6));
    header.bankReports = Field(record, 178, 1) == "J";
    return header;
}

// A first word that looks like a post code is taken as one; failing that, a last word is, and
// guessed marks it for a warning; otherwise the whole line is the town. "10115 Berlin" and "Paris
// 75001" split, "London" does not.
CSplitAddress SplitAddress(std::string_view streetLine, std::string_view townLine)
{
    CSplitAddress address;
    address.street = Trimmed(streetLine);
    std::string line = Trimmed(townLine);
    // A post code here has 3 to 10 characters, at least one digit, and only digits, capitals and
    // hyphens, so "A-1010" qualifies and "Wien" does not.
    auto isPostCode = [](std::string_view token) {
        return token.size() >= 3 && token.size() <= 10 &&
               std::any_of(token.begin(), token.end(), [](unsigned char c) { return std::isdigit(c); }) &&
               std::all_of(token.begin(), token.end(),
                           [](unsigned char c) { return std::isdigit(c) || (c >= 'A' && c <= 'Z') || c == '-'; });
    };
    const std::size_t firstEnd = line.find(' ');
    if (firstEnd != std::string::npos && isPostCode(std::string_view(line).substr(0, firstEnd))) {
        address.postCode = line.substr(0, firstEnd);
        address.town = Trimmed(std::string_view(line).substr(firstEnd + 1));
        return address;
    }
    const std::size_t lastStart = line.rfind(' ');
    if (lastStart != std::string::npos && isPostCode(std::string_view(line).substr(lastStart + 1))) {
        address.postCode = line.substr(lastStart + 1);
        address.town = Trimmed(std::string_view(line).substr(0, lastStart));
        address.guessed = true;
        return address;
    }
    address.town = line;
    return address;
}

CPaymentRouting ClassifyForeignPayment(const CForeignPayment& payment, const CForeignHeader& header)
{
    CPaymentRouting routing;
    // Most payments pass without a word: the text naming them is only made when needed.
    auto who = [&] {
        const std::string name = payment.CreditorName();
        return "Zahlung " + std::to_string(payment.number) + " an " +
               (name.empty() ? std::string("(ohne Namen)") : Utf8(name)) + " über " + payment.AmountText();
    };
    // Each refusal returns a copy of routing as it stands, so any warnings already added stay with
    // it.
    auto refuse = [&](const std::string& text, const std::string& fields) {
        routing.destination = PaymentDestination::Refused;
        routing.reason = who() + ": " + text + " (" + fields + ").";
        return routing;
    };
    auto warn = [&](const std::string& text) { routing.warnings.push_back(who() + ": " + text); };

    const std::string& kind = payment.kind;
    if (IsChequeKind(kind))
        return refuse("Schecks (Zahlungsart " + kind + ") kennt das Format für Auslandszahlungen nicht", "Feld T22");
    if (!IsTransferKind(kind))
        return refuse("Zahlungsart " + kind + " ist den Banken vorbehalten oder unbekannt", "Feld T22");
    // Every kind 13 is refused; an agent that is no bank field gets the more specific reason
    // first.
    if (kind == "13" && !payment.agentId.empty() && !IsBankField(payment.agentId))
        return refuse("EU-Standardüberweisung, aber \"" + Utf8(payment.agentId) + "\" ist keine BIC", "Feld T8");
    if (kind == "13")
        return refuse("als EU-Standardüberweisung gekennzeichnet, aber keine SEPA-Überweisung (Euro, IBAN und BIC "
                      "im SEPA-Raum, keine Weisungsschlüssel, Entgeltregelung 00)",
                      "Felder T22, T4a, T13, T8, T12, T16 bis T21");

    // A negative decimals count marks a code the currency table does not know.
    if (CurrencyDecimals(payment.debitCurrency) < 0)
        return refuse("Währung des Auftraggeberkontos \"" + Utf8(payment.debitCurrency) + "\" ist kein ISO-4217-Code",
                      "Feld T4a");
    if (CurrencyDecimals(payment.currency) < 0)
        return refuse("Auftragswährung \"" + Utf8(payment.currency) + "\" ist kein ISO-4217-Code", "Feld T13");
    if (!payment.chargesAccount.empty() && CurrencyDecimals(payment.chargesCurrency) < 0)
        return refuse("Währung des Entgeltkontos \"" + Utf8(payment.chargesCurrency) + "\" ist kein ISO-4217-Code",
                      "Feld T7a");
    // Example: USD from a EUR account or from a USD account passes; USD from a CHF account is
    // refused.
    if (payment.currency != "EUR" && payment.debitCurrency != "EUR" && payment.currency != payment.debitCurrency)
        return refuse("eine Fremdwährung wird nur von einem Euro-Konto oder einem Konto derselben Währung gezahlt",
                      "Felder T4a, T13");

    for (std::size_t i = 0; i < 4; ++i)
        if (payment.keys[i] == "90")
            return refuse("Weisungsschlüssel 90 (DM-Gegenwert) gibt es nicht mehr", "Felder T16 bis T19");
    // An equivalent payment needs a euro account, a kind other than 11 and a currency other than
    // euro.
    if (payment.IsEquivalent()) {
        if (payment.debitCurrency != "EUR")
            return refuse("Euro-Gegenwertzahlung (Schlüssel 91) nur von einem Euro-Konto", "Felder T19, T4a");
        if (kind == "11")
            return refuse("Euro-Gegenwertzahlung (Schlüssel 91) ist bei Zahlungsart 11 nicht erlaubt", "Felder T19, T22");
        if (payment.currency == "EUR")
            return refuse("Euro-Gegenwertzahlung (Schlüssel 91) in Euro ergibt keinen Sinn", "Felder T19, T13");
    }
    std::vector<std::string> used;
    // Key 00 means none; 91 may stand only in the fourth field, and 95 in the third only warns;
    // any other key must be known and appear just once.
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string& key = payment.keys[i];
        if (key == "00" || (i == 3 && key == "91"))
            continue;
        if (i == 2 && key == "95") {
            warn("der alte Weisungsschlüssel 95 in Feld T18 wird nicht beachtet.");
            continue;
        }
        if (!IsInstructionKey(key))
            return refuse("Weisungsschlüssel " + key + " ist unbekannt oder an dieser Stelle nicht erlaubt",
                          "Felder T16 bis T19");
        if (std::find(used.begin(), used.end(), key) != used.end())
            return refuse("Weisungsschlüssel " + key + " steht zweimal", "Felder T16 bis T19");
        used.push_back(key);
    }
    // Pairs of keys that cannot stand together; the first pair found gives the reason.
    static const char* const kExclusive[][2] = {{"02", "04"}, {"02", "11"}, {"02", "12"}, {"04", "11"},
                                                {"04", "12"}, {"06", "07"}, {"09", "10"}, {"11", "12"}};
    for (const auto& pair : kExclusive)
        if (payment.HasKey(pair[0]) && payment.HasKey(pair[1]))
            return refuse(std::string("die Weisungsschlüssel ") + pair[0] + " und " + pair[1] + " schließen sich aus",
                          "Felder T16 bis T19");
    // Kind 11 allows only keys 10, 11 and 12, and allows the free key text only together with key
    // 10.
    if (kind == "11") {
        for (const std::string& key : used)
            if (key != "10" && key != "11" && key != "12")
                return refuse("bei Zahlungsart 11 sind nur die Weisungsschlüssel 10, 11 und 12 erlaubt",
                              "Felder T16 bis T19, T22");
        if (!payment.keyText.empty() && !payment.HasKey("10"))
            return refuse("bei Zahlungsart 11 ist Feld T20 nur mit Weisungsschlüssel 10 erlaubt", "Felder T20, T22");
    }
    // Keys 02, 04, 09 and 10 address the creditor's bank; at most two of them may be used.
    const auto forAgent = std::count_if(used.begin(), used.end(), [](const std::string& key) {
        return key == "02" || key == "04" || key == "09" || key == "10";
    });
    if (forAgent > 2)
        return refuse("mehr als zwei Weisungen an die Bank des Empfängers (Schlüssel 02, 04, 09, 10)",
                      "Felder T16 bis T18");

    // Key 02 asks for a cheque, so the account must then be empty; without key 02 an account is
    // required.
    const bool byCheque = payment.HasKey("02");
    if (byCheque && !payment.account.empty())
        return refuse("Weisungsschlüssel 02 (Zahlung per Scheck) verlangt ein leeres Empfängerkonto", "Felder T16 bis T18, T12");
    if (!byCheque && payment.account.empty())
        return refuse("Konto oder IBAN des Empfängers fehlt", "Feld T12");
    const bool iban = IsValidIban(payment.account);
    // Only text that looks like an IBAN and is at least 15 characters long must be valid; a
    // shorter "DE1234" stays a plain account number.
    if (LooksLikeIban(payment.account) && !iban && payment.account.size() >= 15)
        return refuse("\"" + Utf8(payment.account) + "\" sieht wie eine IBAN aus, ist aber keine gültige", "Feld T12");

    const std::string& agent = payment.agentId;
    // With an agent id, it must be a bank field. Without one, the bank country is required, and
    // the bank must be named or follow from a valid IBAN; a name "UNBEKANNT" counts as none.
    if (!agent.empty()) {
        if (!IsBankField(agent))
            return refuse("\"" + Utf8(agent) + "\" ist weder BIC noch \"///\" mit Bankleitzahl noch eine bekannte "
                                               "Clearing-Kennung",
                          "Feld T8");
    } else {
        if (!IsIsoCountry(payment.agentCountry))
            return refuse("ohne BIC muss das Land der Empfängerbank angegeben sein", "Felder T8, T9a");
        const std::string agentName = JoinLines(payment.agentLines[0], payment.agentLines[1]);
        if ((agentName.empty() || agentName == "UNBEKANNT") && !iban)
            return refuse("die Bank des Empfängers ist weder über BIC noch Name noch IBAN bestimmbar",
                          "Felder T8, T9b, T12");
    }

    if (payment.CreditorName().empty())
        return refuse("Name des Empfängers fehlt", "Feld T10b Zeilen 1 und 2");
    if (!IsIsoCountry(payment.creditorCountry))
        return refuse("\"" + Utf8(payment.creditorCountry) + "\" ist kein Ländercode nach ISO 3166", "Feld T10a");
    const CSplitAddress creditor = SplitAddress(payment.creditorLines[2], payment.creditorLines[3]);
    // townMissing is set only for this refusal.
    if (creditor.town.empty()) {
        routing.townMissing = true;
        return refuse("der Ort des Empfängers fehlt (die Banken verlangen ihn seit November 2026)", "Feld T10b Zeile 4");
    }
    if (SplitAddress(header.senderLines[2], header.senderLines[3]).town.empty())
        return refuse("der Ort des Auftraggebers fehlt (die Banken verlangen ihn bei Auslandszahlungen)",
                      "Feld Q5 Zeile 4");

    // The amount must not be zero, and the thousandths must fit the currency's decimals: with 2
    // the divisor is 10, so 505 thousandths is refused; with 0 it is 1000; with 3 or more any
    // value passes.
    const int decimals = CurrencyDecimals(payment.AmountCurrency());
    if (payment.wholeUnits == 0 && payment.thousandths == 0)
        return refuse("Betrag 0", "Felder T14a, T14b");
    int divisor = 1;
    for (int i = decimals; i < 3; ++i)
        divisor *= 10;
    if (payment.thousandths % divisor != 0)
        return refuse(payment.AmountCurrency() + " hat " + std::to_string(decimals) + " Nachkommastellen",
                      "Felder T13, T14b" + std::string(payment.IsEquivalent() ? ", T19" : ""));

    if (payment.chargesCode != "00" && payment.chargesCode != "01" && payment.chargesCode != "02")
        return refuse("Entgeltregelung " + payment.chargesCode + " ist unbekannt", "Feld T21");
    // The bank's country is taken from a valid IBAN, otherwise from the creditor's country.
    const std::string creditorBankCountry = iban ? payment.account.substr(0, 2) : payment.creditorCountry;
    // Example: EUR from a EUR account to an EEA bank with charges code 01 is refused; only 00 is
    // allowed there.
    if (payment.chargesCode != "00" && payment.debitCurrency == payment.currency && IsEeaCurrency(payment.currency) &&
        IsEeaCountry(creditorBankCountry))
        return refuse("Zahlungen im EWR in einer EWR-Währung ohne Umrechnung verlangen Entgeltregelung 00",
                      "Felder T21, T4a, T13, T12");

    if (kind == "15")
        warn("Zahlungsart 15 (Einzelvereinbarung mit der Bank) wird wie 00 übertragen.");
    // Keys 06 and 07, or key text without key 09 or 10, are instructions to the own bank and only
    // warn.
    if (payment.HasKey("06") || payment.HasKey("07") ||
        (!payment.keyText.empty() && !payment.HasKey("09") && !payment.HasKey("10")))
        warn("Weisung an die eigene Bank wird als freier Text übertragen (Felder T16 bis T20).");
    if (creditor.guessed)
        warn("Postleitzahl am Ende der Ortszeile erkannt (\"" + Utf8(payment.creditorLines[3]) +
             "\"); bitte prüfen (Feld T10b Zeile 4).");
    if (iban && payment.account.substr(0, 2) != payment.creditorCountry)
        warn("Land des Empfängers " + Utf8(payment.creditorCountry) + " und Land der IBAN " +
             payment.account.substr(0, 2) + " unterscheiden sich (Felder T10a, T12).");
    if (!payment.contact.empty())
        warn("die Ansprechpartner-Angabe wird nicht übertragen (Feld T24).");
    // A payment that gets here keeps destination as CPaymentRouting starts it, together with any
    // warnings gathered.
    return routing;
}

// Returns nothing without report records and report key 1; otherwise one warning per report
// record, named by its type character and its position counted from 1, plus one for key 1.
std::vector<std::string> DroppedReportWarnings(const CForeignPayment& payment)
{
    std::vector<std::string> warnings;
    if (payment.reportRecords.empty() && payment.reportKey != "1")
        return warnings;
    const std::string who = "Zahlung " + std::to_string(payment.number) + " an " + Utf8(payment.CreditorName());
    for (std::size_t i = 0; i < payment.reportRecords.size(); ++i)
        warnings.push_back(who + ": die Meldedaten des " + std::string(1, payment.reportRecords[i]) + "-Satzes " +
                           std::to_string(i + 1) + " werden nicht übertragen; die AWV-Meldung geht direkt an die "
                                                   "Deutsche Bundesbank.");
    if (payment.reportKey == "1")
        warnings.push_back(who + ": der Meldeschlüssel 1 wird nicht übertragen; die AWV-Meldung geht direkt an die "
                                 "Deutsche Bundesbank (Feld T25).");
    return warnings;
}

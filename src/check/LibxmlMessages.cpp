/*
 * Turns libxml2's English diagnostics into German. The text is trimmed and its element prefix and
 * namespace braces are removed. The result is then matched against a table of English patterns
 * whose holes are captured and placed into the German sentence by number. A pattern must fit the
 * whole message, and the first entry that fits wins; a message no entry fits keeps its English
 * text inside a German sentence.
 */
#include "check/LibxmlMessages.h"

#include <vector>

namespace {

// "{}" stands for a piece of the message that the German text takes over as {0}, {1} ...
struct Translation {
    // Pattern the cleaned message must fit as a whole; each "{}" is a hole that captures any text.
    std::string_view english;
    // Sentence with "{0}" to "{9}" naming captured holes by position; a hole may be used out of
    // order or left out, as the attribute-value entry uses only {1}.
    std::string_view german;
};

// Searched in order, and the first full match wins, so where two entries could fit the same text
// the earlier decides. In the enumeration entry "{{}}" reads as a literal "{", a hole and a
// literal "}", so the braces stay out of the captured part: "set {'a', 'b'}." captures "'a', 'b'".
const Translation kTranslations[] = {
    // Schema: content and order of elements.
    {"This element is not expected. Expected is one of ( {} ).",
     "Dieses Element ist hier nicht erlaubt. Erwartet wird eines von: {0}."},
    {"This element is not expected. Expected is ( {} ).", "Dieses Element ist hier nicht erlaubt. Erwartet wird: {0}."},
    {"This element is not expected.", "Dieses Element ist hier nicht erlaubt."},
    {"Missing child element(s). Expected is one of ( {} ).",
     "Es fehlen Unterelemente. Erwartet wird eines von: {0}."},
    {"Missing child element(s). Expected is ( {} ).", "Es fehlen Unterelemente. Erwartet wird: {0}."},
    {"Character content other than whitespace is not allowed because the content type is 'element-only'.",
     "Hier ist kein Text erlaubt, nur Unterelemente."},
    {"Element content is not allowed, because the type definition is simple.",
     "Hier sind keine Unterelemente erlaubt, nur ein Wert."},
    {"Element content is not allowed, because the content type is a simple type definition.",
     "Hier sind keine Unterelemente erlaubt, nur ein Wert."},
    {"Character content is not allowed, because the content type is empty.", "Dieses Element muss leer sein."},
    {"The attribute '{}' is not allowed.", "Das Attribut {0} ist hier nicht erlaubt."},
    {"The attribute '{}' is required but missing.", "Das Pflichtattribut {0} fehlt."},
    {"No matching global declaration available for the validation root.",
     "Das Wurzelelement ist in diesem Schema nicht vorgesehen."},
    // Schema: values.
    {"[facet 'pattern'] The value '{}' is not accepted by the pattern '{}'.",
     "Der Wert \"{0}\" hat nicht die verlangte Form (Muster {1})."},
    {"[facet 'maxLength'] The value has a length of '{}'; this exceeds the allowed maximum length of '{}'.",
     "Der Wert ist {0} Zeichen lang, erlaubt sind höchstens {1}."},
    {"[facet 'minLength'] The value has a length of '{}'; this underruns the allowed minimum length of '{}'.",
     "Der Wert ist {0} Zeichen lang, verlangt sind mindestens {1}."},
    {"[facet 'length'] The value has a length of '{}'; this differs from the allowed length of '{}'.",
     "Der Wert ist {0} Zeichen lang, verlangt sind genau {1}."},
    {"[facet 'enumeration'] The value '{}' is not an element of the set {{}}.",
     "Der Wert \"{0}\" ist keiner der erlaubten Werte ({1})."},
    {"[facet 'fractionDigits'] The value '{}' has more fractional digits than are allowed ('{}').",
     "Der Wert {0} hat zu viele Nachkommastellen, erlaubt sind höchstens {1}."},
    {"[facet 'totalDigits'] The value '{}' has more digits than are allowed ('{}').",
     "Der Wert {0} hat zu viele Stellen, erlaubt sind höchstens {1}."},
    {"[facet 'minInclusive'] The value '{}' is less than the minimum value allowed ('{}').",
     "Der Wert {0} ist zu klein, der kleinste erlaubte Wert ist {1}."},
    {"[facet 'maxInclusive'] The value '{}' is greater than the maximum value allowed ('{}').",
     "Der Wert {0} ist zu groß, der größte erlaubte Wert ist {1}."},
    {"[facet 'minExclusive'] The value '{}' must be greater than '{}'.", "Der Wert {0} muss größer als {1} sein."},
    {"[facet 'maxExclusive'] The value '{}' must be less than '{}'.", "Der Wert {0} muss kleiner als {1} sein."},
    {"'{}' is not a valid value of the atomic type '{}'.", "\"{0}\" ist kein gültiger Wert des Typs {1}."},
    {"'{}' is not a valid value of the local atomic type.", "\"{0}\" ist hier kein gültiger Wert."},
    {"'{}' is not a valid value of the union type '{}'.", "\"{0}\" ist kein gültiger Wert des Typs {1}."},
    {"'{}' is not a valid value of the local union type.", "\"{0}\" ist hier kein gültiger Wert."},
    {"'{}' is not a valid value of the list type '{}'.", "\"{0}\" ist kein gültiger Wert des Typs {1}."},
    {"The value '{}' does not match the fixed value constraint '{}'.",
     "Der Wert \"{0}\" weicht vom festgelegten Wert \"{1}\" ab."},
    {"Duplicate key-sequence [{}] in unique identity-constraint '{}'.", "Der Wert {0} kommt doppelt vor ({1})."},
    // Well-formedness.
    {"Premature end of data in tag {} line {}", "Die Datei endet mitten im Element {0} (begonnen in Zeile {1})."},
    {"Opening and ending tag mismatch: {} line {} and {}",
     "Das Element {0} aus Zeile {1} wird mit {2} geschlossen."},
    {"Extra content at the end of the document", "Nach dem Ende des Dokuments folgt weiterer Inhalt."},
    {"Document is empty", "Die Datei enthält kein XML-Element."},
    {"Start tag expected, '<' not found", "Am Anfang wird ein Element erwartet, \"<\" fehlt."},
    {"Couldn't find end of Start Tag {} line {}", "Das Start-Tag {0} in Zeile {1} ist nicht abgeschlossen."},
    {"StartTag: invalid element name", "Ungültiger Elementname nach \"<\"."},
    {"EndTag: '</' not found", "Das schließende Tag fehlt."},
    {"expected '>'", "Hier wird \">\" erwartet."},
    {"attributes construct error", "Die Attribute sind nicht richtig geschrieben."},
    {"AttValue: \" or ' expected", "Der Wert eines Attributs muss in Anführungszeichen stehen."},
    {"Unescaped '<' not allowed in attributes values", "Ein \"<\" ist im Wert eines Attributs nicht erlaubt."},
    {"{} mandates value for attribute {}", "Das Attribut {1} hat keinen Wert."},
    {"Attribute {} redefined", "Das Attribut {0} steht zweimal im selben Element."},
    {"EntityRef: expecting ';'", "Nach dem Entitätsnamen fehlt \";\" (ein \"&\" im Text muss als &amp; stehen)."},
    {"xmlParseEntityRef: no name", "Nach \"&\" fehlt der Entitätsname (ein \"&\" im Text muss als &amp; stehen)."},
    {"Entity '{}' not defined", "Die Entität &{0}; ist nicht definiert."},
    {"Input is not proper UTF-8, indicate encoding !\nBytes: {}",
     "Die Datei ist kein gültiges UTF-8 (Bytes {0}); deutsche Banken verlangen UTF-8."},
    {"Char 0x{} out of allowed range", "Das Zeichen 0x{0} ist in XML nicht erlaubt."},
    {"PCDATA invalid Char value {}", "Das Zeichen mit dem Code {0} ist in XML nicht erlaubt."},
    {"CData section not finished{}", "Ein CDATA-Abschnitt ist nicht abgeschlossen."},
    {"Comment not terminated{}", "Ein Kommentar ist nicht abgeschlossen."},
    {"Double hyphen within comment{}", "Ein Kommentar enthält \"--\"."},
    {"Namespace prefix {} on {} is not defined", "Das Namensraum-Präfix {0} von {1} ist nicht deklariert."},
    {"Namespace prefix {} for {} on {} is not defined",
     "Das Namensraum-Präfix {0} von {1} in {2} ist nicht deklariert."},
    {"xmlns: URI {} is not absolute", "Der Namensraum {0} ist keine absolute URI."},
    {"xmlns: '{}' is not a valid URI", "Der Namensraum \"{0}\" ist keine gültige URI."},
    {"Excessive depth in document: {} use XML_PARSE_HUGE option",
     "Die Elemente sind zu tief verschachtelt (mehr als {0} Ebenen)."},
    {"Name too long use XML_PARSE_HUGE option", "Ein Name ist zu lang."},
    {"AttValue length too long", "Der Wert eines Attributs ist zu lang."},
    {"Comment too big found", "Ein Kommentar ist zu lang."},
    {"CData section too big found", "Ein CDATA-Abschnitt ist zu lang."},
    {"XML declaration allowed only at the start of the document",
     "Die XML-Deklaration (<?xml ...?>) darf nur ganz am Anfang stehen."},
    {"parsing XML declaration: '?>' expected", "Die XML-Deklaration ist nicht mit \"?>\" abgeschlossen."},
    {"Unsupported version '{}'", "Die XML-Version {0} wird nicht unterstützt."},
    {"Unsupported encoding {}", "Die Kodierung {0} wird nicht unterstützt; deutsche Banken verlangen UTF-8."},
    {"Document labelled UTF-16 but has UTF-8 content",
     "Die Datei gibt UTF-16 an, ist aber UTF-8 geschrieben; deutsche Banken verlangen UTF-8."},
    {"String not closed expecting \" or '", "Ein Wert in Anführungszeichen ist nicht abgeschlossen."},
    {"Blank needed here", "Hier fehlt ein Leerzeichen."},
    {"ParsePI: PI {} never end ...", "Die Verarbeitungsanweisung {0} ist nicht abgeschlossen."},
    {"xmlParsePI : no target name", "Einer Verarbeitungsanweisung (<?...?>) fehlt der Name."},
    {"Memory allocation failed{}", "Der Arbeitsspeicher reicht nicht aus."},
    {"internal error: Huge input lookup",
     "Ein Tag, ein Kommentar oder ein Name ist länger als 10 MB; das kommt in keiner pain-Datei vor."},
};

// Fills parts when message has the form of pattern.
bool Matches(std::string_view pattern, std::string_view message, std::vector<std::string_view>& parts)
{
    parts.clear();
    std::size_t at = 0;
    for (;;) {
        // Each round takes the literal before the next hole; once no hole is left, the remaining
        // literal must end the message exactly, so a longer message does not match.
        const std::size_t hole = pattern.find("{}");
        const std::string_view literal = pattern.substr(0, hole);
        // at never passes the end of message, since it only grows by a literal just found there or
        // up to an end inside message.
        if (message.substr(at, literal.size()) != literal)
            return false;
        at += literal.size();
        if (hole == std::string_view::npos)
            return at == message.size();
        // The hole's two characters are consumed; next is the literal between this hole and the
        // following one, or the final literal.
        pattern.remove_prefix(hole + 2);
        const std::string_view next = pattern.substr(0, pattern.find("{}"));
        // The last piece runs to the final literal; the others stop at the first occurrence.
        std::size_t end;
        // For the last hole the final literal is sought at the very end: "Attribute {} redefined"
        // against "Attribute id redefined" captures "id". An empty final literal, as in "... line
        // {}", lets the hole run to the end of the message.
        if (pattern.find("{}") == std::string_view::npos)
            end = message.size() >= next.size() + at && message.substr(message.size() - next.size()) == next
                      ? message.size() - next.size()
                      : std::string_view::npos;
        else
            end = next.empty() ? message.size() : message.find(next, at);
        // end < at catches a final literal that overlaps text already matched, as when the message
        // is too short for both literals.
        if (end == std::string_view::npos || end < at)
            return false;
        parts.push_back(message.substr(at, end - at));
        at = end;
    }
}

// Copies german, replacing each "{d}" with a single digit d by parts[d]; a number with no captured
// part drops out, and any other brace is copied as it stands.
std::string Filled(std::string_view german, const std::vector<std::string_view>& parts)
{
    std::string text;
    for (std::size_t i = 0; i < german.size(); ++i) {
        if (german[i] == '{' && i + 2 < german.size() && german[i + 2] == '}' && german[i + 1] >= '0' &&
            german[i + 1] <= '9') {
            const std::size_t index = static_cast<std::size_t>(german[i + 1] - '0');
            if (index < parts.size())
                text += parts[index];
            // Skips the digit and the closing brace; the loop's own increment passes the opening
            // one.
            i += 2;
            continue;
        }
        text += german[i];
    }
    return text;
}

}  // namespace

std::string GermanLibxmlMessage(std::string_view english)
{
    std::string text(english);
    // libxml2 messages end in a line break; trimming it lets the patterns, which end in their
    // final literal, match.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    // "Element '{urn:...}Name': " and "Element 'Name', attribute 'x': " name the element, and the path
    // says that already.
    if (text.rfind("Element '", 0) == 0) {
        const std::size_t end = text.find("': ");
        if (end != std::string::npos)
            text.erase(0, end + 3);
    }
    // Namespaces such as "{urn:iso:...}Name" in lists of expected elements only lengthen the text.
    for (std::size_t open; (open = text.find("{urn:")) != std::string::npos;) {
        const std::size_t close = text.find('}', open);
        if (close == std::string::npos)
            break;
        text.erase(open, close - open + 1);
    }
    std::vector<std::string_view> parts;
    // parts is reused for every entry, since Matches clears it first.
    for (const Translation& translation : kTranslations)
        if (Matches(translation.english, text, parts))
            return Filled(translation.german, parts);
    // No entry fits: the cleaned English text is kept, quoted inside a German sentence.
    return "Meldung der XML-Bibliothek ohne Übersetzung: \"" + text + "\"";
}

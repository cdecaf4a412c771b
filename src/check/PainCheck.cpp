// One pass over each file with libxml2's streaming reader: the schema validates while the
// reader walks the elements, and the walk does the checks no schema can (sums, check digits,
// ids over several files). A container is walked the same way; each embedded document is
// validated as a subtree against the schema of its own namespace.
#include "check/PainCheck.h"

#include <libxml/xmlreader.h>
#include <libxml/globals.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unordered_map>
#include <algorithm>

#include "bank/IdentifierValidation.h"
#include "check/CheckRules.h"
#include "check/CheckValues.h"
#include "dta/DateTime.h"
#include "sepa/MessageHash.h"
#include "sepa/OutputFormat.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPainNamespace = "urn:iso:std:iso:20022:tech:xsd:";
constexpr std::string_view kContainerNamespace = "urn:conxml:xsd:";
constexpr int kMaxSchemaMessagesPerDocument = 50;
constexpr std::size_t kRuleSlots = CRuleBook::kMaxSlots;

// The namespace of the first element of the text, looked up from its own declaration; enough to
// pick the schema before the reader starts.
std::string RootNamespace(std::string_view text)
{
    std::size_t at = 0;
    while ((at = text.find('<', at)) != std::string_view::npos) {
        if (at + 1 < text.size() && (text[at + 1] == '?' || text[at + 1] == '!')) {
            ++at;
            continue;
        }
        break;
    }
    if (at == std::string_view::npos)
        return {};
    const std::size_t end = text.find('>', at);
    const std::string_view tag = text.substr(at + 1, end == std::string_view::npos ? 0 : end - at - 1);
    const std::size_t nameEnd = tag.find_first_of(" \t\r\n/");
    const std::string_view name = tag.substr(0, nameEnd);
    const std::size_t colon = name.find(':');
    const std::string attribute =
        colon == std::string_view::npos ? std::string("xmlns=") : "xmlns:" + std::string(name.substr(0, colon)) + "=";
    const std::size_t declaration = tag.find(attribute);
    if (declaration == std::string_view::npos || declaration + attribute.size() >= tag.size())
        return {};
    const char quote = tag[declaration + attribute.size()];
    const std::size_t valueStart = declaration + attribute.size() + 1;
    const std::size_t valueEnd = tag.find(quote, valueStart);
    if (valueEnd == std::string_view::npos)
        return {};
    return std::string(tag.substr(valueStart, valueEnd - valueStart));
}

std::string_view SchemaOfNamespace(std::string_view space)
{
    if (space.substr(0, kPainNamespace.size()) != kPainNamespace)
        return {};
    return space.substr(kPainNamespace.size());
}

// The version a schema belongs to; nullopt for schemas we do not know.
std::optional<FormatVersion> VersionOfSchema(std::string_view schema)
{
    for (FormatVersion version :
         {FormatVersion::Version25, FormatVersion::Version27, FormatVersion::Version3x, FormatVersion::Version37}) {
        OutputFormat format{version, DeliveryForm::Standard};
        if (format.SchemaName(Direction::CreditTransfer) == schema || format.SchemaName(Direction::DirectDebit) == schema)
            return version;
    }
    return std::nullopt;
}

// pain.001.001.10 to .13 and pain.008.001.09 to .12: ISO versions after the ones German banks take.
bool IsNewerIsoVersion(std::string_view schema)
{
    const bool credit = schema.substr(0, 13) == "pain.001.001.";
    const bool debit = schema.substr(0, 13) == "pain.008.001.";
    if ((!credit && !debit) || schema.size() != 15)
        return false;
    const int number = (schema[13] - '0') * 10 + (schema[14] - '0');
    return credit ? number >= 10 && number <= 13 : number >= 9 && number <= 12;
}

// libxml2 speaks English; the frequent schema complaints are put into German, the rest is kept.
std::string GermanSchemaMessage(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    // "Element '{urn:...}Name': " names the element; the path says that already.
    if (text.rfind("Element '", 0) == 0) {
        const std::size_t end = text.find("': ");
        if (end != std::string::npos)
            text.erase(0, end + 3);
    }
    // Namespaces inside "Expected is ( {urn:...}Name )" only lengthen the text.
    for (std::size_t open; (open = text.find("{urn:")) != std::string::npos;) {
        const std::size_t close = text.find('}', open);
        if (close == std::string::npos)
            break;
        text.erase(open, close - open + 1);
    }
    const std::pair<std::string_view, std::string_view> kPhrases[] = {
        {"This element is not expected. Expected is one of", "Dieses Element ist hier nicht erlaubt. Erwartet wird eines von"},
        {"This element is not expected. Expected is", "Dieses Element ist hier nicht erlaubt. Erwartet wird"},
        {"This element is not expected.", "Dieses Element ist hier nicht erlaubt."},
        {"Missing child element(s). Expected is one of", "Es fehlen Unterelemente. Erwartet wird eines von"},
        {"Missing child element(s). Expected is", "Es fehlen Unterelemente. Erwartet wird"},
        {"[facet 'pattern'] The value", "Der Wert"},
        {"is not accepted by the pattern", "entspricht nicht dem Muster"},
        {"[facet 'maxLength'] The value has a length of", "Der Wert hat die Länge"},
        {"; this exceeds the allowed maximum length of", ", erlaubt sind höchstens"},
        {"[facet 'minLength'] The value has a length of", "Der Wert hat die Länge"},
        {"; this underruns the allowed minimum length of", ", verlangt sind mindestens"},
        {"[facet 'enumeration'] The value", "Der Wert"},
        {"is not an element of the set", "ist keiner der erlaubten Werte"},
        {"is not a valid value of the atomic type", "ist kein gültiger Wert des Typs"},
        {"is not a valid value of the local atomic type", "ist kein gültiger Wert"},
        {"No matching global declaration available for the validation root.",
         "Das Wurzelelement ist in diesem Schema nicht vorgesehen."},
    };
    for (const auto& [english, german] : kPhrases) {
        const std::size_t at = text.find(english);
        if (at != std::string::npos)
            text.replace(at, english.size(), german);
    }
    return text;
}

// The hash values a container may carry for a document: over the document as it stands, trimmed,
// with LF or CR LF line ends, and for the first message also with the xmlns:xsi declaration a
// stand-alone document has.
std::vector<std::string> AcceptedHashes(std::string_view document, bool first)
{
    const std::string_view kSpace = " \t\r\n\v\f";
    const std::size_t begin = document.find_first_not_of(kSpace);
    const std::size_t end = document.find_last_not_of(kSpace);
    std::string trimmed(begin == std::string_view::npos ? std::string_view() : document.substr(begin, end - begin + 1));
    std::vector<std::string> forms{trimmed};
    if (first) {
        std::string withXsi = trimmed;
        const std::size_t close = withXsi.find('>');
        if (close != std::string::npos && withXsi.find("xmlns:xsi") > close)
            withXsi.insert(close, " xmlns:xsi=\"" + std::string(kXsiNamespace) + "\"");
        forms.push_back(withXsi);
    }
    std::vector<std::string> hashes;
    for (const std::string& form : forms) {
        hashes.push_back(Sha256Hex(form));
        std::string lf;
        lf.reserve(form.size());
        for (std::size_t i = 0; i < form.size(); ++i)
            if (!(form[i] == '\r' && i + 1 < form.size() && form[i + 1] == '\n'))
                lf += form[i];
        hashes.push_back(Sha256Hex(lf));
    }
    return hashes;
}

bool HasSchemaFiles(const fs::path& dir)
{
    std::error_code error;
    return fs::is_regular_file(dir / "pain.001.001.09.xsd", error);
}

}  // namespace

std::string FindSchemaDir()
{
    std::vector<fs::path> candidates;
    if (const char* given = std::getenv("ORBELIN_SCHEMA_DIR"); given != nullptr && *given != '\0')
        candidates.emplace_back(given);
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error)
        candidates.push_back(program.parent_path().parent_path() / "share" / "orbelin" / "schemas");
#ifdef ORBELIN_INSTALLED_SCHEMA_DIR
    candidates.emplace_back(ORBELIN_INSTALLED_SCHEMA_DIR);
#endif
#ifdef ORBELIN_SOURCE_SCHEMA_DIR
    candidates.emplace_back(ORBELIN_SOURCE_SCHEMA_DIR);
#endif
    for (const fs::path& candidate : candidates)
        if (HasSchemaFiles(candidate))
            return candidate.string();
    return {};
}

// Loaded schemas by name; a schema is parsed once per checker.
struct CPainChecker::Schemas {
    std::map<std::string, xmlSchemaPtr, std::less<>> loaded;
    ~Schemas()
    {
        for (auto& [name, schema] : loaded)
            if (schema != nullptr)
                xmlSchemaFree(schema);
    }
};

CPainChecker::CPainChecker(std::string schemaDir, const DateTime& now)
    : schemaDir_(std::move(schemaDir)), schemas_(std::make_unique<Schemas>()), now_(now)
{
}

CPainChecker::~CPainChecker() = default;

void CPainChecker::StartOver()
{
    findings_.clear();
    messageIds_.clear();
    blockIds_.clear();
}

bool CPainChecker::HasErrors() const
{
    for (const CheckFinding& finding : findings_)
        if (finding.kind == CheckFinding::Kind::Error)
            return true;
    return false;
}

std::string FindingText(const CheckFinding& finding)
{
    std::string text = finding.file;
    if (finding.line > 0)
        text += ", Zeile " + std::to_string(finding.line);
    if (!finding.path.empty())
        text += ", " + finding.path;
    text += finding.kind == CheckFinding::Kind::Warning ? ": Warnung: " : ": Fehler: ";
    text += finding.message;
    return text;
}

// The walk over one file.
class CDocumentWalk {
public:
    CDocumentWalk(CPainChecker& checker, std::string name, std::string_view text)
        : checker_(checker), name_(std::move(name)), text_(text)
    {
    }

    int Run();

private:
    struct Element {
        const xmlChar* name;   // interned by the reader's dictionary
        int line;
        int index;             // position among the PmtInf or transaction siblings, 0 otherwise
    };
    // A schema complaint waits until the walk reaches its element: the validator runs ahead of the
    // walk while the reader parses.
    struct PendingSchemaError {
        int line;
        std::string element;   // the element the complaint names, empty when unknown
        std::string message;
    };
    struct Totals {
        std::int64_t stated = -1;      // CtrlSum, -1 when absent
        long long statedCount = -1;    // NbOfTxs
        std::int64_t sum = 0;
        long long count = 0;
        int sumLine = 0, countLine = 0;
        std::string sumPath, countPath;
    };

    xmlSchemaPtr SchemaNamed(std::string_view schema);
    void Report(CheckFinding::Kind kind, int line, std::string path, std::string message);
    void Report(int line, std::string message) { Report(CheckFinding::Kind::Error, line, Path(), std::move(message)); }
    std::string Path() const;
    bool ParentIs(std::string_view name, std::size_t up = 1) const;
    void OnStart(xmlTextReaderPtr reader, const xmlChar* name, int line);
    void OnEnd(const xmlChar* name);
    void StartDocument(std::string_view space, int line);
    void EndDocument();
    void CompareTotals(const Totals& totals, std::string_view what);
    bool StackEndsWith(const CRuleBook::Entry& entry, std::size_t skip) const;
    std::uint8_t& ChildCount(std::size_t depth, int slot);
    const CRuleBook::ForName* RulesOf(const xmlChar* name);
    void ApplyStartRules(xmlTextReaderPtr reader, const CRuleBook::ForName& rules, std::string_view local, int line);
    void ApplyEndRules(const CRuleBook::ForName* rules, std::string_view local, const std::string& text, int line);
    void NoteId(std::string_view local, const std::string& text, int line);
    void ValidateEmbedded(xmlTextReaderPtr reader, std::string_view space, int line);
    void ResolvePending(const xmlChar* name, int line, bool final);
    static void OnLibxmlError(void* context, xmlErrorPtr error);

    CPainChecker& checker_;
    std::string name_;
    std::string_view text_;
    std::vector<Element> stack_;
    std::string textValue_;
    int documents_ = 0;
    bool container_ = false;
    bool inDocument_ = false;
    std::size_t documentDepth_ = 0;
    bool extendedCharacters_ = true;
    int schemaMessages_ = 0;
    Totals message_;
    Totals block_;
    int blockIndex_ = 0;
    int transactionIndex_ = 0;
    std::string hashValue_;
    int hashLine_ = 0;
    std::vector<PendingSchemaError> pending_;
    std::size_t pendingDone_ = 0;
    std::size_t documentSearchFrom_ = 0;
    const CRuleBook* rules_ = nullptr;            // those of the document's version, null when unknown
    bool characterSetIsError_ = false;
    std::size_t documentFirstFinding_ = 0;
    std::vector<std::uint8_t> childCounts_;       // kRuleSlots per open element: children the rules count
    // The rules by the reader's interned name: a pointer lookup instead of a string hash per node.
    std::unordered_map<const xmlChar*, const CRuleBook::ForName*> rulesOfName_;
};

xmlSchemaPtr CDocumentWalk::SchemaNamed(std::string_view schema)
{
    auto& loaded = checker_.schemas_->loaded;
    auto known = loaded.find(schema);
    if (known != loaded.end())
        return known->second;
    xmlSchemaPtr parsed = nullptr;
    const fs::path file = fs::path(checker_.schemaDir_) / (std::string(schema) + ".xsd");
    std::error_code error;
    if (!checker_.schemaDir_.empty() && fs::is_regular_file(file, error)) {
        xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(file.string().c_str());
        if (parser != nullptr) {
            parsed = xmlSchemaParse(parser);
            xmlSchemaFreeParserCtxt(parser);
        }
    }
    loaded.emplace(std::string(schema), parsed);
    return parsed;
}

void CDocumentWalk::Report(CheckFinding::Kind kind, int line, std::string path, std::string message)
{
    checker_.findings_.push_back({kind, name_, line, std::move(path), std::move(message)});
}

std::string CDocumentWalk::Path() const
{
    std::string path;
    for (const Element& element : stack_) {
        path += '/';
        path += reinterpret_cast<const char*>(element.name);
        if (element.index > 0)
            path += "[" + std::to_string(element.index) + "]";
    }
    return path;
}

bool CDocumentWalk::ParentIs(std::string_view name, std::size_t up) const
{
    return stack_.size() > up && reinterpret_cast<const char*>(stack_[stack_.size() - 1 - up].name) == name;
}

void CDocumentWalk::OnLibxmlError(void* context, xmlErrorPtr error)
{
    auto* walk = static_cast<CDocumentWalk*>(context);
    if (error == nullptr || error->message == nullptr)
        return;
    const bool schema = error->domain == XML_FROM_SCHEMASV || error->domain == XML_FROM_SCHEMASP;
    if (schema && ++walk->schemaMessages_ > kMaxSchemaMessagesPerDocument) {
        if (walk->schemaMessages_ == kMaxSchemaMessagesPerDocument + 1)
            walk->Report(error->line, "Weitere Schemafehler dieses Dokuments werden nicht aufgeführt.");
        return;
    }
    if (error->level == XML_ERR_WARNING)
        return;
    if (!schema) {
        walk->Report(CheckFinding::Kind::Error, error->line, walk->Path(),
                     "kein wohlgeformtes XML: " + GermanSchemaMessage(error->message));
        return;
    }
    // "Element '{namespace}Name': ..." names the element.
    std::string element;
    const std::string_view text = error->message;
    if (text.rfind("Element '", 0) == 0) {
        const std::size_t end = text.find('\'', 9);
        const std::size_t brace = text.find('}', 9);
        const std::size_t begin = brace != std::string_view::npos && brace < end ? brace + 1 : 9;
        if (end != std::string_view::npos)
            element = std::string(text.substr(begin, end - begin));
    }
    walk->pending_.push_back({error->line, element, "Schema: " + GermanSchemaMessage(error->message)});
}

void CDocumentWalk::StartDocument(std::string_view space, int line)
{
    ++documents_;
    inDocument_ = true;
    documentDepth_ = stack_.size();
    documentFirstFinding_ = checker_.findings_.size();
    schemaMessages_ = 0;
    message_ = Totals();
    blockIndex_ = 0;
    const std::string_view schema = SchemaOfNamespace(space);
    const std::optional<FormatVersion> version = VersionOfSchema(schema);
    const Direction direction = schema.substr(0, 8) == "pain.008" ? Direction::DirectDebit : Direction::CreditTransfer;
    extendedCharacters_ = !version || OutputFormat{*version, DeliveryForm::Standard}.UsesExtendedCharacterSet();
    // The banks' subsets let other characters through in free text; the German schemas of 2.5
    // and 2.7 do not.
    characterSetIsError_ = !version || *version == FormatVersion::Version25 || *version == FormatVersion::Version27;
    rules_ = version ? &CRuleBook::For(ScopeOf(*version, direction)) : nullptr;
    rulesOfName_.clear();
    if (!version) {
        if (IsNewerIsoVersion(schema))
            Report(line, std::string(schema) + " nehmen deutsche Banken noch nicht an; bitte " +
                             (direction == Direction::DirectDebit ? "pain.008.001.08" : "pain.001.001.09") +
                             " (Anlage 3 Version 3.7 und später) verwenden.");
        else
            Report(line, "Unbekannter Namensraum \"" + std::string(space) +
                             "\": erwartet wird eine pain.001- oder pain.008-Nachricht.");
    } else if (IsRetired(*version, checker_.now_)) {
        Report(CheckFinding::Kind::Error, line, Path(), RetiredVersionText(*version, direction));
    }
}

void CDocumentWalk::CompareTotals(const Totals& totals, std::string_view what)
{
    if (totals.statedCount >= 0 && totals.statedCount != totals.count)
        Report(CheckFinding::Kind::Error, totals.countLine, totals.countPath,
               std::string(what) + ": NbOfTxs nennt " + std::to_string(totals.statedCount) + " Transaktionen, enthalten sind " +
                   std::to_string(totals.count) + ".");
    if (totals.stated >= 0 && totals.stated != totals.sum)
        Report(CheckFinding::Kind::Error, totals.sumLine, totals.sumPath,
               std::string(what) + ": CtrlSum nennt " + AmountText(totals.stated) + ", die Beträge ergeben " +
                   AmountText(totals.sum) + ".");
}

void CDocumentWalk::EndDocument()
{
    inDocument_ = false;
    // The message's own totals come first in the list, before what is wrong in its blocks.
    const std::size_t before = checker_.findings_.size();
    CompareTotals(message_, "Nachricht");
    auto& findings = checker_.findings_;
    auto firstBlock = findings.begin() + static_cast<std::ptrdiff_t>(documentFirstFinding_);
    while (firstBlock != findings.begin() + static_cast<std::ptrdiff_t>(before) &&
           firstBlock->path.find("/PmtInf") == std::string::npos)
        ++firstBlock;
    std::rotate(firstBlock, findings.begin() + static_cast<std::ptrdiff_t>(before), findings.end());
    rules_ = nullptr;
}

void CDocumentWalk::ValidateEmbedded(xmlTextReaderPtr reader, std::string_view space, int line)
{
    const std::string_view schemaName = SchemaOfNamespace(space);
    xmlSchemaPtr schema = schemaName.empty() ? nullptr : SchemaNamed(schemaName);

    // The hash covers the document's own text, found in the file in the order of the documents.
    const std::size_t start = text_.find("<Document", documentSearchFrom_);
    const std::size_t close = start == std::string_view::npos ? start : text_.find("</Document>", start);
    if (close != std::string_view::npos) {
        documentSearchFrom_ = close;
        const std::string_view document = text_.substr(start, close + 11 - start);
        if (hashValue_.empty()) {
            Report(line, "Der Nachricht fehlt der HashValue.");
        } else {
            bool matches = false;
            for (const std::string& hash : AcceptedHashes(document, documents_ == 1))
                matches = matches || hash == hashValue_;
            if (!matches)
                Report(CheckFinding::Kind::Error, hashLine_, Path(),
                       "Der HashValue passt nicht zur Nachricht (SHA-256 der Nachricht: " +
                           AcceptedHashes(document, false)[1] + ").");
        }
    }
    hashValue_.clear();

    if (schema == nullptr) {
        if (!schemaName.empty())
            Report(line, "Kein Schema für " + std::string(schemaName) + " vorhanden.");
        return;
    }
    xmlNodePtr node = xmlTextReaderExpand(reader);
    if (node == nullptr)
        return;
    xmlSchemaValidCtxtPtr valid = xmlSchemaNewValidCtxt(schema);
    if (valid == nullptr)
        return;
    xmlSchemaSetValidStructuredErrors(valid, &OnLibxmlError, this);
    xmlSchemaValidateOneElement(valid, node);
    xmlSchemaFreeValidCtxt(valid);
}

// Reports the complaints about the element just started (name at line), and those the walk has
// passed without meeting their element, at the path it had reached; final: all that are left.
void CDocumentWalk::ResolvePending(const xmlChar* name, int line, bool final)
{
    while (pendingDone_ < pending_.size()) {
        PendingSchemaError& error = pending_[pendingDone_];
        const bool here = name != nullptr && error.line == line &&
                          (error.element.empty() || error.element == reinterpret_cast<const char*>(name));
        const bool passed = final || error.line < line;
        if (!here && !passed)
            return;
        std::string path = Path();
        if (!here && !error.element.empty() && (stack_.empty() || error.element != reinterpret_cast<const char*>(stack_.back().name)))
            path += "/" + error.element;
        Report(CheckFinding::Kind::Error, error.line, std::move(path), std::move(error.message));
        ++pendingDone_;
    }
    pending_.clear();
    pendingDone_ = 0;
}

void CDocumentWalk::OnStart(xmlTextReaderPtr reader, const xmlChar* name, int line)
{
    const std::string_view local = reinterpret_cast<const char*>(name);
    int index = 0;
    if (local == "PmtInf") {
        index = ++blockIndex_;
        transactionIndex_ = 0;
        block_ = Totals();
    } else if (local == "CdtTrfTxInf" || local == "DrctDbtTxInf") {
        index = ++transactionIndex_;
    }
    if (!pending_.empty())
        ResolvePending(nullptr, line, false);   // complaints about lines the walk has left behind
    stack_.push_back({name, line, index});
    childCounts_.resize(stack_.size() * kRuleSlots);
    textValue_.clear();
    if (!pending_.empty())
        ResolvePending(name, line, false);

    if (local == "Document" && !inDocument_) {
        const xmlChar* space = xmlTextReaderConstNamespaceUri(reader);
        const std::string_view uri = space != nullptr ? reinterpret_cast<const char*>(space) : "";
        StartDocument(uri, line);
        if (container_)
            ValidateEmbedded(reader, uri, line);
    } else if (inDocument_ && rules_ != nullptr) {
        if (const CRuleBook::ForName* rules = RulesOf(name))
            ApplyStartRules(reader, *rules, local, line);
    }
}

bool CDocumentWalk::StackEndsWith(const CRuleBook::Entry& entry, std::size_t skip) const
{
    const auto& path = entry.path;
    if (stack_.size() < documentDepth_ + path.size() + skip)
        return false;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const std::string_view have = reinterpret_cast<const char*>(stack_[stack_.size() - 1 - skip - i].name);
        const auto& alternatives = path[path.size() - 1 - i];
        if (std::find(alternatives.begin(), alternatives.end(), have) == alternatives.end())
            return false;
    }
    return true;
}

std::uint8_t& CDocumentWalk::ChildCount(std::size_t depth, int slot)
{
    return childCounts_[depth * kRuleSlots + static_cast<std::size_t>(slot)];
}

const CRuleBook::ForName* CDocumentWalk::RulesOf(const xmlChar* name)
{
    const auto known = rulesOfName_.find(name);
    if (known != rulesOfName_.end())
        return known->second;
    const CRuleBook::ForName* rules = rules_->Of(reinterpret_cast<const char*>(name));
    rulesOfName_.emplace(name, rules);
    return rules;
}

void CDocumentWalk::ApplyStartRules(xmlTextReaderPtr reader, const CRuleBook::ForName& rules, std::string_view local,
                                    int line)
{
    for (const CRuleBook::Entry* entry : rules.counted) {
        if (!StackEndsWith(*entry, 1))
            continue;
        std::uint8_t& count = ChildCount(stack_.size() - 2, entry->slot);
        if (count < 255)
            ++count;
        if (entry->rule->check == RuleCheck::MaxCount && count == entry->rule->limit + 1)
            Report(line, RuleMessage(*entry->rule, local));
    }
    for (const CRuleBook::Entry* entry : rules.about) {
        const RuleCheck check = entry->rule->check;
        if ((check != RuleCheck::Forbidden && check != RuleCheck::Currency) || !StackEndsWith(*entry, 0))
            continue;
        if (check == RuleCheck::Forbidden) {
            Report(line, RuleMessage(*entry->rule, local));
            continue;
        }
        std::string_view currency;
        if (xmlTextReaderMoveToAttribute(reader, reinterpret_cast<const xmlChar*>("Ccy")) == 1) {
            if (const xmlChar* value = xmlTextReaderConstValue(reader))
                currency = reinterpret_cast<const char*>(value);
            if (std::find(entry->values.begin(), entry->values.end(), currency) == entry->values.end())
                Report(line, RuleMessage(*entry->rule, currency));
            xmlTextReaderMoveToElement(reader);
        }
    }
}

void CDocumentWalk::ApplyEndRules(const CRuleBook::ForName* rules, std::string_view local, const std::string& text,
                                  int line)
{
    bool identifier = false;
    if (rules != nullptr) {
        for (const CRuleBook::Entry* entry : rules->required)
            if (StackEndsWith(*entry, 0) && ChildCount(stack_.size() - 1, entry->slot) == 0)
                Report(line, RuleMessage(*entry->rule, local));
        for (const CRuleBook::Entry* entry : rules->about) {
            if (!StackEndsWith(*entry, 0))
                continue;
            identifier = identifier || entry->rule->check == RuleCheck::Identifier;
            if (std::optional<std::string> problem = ValueProblem(*entry, text))
                Report(line, std::move(*problem));
        }
    }
    if (identifier || text.empty())
        return;
    if (std::optional<std::string> character = FirstNonSepaCharacter(text, extendedCharacters_)) {
        Report(characterSetIsError_ ? CheckFinding::Kind::Error : CheckFinding::Kind::Warning, line, Path(),
               "Das Zeichen \"" + *character + "\" in \"" + text + "\" gehört nicht zum SEPA-Zeichensatz" +
                   (extendedCharacters_ ? "." : " dieser Version (nur Grundzeichensatz, keine Umlaute)."));
    }
}

void CDocumentWalk::OnEnd(const xmlChar* name)
{
    const std::string_view local = reinterpret_cast<const char*>(name);
    const int line = stack_.empty() ? 0 : stack_.back().line;
    const std::string& text = textValue_;
    if (!pending_.empty())
        ResolvePending(name, line, false);

    if (inDocument_) {
        if (rules_ != nullptr)
            ApplyEndRules(RulesOf(name), local, text, line);
        if (local == "NbOfTxs" || local == "CtrlSum") {
            Totals* totals = ParentIs("GrpHdr") ? &message_ : ParentIs("PmtInf") ? &block_ : nullptr;
            if (totals != nullptr && local == "NbOfTxs") {
                totals->statedCount = std::atoll(text.c_str());
                totals->countLine = line;
                totals->countPath = Path();
            } else if (totals != nullptr) {
                if (std::optional<std::int64_t> amount = ParseAmount(text))
                    totals->stated = *amount;
                totals->sumLine = line;
                totals->sumPath = Path();
            }
        } else if (local == "InstdAmt") {
            if (std::optional<std::int64_t> amount = ParseAmount(text)) {
                block_.sum += *amount;
                message_.sum += *amount;
            }
        } else if (local == "CdtTrfTxInf" || local == "DrctDbtTxInf") {
            ++block_.count;
            ++message_.count;
        } else if (local == "PmtInf") {
            CompareTotals(block_, "Zahlungsblock");
        } else if ((local == "MsgId" && ParentIs("GrpHdr")) || local == "PmtInfId") {
            NoteId(local, text, line);
        }
        if (local == "Document" && stack_.size() == documentDepth_)
            EndDocument();
    } else if (local == "HashValue") {
        hashValue_ = text;
        hashLine_ = line;
    }
    if (!stack_.empty())
        stack_.pop_back();
    childCounts_.resize(stack_.size() * kRuleSlots);
    textValue_.clear();
}

// Message ids must be unique over every file a bank receives; a block id only within its message,
// so the same block id in another message is worth a look, no more.
void CDocumentWalk::NoteId(std::string_view local, const std::string& text, int line)
{
    const bool message = local == "MsgId";
    auto& seen = message ? checker_.messageIds_ : checker_.blockIds_;
    const std::string where = name_ + ", Zeile " + std::to_string(line);
    const std::string owner = name_ + "#" + std::to_string(documents_);
    auto [known, added] = seen.emplace(text, CPainChecker::SeenId{where, owner});
    if (added)
        return;
    if (message)
        Report(line, "Die Nachrichten-ID " + text + " kommt schon vor: " + known->second.where + ".");
    else if (known->second.message == owner)
        Report(line, "Die Zahlungsblock-ID " + text + " kommt in dieser Nachricht schon vor: " + known->second.where + ".");
    else
        Report(CheckFinding::Kind::Warning, line, Path(),
               "Die Zahlungsblock-ID " + text + " kommt schon in einer anderen Nachricht vor: " + known->second.where + ".");
}

int CDocumentWalk::Run()
{
    const std::string rootSpace = RootNamespace(text_);
    container_ = rootSpace.rfind(kContainerNamespace, 0) == 0;
    xmlTextReaderPtr reader = xmlReaderForMemory(text_.data(), static_cast<int>(text_.size()), name_.c_str(), nullptr,
                                                 XML_PARSE_NONET | XML_PARSE_HUGE);
    if (reader == nullptr) {
        Report(CheckFinding::Kind::Error, 0, "", "Die Datei kann nicht gelesen werden.");
        return 0;
    }
    // Parser and validator complaints come through the thread's handler: the reader's own relay
    // crashes on a parse error once a schema is plugged in (libxml2 2.9).
    const xmlStructuredErrorFunc previousHandler = xmlStructuredError;
    void* const previousContext = xmlStructuredErrorContext;
    xmlSetStructuredErrorFunc(this, &OnLibxmlError);
    if (!container_) {
        const std::string_view schemaName = SchemaOfNamespace(rootSpace);
        xmlSchemaPtr schema = schemaName.empty() ? nullptr : SchemaNamed(schemaName);
        if (schema != nullptr)
            xmlTextReaderSetSchema(reader, schema);
        else if (!schemaName.empty())
            Report(CheckFinding::Kind::Error, 0, "", "Kein Schema für " + std::string(schemaName) + " vorhanden.");
    }

    int result;
    while ((result = xmlTextReaderRead(reader)) == 1) {
        switch (xmlTextReaderNodeType(reader)) {
        case XML_READER_TYPE_ELEMENT: {
            const xmlChar* name = xmlTextReaderConstLocalName(reader);
            // Elements keep their line up to 65535; beyond that the parser's position is near enough.
            long line = xmlGetLineNo(xmlTextReaderCurrentNode(reader));
            if (line <= 0 || line >= 65535)
                line = xmlTextReaderGetParserLineNumber(reader);
            const bool empty = xmlTextReaderIsEmptyElement(reader) == 1;
            OnStart(reader, name, static_cast<int>(line));
            if (empty)
                OnEnd(name);
            break;
        }
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_CDATA: {
            const xmlChar* value = xmlTextReaderConstValue(reader);
            if (value != nullptr)
                textValue_ += reinterpret_cast<const char*>(value);
            break;
        }
        case XML_READER_TYPE_END_ELEMENT:
            OnEnd(xmlTextReaderConstLocalName(reader));
            break;
        default:
            break;
        }
    }
    ResolvePending(nullptr, 0, true);
    if (result == 0 && !container_ && xmlTextReaderIsValid(reader) == 0 && schemaMessages_ == 0 && documents_ > 0)
        Report(CheckFinding::Kind::Error, 0, "", "Die Datei entspricht nicht dem Schema.");
    xmlFreeTextReader(reader);
    xmlSetStructuredErrorFunc(previousContext, previousHandler);
    if (documents_ == 0 && result == 0)
        Report(CheckFinding::Kind::Error, 0, "", "Die Datei enthält keine pain-Nachricht (Document).");
    return documents_;
}

int CPainChecker::CheckText(const std::string& name, std::string_view text)
{
    CDocumentWalk walk(*this, name, text);
    return walk.Run();
}

int CPainChecker::CheckFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        findings_.push_back({CheckFinding::Kind::Error, path, 0, "", "Die Datei kann nicht geöffnet werden."});
        return 0;
    }
    std::string text;
    in.seekg(0, std::ios::end);
    text.resize(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)));
    in.seekg(0, std::ios::beg);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (!in) {
        findings_.push_back({CheckFinding::Kind::Error, path, 0, "", "Die Datei kann nicht gelesen werden."});
        return 0;
    }
    return CheckText(path, text);
}

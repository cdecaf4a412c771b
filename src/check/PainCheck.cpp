// One pass over each file with libxml2's push parser: the schema validator is plugged into the
// parser's events while the walk does the checks no schema can (sums, check digits, ids over
// several files). A container is walked the same way; each embedded document is validated against
// the schema of its own namespace and hashed over its own bytes as they stream past.
#include "check/PainCheck.h"

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <algorithm>

#include "bank/IdentifierValidation.h"
#include "check/CheckRules.h"
#include "check/CheckValues.h"
#include "check/DocumentHash.h"
#include "check/LibxmlMessages.h"
#include "check/PainInput.h"
#include "dta/DateTime.h"
#include "sepa/OutputFormat.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPainNamespace = "urn:iso:std:iso:20022:tech:xsd:";
constexpr std::string_view kContainerNamespace = "urn:conxml:xsd:";
constexpr int kMaxSchemaMessagesPerDocument = 50;
// The file goes to the parser in pieces of this size; only the piece the parser works on and the
// few bytes behind it are held.
constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr std::int64_t kLookBehind = 4096;
// Text of one element: the schemas allow 2048 characters at most (up to 8 KiB in UTF-8); white
// space between elements counts too.
constexpr std::size_t kMaxTextBytes = 1024 * 1024;
constexpr std::size_t kMaxDepth = 64;
constexpr std::size_t kRuleSlots = CRuleBook::kMaxSlots;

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

// The value of an attribute as the parser hands the attributes over: five pointers each, local
// name, prefix, URI, value start, value end. Empty when the element has none of that name.
std::string_view AttributeValue(int attributeCount, const xmlChar** attributes, std::string_view name)
{
    for (int a = 0; a < attributeCount; ++a) {
        const xmlChar* const* attribute = attributes + 5 * a;
        if (std::string_view(reinterpret_cast<const char*>(attribute[0])) == name)
            return std::string_view(reinterpret_cast<const char*>(attribute[3]),
                                    static_cast<std::size_t>(attribute[4] - attribute[3]));
    }
    return {};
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

// The walk over one file. libxml2's push parser reports each element to the walk as it passes
// (no tree is built, so memory stays small whatever the file's size); the schema validator is
// plugged into the same stream, so its complaints arrive while the walk stands at their element.
class CDocumentWalk {
public:
    CDocumentWalk(CPainChecker& checker, std::string name, CPainInput& input)
        : checker_(checker), name_(std::move(name)), input_(input)
    {
    }
    ~CDocumentWalk();
    CDocumentWalk(const CDocumentWalk&) = delete;
    CDocumentWalk& operator=(const CDocumentWalk&) = delete;

    int Run();

private:
    struct Element {
        const xmlChar* name;   // interned by the parser's dictionary
        int line;
        int index;             // position among the PmtInf or transaction siblings, 0 otherwise
        bool parent = false;   // has child elements: its text is only the layout between them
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
    void OnStart(const xmlChar* name, std::string_view space, int line, int attributeCount, const xmlChar** attributes);
    void OnEnd(const xmlChar* name);
    void StartDocument(std::string_view space, int line);
    void EndDocument();
    void CompareTotals(const Totals& totals, std::string_view what);
    bool StackEndsWith(const CRuleBook::Entry& entry, std::size_t skip) const;
    struct RuleLane;
    std::uint8_t& ChildCount(RuleLane& lane, std::size_t depth, int slot);
    const CRuleBook::ForName* RulesOf(RuleLane& lane, const xmlChar* name);
    void ReportRule(RuleLane& lane, CheckFinding::Kind kind, int line, std::string message);
    void ApplyStartRules(RuleLane& lane, const CRuleBook::ForName& rules, std::string_view local, int line,
                         int attributeCount, const xmlChar** attributes);
    void ApplyEndRules(RuleLane& lane, const CRuleBook::ForName* rules, std::string_view local, const std::string& text,
                       int line);
    void StartLanes(std::optional<FormatVersion> version, Direction direction);
    void NoteKindOfPayments(std::string_view local, const std::string* text, int attributeCount,
                            const xmlChar** attributes);
    void SettleLanes();
    void NoteId(std::string_view local, const std::string& text, int line);
    void NoteAccount(std::string_view local, const std::string& text, int line);
    void CheckBanks();
    void ValidateEmbedded(std::string_view space, int line);

    // Reading and parsing.
    bool Push(const char* bytes, std::size_t size, bool last);
    void Refuse(int line, std::string message);
    int CurrentLine() const;
    std::int64_t ParserOffset() const;
    bool StartValidation(std::string_view space, std::size_t depth);
    void EndValidation(bool complete);
    void StartHash();
    void HashUpTo(std::int64_t offset);
    void FinishHash();

    static void OnElementStart(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                               int namespaceCount, const xmlChar** namespaces, int attributeCount,
                               int defaultedCount, const xmlChar** attributes);
    static void OnElementEnd(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri);
    static void OnCharacters(void* context, const xmlChar* text, int length);
    static void OnCData(void* context, const xmlChar* text, int length);
    static void OnDocumentStart(void* context);
    static void OnDoctype(void* context, const xmlChar* name, const xmlChar* publicId, const xmlChar* systemId);
    static void OnEntityDeclaration(void* context, const xmlChar* name, int type, const xmlChar* publicId,
                                    const xmlChar* systemId, xmlChar* content);
    static void OnLibxmlError(void* context, xmlErrorPtr error);
    static void OnGenericError(void* context, const char* format, ...);

    CPainChecker& checker_;
    std::string name_;
    CPainInput& input_;
    xmlParserCtxtPtr parser_ = nullptr;
    std::vector<Element> stack_;
    std::string textValue_;
    int documents_ = 0;
    bool rootSeen_ = false;
    bool container_ = false;
    bool inDocument_ = false;
    bool stopped_ = false;         // refused or not well-formed: the rest of the file is not looked at
    std::size_t documentDepth_ = 0;
    int schemaMessages_ = 0;
    Totals message_;
    Totals block_;
    int blockIndex_ = 0;
    int transactionIndex_ = 0;
    std::string hashValue_;
    int hashLine_ = 0;
    std::size_t documentFirstFinding_ = 0;
    // The rules a document is held to. A pain.001.001.09 is either a SEPA credit transfer or a
    // foreign payment (AXZ), and which one shows only in its payments: such a document is walked
    // with both sets of rules, their findings held back until its end settles the kind.
    struct RuleLane {
        const CRuleBook* rules = nullptr;
        // The rules by the parser's interned name: a pointer lookup instead of a string hash per node.
        std::unordered_map<const xmlChar*, const CRuleBook::ForName*> rulesOfName;
        std::vector<std::uint8_t> childCounts;    // kRuleSlots per open element: children the rules count
        bool extendedCharacters = true;
        bool characterSetIsError = false;
        bool swiftCharacters = false;             // foreign payments: the SWIFT set, not the SEPA one
        bool held = false;
        // Held findings with the number of findings before them at the time they were made.
        std::vector<std::pair<std::size_t, CheckFinding>> findings;
        std::string currency;                     // Ccy of the amount being read
    };
    RuleLane lanes_[2];
    std::size_t laneCount_ = 0;                   // 0: no rules (unknown version)
    bool foreignPayments_ = false;                // the document has payments outside SEPA
    bool blockIsSepa_ = false;                    // the open block has service level SEPA or charges SLEV
    std::string genericText_;      // libxml2's unstructured lines, collected up to their line end
    // The accounts of the open block and transaction by party ("Dbtr", "Cdtr"): IBAN and the BIC
    // of its agent, compared with the bank data when the block or transaction ends.
    struct PartyAccount {
        std::string iban, bic, path;
        int line = 0;
    };
    std::vector<std::map<std::string, PartyAccount, std::less<>>> parties_;

    // The schema validator of the document being walked, fed the same events as the walk.
    xmlSchemaValidCtxtPtr valid_ = nullptr;
    xmlSchemaSAXPlugPtr plug_ = nullptr;
    xmlSAXHandlerPtr validSax_ = nullptr;
    void* validData_ = nullptr;
    std::size_t validationDepth_ = 0;

    // The bytes the parser has not yet passed (and those of an embedded document not yet hashed)
    // stay in window_, which starts at file offset windowStart_.
    std::string window_;
    std::int64_t windowStart_ = 0;
    std::int64_t pushedEnd_ = 0;
    std::unique_ptr<CDocumentHash> hash_;
    std::int64_t hashedUpTo_ = 0;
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
            xmlSchemaSetParserStructuredErrors(parser, &OnLibxmlError, this);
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
    if (error == nullptr || error->message == nullptr || error->level == XML_ERR_WARNING)
        return;
    if (error->domain == XML_FROM_SCHEMASP) {
        walk->Report(CheckFinding::Kind::Error, 0, "",
                     "Das Schema kann nicht geladen werden: " + GermanLibxmlMessage(error->message));
        return;
    }
    if (error->domain == XML_FROM_SCHEMASV) {
        if (++walk->schemaMessages_ > kMaxSchemaMessagesPerDocument) {
            if (walk->schemaMessages_ == kMaxSchemaMessagesPerDocument + 1)
                walk->Report(walk->CurrentLine(), "Weitere Schemafehler dieses Dokuments werden nicht aufgeführt.");
            return;
        }
        // The validator sees each event right after the walk: the element it complains about is
        // the innermost one the walk stands in.
        const int line = walk->stack_.empty() ? walk->CurrentLine() : walk->stack_.back().line;
        walk->Report(line, "Schema: " + GermanLibxmlMessage(error->message));
        return;
    }
    // The parser stops at its first complaint; what it says afterwards follows from that one.
    if (walk->stopped_)
        return;
    // At the end of the input the parser says "extra content" also when elements are still open.
    if (error->code == XML_ERR_DOCUMENT_END && !walk->stack_.empty()) {
        const Element& open = walk->stack_.back();
        walk->Report(CheckFinding::Kind::Error, walk->CurrentLine(), walk->Path(),
                     "kein wohlgeformtes XML: Die Datei endet vorzeitig, mitten im Element " +
                         std::string(reinterpret_cast<const char*>(open.name)) + " (begonnen in Zeile " +
                         std::to_string(open.line) + ").");
        walk->stopped_ = true;
        return;
    }
    walk->Report(CheckFinding::Kind::Error, error->line > 0 ? error->line : walk->CurrentLine(), walk->Path(),
                 "kein wohlgeformtes XML: " + GermanLibxmlMessage(error->message));
    walk->stopped_ = true;
}

// libxml2 writes a few lines (unfinished features of the validator among them) to its generic
// channel; they are caught here so that none reaches the terminal untranslated.
void CDocumentWalk::OnGenericError(void* context, const char* format, ...)
{
    auto* walk = static_cast<CDocumentWalk*>(context);
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    walk->genericText_ += text;
    for (std::size_t end; (end = walk->genericText_.find('\n')) != std::string::npos;) {
        const std::string line = walk->genericText_.substr(0, end);
        walk->genericText_.erase(0, end + 1);
        if (!line.empty())
            walk->Report(walk->CurrentLine(), GermanLibxmlMessage(line));
    }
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
    StartLanes(version, direction);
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
    SettleLanes();
    // The message's own totals come first in the list, before what is wrong in its blocks.
    const std::size_t before = checker_.findings_.size();
    CompareTotals(message_, "Nachricht");
    auto& findings = checker_.findings_;
    auto firstBlock = findings.begin() + static_cast<std::ptrdiff_t>(documentFirstFinding_);
    while (firstBlock != findings.begin() + static_cast<std::ptrdiff_t>(before) &&
           firstBlock->path.find("/PmtInf") == std::string::npos)
        ++firstBlock;
    std::rotate(firstBlock, findings.begin() + static_cast<std::ptrdiff_t>(before), findings.end());
}

void CDocumentWalk::StartLanes(std::optional<FormatVersion> version, Direction direction)
{
    foreignPayments_ = false;
    blockIsSepa_ = false;
    laneCount_ = version ? 1 : 0;
    if (version && *version == FormatVersion::Version37 && direction == Direction::CreditTransfer)
        laneCount_ = 2;
    for (std::size_t i = 0; i < laneCount_; ++i) {
        RuleLane& lane = lanes_[i];
        const bool foreign = i == 1;
        lane.rules = &CRuleBook::For(foreign ? rule_scope::kForeign : ScopeOf(*version, direction));
        lane.rulesOfName.clear();
        lane.childCounts.assign(stack_.size() * kRuleSlots, 0);
        lane.extendedCharacters = !foreign && OutputFormat{*version, DeliveryForm::Standard}.UsesExtendedCharacterSet();
        // The banks' subsets let other characters through in free text; the German schemas of 2.5
        // and 2.7 do not, nor do the banks abroad.
        lane.characterSetIsError =
            foreign || *version == FormatVersion::Version25 || *version == FormatVersion::Version27;
        lane.swiftCharacters = foreign;
        lane.held = laneCount_ == 2;
        lane.findings.clear();
        lane.currency.clear();
    }
}

// What shows a pain.001.001.09 to be a foreign-payment document: an amount in another currency
// than the euro, a euro equivalent, or a block with neither service level SEPA nor the charges
// SEPA has (SLEV). A SEPA block with a second service level or without any stays a SEPA block
// with a mistake.
void CDocumentWalk::NoteKindOfPayments(std::string_view local, const std::string* text, int attributeCount,
                                       const xmlChar** attributes)
{
    if (laneCount_ < 2)
        return;
    if (text == nullptr) {   // the element starts
        if (local == "PmtInf")
            blockIsSepa_ = false;
        else if (local == "EqvtAmt")
            foreignPayments_ = true;
        else if (local == "InstdAmt" && AttributeValue(attributeCount, attributes, "Ccy") != "EUR")
            foreignPayments_ = true;
        return;
    }
    if (local == "Cd" && ParentIs("SvcLvl") && ParentIs("PmtInf", 3) && *text == "SEPA") {
        blockIsSepa_ = true;
    } else if (local == "ChrgBr" && ParentIs("PmtInf") && *text == "SLEV") {
        blockIsSepa_ = true;
    } else if (local == "PmtInf" && !blockIsSepa_) {
        foreignPayments_ = true;
    }
}

// The document's kind is known: the findings of its rules join the others where they were made.
void CDocumentWalk::SettleLanes()
{
    if (laneCount_ == 2) {
        std::vector<std::pair<std::size_t, CheckFinding>>& held = lanes_[foreignPayments_ ? 1 : 0].findings;
        auto& findings = checker_.findings_;
        std::vector<CheckFinding> merged;
        merged.reserve(findings.size() + held.size());
        std::size_t next = 0;
        for (auto& [before, finding] : held) {
            while (next < before && next < findings.size())
                merged.push_back(std::move(findings[next++]));
            merged.push_back(std::move(finding));
        }
        while (next < findings.size())
            merged.push_back(std::move(findings[next++]));
        findings = std::move(merged);
        lanes_[0].findings.clear();
        lanes_[1].findings.clear();
    }
    laneCount_ = 0;
}

void CDocumentWalk::ValidateEmbedded(std::string_view space, int line)
{
    if (hashValue_.empty())
        Report(line, "Der Nachricht fehlt der HashValue.");
    else
        StartHash();
    const std::string_view schemaName = SchemaOfNamespace(space);
    if (!StartValidation(space, stack_.size()) && !schemaName.empty() && SchemaNamed(schemaName) == nullptr)
        Report(line, "Kein Schema für " + std::string(schemaName) + " vorhanden.");
}

// Validates the element that starts at depth (1: the root) and everything inside it.
bool CDocumentWalk::StartValidation(std::string_view space, std::size_t depth)
{
    const std::string_view schemaName = SchemaOfNamespace(space);
    xmlSchemaPtr schema = schemaName.empty() ? nullptr : SchemaNamed(schemaName);
    if (schema == nullptr)
        return false;
    valid_ = xmlSchemaNewValidCtxt(schema);
    if (valid_ == nullptr)
        return false;
    xmlSchemaSetValidStructuredErrors(valid_, &OnLibxmlError, this);
    // Plugged without a handler of its own behind it: the walk hands each event on itself, after
    // it has taken its own step, so that the validator's complaints meet the walk at their element.
    validSax_ = nullptr;
    validData_ = nullptr;
    plug_ = xmlSchemaSAXPlug(valid_, &validSax_, &validData_);
    if (plug_ == nullptr) {
        xmlSchemaFreeValidCtxt(valid_);
        valid_ = nullptr;
        return false;
    }
    schemaMessages_ = 0;
    validationDepth_ = depth;
    return true;
}

void CDocumentWalk::EndValidation(bool complete)
{
    if (plug_ == nullptr)
        return;
    const bool valid = xmlSchemaIsValid(valid_) == 1;
    xmlSchemaSAXUnplug(plug_);
    xmlSchemaFreeValidCtxt(valid_);
    plug_ = nullptr;
    valid_ = nullptr;
    validSax_ = nullptr;
    validData_ = nullptr;
    if (complete && !valid && schemaMessages_ == 0)
        Report(CheckFinding::Kind::Error, 0, "", "Die Datei entspricht nicht dem Schema.");
}

// The hash covers the embedded document's own bytes: from the '<' of its start tag, which the
// parser has just passed, to the '>' of its end tag.
void CDocumentWalk::StartHash()
{
    const std::int64_t tagEnd = ParserOffset();
    if (tagEnd < windowStart_ || tagEnd > pushedEnd_) {
        Report(CurrentLine(), "Der Anfang der Nachricht lässt sich in der Datei nicht bestimmen; ihr HashValue "
                              "wird nicht geprüft.");
        return;
    }
    const std::string_view before(window_.data(), static_cast<std::size_t>(tagEnd - windowStart_));
    // A '<' cannot stand inside a start tag, not even in an attribute value.
    const std::size_t open = before.rfind('<');
    const std::string_view tag = open == std::string_view::npos ? std::string_view() : before.substr(open);
    const std::string_view name = tag.substr(1, tag.find_first_of(" \t\r\n/>") - 1);
    if (name != "Document" && (name.size() < 9 || name.substr(name.size() - 9) != ":Document")) {
        Report(CurrentLine(), "Der Anfang der Nachricht lässt sich in der Datei nicht bestimmen; ihr HashValue "
                              "wird nicht geprüft.");
        return;
    }
    // The first message is also taken as hashed on its own, with the xmlns:xsi declaration a
    // stand-alone document carries.
    const bool xsiForm = documents_ == 1 && tag.find("xmlns:xsi") == std::string_view::npos;
    hash_ = std::make_unique<CDocumentHash>(xsiForm);
    hashedUpTo_ = windowStart_ + static_cast<std::int64_t>(open);
}

void CDocumentWalk::HashUpTo(std::int64_t offset)
{
    if (hash_ == nullptr || offset <= hashedUpTo_)
        return;
    const std::int64_t end = std::min(offset, pushedEnd_);
    hash_->Add(std::string_view(window_).substr(static_cast<std::size_t>(hashedUpTo_ - windowStart_),
                                                static_cast<std::size_t>(end - hashedUpTo_)));
    hashedUpTo_ = end;
}

void CDocumentWalk::FinishHash()
{
    if (hash_ == nullptr)
        return;
    HashUpTo(ParserOffset());
    const std::vector<std::string> hashes = hash_->Finish();
    hash_.reset();
    bool matches = false;
    for (const std::string& hash : hashes)
        matches = matches || hash == hashValue_;
    if (!matches)
        Report(CheckFinding::Kind::Error, hashLine_, Path(),
               "Der HashValue passt nicht zur Nachricht (SHA-256 der Nachricht: " + hashes[1] + ").");
    hashValue_.clear();
}

void CDocumentWalk::OnStart(const xmlChar* name, std::string_view space, int line, int attributeCount,
                           const xmlChar** attributes)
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
    if (local == "PmtInf" || local == "CdtTrfTxInf" || local == "DrctDbtTxInf")
        parties_.emplace_back();
    if (!stack_.empty())
        stack_.back().parent = true;
    stack_.push_back({name, line, index});
    for (std::size_t i = 0; i < laneCount_; ++i)
        lanes_[i].childCounts.resize(stack_.size() * kRuleSlots);
    textValue_.clear();

    if (local == "Document" && !inDocument_) {
        StartDocument(space, line);
        if (container_)
            ValidateEmbedded(space, line);
    } else if (inDocument_) {
        NoteKindOfPayments(local, nullptr, attributeCount, attributes);
        for (std::size_t i = 0; i < laneCount_; ++i)
            if (const CRuleBook::ForName* rules = RulesOf(lanes_[i], name))
                ApplyStartRules(lanes_[i], *rules, local, line, attributeCount, attributes);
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

std::uint8_t& CDocumentWalk::ChildCount(RuleLane& lane, std::size_t depth, int slot)
{
    return lane.childCounts[depth * kRuleSlots + static_cast<std::size_t>(slot)];
}

const CRuleBook::ForName* CDocumentWalk::RulesOf(RuleLane& lane, const xmlChar* name)
{
    const auto known = lane.rulesOfName.find(name);
    if (known != lane.rulesOfName.end())
        return known->second;
    const CRuleBook::ForName* rules = lane.rules->Of(reinterpret_cast<const char*>(name));
    lane.rulesOfName.emplace(name, rules);
    return rules;
}

void CDocumentWalk::ReportRule(RuleLane& lane, CheckFinding::Kind kind, int line, std::string message)
{
    if (!lane.held) {
        Report(kind, line, Path(), std::move(message));
        return;
    }
    lane.findings.emplace_back(checker_.findings_.size(), CheckFinding{kind, name_, line, Path(), std::move(message)});
}

void CDocumentWalk::ApplyStartRules(RuleLane& lane, const CRuleBook::ForName& rules, std::string_view local, int line,
                                    int attributeCount, const xmlChar** attributes)
{
    constexpr CheckFinding::Kind kError = CheckFinding::Kind::Error;
    for (const CRuleBook::Entry* entry : rules.counted) {
        if (!StackEndsWith(*entry, 1))
            continue;
        std::uint8_t& count = ChildCount(lane, stack_.size() - 2, entry->slot);
        if (count < 255)
            ++count;
        if (entry->rule->check == RuleCheck::MaxCount && count == entry->rule->limit + 1)
            ReportRule(lane, kError, line, RuleMessage(*entry->rule, local));
    }
    for (const CRuleBook::Entry* entry : rules.about) {
        const RuleCheck check = entry->rule->check;
        if ((check != RuleCheck::Forbidden && check != RuleCheck::Currency && check != RuleCheck::CurrencyAmount) ||
            !StackEndsWith(*entry, 0))
            continue;
        if (check == RuleCheck::Forbidden) {
            ReportRule(lane, kError, line, RuleMessage(*entry->rule, local));
            continue;
        }
        const std::string_view currency = AttributeValue(attributeCount, attributes, "Ccy");
        if (check == RuleCheck::CurrencyAmount)
            lane.currency = currency;
        else if (std::find(entry->values.begin(), entry->values.end(), currency) == entry->values.end())
            ReportRule(lane, kError, line, RuleMessage(*entry->rule, currency));
    }
}

void CDocumentWalk::ApplyEndRules(RuleLane& lane, const CRuleBook::ForName* rules, std::string_view local,
                                  const std::string& text, int line)
{
    constexpr CheckFinding::Kind kError = CheckFinding::Kind::Error;
    bool identifier = false;
    if (rules != nullptr) {
        for (const CRuleBook::Entry* entry : rules->required)
            if (StackEndsWith(*entry, 0) && ChildCount(lane, stack_.size() - 1, entry->slot) == 0)
                ReportRule(lane, kError, line, RuleMessage(*entry->rule, local));
        for (const CRuleBook::Entry* entry : rules->about) {
            if (!StackEndsWith(*entry, 0))
                continue;
            identifier = identifier || entry->rule->check == RuleCheck::Identifier;
            std::optional<std::string> problem = entry->rule->check == RuleCheck::CurrencyAmount
                                                     ? CurrencyAmountProblem(*entry->rule, text, lane.currency)
                                                     : ValueProblem(*entry, text);
            if (problem)
                ReportRule(lane, kError, line, std::move(*problem));
        }
    }
    if (identifier || text.empty())
        return;
    if (std::optional<std::string> character = FirstNonSepaCharacter(text, lane.extendedCharacters)) {
        std::string message = "Das Zeichen \"" + *character + "\" in \"" + text + "\" gehört nicht zum ";
        if (lane.swiftCharacters)
            message += "SWIFT-Zeichensatz, den Auslandszahlungen verlangen (A-Z, a-z, 0-9, Leerzeichen und "
                       "+ ? / - : ( ) . , ').";
        else
            message += std::string("SEPA-Zeichensatz") +
                       (lane.extendedCharacters ? "." : " dieser Version (nur Grundzeichensatz, keine Umlaute).");
        ReportRule(lane, lane.characterSetIsError ? kError : CheckFinding::Kind::Warning, line, std::move(message));
    }
}


void CDocumentWalk::OnEnd(const xmlChar* name)
{
    const std::string_view local = reinterpret_cast<const char*>(name);
    const int line = stack_.empty() ? 0 : stack_.back().line;
    if (!stack_.empty() && stack_.back().parent)
        textValue_.clear();
    const std::string& text = textValue_;

    if (inDocument_) {
        for (std::size_t i = 0; i < laneCount_; ++i)
            ApplyEndRules(lanes_[i], RulesOf(lanes_[i], name), local, text, line);
        NoteKindOfPayments(local, &text, 0, nullptr);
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
        } else if (local == "InstdAmt" || (local == "Amt" && ParentIs("EqvtAmt"))) {
            if (std::optional<std::int64_t> amount = ParseAmount(text)) {
                block_.sum += *amount;
                message_.sum += *amount;
            }
        } else if (local == "CdtTrfTxInf" || local == "DrctDbtTxInf") {
            ++block_.count;
            ++message_.count;
            CheckBanks();
        } else if (local == "PmtInf") {
            CompareTotals(block_, "Zahlungsblock");
            CheckBanks();
        } else if (local == "IBAN" || local == "BIC" || local == "BICFI") {
            NoteAccount(local, text, line);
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
    for (std::size_t i = 0; i < laneCount_; ++i)
        lanes_[i].childCounts.resize(stack_.size() * kRuleSlots);
    textValue_.clear();
}

// An IBAN in <party>Acct/Id, a BIC in <party>Agt/FinInstnId.
void CDocumentWalk::NoteAccount(std::string_view local, const std::string& text, int line)
{
    if (parties_.empty() || stack_.size() < 3)
        return;
    const std::string_view holder = reinterpret_cast<const char*>(stack_[stack_.size() - 3].name);
    const bool iban = local == "IBAN";
    const std::string_view suffix = iban ? "Acct" : "Agt";
    if (!ParentIs(iban ? "Id" : "FinInstnId") || holder.size() <= suffix.size() || !holder.ends_with(suffix))
        return;
    PartyAccount& party = parties_.back()[std::string(holder.substr(0, holder.size() - suffix.size()))];
    if (iban) {
        party.iban = text;
        party.line = line;
        party.path = Path();
    } else {
        party.bic = text;
    }
}

void CDocumentWalk::CheckBanks()
{
    if (parties_.empty())
        return;
    for (const auto& [role, party] : parties_.back())
        if (!party.iban.empty())
            for (std::string& warning : BankWarnings(checker_.bankFacts_, party.iban, party.bic))
                Report(CheckFinding::Kind::Warning, party.line, party.path, std::move(warning));
    parties_.pop_back();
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

CDocumentWalk::~CDocumentWalk()
{
    EndValidation(false);
    if (parser_ != nullptr)
        xmlFreeParserCtxt(parser_);
}

int CDocumentWalk::CurrentLine() const
{
    return parser_ != nullptr && parser_->input != nullptr ? parser_->input->line : 0;
}

std::int64_t CDocumentWalk::ParserOffset() const
{
    return parser_ != nullptr ? static_cast<std::int64_t>(xmlByteConsumed(parser_)) : -1;
}

void CDocumentWalk::Refuse(int line, std::string message)
{
    if (!stopped_)
        Report(CheckFinding::Kind::Error, line, "", std::move(message));
    stopped_ = true;
    if (parser_ != nullptr)
        xmlStopParser(parser_);
}

void CDocumentWalk::OnDocumentStart(void* context)
{
    auto* walk = static_cast<CDocumentWalk*>(context);
    const xmlChar* declared = walk->parser_->encoding;
    if (declared == nullptr && walk->parser_->input != nullptr)
        declared = walk->parser_->input->encoding;
    if (declared == nullptr)
        return;
    std::string encoding = reinterpret_cast<const char*>(declared);
    for (char& c : encoding)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (encoding != "UTF-8" && encoding != "UTF8")
        walk->Report(CheckFinding::Kind::Error, walk->CurrentLine(), "",
                     "Die Datei ist als " + std::string(reinterpret_cast<const char*>(declared)) +
                         " kodiert. Deutsche Banken nehmen pain-Dateien nur in UTF-8 an.");
}

// No pain file has a document type declaration; its entities are the way to blow a few bytes up
// to gigabytes, so the file is refused before any of them is read.
void CDocumentWalk::OnDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    auto* walk = static_cast<CDocumentWalk*>(context);
    walk->Refuse(walk->CurrentLine(), "Die Datei enthält eine Dokumenttyp-Deklaration (DOCTYPE). pain-Dateien "
                                      "haben keine; die Datei wird aus Sicherheitsgründen nicht gelesen.");
}

void CDocumentWalk::OnEntityDeclaration(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*)
{
    OnDoctype(context, nullptr, nullptr, nullptr);
}

void CDocumentWalk::OnElementStart(void* context, const xmlChar* localName, const xmlChar* prefix,
                                   const xmlChar* uri, int namespaceCount, const xmlChar** namespaces,
                                   int attributeCount, int defaultedCount, const xmlChar** attributes)
{
    auto* walk = static_cast<CDocumentWalk*>(context);
    if (walk->stopped_)
        return;
    const std::string_view space = uri != nullptr ? reinterpret_cast<const char*>(uri) : "";
    const int line = walk->CurrentLine();
    // libxml2's push parser sets no bound on the nesting; every level costs the walk and the
    // validator memory.
    if (walk->stack_.size() >= kMaxDepth) {
        walk->Refuse(line, "Die Elemente sind zu tief verschachtelt (mehr als " + std::to_string(kMaxDepth) +
                               " Ebenen); pain-Dateien haben höchstens etwa 15.");
        return;
    }
    if (!walk->rootSeen_) {
        // The root's namespace as the parser resolved it: a container, or the message itself.
        walk->rootSeen_ = true;
        walk->container_ = space.substr(0, kContainerNamespace.size()) == kContainerNamespace;
        const std::string_view schemaName = SchemaOfNamespace(space);
        if (!walk->container_ && !walk->StartValidation(space, 1) && !schemaName.empty() &&
            !IsNewerIsoVersion(schemaName))
            walk->Report(CheckFinding::Kind::Error, 0, "", "Kein Schema für " + std::string(schemaName) + " vorhanden.");
    }
    walk->OnStart(localName, space, line, attributeCount, attributes);
    if (walk->validSax_ != nullptr)
        walk->validSax_->startElementNs(walk->validData_, localName, prefix, uri, namespaceCount, namespaces,
                                        attributeCount, defaultedCount, attributes);
}

void CDocumentWalk::OnElementEnd(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri)
{
    auto* walk = static_cast<CDocumentWalk*>(context);
    if (walk->stopped_)
        return;
    if (walk->validSax_ != nullptr)
        walk->validSax_->endElementNs(walk->validData_, localName, prefix, uri);
    const bool validatedRoot = walk->plug_ != nullptr && walk->stack_.size() == walk->validationDepth_;
    if (walk->container_ && walk->inDocument_ && walk->stack_.size() == walk->documentDepth_) {
        walk->FinishHash();
        walk->hashValue_.clear();
    }
    walk->OnEnd(localName);
    if (validatedRoot)
        walk->EndValidation(true);
}

void CDocumentWalk::OnCharacters(void* context, const xmlChar* text, int length)
{
    auto* walk = static_cast<CDocumentWalk*>(context);
    if (walk->stopped_)
        return;
    // The longest text the schemas allow is 2048 characters; a text far beyond that is no payment
    // data, and holding it would let one element take any amount of memory.
    if (walk->textValue_.size() + static_cast<std::size_t>(length) > kMaxTextBytes) {
        walk->Refuse(walk->CurrentLine(), "Ein Element enthält mehr als " + std::to_string(kMaxTextBytes / 1024) +
                                              " KiB Text; die Schemas erlauben höchstens 2048 Zeichen. Die Prüfung "
                                              "bricht hier ab.");
        return;
    }
    walk->textValue_.append(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
    if (walk->validSax_ != nullptr)
        walk->validSax_->characters(walk->validData_, text, length);
}

void CDocumentWalk::OnCData(void* context, const xmlChar* text, int length)
{
    auto* walk = static_cast<CDocumentWalk*>(context);
    if (walk->stopped_)
        return;
    if (walk->textValue_.size() + static_cast<std::size_t>(length) > kMaxTextBytes) {
        OnCharacters(context, text, length);
        return;
    }
    walk->textValue_.append(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
    if (walk->validSax_ != nullptr)
        walk->validSax_->cdataBlock(walk->validData_, text, length);
}

// Hands size bytes to the parser; false once parsing has ended.
bool CDocumentWalk::Push(const char* bytes, std::size_t size, bool last)
{
    window_.append(bytes, size);
    pushedEnd_ += static_cast<std::int64_t>(size);
    xmlParseChunk(parser_, bytes, static_cast<int>(size), last ? 1 : 0);
    if (stopped_ || parser_->instate == XML_PARSER_EOF)
        return false;
    // Bytes the parser has passed are hashed (when inside an embedded document) and let go.
    const std::int64_t passed = ParserOffset();
    if (passed < windowStart_)
        return true;
    HashUpTo(passed);
    std::int64_t keepFrom = std::min(passed, pushedEnd_) - kLookBehind;
    if (hash_ != nullptr)
        keepFrom = std::min(keepFrom, hashedUpTo_);
    if (keepFrom > windowStart_) {
        window_.erase(0, static_cast<std::size_t>(keepFrom - windowStart_));
        windowStart_ = keepFrom;
    }
    return true;
}

int CDocumentWalk::Run()
{
    std::vector<char> chunk(kChunkBytes);
    std::int64_t count = input_.Read(chunk.data(), chunk.size());
    if (count < 0) {
        Report(CheckFinding::Kind::Error, 0, "", "Die Datei kann nicht gelesen werden.");
        return 0;
    }
    const std::string refusal = RefusalOfFirstBytes(std::string_view(chunk.data(), static_cast<std::size_t>(count)),
                                                    count == 0);
    if (!refusal.empty()) {
        Report(CheckFinding::Kind::Error, 0, "", refusal);
        return 0;
    }

    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = &OnElementStart;
    sax.endElementNs = &OnElementEnd;
    sax.characters = &OnCharacters;
    sax.ignorableWhitespace = &OnCharacters;
    sax.cdataBlock = &OnCData;
    sax.startDocument = &OnDocumentStart;
    sax.internalSubset = &OnDoctype;
    sax.entityDecl = &OnEntityDeclaration;
    sax.serror = &OnLibxmlError;

    // Every complaint of libxml2, from whatever part of it, comes to this walk.
    const xmlStructuredErrorFunc previousHandler = xmlStructuredError;
    void* const previousContext = xmlStructuredErrorContext;
    const xmlGenericErrorFunc previousGeneric = xmlGenericError;
    void* const previousGenericContext = xmlGenericErrorContext;
    xmlSetStructuredErrorFunc(this, &OnLibxmlError);
    xmlSetGenericErrorFunc(this, &OnGenericError);

    // The first bytes go with the parser's creation so that it sees the encoding they show.
    const std::size_t head = std::min<std::size_t>(4, static_cast<std::size_t>(count));
    parser_ = xmlCreatePushParserCtxt(&sax, this, chunk.data(), static_cast<int>(head), name_.c_str());
    if (parser_ != nullptr) {
        // Network access and entity substitution stay off, libxml2's size limits stay on.
        xmlCtxtUseOptions(parser_, XML_PARSE_NONET);
        window_.assign(chunk.data(), head);
        pushedEnd_ = static_cast<std::int64_t>(head);
        bool going = Push(chunk.data() + head, static_cast<std::size_t>(count) - head, false);
        while (going) {
            count = input_.Read(chunk.data(), chunk.size());
            if (count < 0) {
                Refuse(0, "Die Datei kann nicht zu Ende gelesen werden.");
                break;
            }
            going = Push(chunk.data(), static_cast<std::size_t>(count), count == 0) && count > 0;
        }
    } else {
        Report(CheckFinding::Kind::Error, 0, "", "Die Datei kann nicht gelesen werden.");
        stopped_ = true;
    }
    if (!genericText_.empty())
        OnGenericError(this, "%s\n", "");
    // A document cut off before its end: its rules' findings so far, for the kind it showed.
    if (inDocument_)
        SettleLanes();
    EndValidation(false);
    xmlSetGenericErrorFunc(previousGenericContext, previousGeneric);
    xmlSetStructuredErrorFunc(previousContext, previousHandler);
    if (documents_ == 0 && !stopped_)
        Report(CheckFinding::Kind::Error, 0, "", "Die Datei enthält keine pain-Nachricht (Document).");
    return documents_;
}

int CPainChecker::CheckText(const std::string& name, std::string_view text)
{
    CPainInput input;
    input.Assign(text);
    CDocumentWalk walk(*this, name, input);
    return walk.Run();
}

int CPainChecker::CheckFile(const std::string& path)
{
    CPainInput input;
    std::string message;
    if (!input.Open(path, message)) {
        findings_.push_back({CheckFinding::Kind::Error, path, 0, "", std::move(message)});
        return 0;
    }
    CDocumentWalk walk(*this, path, input);
    return walk.Run();
}

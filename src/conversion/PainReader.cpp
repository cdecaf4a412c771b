/*
 * Reads a SEPA pain credit-transfer or direct-debit file into CPainReader's blocks, refusals and
 * report by streaming it through a libxml2 SAX push parser. CPainWalk receives the parser's
 * callbacks, keeps the element path below the initiation element, and maps each non-empty leaf
 * through a per-direction FieldTable into a PendingBlock or PendingPayment. When a payment ends it
 * is checked and either becomes a CSepaTrans in its block or a refusal. When a block or message
 * ends, its declared count and control sum are compared with what was read, and a mismatch fails
 * the whole file. A failure keeps only its first reason in lastError and clears the blocks.
 */
#include "conversion/PainReader.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/SAX2.h>

#include <array>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <unordered_map>

#include "bank/IdentifierValidation.h"
#include "platform/PainInput.h"
#include "platform/CFile.h"
#include "platform/TextEncoding.h"
#include "ui/CHvException.h"

namespace {

// Prefix the Document's namespace URI must start with; what follows it must equal one of
// kKnownSchemas' names exactly.
constexpr std::string_view kIsoNamespace = "urn:iso:std:iso:20022:tech:xsd:";

// One accepted schema: its direction picks the FieldTable, and iso2019 is copied into every
// payment report entry of a message in that schema.
struct KnownSchema {
    std::string_view name;
    Direction direction;
    bool iso2019;
};

// Looked up by exact suffix comparison in StartDocument; a namespace not listed here fails the
// read, with a Swiss or Austrian wording when the URI carries those markers.
constexpr KnownSchema kKnownSchemas[] = {
    {"pain.001.002.03", Direction::CreditTransfer, false}, {"pain.001.003.03", Direction::CreditTransfer, false},
    {"pain.001.001.03", Direction::CreditTransfer, false}, {"pain.001.001.09", Direction::CreditTransfer, true},
    {"pain.008.002.02", Direction::DirectDebit, false},    {"pain.008.003.02", Direction::DirectDebit, false},
    {"pain.008.001.02", Direction::DirectDebit, false},    {"pain.008.001.08", Direction::DirectDebit, true},
};

// The leaves the reader takes, by their path below the initiation element.
enum class Field {
    // Group fields (MsgId, GroupCount, GroupSum) are taken whether a block is open or not; the
    // rest go to the open block until a payment starts, then to that payment, so one Field such as
    // CategoryPurpose can serve both levels.
    MsgId, GroupCount, GroupSum,
    PmtInfId, BatchBooking, BlockCount, BlockSum, LocalInstrument, SequenceType, CategoryPurpose,
    Date, DateChoice, BlockName, BlockIban, BlockBic, BlockBicfi, BlockCreditorId,
    EndToEndId, Amount, CounterName, CounterIban, CounterBic, CounterBicfi, Purpose, Unstructured,
    StructuredReference, MandateId, SignatureDate, OldMandateId, OldCreditorName, OldCreditorId,
    OldDebtorIban, OldDebtorAgent, PaymentCreditorId,
};

using FieldTable = std::unordered_map<std::string_view, Field>;

// The fields of group header and block header that both directions share, and those of one.
FieldTable WithHeaderFields(std::initializer_list<FieldTable::value_type> own)
{
    // Paths are relative to the initiation element and joined with '/', exactly as End builds them
    // in path_.
    FieldTable table = {
        {"GrpHdr/MsgId", Field::MsgId},
        {"GrpHdr/NbOfTxs", Field::GroupCount},
        {"GrpHdr/CtrlSum", Field::GroupSum},
        {"PmtInf/PmtInfId", Field::PmtInfId},
        {"PmtInf/BtchBookg", Field::BatchBooking},
        {"PmtInf/NbOfTxs", Field::BlockCount},
        {"PmtInf/CtrlSum", Field::BlockSum},
    };
    // insert keeps an existing key, so an own entry with the same path as a header entry would not
    // replace it.
    table.insert(own.begin(), own.end());
    return table;
}

// Both tables are built once, on the first call, as function-local statics; the returned reference
// is kept in fields_ for the whole message.
const FieldTable& FieldsOf(Direction direction)
{
    // For credit transfers the block's own party is the debtor (Dbtr, DbtrAcct, DbtrAgt) and each
    // payment names the creditor; ReqdExctnDt as plain text and its Dt/DtTm children all give a
    // date, since ParseDate reads only the first ten characters.
    static const FieldTable credit = WithHeaderFields({
        {"PmtInf/PmtTpInf/CtgyPurp/Cd", Field::CategoryPurpose},
        {"PmtInf/ReqdExctnDt", Field::Date},
        {"PmtInf/ReqdExctnDt/Dt", Field::DateChoice},
        {"PmtInf/ReqdExctnDt/DtTm", Field::DateChoice},
        {"PmtInf/Dbtr/Nm", Field::BlockName},
        {"PmtInf/DbtrAcct/Id/IBAN", Field::BlockIban},
        {"PmtInf/DbtrAgt/FinInstnId/BIC", Field::BlockBic},
        {"PmtInf/DbtrAgt/FinInstnId/BICFI", Field::BlockBicfi},
        {"PmtInf/CdtTrfTxInf/PmtId/EndToEndId", Field::EndToEndId},
        {"PmtInf/CdtTrfTxInf/Amt/InstdAmt", Field::Amount},
        {"PmtInf/CdtTrfTxInf/Cdtr/Nm", Field::CounterName},
        {"PmtInf/CdtTrfTxInf/CdtrAcct/Id/IBAN", Field::CounterIban},
        {"PmtInf/CdtTrfTxInf/CdtrAgt/FinInstnId/BIC", Field::CounterBic},
        {"PmtInf/CdtTrfTxInf/CdtrAgt/FinInstnId/BICFI", Field::CounterBicfi},
        {"PmtInf/CdtTrfTxInf/Purp/Cd", Field::Purpose},
        {"PmtInf/CdtTrfTxInf/PmtTpInf/CtgyPurp/Cd", Field::CategoryPurpose},
        {"PmtInf/CdtTrfTxInf/RmtInf/Ustrd", Field::Unstructured},
        {"PmtInf/CdtTrfTxInf/RmtInf/Strd/CdtrRefInf/Ref", Field::StructuredReference},
    });
    // For direct debits the roles swap: the block names the creditor and its scheme ID, each
    // payment the debtor plus mandate and amendment data; a creditor ID may also come per payment
    // as PaymentCreditorId.
    static const FieldTable debit = WithHeaderFields({
        {"PmtInf/PmtTpInf/LclInstrm/Cd", Field::LocalInstrument},
        {"PmtInf/PmtTpInf/SeqTp", Field::SequenceType},
        {"PmtInf/PmtTpInf/CtgyPurp/Cd", Field::CategoryPurpose},
        {"PmtInf/ReqdColltnDt", Field::Date},
        {"PmtInf/Cdtr/Nm", Field::BlockName},
        {"PmtInf/CdtrAcct/Id/IBAN", Field::BlockIban},
        {"PmtInf/CdtrAgt/FinInstnId/BIC", Field::BlockBic},
        {"PmtInf/CdtrAgt/FinInstnId/BICFI", Field::BlockBicfi},
        {"PmtInf/CdtrSchmeId/Id/PrvtId/Othr/Id", Field::BlockCreditorId},
        {"PmtInf/DrctDbtTxInf/PmtId/EndToEndId", Field::EndToEndId},
        {"PmtInf/DrctDbtTxInf/InstdAmt", Field::Amount},
        {"PmtInf/DrctDbtTxInf/DrctDbtTx/MndtRltdInf/MndtId", Field::MandateId},
        {"PmtInf/DrctDbtTxInf/DrctDbtTx/MndtRltdInf/DtOfSgntr", Field::SignatureDate},
        {"PmtInf/DrctDbtTxInf/DrctDbtTx/MndtRltdInf/AmdmntInfDtls/OrgnlMndtId", Field::OldMandateId},
        {"PmtInf/DrctDbtTxInf/DrctDbtTx/MndtRltdInf/AmdmntInfDtls/OrgnlCdtrSchmeId/Nm", Field::OldCreditorName},
        {"PmtInf/DrctDbtTxInf/DrctDbtTx/MndtRltdInf/AmdmntInfDtls/OrgnlCdtrSchmeId/Id/PrvtId/Othr/Id",
         Field::OldCreditorId},
        {"PmtInf/DrctDbtTxInf/DrctDbtTx/MndtRltdInf/AmdmntInfDtls/OrgnlDbtrAcct/Id/IBAN", Field::OldDebtorIban},
        {"PmtInf/DrctDbtTxInf/DrctDbtTx/MndtRltdInf/AmdmntInfDtls/OrgnlDbtrAgt/FinInstnId/Othr/Id",
         Field::OldDebtorAgent},
        {"PmtInf/DrctDbtTxInf/DrctDbtTx/CdtrSchmeId/Id/PrvtId/Othr/Id", Field::PaymentCreditorId},
        {"PmtInf/DrctDbtTxInf/DbtrAgt/FinInstnId/BIC", Field::CounterBic},
        {"PmtInf/DrctDbtTxInf/DbtrAgt/FinInstnId/BICFI", Field::CounterBicfi},
        {"PmtInf/DrctDbtTxInf/Dbtr/Nm", Field::CounterName},
        {"PmtInf/DrctDbtTxInf/DbtrAcct/Id/IBAN", Field::CounterIban},
        {"PmtInf/DrctDbtTxInf/Purp/Cd", Field::Purpose},
        {"PmtInf/DrctDbtTxInf/RmtInf/Ustrd", Field::Unstructured},
        {"PmtInf/DrctDbtTxInf/RmtInf/Strd/CdtrRefInf/Ref", Field::StructuredReference},
    });
    return direction == Direction::CreditTransfer ? credit : debit;
}

// "1234.5" → ten-thousandths; invalid for anything that is no plain decimal with at most two places.
Amount ParseAmount(std::string_view text)
{
    // Digits before the point go into whole, up to two after it into fraction; the result is whole
    // * 100 + fraction given to FromCents. Example: "1234.5" gives whole 1234 and fraction 5 with
    // one place, padded to 50, so 123450.
    std::int64_t whole = 0;
    std::int64_t fraction = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // A thirteenth integer digit makes the amount invalid, which also keeps whole * 100 far
        // inside int64.
        if (i >= 12)
            return Amount::Invalid();
        whole = whole * 10 + (text[i] - '0');
    }
    // No leading digit: ".5", "-1", "+1" and the empty string are all invalid.
    if (i == 0)
        return Amount::Invalid();
    int places = 0;
    // A point with no digits after it is accepted: "12." parses as 1200 cents.
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++places) {
            // A third decimal digit invalidates, even in "1.000".
            if (places >= 2)
                return Amount::Invalid();
            fraction = fraction * 10 + (text[i] - '0');
        }
    }
    // Anything left over, such as a sign, a space, an exponent or a second point, invalidates.
    if (i != text.size())
        return Amount::Invalid();
    for (; places < 2; ++places)
        fraction *= 10;
    return Amount::FromCents(whole * 100 + fraction);
}

// Reads YYYY-MM-DD from the first ten characters and ignores the rest, so a date-time value yields
// its date; wrong separators, non-digits or an impossible date give a default DateTime, which
// CheckBlock tests with IsValid.
DateTime ParseDate(std::string_view text)
{
    if (text.size() < 10 || text[4] != '-' || text[7] != '-')
        return {};
    // Gives -1 on a non-digit; that value then goes to IsValidDate like any other.
    auto number = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    if (!DateTime::IsValidDate(year, month, day))
        return {};
    return DateTime(year, month, day);
}

// Strips spaces, tabs, CR and LF at both ends; whitespace-only text becomes an empty view, which
// End treats as an absent leaf.
std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// One payment while its elements are read.
struct PendingPayment {
    // line is where the payment element started and goes into refusals and the report. Texts stay
    // as read until EndPayment checks and converts them; address, ultimate and category only
    // record that such elements appeared, since those are left out of the converted payment.
    int line = 0;
    std::string endToEndId, amountText, currency, name, iban, bic, purpose, remittance, reference, mandateId;
    std::string creditorId;
    DateTime signatureDate;
    SepaAmendment amendment;
    bool address = false, ultimate = false, category = false;
};

// One block while its elements are read.
struct PendingBlock {
    // count and sum run over every payment of the block, refused ones included, so they can be
    // compared with NbOfTxs and CtrlSum; checked tells whether CheckBlock has run; block.payments
    // holds only accepted payments.
    CPainBlock block;
    std::string pmtInfId, countText, sumText, localInstrument;
    bool address = false, ultimate = false, category = false, checked = false;
    std::string refusal;   // why every payment of the block is refused
    int count = 0;
    Amount sum;
};

}  // namespace

namespace {

// The encoding named in the XML declaration at the start of the file; empty when there is none.
// libxml2 switches its input to a declared encoding in the middle of a push parse and has crashed
// doing so; pain files are UTF-8, so any other declaration is refused before parsing.
std::string DeclaredEncoding(std::string_view head)
{
    // A UTF-8 byte order mark before the declaration is skipped.
    if (head.substr(0, 3) == "\xEF\xBB\xBF")
        head.remove_prefix(3);
    if (head.substr(0, 5) != "<?xml")
        return {};
    // Without "?>" in the head, find gives npos and substr keeps the whole head, so the search
    // runs over all of it.
    const std::size_t close = head.find("?>");
    const std::string_view declaration = head.substr(0, close);
    const std::size_t key = declaration.find("encoding");
    if (key == std::string_view::npos)
        return {};
    // The value starts at the first quote after the key; "?" marks a declaration whose value
    // cannot be read, and Run refuses it like any name other than UTF-8.
    std::size_t at = declaration.find_first_of("\"'", key);
    if (at == std::string_view::npos)
        return "?";
    const std::size_t end = declaration.find(declaration[at], at + 1);
    if (end == std::string_view::npos)
        return "?";
    std::string name(declaration.substr(at + 1, end - at - 1));
    // An empty name also becomes "?" so that it is refused rather than taken as no declaration.
    return name.empty() ? "?" : name;
}

// Takes the name by value to upper-case a copy; "utf-8", "Utf8" and "UTF-8" all match, any other
// spelling does not.
bool IsUtf8Name(std::string name)
{
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name == "UTF-8" || name == "UTF8";
}

}  // namespace

// Holds the state of one read: libxml2 calls the static handlers with this object as context, and
// they forward to the members that fill reader_. ReadInput makes one per read.
class CPainWalk {
public:
    CPainWalk(CPainReader& reader, std::string name) : reader_(reader), name_(std::move(name)) {}

    // Feeds the parser; pieces come from next(buffer, size) until it gives 0 (-1: read error).
    template <class Next>
    ReadOutcome Run(Next next);

private:
    // The SAX2 element-start callback; only the local name, namespace URI and attributes are used,
    // so namespace prefixes make no difference.
    static void OnStart(void* context, const xmlChar* localName, const xmlChar*, const xmlChar* uri, int, const xmlChar**,
                        int attributeCount, int, const xmlChar** attributes)
    {
        static_cast<CPainWalk*>(context)->Start(reinterpret_cast<const char*>(localName),
                                                reinterpret_cast<const char*>(uri), attributeCount, attributes);
    }
    static void OnEnd(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        static_cast<CPainWalk*>(context)->End();
    }
    // Character data and CDATA are appended between element events; Start and End clear text_, so
    // at a leaf's end it holds exactly that leaf's content.
    static void OnCharacters(void* context, const xmlChar* text, int length)
    {
        auto* walk = static_cast<CPainWalk*>(context);
        if (walk->inDocument_)
            walk->text_.append(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
    }
    // Any internal DTD subset fails the read; Fail also stops the parser, so nothing after it is
    // processed.
    static void OnDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        auto* walk = static_cast<CPainWalk*>(context);
        walk->Fail(walk->Line(), "Die Datei enthält eine Dokumenttyp-Deklaration (DOCTYPE). pain-Dateien haben "
                                 "keine; die Datei wird aus Sicherheitsgründen nicht gelesen.");
    }
    // An entity declaration fails the read the same way, so no entity defined in the file is
    // expanded into a field.
    static void OnEntity(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*)
    {
        OnDoctype(context, nullptr, nullptr, nullptr);
    }
    // Only errors and fatal errors fail the read; warnings pass. Installed both as the handler's
    // serror and, during Run, as the global structured handler.
    static void OnError(void* context, xmlErrorPtr error)
    {
        auto* walk = static_cast<CPainWalk*>(context);
        if (error != nullptr && error->level >= XML_ERR_ERROR)
            walk->Fail(error->line, "Die Datei ist kein wohlgeformtes XML.");
    }

    // 0 before the parser exists and after it is freed; Fail then reports the file name without a
    // line.
    int Line() const { return parser_ != nullptr ? xmlSAX2GetLineNumber(parser_) : 0; }
    void Fail(int line, const std::string& reason);
    void Start(const char* localName, const char* uri, int attributeCount, const xmlChar** attributes);
    void End();
    void StartDocument(const char* uri);
    void Leaf(Field field, std::string_view text);
    void CheckBlock(PendingBlock& pending);
    void EndPayment();
    void EndBlock();
    void EndDocument();
    void Refuse(const PendingPayment& payment, const std::string& reason);
    // The "name, Zeile n" prefix used by refusals and by failures that know their line.
    std::string Where(int line) const { return name_ + ", Zeile " + std::to_string(line); }

    CPainReader& reader_;
    std::string name_;
    xmlParserCtxtPtr parser_ = nullptr;
    // Set by the first Fail; every later callback returns early, and Run then clears the blocks.
    bool failed_ = false;
    // Number of Document elements started, more than one inside a conxml container; all must share
    // the direction of the first.
    int documents_ = 0;

    // The document being read.
    bool inDocument_ = false;
    // Counts every element, including those outside the Document; Start raises it before any early
    // return and End lowers it first, so it stays balanced even after a failure.
    int depth_ = 0;
    int initiationDepth_ = 0;          // depth of CstmrCdtTrfInitn/CstmrDrctDbtInitn
    bool iso2019_ = false;
    // Set per message to the table of its direction.
    const FieldTable* fields_ = nullptr;
    // Slash-joined path below the initiation element; pathLengths_ holds its length before each
    // pushed name, so End can cut it back.
    std::string path_;
    std::vector<std::size_t> pathLengths_;
    std::string text_;
    std::string msgId_, groupCountText_, groupSumText_;
    int documentLine_ = 0;
    int groupCount_ = 0;
    Amount groupSum_;
    // Each is non-null from the start of its PmtInf or payment element to its end; payment_ being
    // set is what routes leaves to the payment instead of the block.
    std::unique_ptr<PendingBlock> block_;
    std::unique_ptr<PendingPayment> payment_;
};

// Keeps only the first reason, so a later failure, such as a parser error that follows the stop,
// cannot overwrite it.
void CPainWalk::Fail(int line, const std::string& reason)
{
    if (failed_)
        return;
    failed_ = true;
    reader_.lastError = (line > 0 ? Where(line) : name_) + ": " + reason;
    if (parser_ != nullptr)
        xmlStopParser(parser_);
}

void CPainWalk::StartDocument(const char* uri)
{
    // A null URI counts as an empty namespace and ends in the unknown-version message.
    const std::string_view space = uri != nullptr ? uri : "";
    const KnownSchema* known = nullptr;
    // Only exact names match: a URI with anything after the schema name is unknown.
    if (space.starts_with(kIsoNamespace))
        for (const KnownSchema& schema : kKnownSchemas)
            if (space.substr(kIsoNamespace.size()) == schema.name)
                known = &schema;
    if (known == nullptr) {
        if (space.find("six-interbank") != std::string_view::npos || space.find(".ch.") != std::string_view::npos)
            Fail(Line(), "Schweizer pain-Dateien (" + std::string(space) + ") werden nicht umgewandelt; sie folgen "
                         "den Regeln der Schweizer Banken, nicht denen der deutschen.");
        else if (space.find("APC") != std::string_view::npos || space.find("austrian") != std::string_view::npos ||
                 space.find("STUZZA") != std::string_view::npos)
            Fail(Line(), "Österreichische pain-Dateien (" + std::string(space) + ") werden nicht umgewandelt; sie "
                         "folgen den Regeln der österreichischen Banken, nicht denen der deutschen.");
        else
            Fail(Line(), "Unbekannte pain-Version (Namensraum \"" + std::string(space) +
                             "\"). Umgewandelt werden pain.001 und pain.008 der deutschen Versionen 2.5 bis 3.7.");
        return;
    }
    // A conxml container may hold several messages, but all of one direction, since the reader
    // keeps a single direction.
    if (documents_ > 0 && known->direction != reader_.direction) {
        Fail(Line(), "Die Datei enthält Überweisungen und Lastschriften; bitte getrennt umwandeln.");
        return;
    }
    // Only the first message sets the direction and the schema name of the report.
    if (documents_ == 0) {
        reader_.direction = known->direction;
        reader_.report.schema = std::string(known->name);
    }
    ++documents_;
    iso2019_ = known->iso2019;
    fields_ = &FieldsOf(known->direction);
    inDocument_ = true;
    documentLine_ = Line();
    // The Document sits at depth_ now, so the initiation element is one below it and paths start
    // under that.
    initiationDepth_ = depth_ + 1;
    // Group header values are reset per message, because each Document's count and sum are checked
    // on their own.
    msgId_.clear();
    groupCountText_.clear();
    groupSumText_.clear();
    groupCount_ = 0;
    groupSum_ = Amount();
}

void CPainWalk::Start(const char* localName, const char* uri, int attributeCount, const xmlChar** attributes)
{
    ++depth_;
    text_.clear();
    if (failed_)
        return;
    const std::string_view name = localName;
    // Before a Document only its start and a conxml container are noticed; other wrapper elements
    // are passed over.
    if (!inDocument_) {
        if (name == "Document")
            StartDocument(uri);
        else if (name == "conxml")
            reader_.report.container = true;
        return;
    }
    // The Document and the initiation element add nothing to the path. Example: Document at depth
    // 1, CstmrCdtTrfInitn at 2, GrpHdr at 3 gives "GrpHdr", and its MsgId at 4 gives
    // "GrpHdr/MsgId".
    if (depth_ <= initiationDepth_)
        return;
    pathLengths_.push_back(path_.size());
    if (!path_.empty())
        path_ += '/';
    path_ += name;
    // Each PmtInf starts a fresh block whose instrument defaults to credit transfer or core direct
    // debit until CheckBlock reads a local instrument code.
    if (path_ == "PmtInf") {
        block_ = std::make_unique<PendingBlock>();
        block_->block.line = Line();
        block_->block.instrument =
            reader_.direction == Direction::CreditTransfer ? Instrument::CreditTransfer : Instrument::Core;
        return;
    }
    if (path_ == "PmtInf/CdtTrfTxInf" || path_ == "PmtInf/DrctDbtTxInf") {
        payment_ = std::make_unique<PendingPayment>();
        payment_->line = Line();
        return;
    }
    // Elements of the group header need no flags.
    if (block_ == nullptr)
        return;
    const bool inPayment = payment_ != nullptr;
    // A postal address or any element whose name starts with Ultmt, at any depth below, flags the
    // open payment, or the block when no payment is open.
    if (name == "PstlAdr")
        (inPayment ? payment_->address : block_->address) = true;
    else if (name.starts_with("Ultmt"))
        (inPayment ? payment_->ultimate : block_->ultimate) = true;
    else if (name == "InstdAmt" && inPayment) {
        // libxml2 passes five pointers per attribute: local name, prefix, URI, value start and
        // value end; the value is not terminated, hence its length is end minus start.
        for (int i = 0; i < attributeCount; ++i) {
            const xmlChar** attribute = attributes + 5 * i;
            if (std::strcmp(reinterpret_cast<const char*>(attribute[0]), "Ccy") == 0)
                payment_->currency.assign(reinterpret_cast<const char*>(attribute[3]),
                                          static_cast<std::size_t>(attribute[4] - attribute[3]));
        }
    }
}

void CPainWalk::End()
{
    // depth is the ended element's own depth.
    const int depth = depth_--;
    if (failed_ || !inDocument_)
        return;
    // While inDocument_ holds, only the Document lies below initiationDepth_.
    if (depth < initiationDepth_) {   // the Document itself
        EndDocument();
        inDocument_ = false;
        return;
    }
    // The initiation element pushed no path, so nothing is popped.
    if (depth == initiationDepth_)
        return;
    // Payment and block ends finish their pending objects; any other element counts as a leaf only
    // if its path is in the table and its trimmed text is not empty, so an empty element leaves
    // the field as it was.
    if (path_ == "PmtInf/CdtTrfTxInf" || path_ == "PmtInf/DrctDbtTxInf")
        EndPayment();
    else if (path_ == "PmtInf")
        EndBlock();
    else if (auto found = fields_->find(path_); found != fields_->end() && !Trimmed(text_).empty())
        Leaf(found->second, Trimmed(text_));
    text_.clear();
    // Restores the parent's path; this pairs with Start's push because both skip the same depths.
    path_.resize(pathLengths_.back());
    pathLengths_.pop_back();
}

void CPainWalk::Leaf(Field field, std::string_view text)
{
    if (field == Field::MsgId) {
        msgId_ = text;
        return;
    }
    if (field == Field::GroupCount) {
        groupCountText_ = text;
        // Room for the payments the header announces, within reason: a wrong count costs no more.
        if (text.size() <= 6 && text.find_first_not_of("0123456789") == std::string_view::npos)
            reader_.report.payments.reserve(reader_.report.payments.size() + std::stoul(std::string(text)));
        return;
    }
    if (field == Field::GroupSum) {
        groupSumText_ = text;
        return;
    }
    if (block_ == nullptr)
        return;
    CPainBlock& block = block_->block;
    // No payment open: a block header field. CategoryPurpose here is the block's own PmtTpInf
    // code.
    if (payment_ == nullptr) {
        switch (field) {
        case Field::PmtInfId: block_->pmtInfId = text; break;
        case Field::BatchBooking:
            // Only "true" or "1" mean batch booking; any other value means false.
            block.batchBooking = text == "true" || text == "1" ? BatchBooking::True : BatchBooking::False;
            break;
        case Field::BlockCount:
            block_->countText = text;
            if (text.size() <= 6 && text.find_first_not_of("0123456789") == std::string_view::npos) {
                block.payments.reserve(std::stoul(std::string(text)));
                block.reportIndex.reserve(block.payments.capacity());
            }
            break;
        case Field::BlockSum: block_->sumText = text; break;
        case Field::LocalInstrument: block_->localInstrument = text; break;
        // An unknown sequence code does not fail the file; it becomes the refusal of every payment
        // in the block.
        case Field::SequenceType:
            if (auto type = SequenceTypeOfCode(text))
                block.sequenceType = *type;
            else
                block_->refusal = "unbekannte Sequenz \"" + std::string(text) + "\"";
            break;
        case Field::CategoryPurpose: block_->category = true; break;
        case Field::Date:
        // ReqdExctnDt and its Dt/DtTm children all land here; the last one read wins.
        case Field::DateChoice: block.date = ParseDate(text); break;
        // The block's name is converted with Utf8ToCp1252 here; payment names only in EndPayment.
        case Field::BlockName: block.name = Utf8ToCp1252(std::string(text)); break;
        case Field::BlockIban: block.iban = CleanIban(text); break;
        case Field::BlockBic:
        case Field::BlockBicfi: block.bic = CleanBic(text); break;
        case Field::BlockCreditorId: block.creditorId = std::string(text); break;
        default: break;
        }
        return;
    }
    // A payment is open: its fields stay text until EndPayment checks them.
    PendingPayment& payment = *payment_;
    switch (field) {
    case Field::EndToEndId: payment.endToEndId = text; break;
    case Field::Amount: payment.amountText = text; break;
    case Field::CounterName: payment.name = text; break;
    case Field::CounterIban: payment.iban = CleanIban(text); break;
    case Field::CounterBic:
    case Field::CounterBicfi: payment.bic = CleanBic(text); break;
    case Field::Purpose: payment.purpose = text; break;
    case Field::CategoryPurpose: payment.category = true; break;
    case Field::Unstructured: payment.remittance = text; break;
    case Field::StructuredReference: payment.reference = text; break;
    case Field::MandateId: payment.mandateId = text; break;
    case Field::SignatureDate: payment.signatureDate = ParseDate(text); break;
    case Field::OldMandateId: payment.amendment.oldMandateId = text; break;
    case Field::OldCreditorName: payment.amendment.oldCreditorName = Utf8ToCp1252(std::string(text)); break;
    case Field::OldCreditorId: payment.amendment.oldCreditorId = text; break;
    case Field::OldDebtorIban: payment.amendment.oldDebtorIban = CleanIban(text); break;
    // Only the code SMNDA sets debtorAgentChanged; any other code leaves it 0.
    case Field::OldDebtorAgent: payment.amendment.debtorAgentChanged = text == "SMNDA" ? 1 : 0; break;
    case Field::PaymentCreditorId: payment.creditorId = text; break;
    default: break;
    }
}

// What refuses every payment of a block, decided once its header is read.
void CPainWalk::CheckBlock(PendingBlock& pending)
{
    // Runs once, at the end of the block's first payment, so it sees the header as read up to
    // then. The first reason found is kept, in this order: unknown sequence type, unknown local
    // instrument, missing or invalid date, missing or invalid own IBAN.
    pending.checked = true;
    CPainBlock& block = pending.block;
    if (!pending.refusal.empty())
        return;
    // Only the debit table maps LclInstrm; a known code replaces the Core default, and EndPayment
    // flags Cor1 blocks in the report.
    if (!pending.localInstrument.empty()) {
        std::optional<Instrument> instrument = DebitInstrumentNamed(pending.localInstrument);
        if (!instrument) {
            pending.refusal = "unbekannte Lastschriftart \"" + pending.localInstrument + "\"";
            return;
        }
        block.instrument = *instrument;
    }
    std::string message;
    if (!block.date.IsValid())
        pending.refusal = "der Block hat kein gültiges Datum";
    else if (block.iban.empty() || !ValidateIban(block.iban, message))
        pending.refusal = "die IBAN des Auftraggebers " + block.iban + " ist ungültig" +
                          (message.empty() ? std::string(" (Prüfziffer falsch)") : " (" + message + ")");
}

// Marks the report entry pushed last, so it must follow the push_back in EndPayment; the refusal
// line names place, end-to-end ID or "ohne Referenz", counterparty name and amount as read.
void CPainWalk::Refuse(const PendingPayment& payment, const std::string& reason)
{
    reader_.report.payments.back().refused = true;
    reader_.report.payments.back().reason = reason;
    std::string what = payment.endToEndId.empty() ? std::string("ohne Referenz") : payment.endToEndId;
    reader_.refusals.push_back(Where(payment.line) + ", Zahlung " + what + " (" + payment.name + ", " +
                               payment.amountText + " " + payment.currency + "): " + reason);
}

void CPainWalk::EndPayment()
{
    // Moved out and payment_ reset before any check, so later leaves go to the block again.
    PendingPayment payment = std::move(*payment_);
    payment_.reset();
    if (!block_->checked)
        CheckBlock(*block_);
    CPainBlock& block = block_->block;
    // The count takes every payment and the sum every valid amount, refused or not, so the control
    // checks compare with the file as written. Example: amounts "10.00", "5.5" and "x" give count
    // 3 and sum 15.50.
    const Amount amount = ParseAmount(payment.amountText);
    ++block_->count;
    ++groupCount_;
    if (amount.IsValid()) {
        block_->sum += amount;
        groupSum_ += amount;
    }

    // Every payment gets a report entry, refused ones too; accepted ones point back to it through
    // reportIndex.
    PainPaymentReport entry;
    entry.line = payment.line;
    entry.endToEndId = payment.endToEndId;
    entry.name = payment.name;
    entry.amount = payment.amountText;
    entry.oldMsgId = msgId_;
    entry.oldPmtInfId = block_->pmtInfId;
    entry.sourceIso2019 = iso2019_;
    entry.cor1 = block.instrument == Instrument::Cor1;
    entry.hadBic = !payment.bic.empty() || !block.bic.empty();
    reader_.report.payments.push_back(std::move(entry));
    PainPaymentReport& report = reader_.report.payments.back();

    const bool debit = reader_.direction == Direction::DirectDebit;
    // A creditor ID given in the payment overrides the block's.
    const std::string creditorId = payment.creditorId.empty() ? block.creditorId : payment.creditorId;
    std::string message;
    // The first failing check refuses the payment, in this order: block refusal, amount, currency
    // exactly EUR (a missing Ccy leaves it empty and is refused), zero amount, IBAN, for debits
    // creditor ID and mandate reference, then purpose code, where an empty code passes.
    if (!block_->refusal.empty())
        return Refuse(payment, block_->refusal);
    if (!amount.IsValid())
        return Refuse(payment, "der Betrag \"" + payment.amountText + "\" ist kein gültiger Betrag");
    if (payment.currency != "EUR")
        return Refuse(payment, "die Währung ist " + payment.currency + "; SEPA-Zahlungen lauten auf EUR");
    if (amount.Units() == 0)
        return Refuse(payment, "Zahlungen über 0,00 EUR nehmen die Banken nicht an");
    if (payment.iban.empty() || !ValidateIban(payment.iban, message))
        return Refuse(payment, "die IBAN " + payment.iban + " ist ungültig" +
                                   (message.empty() ? std::string(" (Prüfziffer falsch)") : " (" + message + ")"));
    if (debit && !ValidateCreditorId(creditorId, message))
        return Refuse(payment, "die Gläubiger-ID " + creditorId + " ist ungültig" +
                                   (message.empty() ? std::string(" (Prüfziffer falsch)") : " (" + message + ")"));
    if (debit && payment.mandateId.empty())
        return Refuse(payment, "die Mandatsreferenz fehlt");
    // A purpose code has one to four capital letters (ISO external purpose code list).
    if (payment.purpose.size() > 4 ||
        std::any_of(payment.purpose.begin(), payment.purpose.end(), [](char c) { return c < 'A' || c > 'Z'; }))
        return Refuse(payment, "der Zweckcode (Purp) " + payment.purpose + " ist ungültig");

    // Only a payment that passed every check becomes a CSepaTrans; an end-to-end ID of NOTPROVIDED
    // is stored as empty.
    auto transaction = std::make_unique<CSepaTrans>();
    transaction->name = Utf8ToCp1252(payment.name);
    transaction->amount = amount;
    transaction->iban = payment.iban;
    transaction->bic = payment.bic;
    transaction->endToEndId = payment.endToEndId == "NOTPROVIDED" ? std::string() : payment.endToEndId;
    transaction->purposeCode = payment.purpose;
    // Unstructured remittance wins; a structured creditor reference is used as text only when
    // there is no Ustrd, and that change is reported.
    std::string remittance = payment.remittance;
    if (remittance.empty() && !payment.reference.empty()) {
        remittance = payment.reference;
        report.changes.push_back(PainChange::kStructuredAsText);
    }
    transaction->remittanceInfo = Utf8ToCp1252(remittance);
    // Address, ultimate party and category purpose are not carried over; the report notes each one
    // that the payment or its block had.
    if (payment.address || block_->address)
        report.changes.push_back(PainChange::kAddressLeftOut);
    if (payment.ultimate || block_->ultimate)
        report.changes.push_back(PainChange::kUltimateLeftOut);
    if (payment.category || block_->category)
        report.changes.push_back(PainChange::kCategoryLeftOut);
    if (debit) {
        SepaDebitData& data = transaction->Debit();
        data.mandateId = payment.mandateId;
        data.signatureDate = payment.signatureDate;
        data.signatureDateSet = payment.signatureDate.IsValid() ? 1 : 0;
        data.sequenceType = block.sequenceType;
        data.collectionDate = block.date;
        // Amendment data is attached only when at least one amendment field was read.
        if (!payment.amendment.oldMandateId.empty() || !payment.amendment.oldCreditorId.empty() ||
            !payment.amendment.oldDebtorIban.empty() || payment.amendment.debtorAgentChanged != 0 ||
            !payment.amendment.oldCreditorName.empty())
            data.Amendment() = payment.amendment;
        // Each debit gets its own creditor object from the block's name, IBAN and BIC and the
        // chosen creditor ID.
        data.creditor = std::make_shared<const SepaCreditor>(SepaCreditor{block.name, block.iban, block.bic, creditorId});
    }
    block.payments.push_back(std::move(transaction));
    // Index of this payment's report entry, pushed above.
    block.reportIndex.push_back(reader_.report.payments.size() - 1);
}

void CPainWalk::EndBlock()
{
    PendingBlock& pending = *block_;
    const std::string what = "des Blocks " + (pending.pmtInfId.empty() ? std::string("ohne PmtInfId") : pending.pmtInfId);
    // The count is compared as text, so NbOfTxs "05" against 5 read payments fails just like a
    // wrong number.
    if (!pending.countText.empty() && pending.countText != std::to_string(pending.count))
        return Fail(pending.block.line, "Die Anzahl " + what + " (NbOfTxs " + pending.countText + ") stimmt nicht mit "
                    "seinen " + std::to_string(pending.count) + " Zahlungen überein; die Datei ist beschädigt.");
    // The sum is compared after parsing CtrlSum, so "15.5" and "15.50" both match a sum of 1550
    // cents.
    if (!pending.sumText.empty() && !(ParseAmount(pending.sumText) == pending.sum))
        return Fail(pending.block.line, "Die Kontrollsumme " + what + " (CtrlSum " + pending.sumText + ") stimmt nicht "
                    "mit der Summe seiner Zahlungen (" + pending.sum.ToXmlText() + ") überein; die Datei ist beschädigt.");
    // Direct debits carry each their creditor: their block's payments may share one.
    if (!pending.block.payments.empty())
        reader_.blocks.push_back(std::move(pending.block));
    // Reset whether or not the block was kept; a block whose payments were all refused is not
    // kept, while its payments stay in the report and the refusals.
    block_.reset();
}

void CPainWalk::EndDocument()
{
    // The same checks at message level, over all blocks of this Document and including refused
    // payments; only a message that passes adds its MsgId to the report.
    if (!groupCountText_.empty() && groupCountText_ != std::to_string(groupCount_))
        return Fail(documentLine_, "Die Anzahl der Nachricht " + msgId_ + " (NbOfTxs " + groupCountText_ +
                                       ") stimmt nicht mit ihren " + std::to_string(groupCount_) +
                                       " Zahlungen überein; die Datei ist beschädigt.");
    if (!groupSumText_.empty() && !(ParseAmount(groupSumText_) == groupSum_))
        return Fail(documentLine_, "Die Kontrollsumme der Nachricht " + msgId_ + " (CtrlSum " + groupSumText_ +
                                       ") stimmt nicht mit der Summe ihrer Zahlungen (" + groupSum_.ToXmlText() +
                                       ") überein; die Datei ist beschädigt.");
    reader_.report.oldMsgIds.push_back(msgId_);
}

template <class Next>
ReadOutcome CPainWalk::Run(Next next)
{
    // One 64 KiB buffer is reused for every piece read.
    std::array<char, 65536> chunk{};
    std::int64_t count = next(chunk.data(), chunk.size());
    if (count < 0) {
        reader_.lastError = name_ + ": Die Datei kann nicht gelesen werden.";
        return ReadOutcome::Failed;
    }
    // The first piece is screened before any parsing; count == 0 tells the check that the input is
    // empty.
    const std::string refusal = RefusalOfFirstBytes(std::string_view(chunk.data(), static_cast<std::size_t>(count)),
                                                    count == 0);
    if (!refusal.empty()) {
        reader_.lastError = name_ + ": " + refusal;
        return ReadOutcome::Failed;
    }
    // A declared encoding other than UTF-8, or an unreadable one, ends the read before the parser
    // is created.
    if (const std::string declared = DeclaredEncoding(std::string_view(chunk.data(), static_cast<std::size_t>(count)));
        !declared.empty() && !IsUtf8Name(declared)) {
        reader_.lastError = name_ + ": Die Datei ist als " + declared +
                            " kodiert. Deutsche Banken nehmen pain-Dateien nur in UTF-8 an.";
        return ReadOutcome::Failed;
    }
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = &OnStart;
    sax.endElementNs = &OnEnd;
    sax.characters = &OnCharacters;
    sax.cdataBlock = &OnCharacters;
    sax.internalSubset = &OnDoctype;
    sax.entityDecl = &OnEntity;
    sax.serror = &OnError;
    // The global libxml2 structured error handler is replaced for the parse and restored on every
    // path out after this point, a failed parser creation included.
    const xmlStructuredErrorFunc previousHandler = xmlStructuredError;
    void* const previousContext = xmlStructuredErrorContext;
    xmlSetStructuredErrorFunc(this, &OnError);
    // The first bytes go with the parser's creation so that it sees the encoding they show; a
    // parser created empty and switched by a later encoding declaration crashes in libxml2.
    const std::size_t head = std::min<std::size_t>(4, static_cast<std::size_t>(count));
    // At most four bytes go in here, fewer when the first piece is shorter; the loop then parses
    // the rest of the first piece from offset head.
    parser_ = xmlCreatePushParserCtxt(&sax, this, chunk.data(), static_cast<int>(head), name_.c_str());
    if (parser_ == nullptr) {
        xmlSetStructuredErrorFunc(previousContext, previousHandler);
        reader_.lastError = name_ + ": Die Datei kann nicht gelesen werden.";
        return ReadOutcome::Failed;
    }
    // Network access and entity substitution stay off, libxml2's size limits stay on.
    xmlCtxtUseOptions(parser_, XML_PARSE_NONET);
    std::size_t offset = head;
    for (;;) {
        // The terminating call is made only once the source returns 0, with an empty piece, so the
        // parser learns of the end exactly once.
        const int end = count == 0 ? 1 : 0;
        // A non-zero return may follow an error the callbacks already reported; only a first
        // failure is recorded.
        if (xmlParseChunk(parser_, chunk.data() + offset, static_cast<int>(static_cast<std::size_t>(count) - offset),
                          end) != 0 &&
            !failed_)
            Fail(Line(), "Die Datei ist kein wohlgeformtes XML.");
        if (failed_ || end)
            break;
        offset = 0;
        // Later pieces are parsed from their start.
        count = next(chunk.data(), chunk.size());
        if (count < 0) {
            Fail(0, "Die Datei kann nicht zu Ende gelesen werden.");
            break;
        }
    }
    xmlFreeParserCtxt(parser_);
    parser_ = nullptr;
    xmlSetStructuredErrorFunc(previousContext, previousHandler);
    // A well-formed file without any Document, such as an unrelated XML file, fails here.
    if (!failed_ && documents_ == 0)
        Fail(0, "Die Datei enthält keine pain-Nachricht (Document).");
    if (failed_) {
        // A failed read returns no blocks; lastError holds the first reason.
        reader_.blocks.clear();
        return ReadOutcome::Failed;
    }
    return ReadOutcome::Done;
}

// Resets every result of an earlier read, then streams from input when given, else from the opened
// file; one of the two must be non-null.
ReadOutcome CPainReader::ReadInput(const std::string& name, CPainInput* input, CFile* opened)
{
    blocks.clear();
    refusals.clear();
    lastError.clear();
    report = PainFileReport();
    report.path = name;
    CPainWalk walk(*this, name);
    return walk.Run([&](char* buffer, std::size_t size) -> std::int64_t {
        if (input != nullptr)
            return input->Read(buffer, size);
        try {
            return static_cast<std::int64_t>(opened->Read(buffer, size));
        } catch (const CHvException&) {
            return -1;
        }
    });
}

// Opens the path through CPainInput; if that fails, the path and CPainInput's message are reported
// without parsing.
ReadOutcome CPainReader::ReadFile(const std::string& path, IRunInteraction*)
{
    filePath = path;
    CPainInput input;
    std::string message;
    if (!input.Open(path, message)) {
        lastError = path + ": " + message;
        return ReadOutcome::Failed;
    }
    return ReadInput(path, &input, nullptr);
}

// Reads an already opened file under the name that an earlier ReadFile or ReadText stored in
// filePath; the progress argument is not used.
ReadOutcome CPainReader::Read(CFile* opened, IProgress*)
{
    return ReadInput(filePath, nullptr, opened);
}

// Parses text held in memory under the given name, through the same CPainInput path as a file.
ReadOutcome CPainReader::ReadText(const std::string& name, std::string_view text)
{
    filePath = name;
    CPainInput input;
    input.Assign(text);
    return ReadInput(name, &input, nullptr);
}

// Counts accepted payments only: refused payments never enter a block's payments.
int CPainReader::GetOrderCount()
{
    int count = 0;
    for (const CPainBlock& block : blocks)
        count += static_cast<int>(block.payments.size());
    return count;
}

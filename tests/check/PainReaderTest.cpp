// How check reads what it is given: hostile or careless input is refused at once with a German
// reason, valid files written in unusual but correct ways pass, and nothing hangs or grows.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "CheckTestFiles.h"
#include "check/DocumentHash.h"
#include "check/LibxmlMessages.h"
#include "check/PainCheck.h"
#include "dta/DateTime.h"
#include "sepa/MessageHash.h"
#include "support/TestSupport.h"

namespace {

// The golden files include 3.0 containers; they are judged on a day their version was still taken.
const DateTime kBeforeEndOf3x(2026, 1, 5);

// The classic entity bomb: ten levels of ten references each, a few hundred bytes that expand
// to gigabytes.
std::string BillionLaughs()
{
    // Entity lol0 is "lol", and each lolN holds ten references to lol(N−1). So lol10 expands to
    // 10^10 copies, 3 × 10^10 bytes. The test expects refusal at the DOCTYPE itself, before any
    // expansion.
    std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE Document [\n<!ENTITY lol0 \"lol\">\n";
    for (int level = 1; level <= 10; ++level) {
        text += "<!ENTITY lol" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i)
            text += "&lol" + std::to_string(level - 1) + ";";
        text += "\">\n";
    }
    // The root carries a pain namespace, so nothing but the DOCTYPE marks the file as unwanted.
    return text + "]>\n<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.09\">&lol10;</Document>\n";
}

// Prepends the little-endian byte-order mark and follows each byte with a zero byte; this is
// correct UTF-16 only for ASCII input.
std::string Utf16LittleEndian(const std::string& ascii)
{
    std::string text = "\xFF\xFE";
    for (char c : ascii) {
        text += c;
        text += '\0';
    }
    return text;
}

// The first embedded document of the container, from its start tag to its end tag.
std::string FirstEmbedded(const std::string& container)
{
    const std::size_t start = container.find("<Document");
    const std::size_t end = container.find("</Document>", start);
    // 11 is the length of "</Document>", so the end tag is included. Both tags must be present in
    // the container.
    return container.substr(start, end + 11 - start);
}

// The same container with a copy of its first document (as given) in a comment in front of the
// real one, whose creditor name is changed when tamper is set.
std::string ContainerWithHiddenCopy(bool tamper)
{
    // The comment copy stays byte for byte the original, while the real document may differ in its
    // MsgId. The container's HashValue was computed for the original, so it matches only when the
    // checker hashes the real element, not the comment text.
    const std::string container = Golden("debit_9.xml");
    const std::string original = FirstEmbedded(container);
    std::string real = original;
    if (tamper)
        real = Replaced(real, "<MsgId>DTCV202401310930001</MsgId>", "<MsgId>DTCV202401310930777</MsgId>");
    std::string text = container;
    // text.find(original) finds the real document, since the comment does not exist yet; it is
    // replaced by the comment followed by the real one.
    text.replace(text.find(original), original.size(), "<!-- " + original + " -->\n    " + real);
    return text;
}

// Cases where passes is false must report an error; cases where it is true must report none.
struct ContentCase {
    const char* what;
    // A function, so the multi-megabyte inputs are built only when their case runs.
    std::function<std::string()> text;
    bool passes;            // no errors expected
    const char* message;    // a finding with this text is expected (errors only); empty: none
};

// Worked sizes: 32 << 20 is 32 MiB in one text node, over the 1024 KiB limit. 12 << 20 is a 12 MiB
// comment that is never closed, over the 10 MB limit. The passing rows put '<', spaces around '=',
// or a foreign namespace inside comments or attributes; a reader must not take these for the real
// root.
const ContentCase kContentCases[] = {
    {"billion laughs", BillionLaughs, false, "Dokumenttyp-Deklaration (DOCTYPE)"},
    {"DOCTYPE without entities",
     [] { return Replaced(Golden("credit_12.xml"), "<Document ", "<!DOCTYPE Document>\n<Document "); }, false,
     "Dokumenttyp-Deklaration (DOCTYPE)"},
    {"32 MB text node",
     [] { return Replaced(Golden("credit_12.xml"), "<Nm>Jörg Weiß</Nm>", "<Nm>" + std::string(32 << 20, 'A') + "</Nm>"); },
     false, "mehr als 1024 KiB Text"},
    {"unterminated 12 MB comment",
     [] { return Replaced(Golden("credit_12.xml"), "<Document ", "<!-- " + std::string(12 << 20, 'c') + "\n<Document "); },
     false, "länger als 10 MB"},
    {"comment with '<' before the root",
     [] { return Replaced(Golden("credit_12.xml"), "<Document ", "<!-- <a>x</a> < -->\n<Document "); }, true, ""},
    {"xmlns with spaces around '='",
     [] {
         return Replaced(Golden("credit_12.xml"), "xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.001.001.09\"",
                         "xmlns = \"urn:iso:std:iso:20022:tech:xsd:pain.001.001.09\"");
     },
     true, ""},
    {"comment naming another namespace",
     [] {
         return Replaced(Golden("credit_12.xml"), "<Document ",
                         "<!-- <Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.008.001.08\"> -->\n<Document ");
     },
     true, ""},
    {"container with a copy of its document in a comment", [] { return ContainerWithHiddenCopy(false); }, true, ""},
    {"container whose real document differs from the copy in a comment", [] { return ContainerWithHiddenCopy(true); },
     false, "Der HashValue passt nicht zur Nachricht"},
    {"UTF-16", [] { return Utf16LittleEndian("<?xml version=\"1.0\" encoding=\"UTF-16\"?><Document/>"); }, false,
     "Angenommen wird nur UTF-8"},
    {"ISO-8859-1",
     [] {
         // The umlauts in the name are replaced, so the bytes read the same in either encoding and
         // only the encoding declaration causes the refusal.
         return Replaced(Replaced(Golden("credit_12.xml"), "encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\""),
                         "<Nm>Jörg Weiß</Nm>", "<Nm>Joerg Weiss</Nm>");
     },
     false, "Deutsche Banken nehmen pain-Dateien nur in UTF-8 an"},
    {"empty", [] { return std::string(); }, false, "Die Datei ist leer."},
    {"gzip", [] { return std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10); }, false,
     "mit gzip komprimiert"},
    {"NUL bytes", [] { return std::string(100, '\0'); }, false, "beginnt mit Null-Bytes"},
    {"NUL bytes after the message", [] { return Golden("credit_12.xml") + std::string(100, '\0'); }, false,
     "kein wohlgeformtes XML"},
    {"undefined entity", [] { return Replaced(Golden("credit_12.xml"), "<Nm>Jörg Weiß</Nm>", "<Nm>&foo;</Nm>"); },
     false, "Die Entität &foo; ist nicht definiert."},
    {"cut off", [] { const std::string text = Golden("credit_12.xml"); return text.substr(0, text.size() / 2); },
     false, "Die Datei endet vorzeitig, mitten im Element"},
    {"nested too deep",
     [] {
         // Three hundred nested elements inside one name are expected to be refused as nested too
         // deep.
         std::string open, close;
         for (int i = 0; i < 300; ++i) {
             open += "<a>";
             close += "</a>";
         }
         return Replaced(Golden("credit_12.xml"), "<Nm>Jörg Weiß</Nm>", "<Nm>" + open + close + "</Nm>");
     },
     false, "zu tief verschachtelt"},
};

}  // namespace

TEST(PainReader, EachAttackIsRefusedAndEachUnusualValidFilePasses)
{
    // One checker serves every case. StartOver before each case clears the previous findings and
    // ids; without it, the repeated golden MsgId would add duplicate errors.
    CPainChecker checker(SchemaDir(), kBeforeEndOf3x);
    for (const ContentCase& c : kContentCases) {
        SCOPED_TRACE(c.what);
        checker.StartOver();
        checker.CheckText("case.xml", c.text());
        const std::vector<CheckFinding>& findings = checker.Findings();
        EXPECT_EQ(checker.HasErrors(), !c.passes) << Describe(findings);
        // An empty message means only the error/no-error outcome is checked.
        if (*c.message == '\0')
            continue;
        bool found = false;
        for (const CheckFinding& finding : findings) {
            // Every finding, not only the expected one, must name the file it was given.
            EXPECT_EQ(finding.file, "case.xml");
            found = found || (finding.kind == CheckFinding::Kind::Error &&
                              finding.message.find(c.message) != std::string::npos);
        }
        EXPECT_TRUE(found) << Describe(findings);
    }
}

// The element path comes from the elements the parser is in, not from line numbers: a file all on
// one line gets the same paths as a pretty-printed one.
TEST(PainReader, PathsAreRightOnASingleLine)
{
    struct PathCase {
        const char* what;
        const char* from;
        const char* to;
        const char* path;
        const char* message;
    };
    // Removing the IBAN leaves an empty Id, so the missing-child finding is placed on Id. The
    // amount row is expected to be refused for its decimals.
    const PathCase kCases[] = {
        {"value", "<ChrgBr>SLEV</ChrgBr>", "<ChrgBr>XXXX</ChrgBr>", "/Document/CstmrCdtTrfInitn/PmtInf[1]/ChrgBr",
         "Schema: Der Wert \"XXXX\" ist keiner der erlaubten Werte"},
        {"element order", "<PmtMtd>TRF</PmtMtd>", "<PmtMtd>TRF</PmtMtd><ChrgBr>SLEV</ChrgBr>",
         "/Document/CstmrCdtTrfInitn/PmtInf[1]/ChrgBr", "Schema: Dieses Element ist hier nicht erlaubt."},
        {"missing child", "<IBAN>DE02120300000000202051</IBAN>", "",
         "/Document/CstmrCdtTrfInitn/PmtInf[1]/CdtTrfTxInf[1]/CdtrAcct/Id",
         "Schema: Es fehlen Unterelemente."},
        {"three decimals", "<InstdAmt Ccy=\"EUR\">1234.50<", "<InstdAmt Ccy=\"EUR\">1234.501234<",
         "/CdtTrfTxInf[1]/Amt/InstdAmt",
         "Schema: Der Wert 1234.501234 hat zu viele Nachkommastellen"},
    };
    for (const PathCase& c : kCases) {
        SCOPED_TRACE(c.what);
        std::string text = Replaced(Golden("credit_12.xml"), c.from, c.to);
        std::string oneLine;
        for (char ch : text)
            if (ch != '\n')
                oneLine += ch;
        CPainChecker checker(SchemaDir(), kBeforeEndOf3x);
        checker.CheckText("line.xml", oneLine);
        bool found = false;
        for (const CheckFinding& finding : checker.Findings()) {
            if (finding.message.find(c.message) == std::string::npos)
                continue;
            found = true;
            EXPECT_EQ(finding.line, 1);
            const std::string pathEnd = c.path;
            // The assertion keeps the following substr in range.
            ASSERT_GE(finding.path.size(), pathEnd.size()) << FindingText(finding);
            EXPECT_EQ(finding.path.substr(finding.path.size() - pathEnd.size()), pathEnd) << FindingText(finding);
        }
        EXPECT_TRUE(found) << Describe(checker.Findings());
    }
}

// The hash of an embedded document does not depend on how its bytes are cut into pieces, also when
// a piece ends between the CR and the LF of a line end.
TEST(PainReader, DocumentHashIsTheSameWhateverThePieces)
{
    // CRLF line ends plus one lone CR inside <A>.
    const std::string document = "<Document xmlns=\"urn:x\">\r\n  <A>1\r</A>\r\n</Document>";
    std::string lf = document;
    // Erases the CR of each CR LF pair only; the lone CR before </A> has no LF after it and stays.
    for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;)
        lf.erase(at, 1);
    const std::string xsi = "<Document xmlns=\"urn:x\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";
    // Four expected hashes: the bytes as given, the LF version, and each of these again with the
    // root start tag replaced by one that also declares the xsi namespace. document.find('>') ends
    // the original start tag, so the rest is taken unchanged.
    const std::vector<std::string> expected = {Sha256Hex(document), Sha256Hex(lf),
                                               Sha256Hex(xsi + document.substr(document.find('>') + 1)),
                                               Sha256Hex(xsi + lf.substr(lf.find('>') + 1))};
    // With pieces of 1, every CR arrives separate from its LF; the whole-document size is the
    // single-piece case.
    for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{7}, document.size()}) {
        SCOPED_TRACE(piece);
        CDocumentHash hash(true);
        for (std::size_t at = 0; at < document.size(); at += piece)
            hash.Add(std::string_view(document).substr(at, piece));
        EXPECT_EQ(hash.Finish(), expected);
    }
    // When constructed with false, Finish returns only the first two hashes, those without the xsi
    // declaration.
    CDocumentHash plain(false);
    plain.Add(document);
    EXPECT_EQ(plain.Finish(), (std::vector<std::string>{expected[0], expected[1]}));
}

TEST(PainReader, LibxmlMessagesBecomeGermanSentences)
{
    // By these rows, namespace braces are dropped from element names and trailing line feeds are
    // ignored. A message with no translation is quoted verbatim after a German prefix.
    const std::pair<const char*, const char*> kMessages[] = {
        {"Element '{urn:iso:std:iso:20022:tech:xsd:pain.001.001.09}InstdAmt': [facet 'fractionDigits'] The value "
         "'1.234' has more fractional digits than are allowed ('2').\n",
         "Der Wert 1.234 hat zu viele Nachkommastellen, erlaubt sind höchstens 2."},
        {"Element 'InstdAmt': [facet 'minInclusive'] The value '0' is less than the minimum value allowed ('0.01').",
         "Der Wert 0 ist zu klein, der kleinste erlaubte Wert ist 0.01."},
        {"Element 'InstdAmt': [facet 'maxInclusive'] The value '1000000000' is greater than the maximum value "
         "allowed ('999999999.99').",
         "Der Wert 1000000000 ist zu groß, der größte erlaubte Wert ist 999999999.99."},
        {"Element 'Nm': [facet 'maxLength'] The value has a length of '71'; this exceeds the allowed maximum length "
         "of '70'.",
         "Der Wert ist 71 Zeichen lang, erlaubt sind höchstens 70."},
        {"Element 'Nm': [facet 'minLength'] The value has a length of '0'; this underruns the allowed minimum "
         "length of '1'.",
         "Der Wert ist 0 Zeichen lang, verlangt sind mindestens 1."},
        {"Element 'BICFI': [facet 'pattern'] The value 'X' is not accepted by the pattern '[A-Z]{6}'.",
         "Der Wert \"X\" hat nicht die verlangte Form (Muster [A-Z]{6})."},
        {"Element 'ChrgBr': [facet 'enumeration'] The value 'XX' is not an element of the set {'DEBT', 'SLEV'}.",
         "Der Wert \"XX\" ist keiner der erlaubten Werte ('DEBT', 'SLEV')."},
        {"Element '{urn:iso:std:iso:20022:tech:xsd:pain.001.001.09}Cdtr': Missing child element(s). Expected is one "
         "of ( {urn:iso:std:iso:20022:tech:xsd:pain.001.001.09}Nm, {urn:iso:std:iso:20022:tech:xsd:pain.001.001.09}"
         "PstlAdr ).",
         "Es fehlen Unterelemente. Erwartet wird eines von: Nm, PstlAdr."},
        {"Element 'X': This element is not expected. Expected is ( Nm ).",
         "Dieses Element ist hier nicht erlaubt. Erwartet wird: Nm."},
        {"Premature end of data in tag Document line 2\n",
         "Die Datei endet mitten im Element Document (begonnen in Zeile 2)."},
        {"Opening and ending tag mismatch: Nm line 54 and Cdtr\n",
         "Das Element Nm aus Zeile 54 wird mit Cdtr geschlossen."},
        {"Extra content at the end of the document\n", "Nach dem Ende des Dokuments folgt weiterer Inhalt."},
        {"Input is not proper UTF-8, indicate encoding !\nBytes: 0xF6 0x72 0x67 0x20\n",
         "Die Datei ist kein gültiges UTF-8 (Bytes 0xF6 0x72 0x67 0x20); deutsche Banken verlangen UTF-8."},
        {"Something libxml2 may say one day", "Meldung der XML-Bibliothek ohne Übersetzung: \"Something libxml2 may say one day\""},
    };
    for (const auto& [english, german] : kMessages)
        EXPECT_EQ(GermanLibxmlMessage(english), german) << english;
}

namespace {

struct CommandResult {
    // Stays −1 when popen fails or the command does not end with a normal exit.
    int exitCode = -1;
    std::string output;   // stdout and stderr
};

// Runs orbelin-cli check under timeout(1): a hang shows as exit 124 instead of a test that never ends.
CommandResult CheckWithin20Seconds(const std::string& file)
{
    // 2>&1 merges stderr into the pipe, so findings printed on either stream land in output.
    const std::string command = "timeout 20 " + std::string(ORBELIN_CLI_PATH) + " check '" + file + "' 2>&1";
    CommandResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[4096];
    // Reads until end of file, which comes when the command exits or timeout kills it.
    for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.output.append(buffer, count);
    const int status = pclose(pipe);
    // pclose gives a wait status; WEXITSTATUS is read only after a normal exit.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace

// Things that are no regular file are refused before anything is read from them; a file larger
// than 4 GiB is read as what it is.
TEST(PainReader, FilesOfEveryKindAreRefusedAtOnceNamingTheFile)
{
    TempDir dir;
    // Opening this FIFO for reading with no writer would block; the command would then be killed
    // by timeout and give exit 124 instead of 1.
    ASSERT_EQ(mkfifo(dir.File("pipe.xml").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.Path() / "folder.xml");
    dir.Write("laughs.xml", BillionLaughs());
    // 4 GiB of zero bytes after a valid message, and before one; both sparse, so cheap to make.
    const std::string message = Golden("credit_12.xml");
    dir.Write("tail.xml", message);
    // Extends the file with zero bytes to (4 << 30) + size, that is 4294967296 zeros after the
    // message; these bytes are past any 32-bit size.
    std::filesystem::resize_file(dir.Path() / "tail.xml", (std::uintmax_t{4} << 30) + message.size());
    dir.Write("head.xml", "");
    // An empty file grown to 4 GiB, so the appended message starts at byte 4294967296.
    std::filesystem::resize_file(dir.Path() / "head.xml", std::uintmax_t{4} << 30);
    {
        // Opened in append mode, so the message is written after the zeros and does not overwrite
        // them.
        std::ofstream append(dir.File("head.xml"), std::ios::binary | std::ios::app);
        append << message;
    }

    struct FileCase {
        std::string file;
        const char* message;
    };
    const FileCase kCases[] = {
        {dir.File("missing.xml"), "Die Datei gibt es nicht."},
        {dir.File("folder.xml"), "ist ein Verzeichnis"},
        {dir.File("pipe.xml"), "ist eine benannte Pipe (FIFO)"},
        {"/dev/zero", "ist eine Gerätedatei"},
        {dir.File("laughs.xml"), "Dokumenttyp-Deklaration (DOCTYPE)"},
        {dir.File("tail.xml"), "kein wohlgeformtes XML: Nach dem Ende des Dokuments folgt weiterer Inhalt."},
        {dir.File("head.xml"), "beginnt mit Null-Bytes"},
    };
    for (const FileCase& c : kCases) {
        SCOPED_TRACE(c.file);
        CPainChecker checker(SchemaDir(), kBeforeEndOf3x);
        checker.CheckFile(c.file);
        ASSERT_FALSE(checker.Findings().empty());
        EXPECT_TRUE(checker.HasErrors());
        // The first finding carries the path exactly as it was passed to CheckFile.
        EXPECT_EQ(checker.Findings()[0].file, c.file);
        EXPECT_NE(checker.Findings()[0].message.find(c.message), std::string::npos) << Describe(checker.Findings());

        const CommandResult run = CheckWithin20Seconds(c.file);
        // Exit 1 is the error outcome; 124 would mean timeout stopped a hang.
        EXPECT_EQ(run.exitCode, 1) << run.output;
        // rfind with position 0 tests only whether the output starts with the file name.
        EXPECT_EQ(run.output.rfind(c.file, 0), 0u) << run.output;
        EXPECT_NE(run.output.find(": Fehler: "), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        // Nothing of libxml2's own English reaches the terminal.
        EXPECT_EQ(run.output.find("Unimplemented"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("parser error"), std::string::npos) << run.output;
    }
}

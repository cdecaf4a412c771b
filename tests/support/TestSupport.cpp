#include "support/TestSupport.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include <libxml/xmlschemas.h>

namespace fs = std::filesystem;

TempDir::TempDir()
{
    std::random_device random;
    for (;;) {
        path_ = fs::temp_directory_path() / ("orbelin-test-" + std::to_string(random()));
        if (fs::create_directory(path_))
            break;
    }
}

TempDir::~TempDir()
{
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

std::vector<std::string> ConversionEnvironment(const TempDir& dir)
{
    fs::create_directories(dir.File("out"));
    fs::create_directories(dir.File("common"));
    return {"XDG_CONFIG_HOME=" + dir.File("config"), "XDG_DATA_HOME=" + dir.File("data"),
            "ORBELIN_COMMON_APPDATA=" + dir.File("common"), "TZ=Europe/Berlin"};
}

void TempDir::Write(const std::string& name, const std::string& content) const
{
    std::ofstream out(path_ / name, std::ios::binary);
    out << content;
}

std::string ReadFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<fs::path> XsdDir()
{
    fs::path dir = fs::path(ORBELIN_SOURCE_DIR) / "schemas";
    if (fs::is_directory(dir))
        return dir;
    return std::nullopt;
}

namespace {

void CollectError(void* context, const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    static_cast<std::string*>(context)->append(text);
}

}  // namespace

std::string ValidateXml(const std::string& xml, const std::string& xsdFileName)
{
    auto dir = XsdDir();
    if (!dir)
        return "schema folder missing";
    return ValidateXmlAgainst(xml, *dir / xsdFileName);
}

std::string ValidateXmlAgainst(const std::string& xml, const std::filesystem::path& schemaFile)
{
    std::string errors;
    std::string schemaPath = schemaFile.string();
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(schemaPath.c_str());
    xmlSchemaPtr schema = parser ? xmlSchemaParse(parser) : nullptr;
    if (schema == nullptr) {
        if (parser)
            xmlSchemaFreeParserCtxt(parser);
        return "cannot load schema " + schemaPath;
    }
    xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "document.xml",
                                  nullptr, XML_PARSE_NONET);
    if (doc == nullptr) {
        errors = "document is not well-formed XML";
    } else {
        xmlSchemaValidCtxtPtr valid = xmlSchemaNewValidCtxt(schema);
        xmlSchemaSetValidErrors(valid, CollectError, CollectError, &errors);
        int rc = xmlSchemaValidateDoc(valid, doc);
        if (rc != 0 && errors.empty())
            errors = "schema validation failed (" + std::to_string(rc) + ")";
        xmlSchemaFreeValidCtxt(valid);
        xmlFreeDoc(doc);
    }
    xmlSchemaFree(schema);
    xmlSchemaFreeParserCtxt(parser);
    return errors;
}

CliResult RunCli(const std::vector<std::string>& args, const std::string& input,
                 const std::vector<std::string>& environment)
{
    return RunProgram(ORBELIN_CLI_PATH, args, input, environment);
}

CliResult RunProgram(const std::string& programFile, const std::vector<std::string>& args, const std::string& input,
                     const std::vector<std::string>& environment)
{
    TempDir io;
    std::string inPath = io.File("stdin"), outPath = io.File("stdout"), errPath = io.File("stderr");
    io.Write("stdin", input);
    pid_t child = fork();
    if (child == 0) {
        std::freopen(inPath.c_str(), "rb", stdin);
        std::freopen(outPath.c_str(), "wb", stdout);
        std::freopen(errPath.c_str(), "wb", stderr);
        // Amounts and dates in the fallback (German) format unless a test asks for a locale.
        putenv(const_cast<char*>("LC_ALL=C.UTF-8"));
        for (const auto& assignment : environment)
            putenv(const_cast<char*>(assignment.c_str()));
        std::vector<char*> argv;
        std::string program = programFile;
        argv.push_back(program.data());
        std::vector<std::string> copies = args;
        for (auto& arg : copies)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    CliResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadFileText(outPath);
    result.err = ReadFileText(errPath);
    return result;
}

bool RecordingProgress::CheckCancel()
{
    ++cancelChecks;
    if (cancelAtPosition && !positions.empty() && positions.back() >= *cancelAtPosition) {
        cancelAtPosition.reset();
        return true;
    }
    return false;
}

std::optional<std::string> ScriptedInteraction::AskBic(const std::string& bankCode,
                                                        const std::string& /*account*/)
{
    bicRequests.push_back(bankCode);
    if (bicAnswers.empty())
        return std::nullopt;
    auto answer = bicAnswers.front();
    bicAnswers.pop_front();
    return answer;
}

std::optional<std::string> ScriptedInteraction::AskCreditorId(const std::string& party,
                                                              const std::string& /*preset*/)
{
    creditorIdRequests.push_back(party);
    if (creditorIdAnswers.empty())
        return std::nullopt;
    auto answer = creditorIdAnswers.front();
    creditorIdAnswers.pop_front();
    return answer;
}

bool ScriptedInteraction::EditMandateData(MandateDataRequest& /*request*/)
{
    ++mandateRequests;
    if (mandateAnswers.empty())
        return true;
    bool answer = mandateAnswers.front();
    mandateAnswers.pop_front();
    return answer;
}

Answer ScriptedInteraction::Ask(const std::string& text, Buttons buttons)
{
    asked.push_back(text);
    if (answers.empty())
        return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
    Answer answer = answers.front();
    answers.pop_front();
    return answer;
}

std::string BankDataLine(const std::string& bankCode, const std::string& feature, const std::string& shortName,
                         const std::string& bic, const std::string& method, const std::string& successor,
                         const std::string& ibanRule)
{
    auto field = [](std::string text, std::size_t length) {
        text.resize(length, ' ');
        return text;
    };
    static int recordNumber = 0;
    char number[8];
    std::snprintf(number, sizeof number, "%06d", ++recordNumber % 1000000);
    return field(bankCode, 8) + field(feature, 1) + field(shortName + " AG", 58) + "10115" + field("Berlin", 35) +
           field(shortName, 27) + "     " + field(bic, 11) + field(method, 2) + number + "U" +
           (successor.empty() ? "0" : "1") + field(successor.empty() ? "00000000" : successor, 8) + field(ibanRule, 6);
}

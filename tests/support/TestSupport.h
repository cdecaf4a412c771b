#pragma once
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ui/IRunInteraction.h"

// A fresh folder under the system temp dir, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    void Write(const std::string& name, const std::string& content) const;

private:
    std::filesystem::path path_;
};

std::string ReadFileText(const std::string& path);

// Folder of the pain schemas shipped with the sources (schemas/); nullopt only when the checkout
// is incomplete, which the tests that need it report as a failure.
std::optional<std::filesystem::path> XsdDir();

// Validates an XML document against one schema file of XsdDir(); returns the validator's
// messages, empty when the document is valid.
std::string ValidateXml(const std::string& xml, const std::string& xsdFileName);
// The same against any schema file; "cannot load schema ..." when it cannot be read.
std::string ValidateXmlAgainst(const std::string& xml, const std::filesystem::path& schemaFile);

// Runs the built orbelin-cli with arguments (and optional standard input).
struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};
CliResult RunCli(const std::vector<std::string>& args, const std::string& input = {},
                 const std::vector<std::string>& environment = {});
// The same with another program file (a copy of orbelin-cli elsewhere, bash, ...).
CliResult RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& input = {},
                     const std::vector<std::string>& environment = {});
// Settings, data and common folders of a conversion run inside dir (with its folders out/ and
// common/ made), and the clock's time zone: the environment for RunCli.
std::vector<std::string> ConversionEnvironment(const TempDir& dir);

// Records progress calls; answers "Abbrechen" pressed at the given position (once).
class RecordingProgress : public IProgress {
public:
    bool Create() override { created = true; return createResult; }
    void SetCaption(const std::string& text) override { caption = text; }
    void SetStatus(const std::string& text) override { statuses.push_back(text); }
    void SetRange(std::int64_t value) override { upper = value; }
    void SetPosition(std::int64_t value) override { positions.push_back(value); }
    bool CheckCancel() override;
    void Hide() override { hidden = true; }
    void Show() override { hidden = false; }
    void Destroy() override { destroyed = true; }

    bool createResult = true;
    bool created = false, hidden = false, destroyed = false;
    std::string caption;
    std::vector<std::string> statuses;
    std::int64_t upper = 0;
    std::vector<std::int64_t> positions;
    std::optional<std::int64_t> cancelAtPosition;   // first check at or past it reports a press
    int cancelChecks = 0;
};

// Answers every question of the core from a script; records what was asked and shown.
class ScriptedInteraction : public IRunInteraction {
public:
    std::optional<std::string> AskBic(const std::string& bankCode, const std::string& account) override;
    std::optional<std::string> AskCreditorId(const std::string& party, const std::string& preset) override;
    bool EditMandateData(MandateDataRequest& request) override;
    Answer Ask(const std::string& text, Buttons buttons) override;
    void Show(const std::string& text) override { shown.push_back(text); }
    IProgress* Progress() override { return progress; }

    std::deque<std::optional<std::string>> bicAnswers;         // empty queue: cancelled
    std::deque<std::optional<std::string>> creditorIdAnswers;  // empty queue: cancelled
    std::deque<bool> mandateAnswers;                           // empty queue: OK
    std::deque<Answer> answers;                                // empty queue: No
    std::vector<std::string> asked, shown, bicRequests, creditorIdRequests;
    int mandateRequests = 0;
    IProgress* progress = nullptr;
};

// One record of the Bundesbank bank code file (174 characters, without line end). feature "1"
// is the bank code's own record, "2" a branch; successor empty: not marked for deletion.
std::string BankDataLine(const std::string& bankCode, const std::string& feature, const std::string& shortName,
                         const std::string& bic = "", const std::string& method = "09",
                         const std::string& successor = "", const std::string& ibanRule = "000000");

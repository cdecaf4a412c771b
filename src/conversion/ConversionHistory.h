#pragma once
#include <string>
#include <vector>

#include "dta/DateTime.h"

class CFileList;
class IRunInteraction;

// What earlier runs converted: for each input the SHA-256 of its content, when it was converted
// and the SEPA files that run wrote. Kept in UMWANDLUNGEN.TXT beside the settings file, so that
// the same payments are not turned into a second file for the bank unnoticed (both could be
// uploaded and the members debited twice). Only runs that wrote a file are remembered.
struct ConversionRecord {
    std::string contentHash;            // 64 upper-case hex digits
    DateTime converted;
    std::string input;                  // the input's path as the run had it
    std::vector<std::string> outputs;   // the files the run wrote
};

// UMWANDLUNGEN.TXT in the folder of the settings file; empty when there is no settings file.
std::string ConversionHistoryPath(const std::string& settingsFilePath);

// SHA-256 of a file's bytes as 64 upper-case hex digits; empty when it cannot be read.
std::string FileContentHash(const std::string& path);

// The records of the history file, oldest first. A missing file is an empty history; lines that
// cannot be read are left out.
std::vector<ConversionRecord> ReadConversionHistory(const std::string& historyPath);

// Appends records under the folder's lock and replaces the file in one step; the oldest records
// go when the history grows past kMaxConversionRecords. false: the file could not be written.
inline constexpr std::size_t kMaxConversionRecords = 5000;
bool AddToConversionHistory(const std::string& historyPath, const std::vector<ConversionRecord>& records);

// One line of the history file and back (fields separated by tabs; tab, line end and backslash
// escaped). false: no record.
std::string ConversionRecordLine(const ConversionRecord& record);
bool ParseConversionRecordLine(const std::string& line, ConversionRecord& record);

// The closing words of the question asked before converting the same content again.
inline constexpr const char* kConvertAgain = "Trotzdem erneut erzeugen?";
// For each input converted before (its latest record): when, and the files written then, a file
// that no longer exists named as such; outputs in outputFolder are named without the folder.
// Ends with kConvertAgain.
std::string ConvertedBeforeQuestion(const std::vector<std::string>& inputs,
                                    const std::vector<ConversionRecord>& earlier, const std::string& outputFolder);
// Whether an Ask text is that question.
bool IsConvertedBeforeQuestion(const std::string& text);

// The history as one run uses it: the content of its inputs is hashed before it converts them.
class CRunHistory {
public:
    // An empty settings file path: nothing is looked up or remembered.
    CRunHistory(const std::string& settingsFilePath, const std::vector<std::string>& inputs);
    CRunHistory(const std::string& settingsFilePath, const CFileList& files);

    // Asks whether to go on when any input was converted before; false when the answer is not Yes.
    bool AskToConvertAgain(IRunInteraction& interaction, const std::string& outputFolder) const;
    // Remembers the inputs with the files written; nothing when none was written. A history that
    // cannot be written costs only the question next time, so the run's success stands.
    void Remember(const std::vector<std::string>& filesWritten, const DateTime& when) const;

private:
    std::string historyPath_;
    std::vector<std::string> inputs_;
    std::vector<std::string> hashes_;   // per input; empty when it could not be read
};

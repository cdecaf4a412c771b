#pragma once
#include <cstddef>
#include <string>

#include "dta/CDta.h"

class CFile;
class IProgress;
class IRunInteraction;

// Files longer than this show a progress display while they are read.
constexpr long long kProgressFileLength = 300000;
constexpr std::size_t kBlockLength = 128;

// What ReadFile does for both readers: open the file (an open failure leaves as CHvException),
// remember the path, set up the progress display for long files, call Read, and close the file
// and end the progress display however Read ends.
ReadOutcome RunReadFile(CDta& reader, CFile& file, const std::string& path, IRunInteraction* interaction,
                        const std::string& caption);

// Appends up to one block to record; returns the number of bytes read.
std::size_t AppendBlock(CFile& file, std::string& record);

// The reader's cancel checkpoint: when "Abbrechen" was pressed since the last check, asks
// whether to stop. Without anyone to ask, the press itself is the answer.
bool CancelRequested(IProgress* progress, IRunInteraction* interaction);

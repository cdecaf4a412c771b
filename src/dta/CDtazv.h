#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "dta/CDta.h"
#include "dta/DtaRecords.h"
#include "platform/CFile.h"

// One DTAZV file: the Q-record, the T-records (each possibly followed by records of other
// types, which are skipped) and the Z-record. Read failures leave Read and ReadFile as
// CHvException; the reader keeps no message.
class CDtazv : public CDta {
public:
    ReadOutcome Read(CFile* file, IProgress* progress) override;
    ReadOutcome ReadFile(const std::string& path, IRunInteraction* parent) override;
    int GetOrderCount() override;

    // Reads one record into currentRecord; false when there is none (end of file, or a length
    // field of 0 or no number).
    bool ReadRecord();

    // From the Q-record.
    std::string senderName;
    std::string bankCode;
    std::string customerNumber;
    DateTime creationDate;
    DateTime executionDate;
    std::string headerRecord;   // the Q-record as read, for the foreign-payment fields

    CApCTrecord orders;
    int orderCount = 0;
    Amount amountTotal;   // whole units only, decimals cut off
    std::string currentRecord;
    CFile dtazvFile;      // the file ReadFile opens

private:
    void ParseQRecord(std::string_view record);
    void ParseTRecord(CTrecord& order, std::string_view record);
    void CheckZRecord(std::string_view record);
    void ReadRequiredRecord();
    void UpdateProgress();

    IProgress* readProgress_ = nullptr;
};

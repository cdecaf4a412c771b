#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CSepaTrans;

// The texts of one mandate, for making one in a single step.
struct MandateTexts {
    std::string_view reference = {};
    std::string_view name = {};
    std::string_view bic = {};
    std::string_view iban = {};
    std::string_view date = {};          // DD.MM.YYYY or DDMMYYYY as imported
    std::string_view creditorId = {};
    std::string_view contract = {};
};

// One imported direct-debit mandate. Texts are kept exactly as they stood in the import file.
// A run may hold as many mandates as debits, so the seven texts share one buffer: one
// allocation per mandate instead of up to seven, and no room kept for texts that are empty.
class Mandate {
public:
    Mandate() = default;
    explicit Mandate(const MandateTexts& texts, bool isRecurring = false);

    std::string_view Reference() const { return Text(kReference); }
    std::string_view Name() const { return Text(kName); }
    std::string_view Bic() const { return Text(kBic); }
    std::string_view Iban() const { return Text(kIban); }
    std::string_view Date() const { return Text(kDate); }
    std::string_view CreditorId() const { return Text(kCreditorId); }
    std::string_view Contract() const { return Text(kContract); }

    void SetReference(std::string_view value) { SetText(kReference, value); }
    void SetName(std::string_view value) { SetText(kName, value); }
    void SetBic(std::string_view value) { SetText(kBic, value); }
    void SetIban(std::string_view value) { SetText(kIban, value); }
    void SetDate(std::string_view value) { SetText(kDate, value); }
    void SetCreditorId(std::string_view value) { SetText(kCreditorId, value); }
    void SetContract(std::string_view value) { SetText(kContract, value); }

    bool recurring = false;
    // First transaction of the current run this mandate was applied to; not owned.
    CSepaTrans* usedBy = nullptr;

private:
    enum Field { kReference, kName, kBic, kIban, kDate, kCreditorId, kContract, kFieldCount };

    std::size_t Begin(int field) const { return field == 0 ? 0 : ends_[static_cast<std::size_t>(field - 1)]; }
    std::size_t End(int field) const
    {
        return field == kFieldCount - 1 ? texts_.size() : ends_[static_cast<std::size_t>(field)];
    }
    std::string_view Text(int field) const
    {
        return std::string_view(texts_).substr(Begin(field), End(field) - Begin(field));
    }
    void SetText(int field, std::string_view value);

    std::string texts_;                                   // the fields one after the other
    std::array<std::uint32_t, kFieldCount - 1> ends_{};   // where each field but the last ends
};

// The mandate list of the main window, in import order.
using MandateList = std::vector<Mandate>;

// Every run starts with no mandate marked as used.
void ClearUsedBy(MandateList& mandates);

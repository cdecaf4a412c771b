#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DateTime;   // dta/DateTime.h, for the callers of the end-of-life functions

// Delivery form of the SEPA files; the index of the main dialog's radio buttons, stored as
// SETTINGS/FORMAT.
enum class DeliveryForm : int {
    FinTs = 0,        // "FinTS versendbar"
    Container = 1,    // "Container"
    Standard = 2,     // "Standard gem. EPC/ISO"
};

// Schema generation ("gem. Anlage 3 Version ..."), chosen per run and never stored. The numbers
// are the dialog's; everything else a version decides sits in one table (OutputFormat.cpp).
enum class FormatVersion : int {
    None = 0,         // no check box ticked
    Version24 = 1,    // hidden, never reaches a run
    Version25 = 2,    // 2.5/2.6
    Version27 = 3,    // 2.7/2.8/2.9
    Version3x = 4,    // 3.0 to 3.6 (ISO 20022 messages of 2009)
    Version37 = 5,    // 3.7 and later (ISO 20022 messages of 2019), preselected at every start
};

// Which of the two message types: pain.001 or pain.008.
enum class Direction { CreditTransfer, DirectDebit };

// The version by one of the names users know it by ("2.5", "2.9", "3.0", "3.x", "3.7", "3.12");
// every 3.N from 3.7 on is the 2019 generation. nullopt for any other text.
std::optional<FormatVersion> FormatVersionNamed(std::string_view name);
// Every name FormatVersionNamed knows from its table, oldest version first ("2.5", "2.6", ..., "3.x", "3.0", ..., "3.9").
std::vector<std::string_view> FormatVersionNames();
// Only version 2.7/2.8/2.9 knows the COR1 direct debit.
bool AllowsCor1(FormatVersion version);
// Whether the counterparty's BIC may be left out (IBAN only): 3.0 and later; the schemas of 2.5
// to 2.9 require it.
bool AllowsIbanOnly(FormatVersion version);
// From 3.x on, every direct debit may be collected on the next business day.
bool HasOneDayLead(FormatVersion version);
// The first day German banks refuse files of this version; nullopt while no end is published
// (3.7 ff.). The dates are data: the DK's next end of life is one more entry in the table.
std::optional<DateTime> RefusedSince(FormatVersion version);
// Whether banks refuse files of this version on that day.
bool IsRetired(FormatVersion version, const DateTime& today);
// "pain.001.001.03 (Anlage 3 Version 3.0-3.6) nehmen deutsche Banken seit dem 15.11.2026 nicht
// mehr an. Bitte Version 3.7 (pain.001.001.09) verwenden."; empty for a version without an end.
std::string RetiredVersionText(FormatVersion version, Direction direction);
// COR1 ended in November 2017, when CORE took over its one-day lead: with a version that no
// longer knows it, a COR1 choice is written as CORE, and the run says so with this note.
std::string Cor1AsCoreNote(FormatVersion version);
// The name shown to users: "2.5/2.6", "2.7/2.8/2.9", "3.0-3.6", "3.7 ff."; empty for None/2.4.
std::string_view FormatVersionTitle(FormatVersion version);

// The output format of one run: chosen once at the edge (dialog, command line, stored setting)
// and asked, never decoded.
struct OutputFormat {
    FormatVersion version = FormatVersion::Version37;
    DeliveryForm delivery = DeliveryForm::Standard;

    // A version that has schemas, in a delivery form defined for it; None and the hidden 2.4 have
    // none, and no container is defined for the 2019 messages.
    bool IsWritable() const;
    bool HasContainerForm() const;
    // The 2019 messages: the agent's BIC is BICFI and a credit transfer's execution date is the
    // choice ReqdExctnDt/Dt.
    bool UsesIso2019Messages() const;
    bool IsContainer() const { return delivery == DeliveryForm::Container; }
    // FinTS-sendable files carry exactly one payment information block each.
    bool OneBlockPerFile() const { return delivery == DeliveryForm::FinTs; }
    // Versions 2.7 and later allow the extended character set and keep the German letters.
    bool UsesExtendedCharacterSet() const;
    // Schema names such as "pain.001.003.03"; the namespace is "urn:iso:std:iso:20022:tech:xsd:" + name.
    // Empty when !IsWritable().
    std::string_view SchemaName(Direction direction) const;
    // Container schema such as "container.nnn.003.02"; namespace "urn:conxml:xsd:" + name. Empty
    // when the version has no container form.
    std::string_view ContainerSchemaName() const;
    // The writer's variant number, 5 to 10 as known from older versions of the program and 12 for
    // 3.7 ff.; odd numbers containers (11 is never written); 0 for None and 2.4. Shown in messages only.
    int FormatCode() const;
    // Why this combination cannot be written, in German; empty when it can. Only a container with
    // a version that has none is refused here (None is the run's own question).
    std::string RefusalMessage() const;

    friend bool operator==(const OutputFormat&, const OutputFormat&) = default;
};

inline constexpr std::string_view kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";

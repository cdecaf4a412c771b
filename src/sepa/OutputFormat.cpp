#include "sepa/OutputFormat.h"

#include <algorithm>
#include <array>

#include "dta/DateTime.h"

namespace {

// Everything a format version decides. A new version is one more row.
struct VersionRow {
    FormatVersion version;
    std::array<std::string_view, 8> names;           // as users type them; unused ones empty
    std::string_view creditSchema;
    std::string_view debitSchema;
    std::string_view containerSchema;
    int plainFormatCode;                             // the container's code is one less
    bool extendedCharacterSet;
    bool allowsCor1;
    bool oneDayLead;
    bool iso2019;
    std::string_view title;
    // The first day German banks refuse files of the version (the DK's end of life, a Sunday of
    // November); {0, 0, 0} while no end is published.
    struct { int year, month, day; } refusedSince;
};

const VersionRow kVersions[] = {
    {FormatVersion::Version25, {"2.5", "2.6"}, "pain.001.002.03", "pain.008.002.02", "container.nnn.002.02", 6,
     false, false, false, false, "2.5/2.6", {2021, 11, 21}},
    {FormatVersion::Version27, {"2.7", "2.8", "2.9"}, "pain.001.003.03", "pain.008.003.02",
     "container.nnn.003.02", 8, true, true, false, false, "2.7/2.8/2.9", {2022, 11, 20}},
    {FormatVersion::Version3x, {"3.x", "3.0", "3.1", "3.2", "3.3", "3.4", "3.5", "3.6"}, "pain.001.001.03",
     "pain.008.001.02", "container.nnn.001.02", 10, true, false, true, false, "3.0-3.6", {2026, 11, 15}},
    // No container version for the 2019 messages is settled, so this row has no container schema.
    {FormatVersion::Version37, {"3.7", "3.8", "3.9"}, "pain.001.001.09", "pain.008.001.08", "", 12, true, false,
     true, true, "3.7 ff.", {0, 0, 0}},
};

// "3.N" with a number N of 7 or more, for versions announced after this program.
bool IsLaterThirdVersion(std::string_view name)
{
    if (name.size() < 3 || name.size() > 5 || name.substr(0, 2) != "3.")
        return false;
    int number = 0;
    for (char c : name.substr(2)) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + (c - '0');
    }
    return number >= 7 && name[2] != '0';
}

const VersionRow* RowOf(FormatVersion version)
{
    for (const VersionRow& row : kVersions)
        if (row.version == version)
            return &row;
    return nullptr;
}

}  // namespace

std::optional<FormatVersion> FormatVersionNamed(std::string_view name)
{
    for (const VersionRow& row : kVersions)
        if (!name.empty() && std::find(row.names.begin(), row.names.end(), name) != row.names.end())
            return row.version;
    if (IsLaterThirdVersion(name))
        return FormatVersion::Version37;
    return std::nullopt;
}

std::vector<std::string_view> FormatVersionNames()
{
    std::vector<std::string_view> names;
    for (const VersionRow& row : kVersions)
        for (std::string_view name : row.names)
            if (!name.empty())
                names.push_back(name);
    return names;
}

std::optional<DateTime> RefusedSince(FormatVersion version)
{
    const VersionRow* row = RowOf(version);
    if (row == nullptr || row->refusedSince.year == 0)
        return std::nullopt;
    return DateTime(row->refusedSince.year, row->refusedSince.month, row->refusedSince.day);
}

bool IsRetired(FormatVersion version, const DateTime& today)
{
    const std::optional<DateTime> end = RefusedSince(version);
    return end && !(today.DatePart() < *end);
}

std::string Cor1AsCoreNote(FormatVersion version)
{
    return "Die Lastschriftart COR1 gibt es seit November 2017 nicht mehr (CORE hat ihre kurze Vorlauffrist "
           "übernommen) und Version " +
           std::string(FormatVersionTitle(version)) + " kennt sie nicht: die Lastschriften werden als CORE geschrieben.";
}

std::string RetiredVersionText(FormatVersion version, Direction direction)
{
    const OutputFormat format{version, DeliveryForm::Standard};
    const std::optional<DateTime> end = RefusedSince(version);
    if (!end)
        return {};
    const OutputFormat current{FormatVersion::Version37, DeliveryForm::Standard};
    return std::string(format.SchemaName(direction)) + " (Anlage 3 Version " + std::string(FormatVersionTitle(version)) +
           ") nehmen deutsche Banken seit dem " + end->Format("%d.%m.%Y") + " nicht mehr an. Bitte Version 3.7 (" +
           std::string(current.SchemaName(direction)) + ") verwenden.";
}

std::string_view FormatVersionTitle(FormatVersion version)
{
    const VersionRow* row = RowOf(version);
    return row != nullptr ? row->title : std::string_view();
}

bool AllowsCor1(FormatVersion version)
{
    const VersionRow* row = RowOf(version);
    return row != nullptr && row->allowsCor1;
}

bool AllowsIbanOnly(FormatVersion version)
{
    return version == FormatVersion::Version3x || version == FormatVersion::Version37;
}

bool HasOneDayLead(FormatVersion version)
{
    const VersionRow* row = RowOf(version);
    return row != nullptr && row->oneDayLead;
}

bool OutputFormat::IsWritable() const
{
    return RowOf(version) != nullptr && (!IsContainer() || HasContainerForm());
}

bool OutputFormat::HasContainerForm() const
{
    const VersionRow* row = RowOf(version);
    return row != nullptr && !row->containerSchema.empty();
}

bool OutputFormat::UsesIso2019Messages() const
{
    const VersionRow* row = RowOf(version);
    return row != nullptr && row->iso2019;
}

bool OutputFormat::UsesExtendedCharacterSet() const
{
    const VersionRow* row = RowOf(version);
    return row != nullptr && row->extendedCharacterSet;
}

std::string_view OutputFormat::SchemaName(Direction direction) const
{
    const VersionRow* row = RowOf(version);
    if (row == nullptr)
        return {};
    return direction == Direction::DirectDebit ? row->debitSchema : row->creditSchema;
}

std::string_view OutputFormat::ContainerSchemaName() const
{
    const VersionRow* row = RowOf(version);
    return row != nullptr ? row->containerSchema : std::string_view();
}

int OutputFormat::FormatCode() const
{
    const VersionRow* row = RowOf(version);
    if (row == nullptr)
        return 0;
    return IsContainer() ? row->plainFormatCode - 1 : row->plainFormatCode;
}

std::string OutputFormat::RefusalMessage() const
{
    if (RowOf(version) == nullptr || !IsContainer() || HasContainerForm())
        return {};
    return "Die Lieferform Container ist mit der Version " + std::string(FormatVersionTitle(version)) +
           " nicht möglich: für " + std::string(SchemaName(Direction::CreditTransfer)) + "/" +
           std::string(SchemaName(Direction::DirectDebit)) + " ist keine Container-Version festgelegt.";
}

#include <gtest/gtest.h>

#include <string>

#include "sepa/BatchBooking.h"
#include "dta/DateTime.h"
#include "sepa/Instrument.h"
#include "sepa/SequenceType.h"
#include "sepa/OutputFormat.h"

namespace {

using V = FormatVersion;
using D = DeliveryForm;

struct FormatCase {
    V version;
    D delivery;
    int code;
    bool extended;
    const char* credit;
    const char* debit;
    const char* container;
};

const FormatCase kFormats[] = {
    {V::Version25, D::Container, 5, false, "pain.001.002.03", "pain.008.002.02", "container.nnn.002.02"},
    {V::Version25, D::FinTs, 6, false, "pain.001.002.03", "pain.008.002.02", "container.nnn.002.02"},
    {V::Version25, D::Standard, 6, false, "pain.001.002.03", "pain.008.002.02", "container.nnn.002.02"},
    {V::Version27, D::Container, 7, true, "pain.001.003.03", "pain.008.003.02", "container.nnn.003.02"},
    {V::Version27, D::Standard, 8, true, "pain.001.003.03", "pain.008.003.02", "container.nnn.003.02"},
    {V::Version3x, D::Container, 9, true, "pain.001.001.03", "pain.008.001.02", "container.nnn.001.02"},
    {V::Version3x, D::FinTs, 10, true, "pain.001.001.03", "pain.008.001.02", "container.nnn.001.02"},
    {V::Version3x, D::Standard, 10, true, "pain.001.001.03", "pain.008.001.02", "container.nnn.001.02"},
    {V::Version37, D::FinTs, 12, true, "pain.001.001.09", "pain.008.001.08", ""},
    {V::Version37, D::Standard, 12, true, "pain.001.001.09", "pain.008.001.08", ""},
    {V::Version24, D::Container, 0, false, "", "", ""},
    {V::None, D::Standard, 0, false, "", "", ""},
};

}  // namespace

TEST(OutputFormat, EveryQuestionFromVersionAndDeliveryForm)
{
    for (const auto& c : kFormats) {
        OutputFormat format{c.version, c.delivery};
        SCOPED_TRACE(std::to_string(static_cast<int>(c.version)) + "/" + std::to_string(static_cast<int>(c.delivery)));
        EXPECT_EQ(format.FormatCode(), c.code);
        EXPECT_EQ(format.IsWritable(), c.code != 0);
        EXPECT_EQ(format.UsesIso2019Messages(), c.version == V::Version37);
        EXPECT_EQ(format.IsContainer(), c.delivery == D::Container);
        EXPECT_EQ(format.OneBlockPerFile(), c.delivery == D::FinTs);
        EXPECT_EQ(format.UsesExtendedCharacterSet(), c.extended);
        EXPECT_EQ(format.SchemaName(Direction::CreditTransfer), c.credit);
        EXPECT_EQ(format.SchemaName(Direction::DirectDebit), c.debit);
        EXPECT_EQ(format.ContainerSchemaName(), c.container);
    }
}

TEST(OutputFormat, VersionsByTheirNames)
{
    const std::pair<const char*, std::optional<V>> kNames[] = {
        {"2.5", V::Version25}, {"2.6", V::Version25}, {"2.7", V::Version27}, {"2.9", V::Version27},
        {"3.0", V::Version3x}, {"3.6", V::Version3x}, {"3.x", V::Version3x},
        {"3.7", V::Version37}, {"3.9", V::Version37}, {"3.10", V::Version37}, {"3.123", V::Version37},
        {"3.07", std::nullopt}, {"3.7.1", std::nullopt}, {"3.1x", std::nullopt},
        {"", std::nullopt}, {"2.4", std::nullopt}, {"3.99999999999", std::nullopt}, {"3.00", std::nullopt},
        {"3", std::nullopt}, {" 3.0", std::nullopt}, {"4.0", std::nullopt}, {"2.5 ", std::nullopt},
    };
    for (const auto& [name, version] : kNames) {
        SCOPED_TRACE(name);
        EXPECT_EQ(FormatVersionNamed(name), version);
    }
    // COR1 belongs to 2.7/2.8/2.9 alone; 3.x brings the one-day lead for every debit.
    EXPECT_TRUE(AllowsCor1(V::Version27));
    EXPECT_FALSE(AllowsCor1(V::Version25));
    EXPECT_FALSE(AllowsCor1(V::Version3x));
    EXPECT_TRUE(HasOneDayLead(V::Version3x));
    EXPECT_FALSE(HasOneDayLead(V::Version27));
    EXPECT_TRUE(HasOneDayLead(V::Version37));
    EXPECT_FALSE(AllowsCor1(V::Version37));
}

TEST(OutputFormat, VersionsEndOnTheirPublishedDayAndOnlyTheCurrentOneHasNoContainer)
{
    struct End { V version; DateTime lastAccepted; };
    const End kEnds[] = {{V::Version25, DateTime(2021, 11, 20, 23, 59, 59)},
                         {V::Version27, DateTime(2022, 11, 19, 23, 59, 59)},
                         {V::Version3x, DateTime(2026, 11, 14, 23, 59, 59)}};
    for (const End& end : kEnds) {
        SCOPED_TRACE(std::string(FormatVersionTitle(end.version)));
        EXPECT_FALSE(IsRetired(end.version, end.lastAccepted));
        EXPECT_TRUE(IsRetired(end.version, end.lastAccepted.AddSeconds(1)));
    }
    EXPECT_FALSE(IsRetired(V::Version37, DateTime(2099, 1, 1)));
    EXPECT_FALSE(RefusedSince(V::Version37).has_value());
    EXPECT_EQ(RetiredVersionText(V::Version3x, Direction::DirectDebit),
              "pain.008.001.02 (Anlage 3 Version 3.0-3.6) nehmen deutsche Banken seit dem 15.11.2026 nicht mehr an. "
              "Bitte Version 3.7 (pain.008.001.08) verwenden.");
    EXPECT_EQ(FormatVersionTitle(V::Version37), "3.7 ff.");
    OutputFormat container{V::Version37, D::Container};
    EXPECT_FALSE(container.HasContainerForm());
    EXPECT_FALSE(container.IsWritable());
    EXPECT_EQ(container.FormatCode(), 11);
    EXPECT_EQ(OutputFormat{}.version, V::Version37);
}

TEST(OutputFormat, InstrumentAndBatchBookingNames)
{
    for (Instrument instrument : {Instrument::Core, Instrument::B2B, Instrument::Cor1}) {
        std::string_view code = LocalInstrumentCode(instrument);
        EXPECT_EQ(DebitInstrumentNamed(code), instrument) << code;
        EXPECT_EQ(DirectionOf(instrument), Direction::DirectDebit);
    }
    EXPECT_EQ(LocalInstrumentCode(Instrument::Cor1), "COR1");
    EXPECT_EQ(DirectionOf(Instrument::CreditTransfer), Direction::CreditTransfer);
    EXPECT_EQ(DebitInstrumentNamed("core"), std::nullopt);
    EXPECT_EQ(DebitInstrumentNamed(""), std::nullopt);
    EXPECT_EQ(BatchBookingNamed("true"), BatchBooking::True);
    EXPECT_EQ(BatchBookingNamed("false"), BatchBooking::False);
    EXPECT_EQ(BatchBookingNamed("TRUE"), std::nullopt);
}

TEST(OutputFormat, SequenceTypeCodes)
{
    struct Case {
        SequenceType type;
        const char* code;
    };
    const Case kCases[] = {{SequenceType::OneOff, "OOFF"},
                           {SequenceType::First, "FRST"},
                           {SequenceType::Recurring, "RCUR"},
                           {SequenceType::Final, "FNAL"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(SequenceTypeCode(c.type), c.code);
        EXPECT_EQ(SequenceTypeOfCode(c.code), c.type);
        std::string lower = c.code;
        for (char& ch : lower)
            ch = static_cast<char>(ch - 'A' + 'a');
        EXPECT_EQ(SequenceTypeOfCode(lower), c.type);
        EXPECT_EQ(SequenceTypeOfCode(std::string(c.code) + " "), std::nullopt);
    }
    for (const char* other : {"", "RPRE", "FRS", "01", "RCURR"})
        EXPECT_EQ(SequenceTypeOfCode(other), std::nullopt) << other;
}

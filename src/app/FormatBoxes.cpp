#include "app/FormatBoxes.h"

void FormatBoxState::VersionChanged()
{
    batchBookingEnabled = version24 || version25 || version27 || version3x || version37;
    collectiveEnabled = batchBookingEnabled && batchBooking;
}

void FormatBoxState::Clicked(FormatBox box)
{
    switch (box) {
    case FormatBox::Version25:
    case FormatBox::Version24:
        if (box == FormatBox::Version25 ? version25 : version24) {
            (box == FormatBox::Version25 ? version24 : version25) = false;
            version27 = false;
            version3x = false;
            version37 = false;
        }
        VersionChanged();
        if (!version27)
            cor1 = false;
        break;
    case FormatBox::Version27:
        if (version27) {
            version25 = version24 = version3x = version37 = false;
        } else {
            cor1 = false;
        }
        VersionChanged();
        break;
    case FormatBox::Version3x:
    case FormatBox::Version37:
        if (box == FormatBox::Version3x ? version3x : version37) {
            version25 = version24 = version27 = false;
            (box == FormatBox::Version3x ? version37 : version3x) = false;
        }
        cor1 = false;
        VersionChanged();
        break;
    case FormatBox::BatchBooking:
        collectiveEnabled = batchBooking;
        break;
    case FormatBox::B2B:
        if (b2b)
            cor1 = false;
        break;
    case FormatBox::Cor1:
        // The version stays as chosen: from 3.0 on the run writes a COR1 choice as CORE and says so.
        if (cor1)
            b2b = false;
        break;
    }
}

FormatVersion FormatBoxState::Version() const
{
    FormatVersion version = FormatVersion::None;
    if (version25)
        version = FormatVersion::Version25;
    if (version27)
        version = FormatVersion::Version27;
    if (version3x)
        version = FormatVersion::Version3x;
    if (version37)
        version = FormatVersion::Version37;
    return version;
}

BatchBooking FormatBoxState::Booking() const
{
    if (Version() == FormatVersion::None || !batchBooking)
        return BatchBooking::NotStated;
    return collective ? BatchBooking::True : BatchBooking::False;
}

Instrument FormatBoxState::DebitInstrument() const
{
    if (b2b)
        return Instrument::B2B;
    if (cor1)
        return Instrument::Cor1;
    return Instrument::Core;
}

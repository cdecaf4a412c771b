#pragma once
#include <cstdint>
#include <string>

// Money as a signed count of ten-thousandths of the currency unit, with a validity status.
// An invalid amount comes from a field that could not be read as a number.
class Amount {
public:
    static constexpr std::int64_t kScale = 10000;

    Amount() = default;
    static Amount FromUnits(std::int64_t tenThousandths) { Amount a; a.value_ = tenThousandths; return a; }
    static Amount FromCents(std::int64_t cents) { return FromUnits(cents * 100); }
    static Amount Invalid() { Amount a; a.valid_ = false; return a; }

    std::int64_t Units() const { return value_; }   // ten-thousandths
    bool IsValid() const { return valid_; }

    // Whole currency units, decimals cut off (toward zero).
    std::int64_t WholeUnits() const { return value_ / kScale; }

    Amount& operator+=(const Amount& other)
    {
        value_ += other.value_;
        valid_ = valid_ && other.valid_;
        return *this;
    }
    friend Amount operator+(Amount a, const Amount& b) { return a += b; }
    friend bool operator==(const Amount& a, const Amount& b)
    {
        return a.valid_ == b.valid_ && a.value_ == b.value_;
    }

    // "1234.50": rounded to cents, full stop, exactly two decimals, leading minus when negative.
    std::string ToXmlText() const;

private:
    std::int64_t value_ = 0;
    bool valid_ = true;
};

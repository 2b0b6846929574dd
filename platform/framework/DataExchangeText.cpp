#include "platform/framework/DataExchangeText.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

namespace {

constexpr int kPrintfDefaultPrecision = 6;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// What the scan of one decimal number learnt about it.
struct DecimalShape {
    bool negative = false;
    std::size_t unsignedStart = 0;  // from_chars takes no '+', so the sign is ours
    // Decimal exponent of the leading non-zero digit. Only its sign matters: it
    // tells an overflow from an underflow when the float range is left.
    long long magnitude = 0;
};

// Checks the whole text against: [+-] digits [. digits] [(e|E) [+-] digits],
// with at least one mantissa digit. Done here rather than left to from_chars,
// which would also take "inf", "nan" and a leading prefix of "5abc".
bool ScanDecimal(std::string_view t, DecimalShape& shape) {
    // Exponents beyond this are all the same to a float; clamping keeps the
    // arithmetic from overflowing on "1e99999999999999999999".
    constexpr long long kExponentClamp = 1'000'000;

    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        shape.negative = t[i] == '-';
        ++i;
    }
    shape.unsignedStart = i;

    std::size_t mantissaDigits = 0;
    bool seenNonZero = false;
    long long magnitude = 0;
    while (i < t.size() && IsDigit(t[i])) {
        if (seenNonZero)
            ++magnitude;
        else if (t[i] != '0')
            seenNonZero = true;
        ++mantissaDigits;
        ++i;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && IsDigit(t[i])) {
            if (!seenNonZero) {
                --magnitude;
                seenNonZero = t[i] != '0';
            }
            ++mantissaDigits;
            ++i;
        }
    }
    if (mantissaDigits == 0)
        return false;

    long long exponent = 0;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        bool exponentNegative = false;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
            exponentNegative = t[i] == '-';
            ++i;
        }
        std::size_t exponentDigits = 0;
        while (i < t.size() && IsDigit(t[i])) {
            if (exponent < kExponentClamp)
                exponent = exponent * 10 + (t[i] - '0');
            ++exponentDigits;
            ++i;
        }
        if (exponentDigits == 0)
            return false;
        if (exponentNegative)
            exponent = -exponent;
    }
    if (i != t.size())
        return false;

    shape.magnitude = magnitude + exponent;
    return true;
}

}  // namespace

std::string FormatFloatG(double value, int significantDigits) {
    // No double has more than 767 significant decimal digits and %g drops
    // trailing zeros, so a larger count needs no more room than this.
    constexpr std::size_t kMaxDigitsShown = 1100;
    const std::size_t digits = significantDigits < 0
                                   ? kPrintfDefaultPrecision
                                   : std::min(static_cast<std::size_t>(significantDigits), kMaxDigitsShown);
    // Room for the digits plus sign, "0.0000" before small fixed-style values,
    // or the point and a three-digit exponent; "-nan" and "-inf" fit as well.
    std::string text(digits + 16, '\0');
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general, significantDigits);
    assert(result.ec == std::errc());
    if (result.ec != std::errc())
        return {};
    text.resize(static_cast<std::size_t>(result.ptr - text.data()));
    return text;
}

bool ParseFloatText(std::string_view text, float& value) {
    const std::string_view t = TrimBlanks(text);
    DecimalShape shape;
    if (!ScanDecimal(t, shape))
        return false;

    const char* first = t.data() + shape.unsignedStart;
    const char* last = t.data() + t.size();
    float parsed = 0.0f;
    const auto result = std::from_chars(first, last, parsed, std::chars_format::general);
    if (result.ptr != last)
        return false;
    if (result.ec == std::errc::result_out_of_range) {
        // Too large would make the scene unusable; too small is simply zero,
        // and then the zero rule below decides.
        if (shape.magnitude > 0)
            return false;
        parsed = 0.0f;
    } else if (result.ec != std::errc()) {
        return false;
    }
    if (shape.negative)
        parsed = -parsed;

    if (!std::isfinite(parsed))
        return false;
    if (parsed == 0.0f && t.front() != '0')
        return false;
    value = parsed;
    return true;
}

std::string FormatString2(std::string_view pattern, std::string_view arg1, std::string_view arg2) {
    std::string out;
    out.reserve(pattern.size() + arg1.size() + arg2.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size() && (pattern[i + 1] == '1' || pattern[i + 1] == '2')) {
            out += pattern[i + 1] == '1' ? arg1 : arg2;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

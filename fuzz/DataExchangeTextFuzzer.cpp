// The edit text of the Settings dialog is whatever the user typed or pasted. Whatever
// ParseFloatText accepts must be a finite float, and what FormatFloatG shows must read back
// as the very same float, or pressing OK on an untouched dialog would change the scene.
#include "platform/framework/DataExchangeText.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

void Check(bool ok, const char* what, std::string_view detail = {}) {
    if (ok)
        return;
    std::fprintf(stderr, "check failed: %s [%.*s]\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

void CheckShownValueReadsBack(float f) {
    const std::string shown = FormatFloatG(f, 9);
    float back = 1.0f;
    const bool accepted = ParseFloatText(shown, back);
    if (!std::isfinite(f) || (f == 0.0f && std::signbit(f))) {
        // "-0", "inf" and "nan" are refused, and the variable keeps its value.
        Check(!accepted && back == 1.0f, "refused text changed the value or was accepted", shown);
        return;
    }
    Check(accepted, "FormatFloatG(v, 9) is not accepted", shown);
    Check(std::bit_cast<std::uint32_t>(back) == std::bit_cast<std::uint32_t>(f),
          "FormatFloatG(v, 9) reads back different", shown);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    constexpr float untouched = -123.25f;
    float value = untouched;
    const bool accepted = ParseFloatText(text, value);
    if (accepted) {
        Check(std::isfinite(value), "accepted a value that is not finite", text);
        CheckShownValueReadsBack(value);
    } else {
        Check(std::bit_cast<std::uint32_t>(value) == std::bit_cast<std::uint32_t>(untouched),
              "refused text changed the value", text);
    }

    // The C library's reading (the fuzzer runs in the "C" locale) as a second opinion, for
    // texts of plain decimal characters between blanks.
    std::string_view t = text;
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    if (!t.empty() && t.size() < 512 && t.find_first_not_of("0123456789+-.eE") == std::string_view::npos) {
        const std::string copy(t);
        char* end = nullptr;
        errno = 0;
        const float reference = std::strtof(copy.c_str(), &end);
        const bool whole = end == copy.c_str() + copy.size();
        if (accepted) {
            Check(whole, "accepted text the C library reads only in part", text);
            Check(std::bit_cast<std::uint32_t>(value) == std::bit_cast<std::uint32_t>(reference) ||
                      (value == 0.0f && reference == 0.0f && !std::signbit(value)),
                  "accepted value differs from the C library's", text);
        } else if (whole && errno == 0 && std::isfinite(reference) && reference != 0.0f) {
            Check(false, "refused a finite decimal number", text);
        }
    }

    // The first bytes as a float and as a double: every bit pattern, NaNs and subnormals too.
    if (size >= sizeof(float)) {
        float f;
        std::memcpy(&f, data, sizeof f);
        CheckShownValueReadsBack(f);
    }
    if (size >= sizeof(double) + 1) {
        double d;
        std::memcpy(&d, data, sizeof d);
        // Mostly small digit counts, sometimes far more digits than any double has.
        const int digits = static_cast<int>(static_cast<std::int8_t>(data[sizeof d])) * (data[sizeof d] & 1 ? 13 : 1);
        const std::string shown = FormatFloatG(d, digits);
        static char buffer[4096];
        const int n = std::snprintf(buffer, sizeof buffer, "%.*g", digits, d);
        Check(n >= 0 && shown == std::string_view(buffer, static_cast<std::size_t>(n)),
              "FormatFloatG differs from printf", shown);
    }

    // Pattern and two arguments, split at the first two 0xFF bytes.
    const std::size_t a = text.find('\xff');
    const std::size_t b = a == std::string_view::npos ? a : text.find('\xff', a + 1);
    const std::string_view pattern = text.substr(0, a);
    const std::string_view arg1 = a == std::string_view::npos ? std::string_view() : text.substr(a + 1, b - a - 1);
    const std::string_view arg2 = b == std::string_view::npos ? std::string_view() : text.substr(b + 1);
    const std::string out = FormatString2(pattern, arg1, arg2);
    if (pattern.find('%') == std::string_view::npos)
        Check(out == pattern, "a pattern without '%' was changed", pattern);
    return 0;
}

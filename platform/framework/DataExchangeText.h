#pragma once
#include <string>
#include <string_view>

// The text half of dialog data exchange: how numbers look in an edit control
// and how the edit's text turns back into a number. Locale-independent on
// purpose: a German desktop must not change what "50" or "0.5" means.

// What "%.*g" gives in the "C" locale, "inf"/"nan" included. A negative
// digit count means 6 and 0 means 1, as with printf.
std::string FormatFloatG(double value, int significantDigits);

// Reads a float edit's text. Blanks and tabs may surround one decimal number
// (optional sign, digits with an optional '.', optional exponent); nothing
// else may be in the text. A zero result counts only when the text starts
// with the digit '0', so a stray "-" or "." typed alone never slips through
// as 0. Infinity, NaN, hexadecimal and values beyond the float range are
// refused. On failure `value` keeps what it had.
bool ParseFloatText(std::string_view text, float& value);

// Puts arg1 for each "%1" and arg2 for each "%2" in the pattern, in one pass
// (an argument that itself holds "%1" is not expanded again). Any other '%'
// is copied as it stands.
std::string FormatString2(std::string_view pattern, std::string_view arg1, std::string_view arg2);

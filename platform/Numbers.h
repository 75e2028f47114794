// Locale-independent number reading and printing.
//
// Everything the library reads from or writes to tunings, definition files and
// NC output uses the C locale, whatever locale the host process runs in.
#pragma once

#include <cstdarg>
#include <string>

namespace qmr {

// atof: longest valid prefix after leading white space, 0.0 when there is none.
double Atof(const char* s);
// atoi: optional white space and sign, decimal digits; saturates at the int
// range instead of overflowing.
int Atoi(const char* s);
// strtod with the same rules as Atof; *end points after the number read.
double Strtod(const char* s, const char** end);

// double -> int conversion that never has undefined behaviour: truncation
// toward zero, saturating at the int range, NaN gives 0.
int SaturateToInt(double v);
long long SaturateToInt64(double v);

// printf-style formatting in the C locale.
std::string FormatC(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string VFormatC(const char* fmt, va_list args);

}  // namespace qmr

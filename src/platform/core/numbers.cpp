/*
 * Reads and writes real numbers through the C library, in Emscripten builds only. The public
 * functions choose a type and pass its converter to a shared template: readWith filters the text
 * and converts it, while writeWith prints candidates and converts them back until one matches.
 * Both directions thus rest on the same strtod or strtof.
 */
#include "platform/core/numbers.h"

#if defined(__EMSCRIPTEN__)
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace garrison {

namespace {

// What std::from_chars accepts and strtod also would: no leading blank or '+', no hexadecimal.
bool plainReal(std::string_view text) {
    if (text.empty() || text.front() == '+' ||
        std::isspace(static_cast<unsigned char>(text.front())))
        return false;
    std::string_view digits = text.front() == '-' ? text.substr(1) : text;
    return !(digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'));
}

template <class T>
std::optional<T> readWith(std::string_view text, T (*convert)(const char*, char**)) {
    if (!plainReal(text))
        return std::nullopt;
    const std::string copy(text); // strtod wants a terminated string
    char* end = nullptr;
    // The converter sets errno on a range error but does not clear it, so an old value would be
    // mistaken for one.
    errno = 0;
    const T v = convert(copy.c_str(), &end);
    // Stopping before the end means trailing text, as in "1.5m", or a zero byte inside it. A range
    // error counts only with an infinite result: "1e999" is refused, while a spelled-out "inf"
    // sets no error and passes.
    if (end != copy.c_str() + copy.size() || (errno == ERANGE && std::isinf(v)))
        return std::nullopt;
    return v;
}

float toFloat(const char* s, char** end) {
    return std::strtof(s, end);
}
double toDouble(const char* s, char** end) {
    return std::strtod(s, end);
}

// The fewest significant digits that read back as `value`, in printf's %e form; then whichever
// of the fixed and the scientific spelling of those digits is shorter (fixed on a tie), as
// std::to_chars chooses.
template <class T>
char* writeWith(char* first, char* last, T value, int maxDigits,
                T (*convert)(const char*, char**)) {
    char sci[48];
    if (std::isnan(value) || std::isinf(value)) {
        std::snprintf(sci, sizeof sci, "%s%s", std::signbit(value) ? "-" : "",
                      std::isnan(value) ? "nan" : "inf");
    } else {
        // With 17 digits for a double and 9 for a float the last round reads back exactly, so the
        // loop ends on a match. Converting with the value's own type matters: 0.1f matches after
        // one digit, though as a double it needs more.
        for (int digits = 1; digits <= maxDigits; ++digits) {
            std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
            if (convert(sci, nullptr) == value)
                break;
        }
        // split "-d.ddde+XX" into sign, digits and exponent
        std::string text(sci);
        const bool negative = text[0] == '-';
        const std::size_t e = text.find('e');
        std::string mantissa = text.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
        const int exponent = std::atoi(text.c_str() + e + 1);
        std::string digitsOnly;
        for (char c : mantissa)
            if (c != '.')
                digitsOnly += c;
        while (digitsOnly.size() > 1 && digitsOnly.back() == '0')
            digitsOnly.pop_back();
        const int n = static_cast<int>(digitsOnly.size());
        std::string fixed;
        // Place the point by exponent: digits 15 with exponent 3 give 1500, digits 125 with
        // exponent 1 give 12.5, and digits 25 with exponent -4 give 0.00025.
        if (exponent >= n - 1)
            fixed = digitsOnly + std::string(static_cast<std::size_t>(exponent - n + 1), '0');
        else if (exponent >= 0)
            fixed = digitsOnly.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                    digitsOnly.substr(static_cast<std::size_t>(exponent + 1));
        else
            fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digitsOnly;
        char exp[8];
        std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        std::string scientific =
            digitsOnly.substr(0, 1) + (n > 1 ? "." + digitsOnly.substr(1) : "") + exp;
        // 10000 ties with 1e+04 and stays fixed; 100000 loses to 1e+05. Taking the shorter also
        // keeps long fixed spellings, such as that of 1e300, out of the 48-byte buffer.
        std::string best = fixed.size() <= scientific.size() ? fixed : scientific;
        std::snprintf(sci, sizeof sci, "%s%s", negative ? "-" : "", best.c_str());
    }
    const std::size_t size = std::strlen(sci);
    // Text that does not fit leaves the buffer untouched. No terminating zero is written either,
    // so the returned pointer alone marks the end.
    if (static_cast<std::size_t>(last - first) < size)
        return last;
    std::memcpy(first, sci, size);
    return first + size;
}

} // namespace

std::optional<double> readReal(std::string_view text) {
    return readWith<double>(text, toDouble);
}
std::optional<float> readRealFloat(std::string_view text) {
    return readWith<float>(text, toFloat);
}
char* writeReal(char* first, char* last, double value) {
    return writeWith<double>(first, last, value, 17, toDouble);
}
char* writeReal(char* first, char* last, float value) {
    return writeWith<float>(first, last, value, 9, toFloat);
}

} // namespace garrison
#endif

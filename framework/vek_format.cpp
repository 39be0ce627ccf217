/*
 * Formats text printf-style from a fixed set of directives. Format walks the format text once. It
 * copies plain characters and turns "%%" into "%". For each directive it reads '-', width,
 * precision and type with ReadDirective, takes the next argument, converts it with Convert and
 * pads it to the width. A malformed directive, a number over 4096, an unknown type, an argument of
 * the wrong type or a missing argument raises through Invalid. That message quotes the whole
 * format text. Arguments left over after the last directive are ignored.
 */
#include "framework/vek_format.h"

#include "framework/exception.h"
#include "framework/win1252.h"

#include <cctype>
#include <cstdio>

namespace framework {
namespace {

// Widths and precisions beyond this are input errors, not layout wishes.
constexpr int kMaxFieldSize = 4096;

struct Directive {
    bool leftJustify = false;
    int width = 0;
    // -1 means no precision was given; "%.d" yields precision 0.
    int precision = -1;
    char type = 0;
};

[[noreturn]] void Invalid(std::string_view format) {
    throw Exception("Das Format \"" + std::string(format) +
                    Win1252("\" ist ungültig oder passt nicht zu den Argumenten."));
}

int ReadNumber(std::string_view format, size_t& pos) {
    int value = 0;
    while (pos < format.size() && std::isdigit(static_cast<unsigned char>(format[pos]))) {
        // Checked after each digit, so the value never passes 4096*10+9 and cannot overflow;
        // "%4096d" is accepted, "%4097d" raises.
        value = value * 10 + (format[pos++] - '0');
        if (value > kMaxFieldSize)
            Invalid(format);
    }
    return value;
}

Directive ReadDirective(std::string_view format, size_t& pos) {
    Directive d;
    // Only one flag exists, and the order is fixed: '-', width, '.', precision, type.
    if (pos < format.size() && format[pos] == '-') {
        d.leftJustify = true;
        ++pos;
    }
    d.width = ReadNumber(format, pos);
    if (pos < format.size() && format[pos] == '.') {
        ++pos;
        d.precision = ReadNumber(format, pos);
    }
    // A format ending right after '%', the width or the precision has no type and raises.
    if (pos >= format.size())
        Invalid(format);
    // Lower-cased so "%D" and "%X" work as "%d" and "%x"; hex digits are always upper case.
    d.type = static_cast<char>(std::tolower(static_cast<unsigned char>(format[pos++])));
    return d;
}

std::string Digits(uint64_t value, bool hex) {
    // Twenty decimal digits at most, so 32 bytes always suffice.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, hex ? "%llX" : "%llu",
                  static_cast<unsigned long long>(value));
    return buffer;
}

// Negative integers of the 32-bit range print as their 32-bit pattern for %u and %x.
uint64_t AsUnsigned(const FormatArg& arg) {
    if (arg.GetType() == FormatArg::Type::Unsigned)
        return arg.Unsigned();
    const int64_t v = arg.Integer();
    // Example: Format("%x", {-1}) gives "FFFFFFFF", while -5000000000 is below INT32_MIN and keeps
    // its 64-bit pattern.
    if (v < 0 && v >= INT32_MIN)
        return static_cast<uint32_t>(v);
    return static_cast<uint64_t>(v);
}

std::string FormatInteger(const Directive& d, const FormatArg& arg) {
    std::string digits;
    bool negative = false;
    // Only a signed argument can print a minus; an unsigned argument under %d takes the other
    // branch and prints unsigned.
    if (d.type == 'd' && arg.GetType() == FormatArg::Type::Integer && arg.Integer() < 0) {
        negative = true;
        // Negating in unsigned arithmetic keeps INT64_MIN from overflowing; -42 gives digits "42"
        // with the sign held back.
        digits = Digits(0 - static_cast<uint64_t>(arg.Integer()), false);
    } else {
        digits = Digits(AsUnsigned(arg), d.type == 'x');
    }
    // Zeros go between sign and digits: "%.4d" with -42 gives "-0042".
    if (d.precision > static_cast<int>(digits.size()))
        digits.insert(0, d.precision - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

std::string FormatFloat(const Directive& d, long double value) {
    // Without precision two decimals: 3.14159 gives "3.14"; "%.0f" with 2.5 uses snprintf's
    // rounding.
    const int precision = d.precision < 0 ? 2 : d.precision;
    // The first snprintf only measures; the buffer gets one extra byte for the terminator, which
    // the resize then drops.
    const int size = std::snprintf(nullptr, 0, "%.*Lf", precision, value);
    if (size <= 0)
        return {};
    std::string text(static_cast<size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%.*Lf", precision, value);
    text.resize(static_cast<size_t>(size));
    return text;
}

std::string Convert(std::string_view format, const Directive& d, const FormatArg& arg) {
    const auto type = arg.GetType();
    const bool integer = type == FormatArg::Type::Integer || type == FormatArg::Type::Unsigned;
    switch (d.type) {
    case 'd':
    case 'u':
    case 'x':
        if (!integer)
            Invalid(format);
        return FormatInteger(d, arg);
    case 'f':
        // %f takes only floating-point arguments: Format("%f", {1}) raises.
        if (type != FormatArg::Type::Float)
            Invalid(format);
        return FormatFloat(d, arg.Float());
    case 's':
        if (type != FormatArg::Type::Text)
            Invalid(format);
        // Precision truncates text: "%.3s" with "Abcdef" gives "Abc".
        if (d.precision >= 0 && static_cast<size_t>(d.precision) < arg.Text().size())
            return std::string(arg.Text().substr(0, d.precision));
        return std::string(arg.Text());
    default:
        // Invalid never returns, so the switch needs no return after it.
        Invalid(format);
    }
}

} // namespace

std::string Format(std::string_view format, std::initializer_list<FormatArg> args) {
    std::string out;
    auto next = args.begin();
    for (size_t pos = 0; pos < format.size();) {
        const char c = format[pos++];
        if (c != '%') {
            out += c;
            continue;
        }
        // "%%" is handled before any directive parsing and uses no argument.
        if (pos < format.size() && format[pos] == '%') {
            out += '%';
            ++pos;
            continue;
        }
        const Directive d = ReadDirective(format, pos);
        if (next == args.end())
            Invalid(format);
        std::string field = Convert(format, d, *next++);
        const size_t width = static_cast<size_t>(d.width);
        // Width only pads, never truncates: "%5d" with 42 gives "   42", "%-5d" gives "42   ".
        if (field.size() < width)
            field.insert(d.leftJustify ? field.size() : 0, width - field.size(), ' ');
        out += field;
    }
    return out;
}

} // namespace framework

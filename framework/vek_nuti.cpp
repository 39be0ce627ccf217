/*
 * Provides string, path and number helpers on Windows-1252 text. FormatNumber fits a long double
 * into a fixed width: fixed-point where it fits, otherwise a compact scientific form. It always
 * formats under the classic "C" numeric locale. It then swaps the point for the file-scope decimal
 * separator, which the registered module start reads from the user's locale. FormatNumber calls
 * before that start use ".".
 */
#include "framework/vek_nuti.h"

#include "framework/module_registry.h"
#include "framework/vek_log.h"
#include "framework/win1252.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <langinfo.h>
#include <locale.h>

namespace framework {
namespace {

// Shared by DecimalSeparator, SetDecimalSeparator, the module start and FormatNumber.
char decimalSeparator = '.';

// Reading a value back out of a formatted number.
long double ReadBack(const std::string& text) {
    // strtold skips leading blanks, so padded FormatNumber texts read back directly. Trailing text
    // is ignored.
    return std::strtold(text.c_str(), nullptr);
}

// An embedded NUL also counts, since the path would be cut short at the system call.
bool HasWildcard(std::string_view path) {
    return path.find_first_of("?*") != std::string_view::npos ||
           path.find('\0') != std::string_view::npos;
}

} // namespace

char DecimalSeparator() {
    return decimalSeparator;
}

void SetDecimalSeparator(char separator) {
    decimalSeparator = separator;
}

char DecimalSeparatorOf(std::string_view radixUtf8) {
    if (radixUtf8.empty())
        return '.';
    // Only the first character counts; one without a Windows-1252 form is no separator.
    size_t length = 1;
    // The UTF-8 lead byte gives the character's length. A byte below 0xC0, including a stray
    // continuation byte, counts as one.
    const auto lead = static_cast<unsigned char>(radixUtf8[0]);
    if (lead >= 0xC0)
        length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    const std::string_view first = radixUtf8.substr(0, length);
    if (!HasWin1252Form(first))
        return '.';
    const std::string converted = Win1252(first);
    // Anything that does not convert to exactly one byte yields ".".
    return converted.size() == 1 ? converted[0] : '.';
}

char ReadDecimalSeparator() {
    // The user's numeric locale comes from the environment ("" as the name). If it cannot be
    // created, "." is used.
    locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (!user)
        return '.';
    // The radix text belongs to the locale, so it is converted before freelocale releases it.
    const char separator = DecimalSeparatorOf(nl_langinfo_l(RADIXCHAR, user));
    freelocale(user);
    return separator;
}

void RegisterNumberHelpersModule(ModuleRegistry& registry) {
    registry.Register(
        ModuleSlot::NumberHelpers,
        [] {
            // LogBegin opens an indented block in the log that the LogEnd line closes.
            LogLine("\xB7 VEK_NUti ...", LogBegin);
            decimalSeparator = ReadDecimalSeparator();
        },
        [] { LogLine("\xB7 ... VEK_NUti", LogEnd); });
}

char UpperChar(char c) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z')
        return static_cast<char>(b - 32);
    // Other Windows-1252 letters such as accented vowels are returned unchanged.
    switch (b) {
    case 0xE4: // ä
        return '\xC4';
    case 0xF6: // ö
        return '\xD6';
    case 0xFC: // ü
        return '\xDC';
    default:
        return c;
    }
}

std::string UpperShortStr(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), UpperChar);
    return upper;
}

bool FileExistsPlain(const std::string& path) {
    if (path.empty() || HasWildcard(path))
        return false;
    std::error_code error;
    // symlink_status finds a link even when its target is missing. status then fails, is_directory
    // is false, and such a link counts as a file.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error)))
        return false;
    return !std::filesystem::is_directory(std::filesystem::status(path, error));
}

bool FolderExists(const std::string& path) {
    std::string folder = path;
    // A lone "/" is kept, so the root folder stays testable.
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.empty() || HasWildcard(folder))
        return false;
    std::error_code error;
    return std::filesystem::is_directory(std::filesystem::status(folder, error));
}

void IncludeBackslash(std::string& path) {
    if (path.empty() || path.back() != '/')
        path += '/';
}

std::string StripChars(std::string_view text, std::string_view set, int mode) {
    const size_t first = text.find_first_not_of(set);
    if (first == std::string_view::npos) // nothing but characters of set
        return mode >= 0 && mode <= 3 ? std::string() : std::string(text);
    const size_t last = text.find_last_not_of(set);
    switch (mode) {
    case 0:
        return std::string(text.substr(first));
    case 1:
        return std::string(text.substr(0, last + 1));
    case 2:
        return std::string(text.substr(first, last - first + 1));
    default: {
        // Example: StripChars(" a b ", " ", 4) keeps the outer blanks and gives " ab ". Mode 3
        // removes every blank and gives "ab".
        const size_t from = mode == 3 ? 0 : first;
        const size_t to = mode == 3 ? text.size() : last + 1;
        std::string out(text.substr(0, from));
        for (size_t i = from; i < to; ++i)
            if (set.find(text[i]) == std::string_view::npos)
                out += text[i];
        out += text.substr(to);
        return out;
    }
    }
}

std::string TrimBlanks(std::string_view text) {
    return StripChars(text, " \xB7", 2);
}

// Example: LastPos('/', "a/b/c") finds index 3 and returns 4.
int LastPos(char c, std::string_view text) {
    const size_t pos = text.rfind(c);
    return pos == std::string_view::npos ? 0 : static_cast<int>(pos) + 1;
}

std::string ChooseText(bool flag, std::string_view a, std::string_view b) {
    return std::string(flag ? a : b);
}

namespace {

constexpr int kShortStringMax = 255;
// Significant digits of the extended type in the scientific form.
constexpr int kMaxMantissaDecimals = 17;

std::string PadLeft(std::string text, size_t width) {
    if (text.size() < width)
        text.insert(0, width - text.size(), ' ');
    return text;
}

// The first snprintf only measures. The buffer gets one extra byte for the terminating NUL, which
// the resize then drops.
std::string Printed(const char* format, int decimals, long double value) {
    const int size = std::snprintf(nullptr, 0, format, decimals, value);
    std::string text(static_cast<size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, decimals, value);
    text.resize(static_cast<size_t>(size));
    return text;
}

// value with decimals decimals, right-aligned in width.
std::string Fixed(int width, int decimals, long double value) {
    // The result is wider than width when the digits need more room; PadLeft never truncates.
    return PadLeft(Printed("%.*Lf", decimals, value), static_cast<size_t>(width));
}

// value as " d.dddE+dddd" (sign or blank first, a four-digit signed exponent), as many
// decimals as width allows (at least one), right-aligned in width.
std::string Scientific(int width, long double value) {
    // NaN and infinities have no exponent, so they never reach the parsing below.
    if (std::isnan(value))
        return PadLeft("Nan", static_cast<size_t>(width));
    if (std::isinf(value))
        return PadLeft(value < 0 ? "-Inf" : "+Inf", static_cast<size_t>(width));
    // The nine fixed characters are sign, leading digit, point and "E±dddd". Example: width 14
    // gives 5 decimals, width 10 gives 1.
    const int decimals = std::clamp(width - 9, 1, kMaxMantissaDecimals);
    const std::string printed = Printed("%.*LE", decimals, std::fabs(value));
    const size_t e = printed.find('E');
    const int exponent = std::atoi(printed.c_str() + e + 1);
    char tail[16];
    // The exponent is always written with four digits, so the last five characters of the result
    // are its sign and digits.
    std::snprintf(tail, sizeof tail, "E%c%04d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return PadLeft((value < 0 ? "-" : " ") + printed.substr(0, e) + tail,
                   static_cast<size_t>(width));
}

bool ReadsAsInteger(const std::string& text, int& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // strtol also accepts leading blanks, hence the explicit test of the first character.
    if (text.empty() || *end != '\0' ||
        !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '+' || text[0] == '-'))
        return false;
    value = static_cast<int>(parsed);
    return true;
}

std::string CompactScientific(int width, int exponent, long double value) {
    const int magnitude = std::abs(exponent);
    // b is the number of leading zeros in the four-digit exponent. Scientific is asked for b more
    // characters (one more for non-negatives, whose leading blank is dropped) so the mantissa
    // gains b decimals. Example: width 10, exponent 5, value 123456: Scientific(14) gives "
    // 1.23456E+0005"; removing the blank and three zeros gives "1.23456E+5".
    const int b = magnitude < 10 ? 3 : magnitude < 100 ? 2 : magnitude < 1000 ? 1 : 0;
    std::string text = Scientific(value >= 0 ? width + b + 1 : width + b, value);
    if (value >= 0 && !text.empty() && text[0] == ' ')
        text.erase(0, 1);
    // The index just after the exponent's sign.
    const size_t digits = text.find('E') + 2;
    for (int i = 0; i < b && digits < text.size() && text[digits] == '0'; ++i)
        text.erase(digits, 1);
    return text;
}

std::string TrimFixed(std::string text, int decimals) {
    const size_t point = text.find('.');
    if (point != std::string::npos) {
        // Only zeros beyond the requested decimals are dropped. A point left at the end goes too.
        while (text.size() - point - 1 > static_cast<size_t>(decimals) && text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

// The C library follows the process locale once the GUI toolkit has set it;
// the shapes above are those of the point, whatever the user's locale says.
class ClassicNumbers {
public:
    // The thread's numeric locale is switched to "C" for this object's lifetime, so snprintf and
    // strtold always use "." here. The destructor restores the previous locale.
    ClassicNumbers() : previous_(uselocale(Classic())) {}
    ~ClassicNumbers() { uselocale(previous_); }
    ClassicNumbers(const ClassicNumbers&) = delete;
    ClassicNumbers& operator=(const ClassicNumbers&) = delete;

private:
    // The "C" locale is created once and kept for the process. If it cannot be created, the global
    // locale is used.
    static locale_t Classic() {
        static const locale_t classic =
            newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
        return classic ? classic : LC_GLOBAL_LOCALE;
    }

    locale_t previous_;
};

std::string UndefinedText(int width, int decimals) {
    if (decimals == 0)
        return std::string(width, '-');
    // Example: width 8, decimals 2 gives "-----.--". When decimals leave no room the text grows
    // past width: width 2, decimals 3 gives ".---".
    return std::string(std::max(width - decimals - 1, 0), '-') + "." + std::string(decimals, '-');
}

} // namespace

std::string FormatNumber(int width, int decimals, long double value) {
    // Clamping keeps every width and decimals count within the 255-character short-string limit.
    width = std::clamp(width, 0, kShortStringMax);
    decimals = std::clamp(decimals, 0, kShortStringMax);
    std::string text;
    // This must stay alive until ReadBack's comparison below.
    const ClassicNumbers classic;
    // Only the exact marker value is treated as undefined.
    if (value == UndefinedNumber) {
        text = UndefinedText(width, decimals);
    } else {
        // A negative value loses one column to its sign.
        const int room = value >= 0 ? width : width - 1;
        // The probe is only used to read the decimal exponent from its last five characters,
        // "±dddd".
        const std::string probe = Scientific(10, value);
        int exponent = 0;
        bool fixed = false;
        // Example: FormatNumber(8, 2, 123.456). The probe is " 1.2E+0002" with exponent 2, and 3 +
        // 2 < 8, so the value is printed as "  123.46".
        if (!ReadsAsInteger(probe.substr(probe.size() - 5), exponent)) {
            text = Scientific(width, value);
        } else if (exponent >= 0) {
            fixed = exponent + 1 <= room;
            if (exponent + 1 + decimals < room)
                text = Fixed(width, decimals, value);
            else if (exponent + 1 < room)
                text = Fixed(width, room - exponent - 2, value);
            else if (exponent + 1 == room)
                text = Fixed(width, 0, value);
            else
                text = CompactScientific(width, exponent, value);
        } else if (-exponent + 1 >= room) {
            // The leading zeros plus "0." would fill the room, so only the compact scientific form
            // is used.
            text = CompactScientific(width, exponent, value);
        } else {
            // Example: FormatNumber(10, 2, 0.005). The exponent is -3, giving one zero after the
            // point, so Fixed prints 4 decimals as "    0.0050". TrimFixed then drops the surplus
            // zero, and padding gives "     0.005".
            const int zeros = -exponent - 1;
            fixed = true;
            if (zeros + decimals + 2 <= room) {
                text = Fixed(width, zeros + decimals, value);
            } else {
                // When the fixed form cannot show all digits, the form whose text reads back
                // nearer the value wins.
                text = Fixed(width, room - 2, value);
                const std::string scientific = CompactScientific(width, exponent, value);
                if (std::fabs(ReadBack(scientific) - value) < std::fabs(ReadBack(text) - value)) {
                    text = scientific;
                    fixed = false;
                }
            }
        }
        if (fixed)
            text = TrimFixed(text, decimals);
        text = PadLeft(text, static_cast<size_t>(width));
        // A result made only of signs, points, zeros, blanks and "E" rounded to zero. It is
        // reprinted as a plain zero with the requested decimals.
        if (text.find_first_not_of(" +-.0E") == std::string::npos)
            text = Fixed(width, decimals, 0);
    }
    // The point is swapped only after all reading back is done. Only the first point is replaced.
    if (decimalSeparator != '.') {
        const size_t point = text.find('.');
        if (point != std::string::npos)
            text[point] = decimalSeparator;
    }
    // Padding never truncates, so results longer than 255 characters are cut here.
    if (text.size() > kShortStringMax)
        text.resize(kShortStringMax);
    return text;
}

} // namespace framework

#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace framework {

// One argument of Format: an integer, a floating-point number or a text.
class FormatArg {
public:
    enum class Type { Integer, Unsigned, Float, Text };

    template <typename T>
    requires std::is_integral_v<T> FormatArg(T value) {
        if constexpr (std::is_signed_v<T>) {
            type_ = Type::Integer;
            integer_ = value;
        } else {
            type_ = Type::Unsigned;
            unsigned_ = value;
        }
    }
    FormatArg(long double value) : type_(Type::Float), float_(value) {}
    FormatArg(double value) : FormatArg(static_cast<long double>(value)) {}
    FormatArg(std::string_view text) : type_(Type::Text), text_(text) {}
    FormatArg(const std::string& text) : FormatArg(std::string_view(text)) {}
    FormatArg(const char* text) : FormatArg(std::string_view(text)) {}

    Type GetType() const { return type_; }
    int64_t Integer() const { return integer_; }
    uint64_t Unsigned() const { return unsigned_; }
    long double Float() const { return float_; }
    std::string_view Text() const { return text_; }

private:
    Type type_;
    int64_t integer_ = 0;
    uint64_t unsigned_ = 0;
    long double float_ = 0;
    std::string_view text_;
};

// The framework's format function, with the directives its messages use:
// "%" ["-"] [width] ["." precision] type, type one of d u x s f (either case),
// and "%%". %d/%u/%x take integers (precision = minimum digits), %s a text
// (precision = maximum length), %f a number (2 decimals unless a precision is given).
// A directive without a fitting argument raises framework::Exception.
std::string Format(std::string_view format, std::initializer_list<FormatArg> args);

} // namespace framework

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace framework {

// A short string reference: either empty or a heap copy of at most 255
// characters. NewStr("") gives the shared empty string, which is not the empty
// reference but reads as the same empty text everywhere.
class PString {
public:
    PString() = default;

    // True for the empty reference (not for the shared empty string).
    bool IsEmptyRef() const { return !held_; }
    const std::string& Text() const { return text_; }
    std::uint8_t Length() const { return static_cast<std::uint8_t>(text_.size()); }

    friend bool operator==(const PString& a, const PString& b) { return a.text_ == b.text_; }

private:
    friend PString NewStr(std::string_view text);
    friend void DisposeStr(PString& reference);
    friend void AssignStr(PString& reference, std::string_view text);

    bool held_ = false;
    std::string text_;
};

constexpr std::size_t kShortStringMax = 255;

// A new reference holding text (cut to 255 characters); the shared empty string for "".
PString NewStr(std::string_view text);
// Releases the reference; it is the empty reference afterwards.
void DisposeStr(PString& reference);
// The text; "" for the empty reference.
std::string PStrToStr(const PString& reference);
void AssignStr(PString& reference, std::string_view text);

} // namespace framework

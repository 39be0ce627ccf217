/*
 * Creates, releases and reassigns PString values, cutting every text to kShortStringMax (255)
 * characters.
 */
#include "framework/tvobject_pstring.h"

namespace framework {

PString NewStr(std::string_view text) {
    PString result;
    result.held_ = true;
    result.text_ = std::string(text.substr(0, kShortStringMax));
    return result;
}

void DisposeStr(PString& reference) {
    reference.held_ = false;
    reference.text_.clear();
}

std::string PStrToStr(const PString& reference) {
    return reference.Text();
}

void AssignStr(PString& reference, std::string_view text) {
    const std::string_view cut = text.substr(0, kShortStringMax);
    // When the reference already holds a text of the same length, that text is overwritten in
    // place; otherwise the reference is released and rebuilt through NewStr.
    if (reference.held_ && reference.text_.size() == cut.size()) {
        reference.text_.assign(cut);
        return;
    }
    DisposeStr(reference);
    reference = NewStr(cut);
}

} // namespace framework

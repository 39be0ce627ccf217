#include "localization/language_text_source.h"

#include <charconv>

#include "framework/exception.h"
#include "framework/win1252.h"

namespace localization {
namespace {

constexpr int kMaxTextNumber = 16380;

[[noreturn]] void Fail(int lineNumber, const std::string& what) {
    throw framework::Exception(framework::Win1252("Zeile ") + std::to_string(lineNumber) + ": " +
                               framework::Win1252(what));
}

int ParseNumber(std::string_view digits, int lineNumber) {
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (digits.empty() || end != digits.data() + digits.size() ||
        (error != std::errc() && error != std::errc::result_out_of_range))
        Fail(lineNumber, "Textnummer und Tabulator erwartet.");
    if (error == std::errc::result_out_of_range || number < 1 || number > kMaxTextNumber)
        Fail(lineNumber, "Textnummer außerhalb von 1 bis 16380.");
    return number;
}

} // namespace

std::vector<std::string> ParseLanguageTextSource(std::string_view utf8) {
    std::vector<std::string> texts;
    std::vector<bool> given;
    int lineNumber = 0;
    while (!utf8.empty()) {
        const size_t end = utf8.find('\n');
        std::string_view line = utf8.substr(0, end);
        utf8 = end == std::string_view::npos ? std::string_view() : utf8.substr(end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos)
            Fail(lineNumber, "Textnummer und Tabulator erwartet.");
        const int number = ParseNumber(line.substr(0, tab), lineNumber);
        const std::string_view text = line.substr(tab + 1);
        if (!framework::HasWin1252Form(text))
            Fail(lineNumber, "Der Text enthält Zeichen ohne Windows-1252-Form.");
        if (texts.size() < static_cast<size_t>(number)) {
            texts.resize(number);
            given.resize(number);
        }
        if (given[number - 1])
            Fail(lineNumber, "Textnummer " + std::to_string(number) + " ist doppelt vergeben.");
        given[number - 1] = true;
        texts[number - 1] = framework::Win1252(text);
    }
    return texts;
}

} // namespace localization

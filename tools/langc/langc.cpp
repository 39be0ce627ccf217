// langc SOURCE TARGET: builds a language file from its readable UTF-8 source
// (lines "number<TAB>text").
#include <iostream>

#include "framework/exception.h"
#include "framework/file_io.h"
#include "framework/win1252.h"
#include "localization/language_text_source.h"
#include "localization/vek_language_file.h"

namespace {
// As large as the language file it becomes may be.
constexpr std::int64_t kMaxSourceSize = std::int64_t{16} << 20;
} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "Aufruf: langc QUELLTEXTDATEI SPRACHDATEI\n";
        return 2;
    }
    std::string source;
    if (const int error = framework::ReadFileBytes(argv[1], source, kMaxSourceSize); error != 0) {
        std::cerr << "langc: "
                  << framework::Utf8(framework::NotReadMessage(argv[1], error, kMaxSourceSize))
                  << '\n';
        return 1;
    }
    try {
        localization::tLanguageFile file;
        for (const std::string& text : localization::ParseLanguageTextSource(source))
            file.Add(text);
        localization::SaveLanguageFile(argv[2], &file);
    } catch (const framework::Exception& e) {
        std::cerr << "langc: " << argv[1] << ": " << framework::Utf8(e.Message) << '\n';
        return 1;
    }
    return 0;
}

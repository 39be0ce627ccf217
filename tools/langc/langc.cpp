// langc SOURCE TARGET: builds a language file from its readable UTF-8 source
// (lines "number<TAB>text").
#include <fstream>
#include <iostream>
#include <iterator>

#include "framework/exception.h"
#include "framework/win1252.h"
#include "localization/language_text_source.h"
#include "localization/vek_language_file.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "Aufruf: langc QUELLTEXTDATEI SPRACHDATEI\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "langc: " << argv[1] << " kann nicht gelesen werden.\n";
        return 1;
    }
    const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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

// langc: the program's texts from their source (localization/KelvorInstall.txt)
// into the program folder, and the language editor's saved work back.
//
//   langc build SOURCE PROGRAMDIR LASTDIR
//     writes the language project, its range items files and the language
//     files into PROGRAMDIR; a file the language editor changed there is kept.
//     LASTDIR holds what the build wrote last.
//   langc export SOURCE PROGRAMDIR LASTDIR
//     takes the texts saved with the language editor (PROGRAMDIR/Spracheditor)
//     into SOURCE; the next build then replaces the files of PROGRAMDIR again.
//
// The application name (the language files' name) is the source's file name
// without its extension.
#include <filesystem>
#include <iostream>

#include "framework/exception.h"
#include "framework/file_io.h"
#include "framework/tvobject_module.h"
#include "framework/win1252.h"
#include "localization/generated_files.h"
#include "localization/language_classes.h"
#include "localization/language_editor_search_path.h"
#include "localization/language_text_source.h"
#include "localization/text_source_build.h"
#include "localization/text_source_export.h"
#include "localization/vek_cache.h"

namespace {

namespace fs = std::filesystem;
using namespace localization;

struct Arguments {
    fs::path source;
    fs::path programDir;
    fs::path lastDir;
};

std::string ReadSource(const fs::path& file) {
    std::string bytes;
    if (const int error = framework::ReadFileBytes(file, bytes, tCachedStream::kMaxFileSize);
        error != 0)
        throw framework::Exception(
            framework::NotReadMessage(file, error, tCachedStream::kMaxFileSize));
    return bytes;
}

int Build(const Arguments& args) {
    const tTextSource source = ParseTextSource(ReadSource(args.source));
    const std::string applicationName = args.source.stem().string();
    for (const tGeneratedFile& file : GenerateProgramFiles(source, applicationName))
        if (PlaceGeneratedFile(args.programDir, args.lastDir, file) == tPlacement::Kept)
            std::cout << "langc: " << (args.programDir / file.Path).string()
                      << " kept: changed with the language editor; \"langc export\" takes "
                         "its texts into "
                      << args.source.string() << "\n";
    return 0;
}

int Export(const Arguments& args) {
    const std::string text = ReadSource(args.source);
    const tTextSource source = ParseTextSource(text);
    std::vector<std::unique_ptr<tRangeItems>> kept;
    std::vector<tSavedRange> perRange;
    for (const tTextSourceRange& range : source.Ranges) {
        const fs::path name = fs::path(kLanguageEditorFolder) / (range.Name + ".dri");
        tSavedRange saved;
        kept.push_back(LoadRangeItems((args.programDir / name).string()));
        saved.Saved = kept.back().get();
        kept.push_back(LoadRangeItems((args.lastDir / name).string()));
        saved.Built = kept.back().get();
        perRange.push_back(saved);
    }
    const tMergedSource merged = MergeSavedTexts(text, perRange);
    if (merged.Source != text)
        framework::WriteFileAtomically(args.source, merged.Source);
    // Taken in: the next build replaces the saved and compiled files.
    AdoptProgramFiles(
        args.programDir, args.lastDir,
        GenerateProgramFiles(ParseTextSource(merged.Source), args.source.stem().string()));
    std::cout << "langc: " << merged.ChangedLines << " lines of " << args.source.string()
              << " taken from " << (args.programDir / kLanguageEditorFolder).string() << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (argc != 5 || (command != "build" && command != "export")) {
        std::cerr << "usage: langc build|export SOURCE PROGRAMDIR LASTDIR\n";
        return 2;
    }
    const Arguments args{argv[2], argv[3], argv[4]};
    try {
        framework::RegisterObjectStreamClasses();
        RegisterLanguageClasses();
        return command == "build" ? Build(args) : Export(args);
    } catch (const std::exception& e) {
        std::cerr << "langc: " << args.source.string() << ": " << framework::Utf8(e.what()) << '\n';
        return 1;
    }
}

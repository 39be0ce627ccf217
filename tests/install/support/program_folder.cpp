/*
 * Builds a temporary program folder for tests: the constructor registers the stream and language
 * classes once per process, copies the built language file in when asked, points the framework's
 * program file into the folder, and installs a fixed paper geometry as printer source and the
 * language-file hook. The destructor removes the geometry source and resets the program file.
 * AddSamples copies the generated sample folders, file dates included, into a subfolder.
 */
#include "tests/install/support/program_folder.h"

#include "framework/printer_geometry.h"
#include "framework/program_file.h"
#include "framework/tvobject_module.h"
#include "localization/language_classes.h"
#include "localization/language_file_hook.h"

#include <stdexcept>

namespace installtest {
namespace fs = std::filesystem;
namespace {

// With the files' dates, which the window shows and the device receives.
void CopyFolder(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        const fs::path target = to / entry.path().filename();
        if (entry.is_directory()) {
            CopyFolder(entry.path(), target);
        } else {
            // With default options copy_file fails if the target exists, so every target must be
            // new.
            fs::copy_file(entry.path(), target);
            fs::last_write_time(target, fs::last_write_time(entry.path()));
        }
    }
}

} // namespace

ProgramFolder::ProgramFolder(bool withLanguageFile) {
    // A function-local static runs the registration once, however many ProgramFolder objects are
    // made.
    static const bool registered = [] {
        framework::RegisterObjectStreamClasses();
        localization::RegisterLanguageClasses();
        return true;
    }();
    (void)registered;
    if (withLanguageFile)
        fs::copy_file(BuiltLanguageFile(), dir_ / "KelvorInstall.049");
    framework::SetProgramFile(dir_ / "kelvorinstall");
    framework::InstallPrinterGeometrySource([] {
        return std::make_unique<framework::PaperGeometry>(
            framework::PaperMeasure{21000, 29700, 400, 400, 500, 500}, 600);
    });
    localization::InstallLanguageFileHook();
}

ProgramFolder::~ProgramFolder() {
    framework::InstallPrinterGeometrySource(nullptr);
    framework::SetProgramFile({});
}

std::string ProgramFolder::Folder() const {
    // A path of /tmp/x gives /tmp/x/.
    return Path().string() + "/";
}

fs::path ProgramFolder::AddSamples() const {
    const fs::path target = dir_ / "Gerätesoftware";
    CopyFolder(GeneratedSamples(), target);
    return target;
}

fs::path ProgramFolder::GeneratedSamples() {
    return KELVOR_SAMPLES_DIR;
}

fs::path ProgramFolder::BuiltLanguageFile() {
    return KELVOR_LANGUAGE_FILE_049;
}

fs::path SampleFolder(const fs::path& samples, const std::string& family) {
    // Returns the first subfolder whose name starts with the family, in directory order, which is
    // unspecified; "VESTRANO" matches "VESTRANO Firmware 3.2". Throws if none matches.
    for (const fs::directory_entry& entry : fs::directory_iterator(samples))
        if (entry.is_directory() && entry.path().filename().string().starts_with(family))
            return entry.path();
    throw std::runtime_error("no sample folder for " + family + " in " + samples.string());
}

} // namespace installtest

// Writes the sample install folders of the demo into <folder>/Gerätesoftware.
#include "tools/samplegen/sample_folder.h"

#include <exception>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    // Takes exactly one argument, the folder under which Gerätesoftware is created; anything else
    // exits with 64.
    if (argc != 2) {
        std::cerr << "Aufruf: kelvor-samplegen ORDNER\n";
        return 64;
    }
    try {
        const auto root = std::filesystem::path(argv[1]) / "Gerätesoftware";
        // The whole tree goes first, so folders left by earlier runs do not linger beside the ones
        // written now.
        std::filesystem::remove_all(root);
        for (const samplegen::SampleFolder& folder : samplegen::DemoFolders())
            samplegen::WriteSampleFolder(root, folder);
    } catch (const std::exception& error) {
        // Filesystem and write errors end the run with exit code 1.
        std::cerr << "kelvor-samplegen: " << error.what() << "\n";
        return 1;
    }
    return 0;
}

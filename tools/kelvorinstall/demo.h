#pragma once

#include "devicelink/vek_comport_enumerator.h"

#include <filesystem>
#include <memory>
#include <string>

namespace kelvorinstall {

// The demo's devices: a simulated PERIBLOCK behind COM1 at 19200 baud and a
// simulated VESTRANO behind COM2 at 57600, the rates the window proposes for
// their protocols, so that the preselected port 1 is never a real one. They
// run on threads of their own at the pace of the line. While it lives.
class DemoDevices {
public:
    DemoDevices();
    ~DemoDevices();
    DemoDevices(const DemoDevices&) = delete;
    DemoDevices& operator=(const DemoDevices&) = delete;

    // The system's port list, with the simulated devices named as such:
    // "COM1: PERIBLOCK (simuliert)", "COM2: VESTRANO (simuliert)".
    static std::unique_ptr<devicelink::tComPortEnumerator> Enumerator();
};

// The generated sample "Gerätesoftware" folder for the demo: in the folder
// "samples" beside the program's folder (build/bin and build/samples), else
// where the build generated it; empty when it is in neither place. With a
// trailing "/".
std::string SampleFolders(const std::filesystem::path& programFolder);

} // namespace kelvorinstall

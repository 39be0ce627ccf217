#pragma once

#include "devicelink/copy_window.h"
#include "devicelink/vek_tavlix_comport.h"
#include "install/install_description.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace install {

// Results of TransferFiles besides the status codes of a failed step.
// A run the device took part in to the end carries kRunMarked, alone or with
// kRunFileFailed (a file, or the old protocol's end command, failed) or
// kRunCancelled (the technician cancelled).
constexpr int32_t kRunMarked = 32768;
constexpr int32_t kRunFileFailed = 4;
constexpr int32_t kRunCancelled = 5;
constexpr int32_t kRunRefused = 7;   // the device answered 5119
constexpr int32_t kRunLinkLost = 6;  // the link dropped while waiting for the decision
constexpr int32_t kRunNotWaited = 0; // the technician stopped waiting

// The new protocol's header and the device's answer share one buffer.
constexpr size_t kHeaderFixedSize = 88;
constexpr size_t kHeaderEntrySize = 21;
constexpr size_t kMaxNewProtocolFiles = 256;
constexpr size_t kAnswerSize = 258;
constexpr size_t kHeaderStreamSize =
    kHeaderFixedSize + kHeaderEntrySize * kMaxNewProtocolFiles + kAnswerSize; // 5722

// The header of the new protocol for the described folder (88 + 21 * n bytes).
std::vector<uint8_t> BuildInstallHeader(const InstallDescription& description);

// One installation run without windows: announce, wait for the device's
// decision, send the files it wants, report. The window and the command line
// give it a port that is already connected and a copy window to report to.
class tInstallationRun {
public:
    using CopyWindowFactory = std::function<std::unique_ptr<devicelink::tCopyWindow>()>;

    tInstallationRun(devicelink::tTavlixComport& port, CopyWindowFactory createCopyWindow);

    // Runs the transfer; sets Cancelled. Result: see the constants above.
    // Raises EDevException for more files than the new protocol carries.
    int32_t TransferFiles(const InstallDescription& description);

    // What pressing "Installieren" does: examine the folder again, connect
    // through openConnection when the link is not active (it leaves the port
    // Active when a device was identified), transfer, close the link and show
    // the outcome. Returns whether the run reached the transfer.
    // ExamineFolder, when set, examines instead of FolderChanged(folder, description):
    // the window re-examines its selected folder and shows what it found.
    bool Run(const std::filesystem::path& folder, InstallDescription& description,
             const std::function<void()>& openConnection);

    // Link off (DTR low) and port closed.
    void CloseConnection();

    // The outcome message for a result, lines separated by LF CR.
    std::string OutcomeMessage(int32_t result) const;

    std::function<void()> ExamineFolder;
    bool OldProtocol = true;
    bool Cancelled = false;
    int32_t LastResult = 0;
    std::string LastMessage; // the outcome shown last
    std::array<uint8_t, kHeaderStreamSize> HeaderStream{};

private:
    bool TooManyFiles(const InstallDescription& description) const;
    static std::string TooManyFilesMessage(const InstallDescription& description);
    // Sets LastError to the step's text with the code.
    void StepFailed(const std::string& stepText, int code);
    int AnnounceOld(const InstallDescription& description);
    int Announce(const InstallDescription& description);
    int AwaitDecision(bool& accepted);
    int32_t SendFiles(const InstallDescription& description);
    int SendOneFile(const tFileInfo& file, devicelink::tCopyWindow& copyWindow);
    int ReceiveConfirmation(devicelink::tCopyWindow& copyWindow);
    bool Wanted(size_t index) const;

    devicelink::tTavlixComport& port_;
    CopyWindowFactory createCopyWindow_;
    size_t headerSize_ = 0;
};

} // namespace install

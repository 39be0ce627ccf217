#include "install/installation_run.h"

#include "devicelink/vek_handshake.h"
#include "framework/clock.h"
#include "framework/dev_exception.h"
#include "framework/dialogs.h"
#include "framework/language_text_hook.h"
#include "framework/message_pump.h"
#include "framework/vek_msg.h"
#include "framework/win1252.h"

#include <algorithm>
#include <cstring>

namespace install {
namespace {

using devicelink::tCopyWindow;

std::string Text(int number) {
    return framework::LanguageText(number);
}

void PutLe(std::vector<uint8_t>& out, size_t offset, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Characters of a fixed field, 0-terminated when shorter than the field.
void PutField(std::vector<uint8_t>& out, size_t offset, const std::string& text, size_t width) {
    const size_t n = std::min(text.size(), width);
    std::memcpy(out.data() + offset, text.data(), n);
    if (n < width)
        out[offset + n] = 0;
}

std::vector<uint8_t> ShortStringBlock(const std::string& text) {
    std::vector<uint8_t> block;
    block.push_back(static_cast<uint8_t>(std::min<size_t>(text.size(), 255)));
    block.insert(block.end(), text.begin(), text.begin() + block[0]);
    return block;
}

} // namespace

std::vector<uint8_t> BuildInstallHeader(const InstallDescription& description) {
    const size_t n = description.files.size();
    std::vector<uint8_t> header(kHeaderFixedSize + kHeaderEntrySize * n, 0);
    PutField(header, 0, description.info.description, 60);
    PutField(header, 60, description.info.directory, 8);
    PutField(header, 68, description.info.mainFileName, 12);
    PutLe(header, 80, 4000, 2);
    PutLe(header, 82, static_cast<uint32_t>(description.totals.totalBytes), 4);
    PutLe(header, 86, static_cast<uint16_t>(description.totals.fileCount), 2);
    for (size_t i = 0; i < n; ++i) {
        const tFileInfo& file = description.files[i];
        const size_t entry = kHeaderFixedSize + kHeaderEntrySize * i;
        PutLe(header, entry, static_cast<uint32_t>(file.size), 4);
        PutLe(header, entry + 4, file.time, 4);
        PutField(header, entry + 8, file.name, 12);
        header[entry + 20] = 0;
    }
    return header;
}

tInstallationRun::tInstallationRun(devicelink::tTavlixComport& port,
                                   CopyWindowFactory createCopyWindow)
    : port_(port), createCopyWindow_(std::move(createCopyWindow)) {}

int tInstallationRun::Announce(const InstallDescription& description) {
    if (OldProtocol) {
        int status = port_.SendCommand(devicelink::kCmdInstallation);
        for (const std::string* field : {&description.info.description, &description.info.directory,
                                         &description.info.mainFileName}) {
            if (status != 0)
                return status;
            const auto block = ShortStringBlock(*field);
            status = port_.SendPacket(block.data(), static_cast<uint16_t>(block.size()));
        }
        if (status != 0)
            return status;
        std::vector<uint8_t> totals(6);
        PutLe(totals, 0, static_cast<uint32_t>(description.totals.totalBytes), 4);
        PutLe(totals, 4, static_cast<uint16_t>(description.totals.fileCount), 2);
        return port_.SendPacket(totals.data(), 6);
    }
    const std::vector<uint8_t> header = BuildInstallHeader(description);
    HeaderStream.fill(0);
    std::copy(header.begin(), header.end(), HeaderStream.begin());
    headerSize_ = header.size();
    int status = port_.SendCommand(devicelink::kCmdInstallation);
    if (status == 0 && port_.ExtendedProtocol) {
        status = devicelink::AwaitConfirmation(port_);
        framework::Pump().PauseTicks(5);
    }
    if (status == 0)
        status = port_.SendPacket(HeaderStream.data(), static_cast<uint16_t>(headerSize_));
    return status;
}

int tInstallationRun::AwaitDecision(bool& accepted) {
    auto& pump = framework::Pump();
    int status = 0;
    bool over = false;
    uint32_t noted = pump.Ticks();
    // A device that is unplugged no longer holds DSR: that too ends the wait.
    auto linkActive = [this] { return port_.Active() && port_.Connected(); };
    while (linkActive() && !over) {
        uint8_t block[11];
        uint16_t length = sizeof block;
        const int code = port_.ReceivePacket(block, length);
        uint16_t command = 0;
        if (code != 0) {
            status = code;
            over = true;
        } else if (devicelink::IsCommand(block, length, command) &&
                   command == devicelink::kCmdAccepted) {
            accepted = true;
            over = true;
        } else if (devicelink::IsCommand(block, length, command) &&
                   command == devicelink::kCmdRefused) {
            status = kRunRefused;
            over = true;
        }
        if (!over && framework::ElapsedSeconds(pump.Ticks() - noted) > 10) {
            const int answer =
                framework::MessageDlg(Text(713) + "\n" + Text(714),
                                      framework::MessageKind::Information, framework::mbYesNo, 0);
            if (answer != framework::mrYes)
                over = true;
            noted = pump.Ticks();
        }
    }
    if (!over)
        status = kRunLinkLost;
    return status;
}

bool tInstallationRun::Wanted(size_t index) const {
    return OldProtocol || HeaderStream[headerSize_ + 2 + index] != 0;
}

int16_t tInstallationRun::SendOneFile(const tFileInfo& file, tCopyWindow& copyWindow) {
    copyWindow.SetSource(file.path.string());
    copyWindow.SetTarget(file.name);
    if (OldProtocol) {
        copyWindow.Result =
            static_cast<int16_t>(port_.SendFile(file.path, file.name, true, copyWindow));
        return copyWindow.Result;
    }
    if (port_.ExtendedProtocol)
        copyWindow.Result = static_cast<int16_t>(devicelink::AwaitConfirmation(port_));
    if (copyWindow.Result == 0)
        copyWindow.Result = static_cast<int16_t>(port_.SendFileData(file.path, copyWindow));
    if (copyWindow.Result != 0)
        return copyWindow.Result;
    // The file's confirmation; its value is not examined.
    for (;;) {
        uint8_t confirmation[2];
        uint16_t length = sizeof confirmation;
        const int code = port_.ReceiveBlock(confirmation, length);
        copyWindow.Result = static_cast<int16_t>(code);
        if (code != devicelink::kReceiveTimeout && code != devicelink::kOutputTimeout)
            break;
        if (!framework::AskYesNo(Text(715) + "\r\n" + Text(716)))
            break;
        copyWindow.Result = 0;
    }
    // A code left here stops the run at the next wanted file, unless the
    // device confirms that file first.
    return 0;
}

int32_t tInstallationRun::SendFiles(const InstallDescription& description) {
    std::unique_ptr<tCopyWindow> copyWindow = createCopyWindow_();
    copyWindow->Port = &port_;
    copyWindow->SetTotal(description.totals.totalBytes, 0);
    int32_t result = kRunMarked;
    for (size_t i = 0; i < description.files.size() && copyWindow->NotCancelled(); ++i) {
        const tFileInfo& file = description.files[i];
        if (!Wanted(i)) {
            copyWindow->AdvanceOverall(file.size, true);
            continue;
        }
        if (SendOneFile(file, *copyWindow) != 0) {
            result = kRunFileFailed;
            break;
        }
    }
    if (!copyWindow->NotCancelled())
        result = kRunCancelled;
    Cancelled = !copyWindow->NotCancelled() || port_.Aborted;
    return result;
}

bool tInstallationRun::TooManyFiles(const InstallDescription& description) const {
    return !OldProtocol && description.files.size() > kMaxNewProtocolFiles;
}

std::string tInstallationRun::TooManyFilesMessage(const InstallDescription& description) {
    return framework::Win1252("Der Ordner enthält " + std::to_string(description.files.size()) +
                              " Dateien; das neue Protokoll überträgt höchstens 256.");
}

int32_t tInstallationRun::TransferFiles(const InstallDescription& description) {
    // The header and the device's answer hold at most 256 files; a larger
    // folder would overrun them. Run() tells the technician before connecting.
    if (TooManyFiles(description))
        throw framework::EDevException(TooManyFilesMessage(description),
                                       "tInstallationRun.TransferFiles");
    Cancelled = false;
    port_.CancelRequest = false;
    headerSize_ = 0;

    const int announced = Announce(description);
    int status = announced;
    bool accepted = false;
    if (status == 0)
        status = AwaitDecision(accepted);
    int32_t result = status;
    if (accepted) {
        if (OldProtocol) {
            port_.BlockSize = 2048;
        } else {
            port_.BlockSize = 4000;
            uint16_t length = kAnswerSize;
            status = port_.ReceivePacket(HeaderStream.data() + headerSize_, length);
        }
        // Without the device's answer there is nothing to read the file wishes from.
        if (status == 0)
            result = SendFiles(description);
        else
            result = status;
        if (OldProtocol && announced == 0 &&
            port_.SendCommand(devicelink::kCmdInstallationComplete) != 0)
            result = kRunFileFailed;
        if (status == 0)
            result |= kRunMarked;
    }
    Cancelled = Cancelled || port_.CancelRequest;
    return result;
}

bool tInstallationRun::Run(const std::filesystem::path& folder, InstallDescription& description,
                           const std::function<void()>& openConnection) {
    auto infoMessage = [this](const std::string& text) {
        LastMessage = text;
        framework::MessageDlg(text, framework::MessageKind::Information, framework::mbOK, 0);
    };
    if (!ReadInstallMen(folder, description))
        description.totals = {};
    if (description.totals.totalBytes <= 0 || description.totals.fileCount <= 0) {
        infoMessage(Text(712));
        return false;
    }
    if (TooManyFiles(description)) {
        infoMessage(TooManyFilesMessage(description));
        return false;
    }
    port_.CancelRequest = false;
    if (!port_.Active())
        openConnection();
    bool reachedTransfer = false;
    if (port_.Active()) {
        LastResult = TransferFiles(description);
        CloseConnection();
        reachedTransfer = true;
        infoMessage(OutcomeMessage(LastResult));
    }
    port_.ExtendedProtocol = false;
    return reachedTransfer;
}

void tInstallationRun::CloseConnection() {
    if (port_.Active()) {
        port_.SetActive(false);
        port_.SetOpen(false);
    }
}

std::string tInstallationRun::OutcomeMessage(int32_t result) const {
    const std::string gap = "\n\r\n\r";
    if (Cancelled)
        return Text(707);
    switch (result) {
    case kRunFileFailed:
        return Text(708) + gap + port_.LastError;
    case kRunCancelled:
        return Text(707);
    case kRunRefused:
        return Text(709);
    case kRunMarked:
        return Text(710);
    default:
        return Text(711) + gap + port_.LastError; // also a failed file: 32772
    }
}

} // namespace install

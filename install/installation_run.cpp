/*
 * Carries out one installation over a Tavlix port in one of two protocols. TransferFiles first
 * announces the folder. In the old protocol that is a command, three short-string packets and a
 * totals packet; in the new one it is a command, an optional confirmation and one header from
 * BuildInstallHeader. It then waits for the device to accept or refuse, and sends the files
 * through a copy window. In the new protocol HeaderStream holds the header followed by the
 * device's answer, whose bytes from offset 2 mark each wanted file. Run adds re-examination,
 * connecting, closing and the outcome message.
 */
#include "install/installation_run.h"

#include "devicelink/vek_handshake.h"
#include "framework/clock.h"
#include "framework/control_chars.h"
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

// The TAVLIX form of a block status code, as the packet layer reports it;
// the device's "NO" (20) is no block status and stays as it is.
int TavlixCode(int blockCode) {
    // For example, block code 3 becomes kTavlixBlockBase + 3, while kHandshakeRefused passes
    // through unchanged.
    return blockCode == devicelink::kHandshakeRefused ? blockCode
                                                      : devicelink::kTavlixBlockBase + blockCode;
}

void PutLe(std::vector<uint8_t>& out, size_t offset, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Characters of a fixed field, 0-terminated when shorter than the field.
void PutField(std::vector<uint8_t>& out, size_t offset, const std::string& text, size_t width) {
    const size_t n = std::min(text.size(), width);
    std::memcpy(out.data() + offset, text.data(), n);
    // A text that fills the field exactly gets no terminator; the zero-filled buffer holds the
    // rest.
    if (n < width)
        out[offset + n] = 0;
}

std::vector<uint8_t> ShortStringBlock(const std::string& text) {
    std::vector<uint8_t> block;
    // A length byte then at most 255 characters. A 300-character text sends 255, with 255 as its
    // length.
    block.push_back(static_cast<uint8_t>(std::min<size_t>(text.size(), 255)));
    block.insert(block.end(), text.begin(), text.begin() + block[0]);
    return block;
}

} // namespace

std::vector<uint8_t> BuildInstallHeader(const InstallDescription& description) {
    const size_t n = description.files.size();
    // For example, 3 files give 88 + 21 * 3 = 151 bytes, all zero until filled.
    std::vector<uint8_t> header(kHeaderFixedSize + kHeaderEntrySize * n, 0);
    PutField(header, 0, description.info.description, 60);
    PutField(header, 60, description.info.directory, 8);
    PutField(header, 68, description.info.mainFileName, 12);
    PutLe(header, 80, 4000, 2);
    PutLe(header, 82, static_cast<uint32_t>(description.totals.totalBytes), 4);
    // fileCount is int16; the uint16 cast keeps its bit pattern.
    PutLe(header, 86, static_cast<uint16_t>(description.totals.fileCount), 2);
    for (size_t i = 0; i < n; ++i) {
        const tFileInfo& file = description.files[i];
        const size_t entry = kHeaderFixedSize + kHeaderEntrySize * i;
        PutLe(header, entry, static_cast<uint32_t>(file.size), 4);
        PutLe(header, entry + 4, file.time, 4);
        PutField(header, entry + 8, file.name, 12);
        // Each 21-byte entry holds the size (4 bytes), the time (4), the name (12) and a closing 0
        // at offset 20.
        header[entry + 20] = 0;
    }
    return header;
}

tInstallationRun::tInstallationRun(devicelink::tTavlixComport& port,
                                   CopyWindowFactory createCopyWindow)
    : port_(port), createCopyWindow_(std::move(createCopyWindow)) {}

void tInstallationRun::StepFailed(const std::string& stepText, int code) {
    port_.SetError(framework::Win1252(stepText), code);
}

int tInstallationRun::AnnounceOld(const InstallDescription& description) {
    int status = port_.SendCommand(devicelink::kCmdInstallation);
    if (status != 0) {
        StepFailed("Fehler beim Senden des Installationskommandos", status);
        return status;
    }
    struct Field {
        const std::string& text;
        const char* stepText;
    };
    // Each Field refers into description, which outlives the loop.
    for (const Field field :
         {Field{description.info.description, "Fehler beim Senden der Beschreibung"},
          Field{description.info.directory, "Fehler beim Senden des Verzeichnisses"},
          Field{description.info.mainFileName, "Fehler beim Senden des Hauptdateinamens"}}) {
        const auto block = ShortStringBlock(field.text);
        status = port_.SendPacket(block.data(), static_cast<uint16_t>(block.size()));
        if (status != 0) {
            StepFailed(field.stepText, status);
            return status;
        }
    }
    std::vector<uint8_t> totals(6);
    PutLe(totals, 0, static_cast<uint32_t>(description.totals.totalBytes), 4);
    PutLe(totals, 4, static_cast<uint16_t>(description.totals.fileCount), 2);
    status = port_.SendPacket(totals.data(), 6);
    if (status != 0)
        StepFailed("Fehler beim Senden der Gesamtgröße", status);
    return status;
}

int tInstallationRun::Announce(const InstallDescription& description) {
    if (OldProtocol)
        return AnnounceOld(description);
    const std::vector<uint8_t> header = BuildInstallHeader(description);
    // The whole buffer is cleared, so the answer area behind the header starts at 0 each run.
    // headerSize_ marks where the answer will be read to.
    HeaderStream.fill(0);
    // This fits, since TransferFiles refuses more than 256 files before announcing.
    std::copy(header.begin(), header.end(), HeaderStream.begin());
    headerSize_ = header.size();
    int status = port_.SendCommand(devicelink::kCmdInstallation);
    if (status != 0) {
        StepFailed("Fehler beim Senden des Installationskommandos", status);
        return status;
    }
    if (port_.ExtendedProtocol) {
        status = devicelink::AwaitConfirmation(port_);
        // The short pause follows the confirmation attempt whether it succeeded or not.
        framework::Pump().PauseTicks(5);
        if (status != 0) {
            // The raw status is returned, but it is reported in its TAVLIX form.
            StepFailed("Fehler beim Empfangen der Bestätigung", TavlixCode(status));
            return status;
        }
    }
    status = port_.SendPacket(HeaderStream.data(), static_cast<uint16_t>(headerSize_));
    if (status != 0)
        StepFailed("Fehler beim Senden des Installationskopfes", status);
    return status;
}

int tInstallationRun::AwaitDecision(bool& accepted) {
    auto& pump = framework::Pump();
    int status = 0;
    bool over = false;
    uint32_t noted = pump.Ticks();
    // A device that is unplugged no longer holds DSR: that too ends the wait.
    auto linkActive = [this] { return port_.Active() && port_.Connected(); };
    // The loop ends on an answer, a receive error, the technician stopping, or the link going
    // inactive. Only the last case leaves over false.
    while (linkActive() && !over) {
        uint8_t block[11];
        uint16_t length = sizeof block;
        // A packet that is neither "accepted" nor "refused" is ignored and the wait goes on.
        const int code = port_.ReceivePacket(block, length);
        uint16_t command = 0;
        if (code != 0) {
            status = code;
            over = true;
            StepFailed("Fehler beim Warten auf die Entscheidung des Geräts", code);
        } else if (devicelink::IsCommand(block, length, command) &&
                   command == devicelink::kCmdAccepted) {
            accepted = true;
            over = true;
        } else if (devicelink::IsCommand(block, length, command) &&
                   command == devicelink::kCmdRefused) {
            status = kRunRefused;
            over = true;
        }
        // After every 10 seconds without a decision the technician is asked. "Yes" restarts the
        // count; any other answer ends with status 0 and accepted false.
        if (!over && framework::ElapsedSeconds(pump.Ticks() - noted) > 10) {
            const int answer =
                framework::MessageDlg(Text(713) + "\n" + Text(714),
                                      framework::MessageKind::Information, framework::mbYesNo, 0);
            if (answer != framework::mrYes) {
                over = true;
                // This is set directly rather than through StepFailed, so no code goes with this
                // text.
                port_.LastError =
                    framework::Win1252("Warten auf die Entscheidung des Geräts abgebrochen");
            }
            noted = pump.Ticks();
        }
    }
    if (!over) {
        status = kRunLinkLost;
        StepFailed("Verbindung beim Warten auf die Entscheidung des Geräts unterbrochen", status);
    }
    return status;
}

bool tInstallationRun::Wanted(size_t index) const {
    // The answer starts at headerSize_; its first 2 bytes are skipped, then there is one byte per
    // file in list order. With 3 files the header is 151 bytes, so file 0 is read at byte 153.
    return OldProtocol || HeaderStream[headerSize_ + 2 + index] != 0;
}

int tInstallationRun::SendOneFile(const tFileInfo& file, tCopyWindow& copyWindow) {
    copyWindow.SetSource(framework::EscapeControlsUtf8(file.path.string()));
    copyWindow.SetTarget(framework::EscapeControls(file.name));
    if (OldProtocol) {
        // In the old protocol the name and the data go together in one SendFile call.
        const int result = port_.SendFile(file.path, file.name, true, copyWindow);
        copyWindow.Result = static_cast<int16_t>(result);
        // Every failing step of the transfer names itself, except the device's
        // success word; LastError was cleared when the run began.
        if (result != 0 && port_.LastError.empty())
            StepFailed("Fehlerhafte Erfolgsmeldung des Geräts", result);
        return result;
    }
    if (port_.ExtendedProtocol) {
        const int code = devicelink::AwaitConfirmation(port_);
        copyWindow.Result = static_cast<int16_t>(code);
        if (code != 0)
            StepFailed("Fehler beim Empfangen der Bestätigung", TavlixCode(code));
    }
    // The data is sent only when the confirmation succeeded or was not needed, so Result carries
    // the first failing code.
    if (copyWindow.Result == 0)
        copyWindow.Result = static_cast<int16_t>(port_.SendFileData(file.path, copyWindow));
    if (copyWindow.Result != 0)
        return copyWindow.Result;
    // A cancelled file was not sent whole: the device will not confirm it.
    if (!copyWindow.NotCancelled())
        return 0;
    const int code = ReceiveConfirmation(copyWindow);
    if (code != 0)
        StepFailed("Fehler beim Empfangen der Erfolgsmeldung", TavlixCode(code));
    return code;
}

// The file's confirmation; its value is not examined. A time-out is asked
// about: "Ja" receives again, "Nein" gives the file up.
int tInstallationRun::ReceiveConfirmation(tCopyWindow& copyWindow) {
    for (;;) {
        uint8_t confirmation[2];
        uint16_t length = sizeof confirmation;
        const int code = port_.ReceiveBlock(confirmation, length);
        copyWindow.Result = static_cast<int16_t>(code);
        // Only the two time-outs lead to the question; any other code, 0 included, ends the loop.
        if (code != devicelink::kReceiveTimeout && code != devicelink::kOutputTimeout)
            return code;
        if (!framework::AskYesNo(Text(715) + "\r\n" + Text(716)))
            return code;
        // Result is reset so the window does not keep showing the time-out while receiving again.
        copyWindow.Result = 0;
    }
}

int32_t tInstallationRun::SendFiles(const InstallDescription& description) {
    std::unique_ptr<tCopyWindow> copyWindow = createCopyWindow_();
    copyWindow->Port = &port_;
    copyWindow->SetTotal(description.totals.totalBytes, 0);
    // The result starts as kRunMarked, and TransferFiles ORs it in again: a success gives 32768
    // and a failed file gives 32772.
    int32_t result = kRunMarked;
    for (size_t i = 0; i < description.files.size() && copyWindow->NotCancelled(); ++i) {
        const tFileInfo& file = description.files[i];
        if (!Wanted(i)) {
            // A file the device does not want is passed to Advance with its size, since the total
            // set above counts every file.
            copyWindow->Advance(file.size, true);
            continue;
        }
        // A file whose confirmation was given up fails like any other, the last one too.
        if (SendOneFile(file, *copyWindow) != 0) {
            result = kRunFileFailed;
            break;
        }
    }
    // A cancellation overrides a file failure: the result becomes 5, which TransferFiles turns
    // into 32773.
    if (!copyWindow->NotCancelled())
        result = kRunCancelled;
    Cancelled = !copyWindow->NotCancelled() || port_.Aborted;
    return result;
}

bool tInstallationRun::TooManyFiles(const InstallDescription& description) const {
    // The old protocol has no header or answer buffer, so it has no limit.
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
    // The per-run state is reset before any step, so LastError names only a failure of this run.
    Cancelled = false;
    port_.CancelRequest = false;
    port_.LastError.clear();
    headerSize_ = 0;

    const int announced = Announce(description);
    int status = announced;
    bool accepted = false;
    if (status == 0)
        status = AwaitDecision(accepted);
    int32_t result = status;
    if (accepted) {
        if (OldProtocol) {
            // The block size is chosen per protocol, and only after the device has accepted.
            port_.BlockSize = 2048;
        } else {
            port_.BlockSize = 4000;
            uint16_t length = kAnswerSize;
            // The answer lands directly behind the header in HeaderStream; length goes in as 258
            // and comes back as the bytes received.
            status = port_.ReceivePacket(HeaderStream.data() + headerSize_, length);
            if (status != 0)
                StepFailed("Fehler beim Empfangen der Dateiauswahl", status);
        }
        // Without the device's answer there is nothing to read the file wishes from.
        if (status == 0)
            result = SendFiles(description);
        else
            result = status;
        // Only the old protocol has an end command. It is sent after the files whether they
        // succeeded or not.
        if (OldProtocol && announced == 0) {
            const int ended = port_.SendCommand(devicelink::kCmdInstallationComplete);
            if (ended != 0) {
                result = kRunFileFailed;
                // A failed file before it keeps its own reason.
                if (port_.LastError.empty())
                    StepFailed("Fehler beim Senden des Endekommandos", ended);
            }
        }
        // status 0 means the files were attempted, so the result is marked: for example,
        // SendFiles' 5 becomes 32773.
        if (status == 0)
            result |= kRunMarked;
    }
    Cancelled = Cancelled || port_.CancelRequest;
    return result;
}

bool tInstallationRun::Run(const std::filesystem::path& folder, InstallDescription& description,
                           const std::function<void()>& openConnection) {
    // Each connection decides the extended protocol anew, however the run ends.
    struct ExtendedProtocolReset {
        devicelink::tTavlixComport& port;
        // The destructor runs on every return and also when TransferFiles throws.
        ~ExtendedProtocolReset() { port.ExtendedProtocol = false; }
    } reset{port_};
    auto infoMessage = [this](const std::string& text) {
        LastMessage = text;
        framework::MessageDlg(text, framework::MessageKind::Information, framework::mbOK, 0);
    };
    port_.LastError.clear();
    // The folder is examined again before every run, so the transfer uses its current contents.
    if (ExamineFolder)
        ExamineFolder();
    else
        FolderChanged(folder, description);
    // A failed examination leaves the totals at 0, so it stops here with a message.
    if (description.totals.totalBytes <= 0 || description.totals.fileCount <= 0) {
        infoMessage(Text(712));
        return false;
    }
    if (TooManyFiles(description)) {
        infoMessage(TooManyFilesMessage(description));
        return false;
    }
    port_.CancelRequest = false;
    // When openConnection does not leave the port active, the run ends without a message and
    // returns false.
    if (!port_.Active())
        openConnection();
    if (!port_.Active())
        return false;
    LastResult = TransferFiles(description);
    // The link is closed before the outcome is shown, so the device is released while the
    // technician reads.
    CloseConnection();
    infoMessage(OutcomeMessage(LastResult));
    return true;
}

void tInstallationRun::CloseConnection() {
    if (port_.Active()) {
        port_.SetActive(false);
        port_.SetOpen(false);
    }
}

std::string tInstallationRun::OutcomeMessage(int32_t result) const {
    const std::string gap = "\n\r\n\r";
    // Cancelled wins over any result code.
    if (Cancelled)
        return Text(707);
    switch (result) {
    case kRunFileFailed:
        return Text(708) + gap + port_.LastError;
    case kRunCancelled:
        return Text(707);
    case kRunRefused:
        return Text(709);
    // Only the bare 32768 counts as plain success; a marked run with a failure or cancellation
    // reaches the default or kRunFileFailed text through its combined value.
    case kRunMarked:
        return Text(710);
    default:
        return Text(711) + gap + port_.LastError; // also a failed file: 32772
    }
}

} // namespace install

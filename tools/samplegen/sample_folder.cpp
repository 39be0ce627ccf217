/*
 * Generates the demo's sample install folders with fixed, reproducible contents. DemoFolders
 * describes three folders, each with an INSTALL.MEN line and a few files whose bytes come from
 * PseudoRandomBytes or TextBytes. WriteSampleFolder recreates one folder and gives every file in
 * it the folder's modification time. Text meant for the devices goes through Dos437, so umlauts
 * and symbols take one byte each.
 */
#include "tools/samplegen/sample_folder.h"

#include "framework/tvobject_codepage.h"
#include "framework/win1252.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <stdexcept>

namespace samplegen {
namespace fs = std::filesystem;
namespace {

std::string Column(std::string text, size_t width) {
    // Pads with spaces or cuts to exactly width bytes; "VST32.BIN" in a width of 12 gets three
    // spaces.
    text.resize(width, ' ');
    return text;
}

void WriteFile(const fs::path& path, const std::string& bytes, std::time_t modified) {
    // Truncates an existing file, so a rerun overwrites it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the check, so an error while flushing on close also counts.
    out.close();
    if (!out)
        throw std::runtime_error("Die Datei " + path.string() + " kann nicht geschrieben werden.");
    // Access time and modification time are both set to modified, in whole seconds.
    const timespec times[2] = {{modified, 0}, {modified, 0}};
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        throw std::runtime_error("Das Datum der Datei " + path.string() +
                                 " kann nicht gesetzt werden.");
}

} // namespace

std::string Dos437(const std::string& utf8) {
    // Set on every call, before Win1252 converts.
    framework::SetStringConversion(0);
    std::string text = framework::Win1252(utf8);
    // Each byte is mapped one to one, so the length stays the same.
    for (char& c : text)
        c = static_cast<char>(framework::WindowsToStream(static_cast<unsigned char>(c)));
    return text;
}

std::string InstallMenLine(const SampleFolder& folder) {
    // Fixed columns: description in bytes 0 to 59, directory in 60 to 67, main file in 68 to 79,
    // then the device type unpadded; the description is converted before padding, so the width
    // counts converted bytes.
    return Column(Dos437(folder.description), 60) + Column(folder.directory, 8) +
           Column(folder.mainFile, 12) + folder.deviceType;
}

std::string InstallMen(const SampleFolder& folder) {
    return InstallMenLine(folder) + "\r\n";
}

std::string PseudoRandomBytes(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    // The seed only picks the starting state; the same seed always gives the same bytes, so every
    // run writes identical files.
    uint32_t state = seed * 2654435761u + 1;
    for (char& byte : bytes) {
        // Shift-and-xor steps advance the state, and each byte is the top eight bits of the new
        // state.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

std::string TextBytes(size_t size, const std::string& firstLineUtf8) {
    std::string text = Dos437(firstLineUtf8) + "\r\n";
    for (int line = 1; text.size() < size; ++line)
        text += Dos437("Zeile " + std::to_string(line) + ": Kanal " + std::to_string(line % 8 + 1) +
                       ", Messbereich ±10 V, Grenzwert überwacht\r\n");
    text.resize(size);
    return text;
}

std::time_t LocalTime(int year, int month, int day, int hour, int minute) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    // -1 lets mktime decide whether daylight saving applies, so the result is that wall-clock time
    // in the current time zone.
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

fs::path WriteSampleFolder(const fs::path& parent, const SampleFolder& folder) {
    const fs::path path = parent / folder.folderName;
    // The old folder goes first so that files no longer listed vanish; create_directories also
    // creates a missing parent.
    fs::remove_all(path);
    fs::create_directories(path);
    // INSTALL.MEN is written first, then the listed files, all with the folder's time.
    WriteFile(path / "INSTALL.MEN", InstallMen(folder), folder.modified);
    for (const SampleFile& file : folder.files)
        WriteFile(path / file.name, file.bytes, folder.modified);
    return path;
}

std::vector<SampleFolder> DemoFolders() {
    SampleFolder periblock{"PERIBLOCK Messprogramm 2001",
                           "Messprogramm für PERIBLOCK bis 2001",
                           "MESSPROG",
                           "MESSPROG.EXE",
                           "",
                           LocalTime(2001, 3, 15, 9, 30),
                           {}};
    // "MZ" plus 96 * 1024 - 2 pseudo-random bytes makes the file exactly 98304 bytes; each file
    // gets a seed of its own.
    periblock.files = {
        {"MESSPROG.EXE", "MZ" + PseudoRandomBytes(96 * 1024 - 2, 1)},
        {"MESSPROG.OVL", PseudoRandomBytes(40 * 1024, 2)},
        {"KANAELE.CFG", TextBytes(620, "[Kanäle] PERIBLOCK Messprogramm")},
        {"LIESMICH.TXT", TextBytes(1480, "Messprogramm für PERIBLOCK - bitte zuerst lesen")},
    };

    SampleFolder vestrano{"VESTRANO Firmware 3.2",
                          "VESTRANO Firmware 3.2 für Geräte ab 2002",
                          "FIRMWARE",
                          "VST32.BIN",
                          "VESTRANO",
                          LocalTime(2009, 11, 2, 14, 5),
                          {}};
    vestrano.files = {
        {"VST32.BIN", PseudoRandomBytes(100 * 1024, 3)},
        {"BOOTLDR.BIN", PseudoRandomBytes(8 * 1024, 4)},
        {"PARAM.TAB", PseudoRandomBytes(2 * 1024, 5)},
        {"VERSION.TXT", TextBytes(310, "VESTRANO Firmware 3.2, Stand November 2009")},
    };

    SampleFolder omnivex{"OMNIVEX Kalibrierdaten",
                         "Kalibrierdaten für PERIBLOCK und VESTRANO",
                         "KALIB",
                         "KALIB.DAT",
                         "OMNIVEX",
                         LocalTime(2006, 6, 21, 11, 45),
                         {}};
    omnivex.files = {
        {"KALIB.DAT", PseudoRandomBytes(24 * 1024, 6)},
        {"SENSOR01.KAL", PseudoRandomBytes(4 * 1024, 7)},
        {"SENSOR02.KAL", PseudoRandomBytes(4 * 1024, 8)},
        {"KALIB.TXT", TextBytes(720, "Kalibrierdaten OMNIVEX - gültig für beide Gerätefamilien")},
    };
    // Returned in this order, which is the order samplegen writes them in.
    return {periblock, vestrano, omnivex};
}

} // namespace samplegen

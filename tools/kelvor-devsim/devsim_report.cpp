/*
 * Turns a devicelink::DeviceRecord into a JSON report and writes the files it received into a
 * folder. ReportJson builds the JSON text by hand in an ostringstream. Hex renders the header, the
 * handshake and each file's SHA-256 digest. Quoted converts Windows-1252 strings to UTF-8 and
 * escapes them as JSON strings. StoreFiles keeps only the last path component of each name the PC
 * sent, via FilePart, so every file lands directly in the given folder.
 */
#include "devsim_report.h"

#include "framework/win1252.h"

#include <cstdio>
#include <fstream>
#include <openssl/evp.h>
#include <sstream>

namespace devsim {
namespace {

// Lower-case, two digits per byte, high nibble first: the bytes {0x0a, 0xff} give "0aff".
std::string Hex(const uint8_t* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}

std::string Sha256(const devicelink::Bytes& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // EVP_Digest sets size to the real digest length (32 for SHA-256), so Hex reads only those
    // bytes of the buffer, which is sized for the largest digest.
    EVP_Digest(data.data(), data.size(), digest, &size, EVP_sha256(), nullptr);
    return Hex(digest, size);
}

// A JSON string of Windows-1252 text.
std::string Quoted(const std::string& win1252) {
    std::string out = "\"";
    // The text is converted to UTF-8 first, so bytes from 0x80 up arrive as multibyte sequences
    // and pass through unescaped. Only the quote, the backslash and control characters below 0x20
    // need escaping in JSON.
    for (unsigned char c : framework::Utf8(win1252)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// The file-name part of a name as the PC sent it.
std::string FilePart(const std::string& name) {
    // Backslash, slash and colon all count as separators, so "C:\DATA\PROG.BIN" gives "PROG.BIN"
    // and "A:" gives an empty string.
    const size_t cut = name.find_last_of("\\/:");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

} // namespace

std::string ReportJson(const devicelink::DeviceRecord& r) {
    std::ostringstream json;
    json << "{\n  \"announcement\": {\"description\": " << Quoted(r.Description)
         << ", \"directory\": " << Quoted(r.Directory) << ", \"mainFile\": " << Quoted(r.MainFile)
         << ", \"totalBytes\": " << r.TotalBytes << ", \"fileCount\": " << r.FileCount << "},\n";
    json << "  \"header\": \"" << Hex(r.Header.data(), r.Header.size()) << "\",\n";
    json << "  \"handshake\": \"" << Hex(r.HandshakeRequest.data(), r.HandshakeRequest.size())
         << "\",\n";
    json << "  \"files\": [";
    for (size_t i = 0; i < r.Files.size(); ++i) {
        const auto& f = r.Files[i];
        json << (i ? ",\n    " : "\n    ") << "{\"name\": " << Quoted(f.Name)
             << ", \"size\": " << f.Size << ", \"received\": " << f.Data.size()
             << ", \"dosTime\": " << f.DosTime << ", \"sha256\": \"" << Sha256(f.Data)
             << "\", \"confirmed\": " << (f.Confirmed ? "true" : "false") << "}";
    }
    // The closing bracket goes on its own line only when entries were written, so an empty list
    // prints as [].
    json << (r.Files.empty() ? "],\n" : "\n  ],\n");
    json << "  \"commands\": [";
    for (size_t i = 0; i < r.Commands.size(); ++i)
        json << (i ? ", " : "") << r.Commands[i];
    json << "],\n  \"baud\": " << r.Baud << ",\n  \"violations\": [";
    for (size_t i = 0; i < r.Violations.size(); ++i)
        json << (i ? ",\n    " : "\n    ") << Quoted(r.Violations[i]);
    json << (r.Violations.empty() ? "]\n}\n" : "\n  ]\n}\n");
    return json.str();
}

bool StoreFiles(const devicelink::DeviceRecord& record, const std::filesystem::path& folder,
                std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const auto& f : record.Files) {
        const std::string name = FilePart(f.Name);
        // A name that ends in a separator, or that is . or .., names no file inside the folder.
        // The loop returns at the first such name, and files written before it stay on disk.
        if (name.empty() || name == "." || name == "..") {
            error = "file name not usable: " + framework::Utf8(f.Name);
            return false;
        }
        const auto path = folder / framework::Utf8(name);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(f.Data.data()),
                  static_cast<std::streamsize>(f.Data.size()));
        // The stream is checked after the write, so a failed open and a failed write give the same
        // error.
        if (!out) {
            error = "cannot write " + path.string();
            return false;
        }
    }
    return true;
}

} // namespace devsim

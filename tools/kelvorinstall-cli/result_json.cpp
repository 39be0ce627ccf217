/*
 * Builds the JSON text of a run by plain string concatenation. JsonString quotes UTF-8 text, and
 * Text first turns Windows-1252 messages into escaped UTF-8 lines with PlainLines. File names pass
 * through framework::Utf8 only, so they stay exact.
 */
#include "result_json.h"

#include "terminal_dialogs.h"

#include "framework/win1252.h"

#include <cstdio>

namespace cli {

std::string JsonString(const std::string& utf8) {
    std::string out = "\"";
    for (const char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

namespace {

std::string Text(const std::string& win1252) {
    return JsonString(PlainLines(win1252));
}

const char* Bool(bool value) {
    return value ? "true" : "false";
}

} // namespace

std::string ResultJson(const RunReport& r) {
    char seconds[32];
    // Three decimals, so 12.3456 seconds is written as 12.346.
    std::snprintf(seconds, sizeof seconds, "%.3f", r.seconds);
    std::string json = "{";
    json += "\"result\": " + std::to_string(r.result);
    json += ", \"cancelled\": " + std::string(Bool(r.cancelled));
    json += ", \"message\": " + Text(r.message);
    json += ", \"last_error\": " + Text(r.lastError);
    json += ", \"port\": " + JsonString(r.port);
    json += ", \"protocol\": " + std::string(r.newProtocol ? "\"new\"" : "\"old\"");
    json += ", \"baud\": " + std::to_string(r.baud);
    json += ", \"device\": {\"identification\": " + Text(r.device.identification) +
            ", \"ident\": " + std::to_string(r.device.ident) +
            ", \"protocol_version\": " + std::to_string(r.device.protocolVersion) +
            ", \"extended\": " + Bool(r.device.extended) + "}";
    json += ", \"files\": [";
    for (size_t i = 0; i < r.files.size(); ++i) {
        const RunReport::File& file = r.files[i];
        // A comma goes between objects only, never before the first one, where i is 0.
        json += (i ? ", " : "") + std::string("{\"name\": ") + JsonString(framework::Utf8(file.name)) +
                ", \"size\": " + std::to_string(file.size) + ", \"sent\": " + Bool(file.sent) + "}";
    }
    json += "], \"bytes_sent\": " + std::to_string(r.bytesSent);
    json += ", \"seconds\": " + std::string(seconds);
    // This document always ends with state done, while RunningJson writes state running and no
    // other field, so a reader can tell the two apart by state alone.
    json += ", \"state\": \"done\"";
    return json + "}\n";
}

std::string RunningJson() {
    return "{\"state\": \"running\"}\n";
}

} // namespace cli

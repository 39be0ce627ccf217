/*
 * Parses the device simulator's command line into Options and the DeviceScenario inside it.
 * Options that take a value are looked up in a table of setters, each of which parses and
 * range-checks the next argument and writes a field. Flags are looked up in a table of booleans.
 * The loop stops at the first unknown option or bad value, leaving a message in error. Afterwards
 * it fills in the family's default baud, checks that exactly one of --listen and --device was
 * given, and requires a loopback listen address unless --allow-remote is set.
 */
#include "devsim_options.h"

#include "devicelink/tcp_connection.h"

#include <charconv>
#include <functional>
#include <map>

namespace devsim {

const char* const kUsage =
    "usage: kelvor-devsim (--listen HOST:PORT [--allow-remote] | --device PATH)\n"
    "                     [--serve-forever] [--pacing] [--baud N] [--report FILE] [--out DIR]\n"
    "                     [--family periblock|vestrano] [--ident N] [--version N]\n"
    "                     [--refuse] [--busy SECONDS] [--skip-file K]... [--bad-checksum-at K]\n"
    "                     [--no-confirmation K]... [--success-word N] [--silent-after K]\n"
    "                     [--dsr-off] [--turnaround-ms MS]\n"
    "Serves a simulated PERIBLOCK/VESTRANO device over RFC 2217 (the URL is printed)\n"
    "or drives it on a serial device; exits after one connection. Without --baud the\n"
    "line runs at 19200 baud for periblock, 57600 for vestrano (the default).\n";

namespace {

// Decimal, or hexadecimal after 0x.
std::optional<long long> Number(const std::string& text) {
    // An optional 0x prefix selects base 16, so 0x1F gives 31 while 31 stays 31. from_chars
    // accepts a leading minus, which the ranges of --success-word and --silent-after allow.
    const bool hex = text.starts_with("0x") || text.starts_with("0X");
    const char* begin = text.data() + (hex ? 2 : 0);
    const char* end = text.data() + text.size();
    long long value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value, hex ? 16 : 10);
    // Empty text, a bare 0x, trailing characters such as 12k, and a value too large for long long
    // are all rejected.
    if (begin == end || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    devicelink::DeviceScenario& s = o.scenario;
    using Setter = std::function<bool(const std::string&)>;
    // The setter holds a reference to the field, which stays valid because o and s live until the
    // function returns. The value is range-checked before the cast, so the field is written only
    // when the value lies within min and max.
    auto number = [](auto& field, long long min, long long max) {
        return Setter([&field, min, max](const std::string& text) {
            auto v = Number(text);
            if (!v || *v < min || *v > max)
                return false;
            field = static_cast<std::remove_reference_t<decltype(field)>>(*v);
            return true;
        });
    };
    // Each use adds one number between 0 and 65535, so the option can repeat, and duplicates
    // collapse in the set.
    auto addTo = [](std::set<int>& set) {
        return Setter([&set](const std::string& text) {
            auto v = Number(text);
            if (!v || *v < 0 || *v > 65535)
                return false;
            set.insert(static_cast<int>(*v));
            return true;
        });
    };
    auto text = [](std::string& field) {
        return Setter([&field](const std::string& value) {
            field = value;
            // An empty value is refused, though the field has already been set to it.
            return !value.empty();
        });
    };
    const std::map<std::string, Setter> withValue = {
        {"--listen", text(o.listen)},
        {"--device", text(o.device)},
        {"--report", text(o.reportFile)},
        {"--out", text(o.outDir)},
        {"--baud", number(o.baud, 300, 4000000)},
        {"--family",
         [&s](const std::string& v) {
             if (v != "periblock" && v != "vestrano")
                 return false;
             s.Family = v == "periblock" ? devicelink::DeviceFamily::Periblock
                                         : devicelink::DeviceFamily::Vestrano;
             return true;
         }},
        {"--ident", number(s.AnswerIdent, 0, 65535)},
        {"--version", number(s.AnswerVersion, 0, 65535)},
        {"--busy", number(s.BusySeconds, 0, 3600)},
        {"--skip-file", addTo(s.SkippedFiles)},
        {"--bad-checksum-at", number(s.BadChecksumAtDataBlock, 0, 1 << 30)},
        {"--no-confirmation", addTo(s.NoConfirmations)},
        {"--success-word", number(s.SuccessWord, -32768, 32767)},
        {"--silent-after", number(s.SilentAfterBlocks, -1, 1 << 30)},
        {"--turnaround-ms", number(s.TurnaroundMs, 0, 60000)},
    };
    const std::map<std::string, bool*> flags = {
        {"--allow-remote", &o.allowRemote},
        {"--serve-forever", &o.serveForever},
        {"--pacing", &o.pacing},
        {"--refuse", &s.Refuse},
        {"--dsr-off", &s.DsrOff},
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Flags take no value and may repeat.
        if (auto f = flags.find(arg); f != flags.end()) {
            *f->second = true;
            continue;
        }
        auto setter = withValue.find(arg);
        if (setter == withValue.end()) {
            error = "unknown option " + arg;
            return std::nullopt;
        }
        // The next argument is taken as the value whatever it looks like, then skipped by ++i.
        if (i + 1 >= args.size() || !setter->second(args[i + 1])) {
            error = "bad or missing value for " + arg;
            return std::nullopt;
        }
        ++i;
    }
    // --baud accepts only 300 and up, so 0 cannot come from it. The family is read after the whole
    // loop, so --family may come before or after --baud.
    if (o.baud == 0)
        o.baud = s.Family == devicelink::DeviceFamily::Periblock ? 19200 : 57600;
    // Giving both or neither is the same error.
    if (o.listen.empty() == o.device.empty()) {
        error = "give either --listen or --device";
        return std::nullopt;
    }
    if (!o.listen.empty()) {
        auto address = devicelink::ParseHostPort(o.listen);
        if (!address) {
            error = "--listen needs HOST:PORT";
            return std::nullopt;
        }
        // Without --allow-remote, only a loopback host may be served.
        if (!o.allowRemote && !devicelink::IsLoopbackHost(address->host)) {
            error = "--listen " + o.listen +
                    " is not a loopback address; add --allow-remote to serve the network";
            return std::nullopt;
        }
    }
    return o;
}

} // namespace devsim

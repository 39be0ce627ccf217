/*
 * Converts UTF-8 text into the code set of the terminal's locale through iconv, either a whole
 * string at once or a stream of output. TerminalCodeset gives the target code set, empty when
 * nothing is to be converted. FromUtf8 converts a string in one call. TerminalStream sends its
 * output through an EncodingStreamBuf, which collects the bytes in pending_ and converts them on
 * each sync, keeping a cut-off character for the next one. Both paths share Convert, which writes
 * '?' for each byte iconv rejects.
 */
#include "terminal_text.h"

#include <cerrno>
#include <langinfo.h>
#include <locale.h>

namespace cli {
namespace {

// iconv_open returns this on failure, and so does OpenConverter for an empty code set; callers
// then pass the UTF-8 through unchanged.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

iconv_t OpenConverter(const std::string& codeset) {
    if (codeset.empty())
        return kNoConverter;
    return iconv_open((codeset + "//TRANSLIT").c_str(), "UTF-8");
}

// Converts what can be converted; an incomplete character at the end stays
// in input unless final.
void Convert(iconv_t converter, std::string& input, std::string& output, bool final) {
    char* in = input.data();
    size_t inLeft = input.size();
    while (inLeft > 0) {
        char buffer[1024];
        char* out = buffer;
        size_t outLeft = sizeof buffer;
        // iconv moves in forward and shrinks inLeft by what it consumed, so after E2BIG (buffer
        // full) the loop carries on with a fresh buffer from where it stopped.
        const size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
        output.append(buffer, static_cast<size_t>(out - buffer));
        if (done != static_cast<size_t>(-1) || errno == E2BIG)
            continue;
        // EINVAL marks a character cut off at the end of the input; a stream keeps it for the next
        // sync, while a final conversion turns its first byte into '?'.
        if (errno == EINVAL && !final)
            break;
        // Not UTF-8, or nothing in the code set looks like it.
        output += '?';
        ++in;
        --inLeft;
    }
    // Drops the consumed bytes, so input holds only the unconverted tail.
    input.erase(0, input.size() - inLeft);
}

} // namespace

std::string TerminalCodeset() {
    const locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return {};
    // Copied into a string before freelocale, because the text nl_langinfo_l returns belongs to
    // the locale object.
    const std::string codeset = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
    if (codeset == "UTF-8" || codeset == "ANSI_X3.4-1968")
        return {};
    return codeset;
}

std::string FromUtf8(std::string_view utf8, const std::string& codeset) {
    const iconv_t converter = OpenConverter(codeset);
    if (converter == kNoConverter)
        return std::string(utf8);
    std::string input(utf8), output;
    Convert(converter, input, output, true);
    iconv_close(converter);
    return output;
}

EncodingStreamBuf::EncodingStreamBuf(std::streambuf& target, const std::string& codeset)
    : target_(target), converter_(OpenConverter(codeset)) {}

EncodingStreamBuf::~EncodingStreamBuf() {
    // Writes out what is pending before the converter is closed.
    sync();
    if (converter_ != kNoConverter)
        iconv_close(converter_);
}

EncodingStreamBuf::int_type EncodingStreamBuf::overflow(int_type c) {
    // No put area is ever set, so every single character arrives here and is only queued; not_eof
    // reports success, also for an eof call.
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        pending_ += traits_type::to_char_type(c);
    return traits_type::not_eof(c);
}

std::streamsize EncodingStreamBuf::xsputn(const char* text, std::streamsize count) {
    pending_.append(text, static_cast<size_t>(count));
    return count;
}

int EncodingStreamBuf::sync() {
    std::string output;
    if (converter_ == kNoConverter)
        output.swap(pending_);
    else
        Convert(converter_, pending_, output, false);
    const auto size = static_cast<std::streamsize>(output.size());
    // A short write to the target makes the sync fail with -1.
    if (target_.sputn(output.data(), size) != size)
        return -1;
    return target_.pubsync();
}

TerminalStream::TerminalStream(std::ostream& target, const std::string& codeset)
    : std::ostream(target.rdbuf()) {
    if (!codeset.empty()) {
        encoding_ = std::make_unique<EncodingStreamBuf>(*target.rdbuf(), codeset);
        rdbuf(encoding_.get());
    }
    // Keeps the target's unitbuf flag, so for a unitbuf stream such as std::cerr each output
    // operation still flushes and is converted at once.
    setf(target.flags() & std::ios::unitbuf);
}

TerminalStream::~TerminalStream() {
    // The flush syncs the encoding buffer while encoding_ still exists.
    flush();
}

} // namespace cli

#pragma once

#include <iconv.h>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace cli {

// The code set the terminal's text is written in: the locale's (LC_ALL,
// LC_CTYPE, LANG), or "" for UTF-8, which also serves the C/POSIX locale.
std::string TerminalCodeset();

// UTF-8 text in the code set; what it lacks becomes a look-alike or '?'.
std::string FromUtf8(std::string_view utf8, const std::string& codeset);

// A stream buffer that turns UTF-8 into a code set on its way to another one.
class EncodingStreamBuf : public std::streambuf {
public:
    EncodingStreamBuf(std::streambuf& target, const std::string& codeset);
    ~EncodingStreamBuf() override;
    EncodingStreamBuf(const EncodingStreamBuf&) = delete;
    EncodingStreamBuf& operator=(const EncodingStreamBuf&) = delete;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    std::streambuf& target_;
    iconv_t converter_;
    std::string pending_; // UTF-8 not written yet; may end inside a character
};

// A stream of the terminal: UTF-8 written to it arrives in the terminal's code set.
class TerminalStream : public std::ostream {
public:
    TerminalStream(std::ostream& target, const std::string& codeset);
    ~TerminalStream() override;

private:
    std::unique_ptr<EncodingStreamBuf> encoding_;
};

} // namespace cli

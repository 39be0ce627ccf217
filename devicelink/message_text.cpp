#include "devicelink/message_text.h"

#include "framework/control_chars.h"
#include "framework/win1252.h"

#include <cstring>

namespace devicelink {

std::string ShownName(std::string_view utf8) {
    return framework::Win1252(framework::EscapeControlsUtf8(utf8));
}

std::string SystemErrorText(int error) {
    char buffer[256];
    // The GNU form: the I/O threads ask too, and strerror is not thread-safe.
    return framework::Win1252(strerror_r(error, buffer, sizeof buffer));
}

} // namespace devicelink

#pragma once

#include <exception>
#include <string>

namespace framework {

// Base of every framework exception. The message is Windows-1252 text, as
// shown to the user; what() gives the same bytes.
class Exception : public std::exception {
public:
    explicit Exception(std::string message) : Message(std::move(message)) {}
    const char* what() const noexcept override { return Message.c_str(); }

    std::string Message;
};

} // namespace framework

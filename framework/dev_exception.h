#pragma once

#include "framework/exception.h"
#include "framework/vek_format.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace framework {

// The application object hands in its Debug flag while it exists (and an
// empty function when it goes); without one, Debug counts as off.
void SetDebugFlagSource(std::function<bool()> source);
bool DebugEnabled();

// The framework's exception for programming and state errors. With Debug on,
// the message names the routine that raised it.
class EDevException : public Exception {
public:
    // Create(message, routine)
    EDevException(std::string message, std::string_view routine);

    // The message is format filled with arguments.
    static EDevException CreateFmt(std::string_view format,
                                   std::initializer_list<FormatArg> arguments,
                                   std::string_view routine);
    // The routine name is routineFormat filled with routineArguments.
    static EDevException CreateRoutineFmt(std::string message, std::string_view routineFormat,
                                          std::initializer_list<FormatArg> routineArguments);

    // Adds " (routine)" to the message when Debug is on and routine is not empty.
    void AppendRoutine(std::string_view routine);
};

} // namespace framework

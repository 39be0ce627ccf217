/*
 * Builds developer exceptions whose message ends with the raising routine's name in parentheses
 * when the debug flag source reports true. The flag is read through a function held in a
 * file-level variable, so each AppendRoutine call asks it anew. The two factories only format the
 * message or the routine name and then pass them to the constructor.
 */
#include "framework/dev_exception.h"

namespace framework {
namespace {
std::function<bool()> debugFlagSource;
}

void SetDebugFlagSource(std::function<bool()> source) {
    debugFlagSource = std::move(source);
}

bool DebugEnabled() {
    // An empty function counts as Debug off.
    return debugFlagSource && debugFlagSource();
}

EDevException::EDevException(std::string message, std::string_view routine)
    : Exception(std::move(message)) {
    AppendRoutine(routine);
}

EDevException EDevException::CreateFmt(std::string_view format,
                                       std::initializer_list<FormatArg> arguments,
                                       std::string_view routine) {
    return EDevException(Format(format, arguments), routine);
}

EDevException EDevException::CreateRoutineFmt(std::string message, std::string_view routineFormat,
                                              std::initializer_list<FormatArg> routineArguments) {
    return EDevException(std::move(message), Format(routineFormat, routineArguments));
}

void EDevException::AppendRoutine(std::string_view routine) {
    if (routine.empty() || !DebugEnabled())
        return;
    const std::string named = "(" + std::string(routine) + ")";
    if (Message.empty()) {
        Message = named;
        return;
    }
    // The name goes before closing punctuation: "Datei fehlt." with routine "Load" becomes "Datei
    // fehlt (Load).".
    const char last = Message.back();
    if (last == '.' || last == '!' || last == '?')
        Message.insert(Message.size() - 1, " " + named);
    else
        Message += " " + named;
}

} // namespace framework

#pragma once

#include <string>

namespace framework {

// Kinds of log line: a plain line, the start of an operation (indents what
// follows), the end of one.
enum LogKind : int { LogPlain = 0, LogBegin = 1, LogEnd = 2 };

// Writes one event line (Windows-1252 text) when logging is on; returns 0.
// Raises on a failed write.
int LogLine(const std::string& text, int kind = LogPlain, bool withTime = true);

} // namespace framework

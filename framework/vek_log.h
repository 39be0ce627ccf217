#pragma once

#include "framework/date_time.h"
#include "framework/vek_format.h"

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace framework {

class ModuleRegistry;

// Kinds of log line: a plain line, the start of an operation (indents what
// follows), the end of one.
enum LogKind : int { LogPlain = 0, LogBegin = 1, LogEnd = 2 };

// Writes one event line (Windows-1252 text) when logging is on; returns 0.
// Raises on a failed write.
int LogLine(const std::string& text, int kind = LogPlain, bool withTime = true);

// LogLine of the format filled with the arguments by the framework's Format;
// formats only when logging is on.
int LogFormat(std::string_view format, std::initializer_list<FormatArg> arguments,
              int kind = LogPlain, bool withTime = true);

bool LogEnabled();
// Current nesting depth, 1..50.
int LogLevel();
// The program file's name with the extension ".log", beside the program or,
// for an installed program, in the user's state folder.
const std::filesystem::path& LogFileName();

// The source of the current date and time; an empty function restores local time.
void SetLogClock(std::function<DateTime()> clock);

// Module start: creates an installed program's own folders (raises naming the
// one that cannot be made), reads "Protokoll" of "Einstellungen" in the
// KELVOR.ini in effect, writes the header when the log file is new, then the
// start block.
void StartLog(const std::filesystem::path& programFile);
// Module end: writes the end block.
void EndLog();

// Registers StartLog/EndLog for the given program file in the log's slot.
void RegisterLogModule(ModuleRegistry& registry, std::filesystem::path programFile);

} // namespace framework

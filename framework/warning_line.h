#pragma once

#include <functional>
#include <string>

namespace framework {

// A one-line warning (Windows-1252) about something the program works around,
// such as a switch file it could not read. Goes to standard error unless the
// program installs its own way to show it.
void ShowWarningLine(const std::string& text);

// Installs the way warnings are shown; an empty function restores standard error.
void InstallWarningLineSink(std::function<void(const std::string& text)> sink);

} // namespace framework

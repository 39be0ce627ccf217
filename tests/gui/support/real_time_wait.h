#pragma once

#include <functional>

namespace testgui {

// Processes Qt events until the condition holds, on real time and for a few
// seconds at most: for what Qt does on threads of its own (the file system
// model lists folders so). False when the condition never held.
bool WaitFor(const std::function<bool()>& condition);

} // namespace testgui

#pragma once

namespace framework {

class tKelvorApp;

// The process's application object; set first thing by its constructor and
// never cleared, so empty means there has not been one yet.
extern tKelvorApp* AppObject;

} // namespace framework

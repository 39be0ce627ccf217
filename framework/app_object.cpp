/*
 * Defines the application pointer, null until the application object sets it.
 */
#include "framework/app_object.h"

namespace framework {

tKelvorApp* AppObject = nullptr;

} // namespace framework

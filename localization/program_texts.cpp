/*
 * Exposes the build-supplied KELVOR_HIGHEST_TEXT_NUMBER as a function.
 */
#include "localization/program_texts.h"

namespace localization {

int HighestProgramTextNumber() {
    return KELVOR_HIGHEST_TEXT_NUMBER;
}

} // namespace localization

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "localization/vek_language_project.h"

namespace localization {

// The range items of one range of the source: as the language editor saved
// them and as the build last wrote them (none: not known).
struct tSavedRange {
    const tRangeItems* Saved = nullptr;
    const tRangeItems* Built = nullptr;
};

struct tMergedSource {
    std::string Source;   // UTF-8
    int ChangedLines = 0; // rewritten or added
};

// Takes the texts the language editor saved into the source. A text is taken
// where the saved one differs from what the build wrote (without that file:
// from the source), so changes made to the source since the build stay. Lines
// whose texts change are rewritten, lines for texts of numbers without a line
// are added in number order; comments, categories and all else stay as they
// are. perRange has one entry per range of the source, in order; a range
// without saved items is left alone. Raises framework::Exception for a source
// that does not parse.
tMergedSource MergeSavedTexts(std::string_view sourceUtf8,
                              const std::vector<tSavedRange>& perRange);

} // namespace localization

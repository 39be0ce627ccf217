/*
 * Pairs a project range, which it does not own, with the range items it owns and their file name;
 * the constructor rejects a missing range or missing items, and the modified state follows the
 * range items alone.
 */
#include "localization/editor_entry.h"

#include "framework/dev_exception.h"
#include "framework/win1252.h"

namespace localization {

tInfo::tInfo(tRange* range, std::unique_ptr<tRangeItems> rangeItems, std::string fileName)
    : Range(range), RangeItems(std::move(rangeItems)), FileName(std::move(fileName)) {
    if (!Range)
        throw framework::EDevException(framework::Win1252("Ungültige Bereichsinstanz."),
                                       "tInfo.Create");
    if (!RangeItems)
        throw framework::EDevException(framework::Win1252("Ungültige Bereichseintragsliste."),
                                       "tInfo.Create");
}

// Only the range items' flag counts here; the base class's own flag is not consulted.
bool tInfo::IsModified() const {
    return RangeItems->IsModified();
}

// Clears the base flag as well, so both flags agree afterwards.
void tInfo::ClearModified() {
    tStreamable::ClearModified();
    RangeItems->ClearModified();
}

} // namespace localization

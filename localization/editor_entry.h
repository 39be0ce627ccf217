#pragma once

#include <memory>
#include <string>

#include "framework/tvobject_streamable.h"
#include "localization/vek_language_project.h"

namespace localization {

// One entry of the language editor: a range of the project with its range
// items, loaded from the range items file. It is modified when its range items are.
class tInfo : public framework::tStreamable {
public:
    // Raises EDevException without a range or without range items.
    tInfo(tRange* range, std::unique_ptr<tRangeItems> rangeItems, std::string fileName);

    bool IsModified() const override;
    void ClearModified() override;

    tRange* Range; // the project's
    std::unique_ptr<tRangeItems> RangeItems;
    std::string FileName;
};

} // namespace localization

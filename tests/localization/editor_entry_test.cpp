/*
 * Tests tInfo, which pairs a range with the range item list it takes ownership of. Its constructor
 * refuses a null range or a null list with a developer exception. Its modified state follows the
 * items' state, and its ClearModified also clears each item.
 */
#include "localization/editor_entry.h"

#include <gtest/gtest.h>

#include "framework/dev_exception.h"
#include "framework/win1252.h"

namespace {

using namespace localization;

// Builds and drops a tInfo, then returns the exception message converted to UTF-8, or "(none)" if
// the constructor succeeded.
std::string MessageOf(tRange* range, std::unique_ptr<tRangeItems> items) {
    try {
        tInfo info(range, std::move(items), "a.dri");
    } catch (const framework::EDevException& e) {
        return framework::Utf8(e.Message);
    }
    return "(none)";
}

TEST(EditorEntry, NeedsARangeAndItsItems) {
    tRange range;
    EXPECT_EQ(MessageOf(nullptr, std::make_unique<tRangeItems>()), "Ungültige Bereichsinstanz.");
    EXPECT_EQ(MessageOf(&range, nullptr), "Ungültige Bereichseintragsliste.");
}

TEST(EditorEntry, IsModifiedWhenItsRangeItemsAre) {
    tRange range;
    auto items = std::make_unique<tRangeItems>();
    items->Items = std::make_unique<framework::tCollection>(10, 10);
    auto item = std::make_unique<tRangeItem>();
    // The raw pointer is taken before ownership moves into the collection and then into tInfo, so
    // the item can still be edited afterwards.
    tRangeItem* text = item.get();
    items->Items->Insert(static_cast<framework::tStreamable*>(item.release()));
    // Starts from a clean state, so the first check sees only changes made later through the item.
    items->ClearModified();
    tInfo info(&range, std::move(items), "a.dri");
    EXPECT_FALSE(info.IsModified());
    text->SetText(1, "Hello");
    EXPECT_TRUE(info.IsModified());
    info.ClearModified();
    EXPECT_FALSE(info.IsModified());
    EXPECT_FALSE(text->IsModified());
}

} // namespace

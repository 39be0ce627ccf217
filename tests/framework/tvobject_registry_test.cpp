/*
 * Checks the stream-class registry: lookup by exact id or by the largest id below, refusal of a
 * second record under an id already taken, and insertion of new records into the ascending chain
 * reached through FindStreamClass and the Next links. The fixture registers the shared sample
 * classes once per process, so each test starts from at least those ids.
 */
#include "framework/tvobject_memory_stream.h"
#include "framework/tvobject_registry.h"
#include "framework/tvobject_stream_item.h"
#include "tests/support/stream_classes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace framework;

namespace {

class RegistryTest : public ::testing::Test {
protected:
    RegistryTest() { testsupport::RegisterStreamClassesOnce(); }
};

// Walks the chain from the record with id first; if first is not registered, the list is empty.
std::vector<int> IdsFrom(std::uint16_t first) {
    std::vector<int> ids;
    for (const StreamClassRecord* r = FindStreamClass(first, true); r; r = r->Next)
        ids.push_back(r->ID);
    return ids;
}

} // namespace

TEST_F(RegistryTest, FindsExactOrLargestBelow) {
    struct Case {
        std::uint16_t id;
        bool exact;
        int found; // 0: none
    };
    // An inexact lookup falls back to the largest registered id below: 52 finds 51 and 30000 finds
    // 27047, while 49 lies below the lowest id 50 and finds none.
    for (const Case& c :
         {Case{50, true, 50}, Case{52, true, 0}, Case{52, false, 51}, Case{49, false, 0},
          Case{24500, true, 24500}, Case{30000, false, 27047}, Case{50, true, 50}}) {
        const StreamClassRecord* record = FindStreamClass(c.id, c.exact);
        EXPECT_EQ(record ? record->ID : 0, c.found) << c.id << " exact " << c.exact;
    }
}

TEST_F(RegistryTest, DuplicateIdIsRefused) {
    static StreamClassRecord again{50, &LoadStreamable<tStreamItem>};
    try {
        RegisterStreamClass(again);
        FAIL();
    } catch (const ERegisterClass& e) {
        EXPECT_EQ(e.Message, "Object (ID:50) wurde mehrfach registriert!");
    }
    // The refused record leaves the chain exactly as it was.
    EXPECT_EQ(IdsFrom(50), (std::vector<int>{50, 51, 53, 54, 110, 120, 121, 24500, 27047}));
}

TEST_F(RegistryTest, NewRecordsKeepAscendingOrderAndOldIdsLoad) {
    static StreamClassRecord head{7, &LoadStreamable<tStreamItem>};
    static StreamClassRecord middle{21014, &LoadStreamable<tStreamItem>};
    static StreamClassRecord tail{65535, &LoadStreamable<tStreamItem>};
    // Registered out of order, at both ends and in the middle, so the result shows that insertion
    // keeps the chain ascending.
    RegisterStreamClass(tail);
    RegisterStreamClass(head);
    RegisterStreamClass(middle);
    EXPECT_EQ(IdsFrom(7),
              (std::vector<int>{7, 50, 51, 53, 54, 110, 120, 121, 21014, 24500, 27047, 65535}));

    // These bytes do not start with the id tStreamItem writes for itself, yet the loaded object is
    // a tStreamItem whose ClassID is still 24500.
    tTVMemoryStream stream(0);
    const std::string oldItem("\x16\x52\x01x\x02\x00\x03\x00\x00\x00", 10);
    stream.Write(oldItem.data(), static_cast<std::int32_t>(oldItem.size()));
    stream.SetPosition(0);
    auto loaded = stream.Get();
    auto* item = dynamic_cast<tStreamItem*>(loaded.get());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Text.Text(), "x");
    EXPECT_EQ(item->Value, 3);
    EXPECT_EQ(item->ClassID(), 24500);
}

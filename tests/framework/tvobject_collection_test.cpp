/*
 * Tests tCollection and its sorted, string, item and mark descendants. The checks cover growth up
 * to 16380 entries, index and overflow errors with their messages, which calls free items and
 * which only remove them, and modified flags. They also cover the byte form each class stores and
 * loads back. Stored and Loaded round-trip objects through a tTVMemoryStream, and Le16 builds the
 * 16-bit header fields: count, limit and delta. Damaged headers must be refused with
 * StreamReadShort and an empty collection, both from memory and from a file.
 */
#include "framework/tvobject_collection.h"
#include "framework/tvobject_file_stream.h"
#include "framework/tvobject_item_collection.h"
#include "framework/tvobject_markierungen.h"
#include "framework/tvobject_memory_stream.h"
#include "framework/tvobject_stream_item.h"
#include "framework/tvobject_string_collection.h"
#include "framework/win1252.h"
#include "tests/support/stream_classes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace framework;

namespace {

// Built with Win1252 because it holds non-ASCII letters; the overflow message is plain ASCII and
// compared as written.
const std::string kIndexMessage = Win1252("Listenindex außerhalb des gültigen Bereichs.");
const std::string kOverflowMessage = "Liste kann nicht weiter wachsen.";

// Returns the Message of a caught E; other exception types pass through, and "no exception" makes
// a missing throw show up as a mismatch.
template <class E, class F> std::string MessageOf(F action) {
    try {
        action();
    } catch (const E& e) {
        return e.Message;
    }
    return "no exception";
}

std::string Stored(const tStreamable& object) {
    tTVMemoryStream stream(0);
    object.Store(stream);
    return std::string(stream.Memory(), static_cast<std::size_t>(stream.Size()));
}

// Rewinds to 0 so Load reads from the first byte; the caller keeps the stream to check its Status
// afterwards.
template <class T> std::unique_ptr<T> Loaded(const std::string& bytes, tTVMemoryStream& stream) {
    stream.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    stream.SetPosition(0);
    auto object = std::make_unique<T>();
    object->Load(stream);
    return object;
}

// Low byte first; Le16(3) gives 03 00, and Le16(-1) gives FF FF through the masks.
std::string Le16(int value) {
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

// Insert may refuse an item, as a sorted collection without Duplicates does for an equal string,
// and then leaves Count alone. The collection takes ownership only when Count grew; otherwise the
// unique_ptr frees the string.
void AddStr(tCollection& collection, const std::string& text) {
    auto item = std::make_unique<PString>(NewStr(text));
    const int before = collection.Count;
    collection.Insert(item.get());
    if (collection.Count != before)
        item.release();
}

std::unique_ptr<tStreamItem> Item(int value) {
    auto item = std::make_unique<tStreamItem>();
    item->Value = value;
    return item;
}

// Answers only a == 1, with b + Value, so a result of 15 below shows the call reached this item.
class QueryItem : public tStreamItem {
public:
    std::int32_t Query(std::int32_t a, std::int32_t b) override { return a == 1 ? b + Value : -1; }
};

} // namespace

TEST(Collection, GrowthStopsAt16380) {
    // Limit 2 with delta 0 cannot grow, so the third insert overflows.
    tItemCollection fixed(2, 0);
    fixed.Insert(ItemOfValue(1));
    fixed.Insert(ItemOfValue(2));
    EXPECT_EQ(MessageOf<ECollectionOverflow>([&] { fixed.Insert(ItemOfValue(3)); }),
              kOverflowMessage);

    tItemCollection big(16375, 10);
    for (int i = 0; i < 16375; ++i)
        big.Insert(ItemOfValue(i));
    // Growing by delta 10 would pass 16380, so the limit stops there.
    big.Insert(ItemOfValue(-1));
    EXPECT_EQ(big.Limit, 16380);
    for (int i = big.Count; i < 16380; ++i)
        big.Insert(ItemOfValue(i));
    // At 16380 entries no growth is left; the insert throws and Count stays unchanged.
    EXPECT_EQ(MessageOf<ECollectionOverflow>([&] { big.Insert(ItemOfValue(0)); }),
              kOverflowMessage);
    EXPECT_EQ(big.Count, 16380);
}

TEST(Collection, IndexChecks) {
    tItemCollection items(4, 4);
    items.Insert(ItemOfValue(5));
    // On a one-item list both -1 and 1 are out of range for ItemAt.
    for (int bad : {-1, 1})
        EXPECT_EQ(MessageOf<ECollectionIndex>([&] { items.ItemAt(bad); }), kIndexMessage);
    // InsertAt accepts an index up to Count, so 2 fails here while InsertAt(1) below appends.
    EXPECT_EQ(MessageOf<ECollectionIndex>([&] { items.InsertAt(2, nullptr); }), kIndexMessage);
    EXPECT_EQ(MessageOf<ECollectionIndex>([&] { items.PutAt(1, nullptr); }), kIndexMessage);
    EXPECT_EQ(MessageOf<ECollectionIndex>([&] { items.DeleteAt(-1); }), kIndexMessage);
    items.InsertAt(1, ItemOfValue(6));
    items.InsertAt(0, ItemOfValue(4));
    EXPECT_EQ(items.ValueAt(0), 4);
    EXPECT_EQ(items.ValueAt(2), 6);
    // An unknown error code gives a generic message.
    EXPECT_EQ(MessageOf<Exception>([&] { items.Error(-7, 0); }),
              "Unbekannter Fehler beim Zugriff auf eine Liste");
}

TEST(Collection, AbstractOperations) {
    tCollection objects(1, 1);
    int index = 0;
    // The base tCollection leaves Compare and Search abstract and throws when they are called.
    EXPECT_EQ(MessageOf<Exception>([&] { objects.Compare(nullptr, nullptr); }),
              "Aufruf der abtrakten Mehtode tCollection.compare.");
    EXPECT_EQ(MessageOf<Exception>([&] { objects.Search(nullptr, index); }),
              "Aufruf der abtrakten Mehtode tCollection.search.");
}

TEST(Collection, SetLimitNeverDropsItems) {
    tCollection objects(10, 5);
    objects.Insert(Item(1).release());
    objects.Insert(Item(2).release());
    // A limit below Count is raised to Count, so no item is dropped; above 16380 it is capped.
    objects.SetLimit(0);
    EXPECT_EQ(objects.Limit, 2);
    EXPECT_EQ(objects.At<tStreamItem>(1)->Value, 2);
    objects.SetLimit(20000);
    EXPECT_EQ(objects.Limit, 16380);
}

TEST(Collection, DeleteAndPutHandItemsBack) {
    tCollection objects(4, 4);
    objects.Insert(Item(1).release());
    objects.Insert(Item(2).release());
    // DeleteAt removes the pointer without freeing it, so the test takes ownership first.
    std::unique_ptr<tStreamItem> taken(objects.At<tStreamItem>(0));
    objects.DeleteAt(0);
    EXPECT_EQ(objects.Count, 1);
    EXPECT_EQ(objects.IndexOf(taken.get()), -1);
    // PutAt replaces without freeing the old item, which old owns; FreeAt then removes and frees
    // the item that taken handed over.
    std::unique_ptr<tStreamItem> old(objects.At<tStreamItem>(0));
    objects.PutAt(0, taken.release());
    objects.FreeAt(0);
    EXPECT_EQ(objects.Count, 0);
}

TEST(Collection, ModifiedAndQueryReachTheItems) {
    tCollection objects(4, 4);
    objects.Insert(Item(1).release());
    auto query = std::make_unique<QueryItem>();
    query->Value = 10;
    objects.Insert(query.release());
    EXPECT_FALSE(objects.IsModified());
    objects.At<tStreamItem>(1)->SetModified(true);
    EXPECT_TRUE(objects.IsModified());
    objects.SetModified(false);
    // Clearing the collection's own flag leaves its items' flags set; ClearModified below clears
    // theirs too.
    EXPECT_TRUE(objects.At<tStreamItem>(1)->Modified);
    objects.ClearModified();
    EXPECT_FALSE(objects.IsModified());
    EXPECT_EQ(objects.Query(1, 5), 15);
    EXPECT_EQ(objects.Query(2, 5), -1);
}

TEST(Collection, StoredFormKeepsCountLimitDelta) {
    testsupport::RegisterStreamClassesOnce();
    tCollection objects(10, 5);
    objects.Insert(Item(1).release());
    objects.Insert(nullptr);
    objects.Insert(Item(3).release());
    const std::string bytes = Stored(objects);
    // The count, limit and delta come first, followed by two more bytes whose expected value is
    // fixed here.
    EXPECT_EQ(bytes.substr(0, 6), Le16(3) + Le16(10) + Le16(5));
    EXPECT_EQ(bytes.substr(6, 2), Le16(24500));
    tTVMemoryStream stream(0);
    auto copy = Loaded<tCollection>(bytes, stream);
    EXPECT_EQ(stream.Status(), 0);
    EXPECT_EQ(copy->Count, 3);
    EXPECT_EQ(copy->Limit, 10);
    EXPECT_EQ(copy->Delta, 5);
    // A null slot is stored and comes back as null.
    EXPECT_EQ(copy->ItemAt(1), nullptr);
    EXPECT_EQ(copy->At<tStreamItem>(2)->Value, 3);
}

TEST(Collection, DamagedHeadersAreRejected) {
    struct Case {
        const char* what;
        int count, limit;
        std::size_t itemBytes;
    };
    // Each case: a header whose count or limit breaks a rule, followed by itemBytes bytes of 0x01
    // as item data.
    const Case cases[] = {
        {"limit below count", 3, 2, 12},
        {"count above 16380", 16381, 16381, 20000},
        {"count beyond the bytes left", 5, 10, 4},
        {"negative count", -1, 10, 4},
    };
    testsupport::TempDir dir;
    for (const Case& c : cases) {
        const std::string bytes =
            Le16(c.count) + Le16(c.limit) + Le16(5) + std::string(c.itemBytes, '\x01');
        tTVMemoryStream memory(0);
        auto fromMemory = Loaded<tItemCollection>(bytes, memory);
        EXPECT_EQ(memory.Status(), StreamReadShort) << c.what;
        EXPECT_EQ(fromMemory->Count, 0) << c.what;

        // The same bytes read through a file stream must be refused in the same way.
        tTVFileStream file(dir.Write("c.bin", bytes).string(), 0);
        tItemCollection fromFile;
        fromFile.Load(file);
        EXPECT_EQ(file.Status(), StreamReadShort) << c.what;
        EXPECT_EQ(fromFile.Count, 0) << c.what;
    }
}

TEST(Collection, TruncatedItemsReadAsEmpty) {
    tTVMemoryStream stream(0);
    // Each string is a length byte followed by its text. The second claims 5 bytes but only "c"
    // remains, so it reads short as "c", and the third, with nothing left, reads as "".
    auto strings = Loaded<tStrUnsortedCollection>(Le16(3) + Le16(3) + Le16(1) +
                                                      "\x02"
                                                      "ab\x05"
                                                      "c",
                                                  stream);
    ASSERT_EQ(strings->Count, 3);
    EXPECT_EQ(strings->StrAt(0), "ab");
    EXPECT_EQ(strings->StrAt(1), "c");
    EXPECT_EQ(strings->StrAt(2), "");
}

TEST(SortedCollection, DuplicatesRule) {
    tStringCollection unique(4, 4);
    // Without Duplicates the second "b" is refused and freed by AddStr, and sorting puts "a" at 0.
    AddStr(unique, "b");
    AddStr(unique, "a");
    AddStr(unique, "b");
    ASSERT_EQ(unique.Count, 2);
    EXPECT_EQ(unique.StrAt(0), "a");

    tStringCollection dup(4, 4);
    dup.Duplicates = true;
    AddStr(dup, "b");
    // With Duplicates, a later equal string goes before the earlier one, moving first to index 1.
    auto* first = dup.At<PString>(0);
    AddStr(dup, "b");
    AddStr(dup, "c");
    ASSERT_EQ(dup.Count, 3);
    EXPECT_NE(dup.At<PString>(0), first);
    EXPECT_EQ(dup.At<PString>(1), first);
    // With Duplicates, IndexOf finds only that very pointer, so an equal string is not found; the
    // unique collection finds it by value at 1.
    EXPECT_EQ(dup.IndexOf(first), 1);
    PString other = NewStr("b");
    EXPECT_EQ(dup.IndexOf(&other), -1);
    EXPECT_EQ(unique.IndexOf(&other), 1);
}

TEST(SortedCollection, SearchGivesPositionOrInsertionPoint) {
    tSortedItemCollection values(8, 8);
    for (int v : {30, -5, 10, 20})
        values.InsertValue(v);
    struct Case {
        int value;
        bool found;
        int index;
    };
    // The values sort to -5, 10, 20, 30. A missing value gives its insertion point: 15 goes to 2,
    // 99 to Count 4, and -9 to 0.
    for (const Case& c : {Case{-5, true, 0}, Case{20, true, 2}, Case{15, false, 2},
                          Case{99, false, 4}, Case{-9, false, 0}}) {
        int index = -1;
        EXPECT_EQ(values.SearchValue(c.value, index), c.found) << c.value;
        EXPECT_EQ(index, c.index) << c.value;
    }
    EXPECT_EQ(values.ValueAt(0), -5);
}

TEST(SortedCollection, StoredFormAddsDuplicates) {
    tSortedItemCollection values(4, 2);
    values.Duplicates = true;
    values.InsertValue(-2);
    // The sorted form adds the Duplicates setting to the plain collection's form, and the loaded
    // copy keeps it.
    EXPECT_EQ(Stored(values), Le16(1) + Le16(4) + Le16(2) + std::string("\xFE\xFF\xFF\xFF\x01", 5));
    tTVMemoryStream stream(0);
    auto copy = Loaded<tSortedItemCollection>(Stored(values), stream);
    EXPECT_TRUE(copy->Duplicates);
    EXPECT_EQ(copy->ValueAt(0), -2);
}

TEST(StringCollections, StoredForms) {
    tStringCollectionEx ex(2, 1);
    ex.IgnoreCase = true;
    AddStr(ex, Win1252("Größe"));
    EXPECT_EQ(Stored(ex), Le16(1) + Le16(2) + Le16(1) +
                              "\x05"
                              "Gr\x94\xE1"
                              "e" +
                              std::string("\0\x01", 2));
    tTVMemoryStream stream(0);
    auto copy = Loaded<tStringCollectionEx>(Stored(ex), stream);
    EXPECT_TRUE(copy->IgnoreCase);
    EXPECT_EQ(copy->StrAt(0), Win1252("Größe"));

    TExItemCollection tagged(1, 1);
    tagged.Tag = 7;
    tagged.Insert(ItemOfValue(1));
    // TExItemCollection writes its Tag before the collection header.
    EXPECT_EQ(Stored(tagged), "\x07" + Le16(1) + Le16(1) + Le16(1) + std::string("\x01\0\0\0", 4));
}

TEST(StringCollections, CaseAndExactness) {
    tStringCollectionEx ex(4, 4);
    AddStr(ex, "abc");
    AddStr(ex, "ABC");
    EXPECT_EQ(ex.Count, 2);
    tStringCollectionEx folded(4, 4);
    folded.IgnoreCase = true;
    AddStr(folded, Win1252("äbc"));
    AddStr(folded, Win1252("ÄBC"));
    EXPECT_EQ(folded.Count, 1);
    // An empty string compares below any other.
    EXPECT_EQ(CompareText("", "a", false), -1);

    tStrUnsortedCollection unsorted(4, 4);
    AddStr(unsorted, "b");
    AddStr(unsorted, "a");
    AddStr(unsorted, "");
    int index = -1;
    PString key = NewStr("a");
    // The unsorted search is linear and matches case exactly; a miss sets index to Count, 3 here.
    EXPECT_TRUE(unsorted.Search(&key, index));
    EXPECT_EQ(index, 1);
    PString upper = NewStr("A");
    EXPECT_FALSE(unsorted.Search(&upper, index));
    EXPECT_EQ(index, 3);
    PString none;
    // A default PString matches the entry added from the empty string.
    EXPECT_TRUE(unsorted.Search(&none, index));
    EXPECT_EQ(index, 2);
}

TEST(Markierungen, MarkCreatesBlocks) {
    tMarkierungen marks(4, 4);
    // MarkCount becomes the highest marked index plus one, here 101.
    marks.Mark(100);
    EXPECT_EQ(marks.Count, 2);
    EXPECT_EQ(marks.MarkCount, 101);
    EXPECT_TRUE(marks.IsMarked(100));
    EXPECT_FALSE(marks.IsMarked(99));
    EXPECT_EQ(marks.CountMarked(), 1);
    EXPECT_EQ(marks.FindNext(0, true), 100);
    // FindNext returns -2 when no mark follows, and FindPrev returns -1 when none comes before.
    EXPECT_EQ(marks.FindNext(101, true), -2);
    EXPECT_EQ(marks.FindPrev(99, true), -1);
    EXPECT_EQ(marks.FindPrev(500, true), 100);
    EXPECT_EQ(marks.MapIndex(7), 7);
}

TEST(Markierungen, BitLayoutAndStoredForm) {
    tMarkierungen marks(1, 1);
    marks.Mark(0);
    marks.Mark(9);
    // Mark 0 sets the top bit of the first byte and mark 9 the second-highest bit of the second
    // byte.
    EXPECT_EQ(Stored(marks),
              Le16(1) + Le16(1) + Le16(1) + std::string("\x80\x40\0\0\0\0\0\0\x0A\0\0\0", 12));
    tTVMemoryStream stream(0);
    auto copy = Loaded<tMarkierungen>(Stored(marks), stream);
    EXPECT_TRUE(copy->IsMarked(9));
    EXPECT_EQ(copy->MarkCount, 10);
}

TEST(Markierungen, EditingOperations) {
    tMarkierungen marks(2, 2);
    marks.MarkFirst(3);
    EXPECT_EQ(marks.MarkCount, 3);
    EXPECT_EQ(marks.CountMarked(), 3);
    marks.Unmark(1);
    // Unmark beyond MarkCount leaves MarkCount at 3, as Toggle(10) giving 11 shows.
    marks.Unmark(50);
    EXPECT_EQ(marks.FindNext(0, false), 1);
    marks.Toggle(1);
    EXPECT_TRUE(marks.IsMarked(1));
    marks.Toggle(10);
    EXPECT_EQ(marks.MarkCount, 11);
    // Toggling a mark off again never shrinks MarkCount.
    marks.Toggle(10);
    EXPECT_EQ(marks.MarkCount, 11);
    marks.Toggle(20);
    marks.Toggle(20);
    EXPECT_EQ(marks.MarkCount, 21);

    // Inserting shifts every later mark up one, so the mark at 2 moves to 3. An unmarked insert
    // beyond MarkCount changes nothing, but a marked one extends it to 41.
    marks.InsertMark(0, false);
    EXPECT_EQ(marks.MarkCount, 22);
    EXPECT_FALSE(marks.IsMarked(0));
    EXPECT_TRUE(marks.IsMarked(3));
    marks.InsertMark(40, false);
    EXPECT_EQ(marks.MarkCount, 22);
    marks.InsertMark(40, true);
    EXPECT_EQ(marks.MarkCount, 41);

    // Deleting shifts later marks down, so the mark at 40 lands on 39; deleting at MarkCount or
    // beyond changes nothing.
    marks.DeleteMark(0);
    EXPECT_EQ(marks.MarkCount, 40);
    EXPECT_TRUE(marks.IsMarked(0));
    EXPECT_TRUE(marks.IsMarked(39));
    marks.DeleteMark(40);
    EXPECT_EQ(marks.MarkCount, 40);

    // false clears the bits but keeps MarkCount; true also drops every block.
    marks.ClearMarks(false);
    EXPECT_EQ(marks.MarkCount, 40);
    EXPECT_EQ(marks.CountMarked(), 0);
    marks.ClearMarks(true);
    EXPECT_EQ(marks.MarkCount, 0);
    EXPECT_EQ(marks.Count, 0);
}

TEST(Markierungen, InsertCarriesAcrossBlocks) {
    tMarkierungen marks(2, 2);
    marks.MarkFirst(64);
    EXPECT_EQ(marks.Count, 2);
    // The mark at 63 carries into the next block at 64, and all 64 marks are still counted.
    marks.InsertMark(0, false);
    EXPECT_EQ(marks.MarkCount, 65);
    EXPECT_TRUE(marks.IsMarked(64));
    EXPECT_FALSE(marks.IsMarked(0));
    EXPECT_EQ(marks.CountMarked(), 64);
}

TEST(Markierungen, StoredMarkCountBeyondBlocksIsCut) {
    tTVMemoryStream stream(0);
    auto marks = Loaded<tMarkierungen>(Le16(1) + Le16(1) + Le16(1) + std::string(8, '\xFF') +
                                           std::string("\xFF\xFF\0\0", 4),
                                       stream);
    // A stored mark count beyond what the single block covers is cut to 64.
    EXPECT_EQ(marks->MarkCount, 64);
    EXPECT_EQ(marks->CountMarked(), 64);
}

/*
 * Prepares the framework's object streaming for tests. Registration happens once per process, and
 * a sample tree of nested collections is written to a memory stream to obtain its bytes.
 */
#include "tests/support/stream_classes.h"

#include "framework/tvobject_collection.h"
#include "framework/tvobject_item_collection.h"
#include "framework/tvobject_markierungen.h"
#include "framework/tvobject_memory_stream.h"
#include "framework/tvobject_module.h"
#include "framework/tvobject_stream_item.h"
#include "framework/tvobject_string_collection.h"

#include <initializer_list>
#include <memory>

namespace testsupport {

void RegisterStreamClassesOnce() {
    // A function-local static initialiser runs once, and thread-safely, however often this is
    // called.
    static const bool registered = (framework::RegisterObjectStreamClasses(), true);
    (void)registered;
}

std::string NestedFrameworkObjects() {
    using namespace framework;
    auto outer = std::make_unique<tCollection>(4, 4);
    auto strings = std::make_unique<tStringCollectionEx>(2, 2);
    strings->Insert(new PString(NewStr("beta")));
    strings->Insert(new PString(NewStr("alpha")));
    auto unsorted = std::make_unique<tStrUnsortedCollection>(1, 1);
    unsorted->Insert(new PString(NewStr("x")));
    auto sorted = std::make_unique<tSortedItemCollection>(2, 2);
    sorted->InsertValue(5);
    sorted->InsertValue(-5);
    auto tagged = std::make_unique<TExItemCollection>(1, 1);
    tagged->Insert(ItemOfValue(9));
    auto marks = std::make_unique<tMarkierungen>(2, 2);
    marks->Mark(70);
    auto item = std::make_unique<tStreamItem>();
    item->Text = NewStr("text");
    auto inner = std::make_unique<tCollection>(2, 2);
    // Each part is released into its owning collection only once it is built, so if an earlier
    // step throws, the unique_ptrs still free what was made.
    inner->Insert(item.release());
    inner->Insert(unsorted.release());
    // The list ends with a null entry, so the stream also holds an empty slot.
    for (tStreamable* part :
         std::initializer_list<tStreamable*>{strings.release(), sorted.release(), tagged.release(),
                                             marks.release(), inner.release(), nullptr})
        outer->Insert(part);

    tTVMemoryStream stream(0);
    stream.Put(outer.get());
    return std::string(stream.Memory(), static_cast<std::size_t>(stream.Size()));
}

} // namespace testsupport

/*
 * Builds the table of stream-class records for the framework's collection types and tStreamItem,
 * links each record into the class registry, and hooks that registration into the module registry
 * so it runs when the object-stream module starts. The start handler logs a begin line, registers
 * the classes, calls SetStringConversion(0) and logs an end line. The finish handler only logs.
 */
#include "framework/tvobject_module.h"

#include "framework/module_registry.h"
#include "framework/tvobject_codepage.h"
#include "framework/tvobject_collection.h"
#include "framework/tvobject_item_collection.h"
#include "framework/tvobject_markierungen.h"
#include "framework/tvobject_registry.h"
#include "framework/tvobject_stream_item.h"
#include "framework/tvobject_string_collection.h"
#include "framework/vek_log.h"

namespace framework {

void RegisterObjectStreamClasses() {
    // The array is static because the registry links records by pointer and keeps them for the
    // whole process, so a local array would leave dangling links. Running this twice throws
    // ERegisterClass at the first record whose ID is already taken.
    static StreamClassRecord records[] = {
        {tCollection::kClassID, &LoadStreamable<tCollection>},
        {tStrUnsortedCollection::kClassID, &LoadStreamable<tStrUnsortedCollection>},
        {tStringCollection::kClassID, &LoadStreamable<tStringCollection>},
        {tStringCollectionEx::kClassID, &LoadStreamable<tStringCollectionEx>},
        {tItemCollection::kClassID, &LoadStreamable<tItemCollection>},
        {tSortedItemCollection::kClassID, &LoadStreamable<tSortedItemCollection>},
        {TExItemCollection::kClassID, &LoadStreamable<TExItemCollection>},
        {tMarkierungen::kClassID, &LoadStreamable<tMarkierungen>},
        {tStreamItem::kClassID, &LoadStreamable<tStreamItem>},
    };
    for (StreamClassRecord& record : records)
        RegisterStreamClass(record);
}

void RegisterObjectStreamModule(ModuleRegistry& registry) {
    registry.Register(
        ModuleSlot::ObjectStreams,
        [] {
            LogLine("\xB7 TVObject (initialization) ...", LogBegin);
            RegisterObjectStreamClasses();
            SetStringConversion(0);
            LogLine("\xB7 ... TVobject (initialization)", LogEnd);
        },
        [] {
            LogLine("\xB7 TVObject (finalization) ...", LogBegin);
            LogLine("\xB7 ... TVObject (finalization)", LogEnd);
        });
}

} // namespace framework

/*
 * Keeps the registered stream-class records in one singly linked list sorted by ascending ID, so
 * lookup and insertion share a single scan that stops at the last record whose ID is not above the
 * wanted one.
 */
#include "framework/tvobject_registry.h"

#include <string>

namespace framework {
namespace {

StreamClassRecord* head = nullptr;
// One-entry cache: collections read many items of one class in a row.
StreamClassRecord* lastFound = nullptr;

// Example: with IDs 51, 110 and 24500 and id 200, the scan stops at 110, so an exact lookup gives
// nullptr and an inexact one gives 110. A hit on lastFound skips the scan.
StreamClassRecord* Find(std::uint16_t id, bool exact) {
    if (lastFound && lastFound->ID == id)
        return lastFound;
    lastFound = head;
    if (!lastFound)
        return nullptr;
    while (lastFound->Next && lastFound->Next->ID <= id)
        lastFound = lastFound->Next;
    if (lastFound->ID > id || (exact && lastFound->ID != id))
        return nullptr;
    return lastFound;
}

} // namespace

void RegisterStreamClass(StreamClassRecord& record) {
    // The inexact search gives the insertion point: the record goes after before, or at the head
    // when the list is empty or every ID in it is larger.
    StreamClassRecord* before = Find(record.ID, false);
    if (before && before->ID == record.ID)
        throw ERegisterClass("Object (ID:" + std::to_string(record.ID) +
                             ") wurde mehrfach registriert!");
    if (before) {
        record.Next = before->Next;
        before->Next = &record;
    } else {
        record.Next = head;
        head = &record;
    }
}

const StreamClassRecord* FindStreamClass(std::uint16_t id, bool exact) {
    return Find(id, exact);
}

} // namespace framework

/*
 * Handles items for the three string collections. Each item is a heap PString owned by the
 * collection, read and written as a short string and freed with delete. The unsorted collection
 * searches by exact bytes. The sorted ones order items through CompareText, which converts
 * Windows-1252 text to UTF-8 and compares it with the user's locale collation, optionally
 * upper-casing both sides first. tStringCollectionEx appends its IgnoreCase byte after the base
 * body.
 */
#include "framework/tvobject_string_collection.h"

#include "framework/tvobject_stream.h"
#include "framework/win1252.h"

#include <locale>

namespace framework {
namespace {

const std::string& TextOf(const void* item) {
    static const std::string empty;
    // Null items and null keys read as the empty text, so a null item compares equal to an empty
    // string.
    return item ? static_cast<const PString*>(item)->Text() : empty;
}

// The user's collation; the plain byte order when the environment names no usable locale.
const std::collate<char>& UserCollation() {
    // std::locale("") throws runtime_error when the environment names a locale that does not
    // exist, and the classic locale then compares byte by byte. The locale is built once, on the
    // first call.
    static const std::locale locale = [] {
        try {
            return std::locale("");
        } catch (const std::runtime_error&) {
            return std::locale::classic();
        }
    }();
    return std::use_facet<std::collate<char>>(locale);
}

} // namespace

int CompareText(const std::string& a, const std::string& b, bool ignoreCase) {
    // Upper-casing works on the Windows-1252 bytes before the conversion to UTF-8.
    const std::string left = Utf8(ignoreCase ? UpperWin1252(a) : a);
    const std::string right = Utf8(ignoreCase ? UpperWin1252(b) : b);
    const int order = UserCollation().compare(left.data(), left.data() + left.size(), right.data(),
                                              right.data() + right.size());
    // The facet may return any negative or positive value, so the result is clamped to -1, 0 or 1.
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

void tStrUnsortedCollection::FreeItem(void* item) {
    delete static_cast<PString*>(item);
}

void* tStrUnsortedCollection::ReadItem(tTVStream& stream) {
    return new PString(stream.ReadStr());
}

void tStrUnsortedCollection::WriteItem(tTVStream& stream, void* item) const {
    // A null item is written as the empty reference, which is a single zero length byte.
    stream.WriteStr(item ? *static_cast<const PString*>(item) : PString());
}

bool tStrUnsortedCollection::Search(void* key, int& index) const {
    const std::string& wanted = TextOf(key);
    // On a miss the loop leaves index equal to Count.
    for (index = 0; index < Count; ++index)
        if (TextOf(Items[static_cast<std::size_t>(index)]) == wanted)
            return true;
    return false;
}

std::string tStrUnsortedCollection::StrAt(int index) const {
    return TextOf(ItemAt(index));
}

void tStringCollection::FreeItem(void* item) {
    delete static_cast<PString*>(item);
}

void* tStringCollection::ReadItem(tTVStream& stream) {
    return new PString(stream.ReadStr());
}

void tStringCollection::WriteItem(tTVStream& stream, void* item) const {
    stream.WriteStr(item ? *static_cast<const PString*>(item) : PString());
}

int tStringCollection::Compare(void* key1, void* key2) const {
    return CompareText(TextOf(key1), TextOf(key2), false);
}

std::string tStringCollection::StrAt(int index) const {
    return TextOf(ItemAt(index));
}

void tStringCollectionEx::Store(tTVStream& stream) const {
    // The flag byte comes after the base body, so Load reads the base body first and then the
    // byte. A stream written by a plain tStringCollection has no such byte.
    tStringCollection::Store(stream);
    stream.WriteByte(IgnoreCase ? 1 : 0);
}

void tStringCollectionEx::Load(tTVStream& stream) {
    tStringCollection::Load(stream);
    IgnoreCase = stream.ReadByte() != 0;
}

int tStringCollectionEx::Compare(void* key1, void* key2) const {
    return CompareText(TextOf(key1), TextOf(key2), IgnoreCase);
}

} // namespace framework

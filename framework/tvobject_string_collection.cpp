#include "framework/tvobject_string_collection.h"

#include "framework/tvobject_stream.h"
#include "framework/win1252.h"

#include <locale>

namespace framework {
namespace {

const std::string& TextOf(const void* item) {
    static const std::string empty;
    return item ? static_cast<const PString*>(item)->Text() : empty;
}

// The user's collation; the plain byte order when the environment names no usable locale.
const std::collate<char>& UserCollation() {
    static const std::locale locale = [] {
        try {
            return std::locale("");
        } catch (const std::runtime_error&) {
            return std::locale::classic();
        }
    }();
    return std::use_facet<std::collate<char>>(locale);
}

// Windows-1252 upper case of the Latin letters, so that case-insensitive
// order folds every letter that has two forms.
std::string UpperCase1252(const std::string& text) {
    std::string upper = text;
    for (char& c : upper) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7))
            c = static_cast<char>(b - 0x20);
        else if (b == 0x9A || b == 0x9C || b == 0x9E)
            c = static_cast<char>(b - 0x10);
        else if (b == 0xFF)
            c = static_cast<char>(0x9F);
    }
    return upper;
}

} // namespace

int CompareText(const std::string& a, const std::string& b, bool ignoreCase) {
    const std::string left = Utf8(ignoreCase ? UpperCase1252(a) : a);
    const std::string right = Utf8(ignoreCase ? UpperCase1252(b) : b);
    const int order = UserCollation().compare(left.data(), left.data() + left.size(), right.data(),
                                              right.data() + right.size());
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

void tStrUnsortedCollection::FreeItem(void* item) {
    delete static_cast<PString*>(item);
}

void* tStrUnsortedCollection::ReadItem(tTVStream& stream) {
    return new PString(stream.ReadStr());
}

void tStrUnsortedCollection::WriteItem(tTVStream& stream, void* item) const {
    stream.WriteStr(item ? *static_cast<const PString*>(item) : PString());
}

bool tStrUnsortedCollection::Search(void* key, int& index) const {
    const std::string& wanted = TextOf(key);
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

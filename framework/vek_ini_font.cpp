/*
 * Builds the named fonts of a settings "Fonts" section and keeps them by name. ReadFromList groups
 * consecutive lines whose name prefix matches without regard to case, and applies each attribute
 * to a working tFontRecord. It hands the finished record to SetFont whenever the prefix changes
 * and once at the end. SetFont adds a font under a new name or overwrites name, size and style of
 * an existing one.
 */
#include "framework/vek_ini_font.h"

#include "framework/vek_nuti.h"
#include "framework/vek_zahlenformat.h"

namespace framework {

bool tFontCollection::Find(const std::string& name, int& index) const {
    return FindByName(name, index);
}

void tFontCollection::SetFont(const std::string& name, const tFontRecord& font) {
    int index;
    if (!Find(name, index)) {
        Add({name, {}});
        // A new entry is appended, so its index is the last one.
        index = Count - 1;
    }
    tFontRecord& target = Item(index).Font;
    target.Name = font.Name;
    // The size goes through SetSize from the source's Size(), not by copying a field.
    target.SetSize(font.Size());
    target.Style = font.Style;
}

namespace {

void ApplyAttribute(tFontRecord& font, const std::string& attribute, const std::string& value) {
    const struct {
        const char* name;
        FontStyle style;
    } styles[] = {{"BOLD", fsBold},
                  {"ITALIC", fsItalic},
                  {"UNDERLINE", fsUnderline},
                  {"STRIKEOUT", fsStrikeOut}};
    if (attribute == "NAME") {
        font.Name = value;
        return;
    }
    if (attribute == "HEIGHT") {
        font.Height = StrToInt(value);
        return;
    }
    for (const auto& style : styles)
        if (attribute == style.name && (StrToInt(value) & 0xFF) != 0)
            font.Style |= style.style;
}

// A new platform font, before any attribute of the settings applies.
tFontRecord PlatformDefaultFont() {
    return {"MS Sans Serif", -11, 0, 0};
}

} // namespace

void tFontCollection::ReadFromList(const std::vector<std::string>& lines) {
    // Only the first group starts from the platform default; every later group starts from an
    // empty record.
    tFontRecord working = PlatformDefaultFont();
    std::string group;
    bool inGroup = false;
    for (const std::string& line : lines) {
        std::string key, value;
        SplitKeyValue(line, key, value);
        // "Title_Bold" gives name "Title" and attribute "BOLD"; a key without '_' gives an empty
        // attribute, which matches nothing.
        const size_t underscore = key.find('_');
        const std::string name = key.substr(0, underscore);
        const std::string attribute = underscore == std::string::npos
                                          ? std::string()
                                          : UpperShortStr(key.substr(underscore + 1));
        // The name changed: the finished group is stored before the line starts a new one.
        if (inGroup && UpperShortStr(name) != UpperShortStr(group)) {
            SetFont(group, working);
            working = {"", 0, 0, 0};
        }
        // A group keeps the spelling of its first line's name. A name that reappears later,
        // non-consecutively, overwrites the earlier font through SetFont.
        if (!inGroup || UpperShortStr(name) != UpperShortStr(group))
            group = name;
        inGroup = true;
        ApplyAttribute(working, attribute, value);
    }
    if (inGroup)
        SetFont(group, working);
}

} // namespace framework

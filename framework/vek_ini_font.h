#pragma once

#include "framework/font_record.h"
#include "framework/plain_collection.h"

#include <string>
#include <vector>

namespace framework {

// A named font of the settings file "Fonts" section.
struct tIniFont {
    std::string Name;
    tFontRecord Font; // Courier New, 10 points, no style
};

class tFontCollection : public tPlainCollection<tIniFont> {
public:
    tFontCollection() : tPlainCollection(10, 5) {}

    // Compares names with the framework's upper-case rule; index -1 when none.
    bool Find(const std::string& name, int& index) const;
    // Takes the font's name, point size and style.
    void SetFont(const std::string& name, const tFontRecord& font);
    // Lines "<font>_<attribute>=value" in file order; consecutive lines of
    // one font name make one font.
    void ReadFromList(const std::vector<std::string>& lines);
};

} // namespace framework

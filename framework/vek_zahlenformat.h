#pragma once

#include "framework/plain_collection.h"

#include <cstdint>
#include <string>
#include <vector>

namespace framework {

// A named integer number format, such as the number of digits shown.
struct tZahlenFormat {
    std::string Name;
    int32_t Value = 6;
};

// The application's number formats; starts with the two global ones.
class tZahlenFormatCollection : public tPlainCollection<tZahlenFormat> {
public:
    tZahlenFormatCollection();

    // Compares names with the framework's upper-case rule; index -1 when none.
    bool Find(const std::string& name, int& index) const;
    void SetFormat(const std::string& name, int32_t value);
    // Applies SetFormat to every "name=value" line; a value that is not a
    // decimal integer raises the conversion error.
    void ReadFromList(const std::vector<std::string>& lines);
};

// The text before and after the first "=" of a key=value line.
void SplitKeyValue(const std::string& line, std::string& key, std::string& value);
// Strict integer conversion: optional blanks and sign, decimal digits or "$"/"0x" hex,
// in the signed 32-bit range; anything else raises the conversion error.
int32_t StrToInt(const std::string& text);

} // namespace framework

/*
 * Checks the escaping of control bytes in Windows-1252 text and in UTF-8 text. Each control
 * becomes a lowercase \xNN escape, and printable text passes through unchanged. The Has functions
 * report true exactly when escaping would change the input.
 */
#include "framework/control_chars.h"

#include <gtest/gtest.h>

using namespace framework;

TEST(EscapeControls, Win1252Text) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {std::string("\x1b[2J", 4), "\\x1b[2J"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"tab\there\r\n", "tab\\x09here\\x0d\\x0a"},
        {"\x7f", "\\x7f"},
        {"\x81\x8d\x8f\x90\x9d", "\\x81\\x8d\\x8f\\x90\\x9d"},
        {"\x80\x9b\xe4\xff", "\x80\x9b\xe4\xff"}, // euro sign, single guillemet, ä, ÿ: printable
    };
    // In Windows-1252, 0x7f and the bytes 0x81, 0x8d, 0x8f, 0x90 and 0x9d count as controls, while
    // 0x80, 0x9b and the high letters stay as they are.
    for (const auto& c : cases) {
        EXPECT_EQ(EscapeControls(c.in), c.out) << c.out;
        EXPECT_EQ(HasControls(c.in), c.in != c.out) << c.out;
    }
}

TEST(EscapeControls, Utf8Text) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"Gerätesoftware", "Gerätesoftware"},
        {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
        {"\xc2\x9b" "31m", "\\x9b31m"},         // C1 control sequence introducer
        {"\xc2\xa0x", "\xc2\xa0x"},             // no-break space stays
        {"bad\xff\xc3", "bad\\xff\\xc3"},       // not UTF-8, cut sequence
        {"\xc0\xaf", "\\xc0\\xaf"},             // overlong form
        {"\xe2\x82\xac \xf0\x9f\x98\x80", "\xe2\x82\xac \xf0\x9f\x98\x80"},
    };
    // In UTF-8, a C1 control is escaped by its code point, so the two bytes c2 9b become one \x9b.
    // Invalid, cut or overlong sequences are escaped byte by byte.
    for (const auto& c : cases) {
        EXPECT_EQ(EscapeControlsUtf8(c.in), c.out) << c.out;
        EXPECT_EQ(HasControlsUtf8(c.in), c.in != c.out) << c.out;
    }
}

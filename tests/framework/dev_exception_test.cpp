/*
 * Checks how EDevException builds its message. With the debug flag off, or with no flag source
 * installed, the message stays as given. With the flag on, the routine name is added in
 * parentheses. DebugScope installs a flag source for its lifetime and removes it in its
 * destructor.
 */
#include "framework/dev_exception.h"
#include "framework/win1252.h"

#include <gtest/gtest.h>

using namespace framework;

namespace {

// Stands in for the application object and its Debug flag.
class DebugScope {
public:
    explicit DebugScope(bool debug) : debug_(debug) {
        // The source reads debug_ through this, which stays valid because the destructor
        // uninstalls the source.
        SetDebugFlagSource([this] { return debug_; });
    }
    ~DebugScope() { SetDebugFlagSource(nullptr); }

private:
    bool debug_;
};

const std::string kInvalid = Win1252("Ungültige Einstellungsdateiinstanz.");
const char* kRoutine = "tKelvorCustomIniFile.CheckIniFile";

} // namespace

TEST(EDevException, DebugOffOrNoApplicationKeepsTheMessage) {
    // This exception is built before any DebugScope exists, so no flag source is installed.
    EXPECT_EQ(EDevException(kInvalid, kRoutine).Message, kInvalid);
    DebugScope off(false);
    const EDevException e(kInvalid, kRoutine);
    EXPECT_EQ(e.Message, kInvalid);
    EXPECT_STREQ(e.what(), kInvalid.c_str());
}

TEST(EDevException, DebugOnNamesTheRoutine) {
    DebugScope on(true);
    struct Case {
        std::string message, routine, expected;
    };
    // The routine goes before a final '.', '!' or '?', which is kept. An empty message gives only
    // the parentheses, and an empty routine leaves the message unchanged.
    const Case cases[] = {
        {kInvalid, kRoutine,
         Win1252("Ungültige Einstellungsdateiinstanz (tKelvorCustomIniFile.CheckIniFile).")},
        {"Fehlt!", "R", "Fehlt (R)!"},
        {"Wirklich?", "R", "Wirklich (R)?"},
        {"Kein Objekt", "R", "Kein Objekt (R)"},
        {"", "R", "(R)"},
        {"Kein Objekt.", "", "Kein Objekt."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EDevException(c.message, c.routine).Message, c.expected) << c.message;
}

TEST(EDevException, FormattedConstructors) {
    DebugScope on(true);
    // The message is formatted first, so the parentheses that %D produced come before the
    // routine's.
    EXPECT_EQ(EDevException::CreateFmt("Sprachkennung (%D).", {13}, "GetLanguageName").Message,
              "Sprachkennung (13) (GetLanguageName).");
    // The routine is formatted from "%s.%s" with tList and Get into tList.Get.
    EXPECT_EQ(EDevException::CreateRoutineFmt("Fehler.", "%s.%s", {"tList", "Get"}).Message,
              "Fehler (tList.Get).");
}

TEST(EDevException, AppendRoutineLater) {
    // AppendRoutine checks the flag at the time of the call: with the flag off nothing is added,
    // and later with it on the routine is appended.
    EDevException e("Fehler", "");
    e.AppendRoutine("A");
    EXPECT_EQ(e.Message, "Fehler");
    DebugScope on(true);
    e.AppendRoutine("A");
    EXPECT_EQ(e.Message, "Fehler (A)");
}

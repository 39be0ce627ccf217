/*
 * Checks where messages go when there are no windows. The application exception handler and the
 * warning line write their Windows-1252 text to standard error as UTF-8. An installed warning sink
 * takes the warnings instead.
 */
#include "framework/exception.h"
#include "framework/platform_application.h"
#include "framework/warning_line.h"

#include <gtest/gtest.h>

#include <string>

using namespace framework;

// Without windows, the application-wide exception handler and the warning
// line write to standard error in UTF-8, one line break as one LF.
TEST(HeadlessOutput, ExceptionsAndWarningsGoToStandardErrorInUtf8) {
    testing::internal::CaptureStderr();
    // CR, LF CR and CR LF each become one LF, and every message ends with its own LF.
    Application().HandleException(
        Exception("Fehler beim \xD6"
                  "ffnen der Sprachdatei \"a\xE4.049\".\rZeile 2\n\rZeile 3\r\nZeile 4"));
    ShowWarningLine("Die Datei \"KELVOR.ini\" wird nicht gelesen (gr\xF6\xDF"
                    "er als 1 MiB).");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Fehler beim Öffnen der Sprachdatei \"aä.049\".\nZeile 2\nZeile 3\nZeile 4\n"
              "Die Datei \"KELVOR.ini\" wird nicht gelesen (größer als 1 MiB).\n");
}

TEST(HeadlessOutput, AnInstalledSinkTakesTheWarnings) {
    std::string shown;
    // The sink receives the text unchanged and standard error stays empty; installing an empty
    // sink afterwards restores the default.
    InstallWarningLineSink([&](const std::string& text) { shown = text; });
    testing::internal::CaptureStderr();
    ShowWarningLine("x");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(shown, "x");
    InstallWarningLineSink({});
}

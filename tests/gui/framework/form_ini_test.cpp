/*
 * Checks that a form carrying a TFormIni with its defaults (LocalDir set, size, location and state
 * marked to save) keeps no state. A second form opens at its constructor's geometry, and the
 * working directory gains no file.
 */
#include "framework/vek_fini.h"
#include "tests/gui/support/window_test.h"

#include <QDialog>
#include <QDir>

using namespace framework;

namespace {

// A form that carries the stored-state declaration, as the framework's forms do.
class DeclaringForm : public QDialog {
public:
    DeclaringForm() {
        setWindowTitle("Formular");
        setGeometry(40, 50, 300, 120);
    }
    TFormIni FormIni1;
};

class FormIniTest : public testgui::WindowTest {};

} // namespace

TEST_F(FormIniTest, DeclarationSavesAndRestoresNothing) {
    // The file list taken before the first form lets the test prove nothing was written.
    const QStringList filesBefore = QDir::current().entryList(QDir::Files);
    {
        DeclaringForm form;
        EXPECT_TRUE(form.FormIni1.LocalDir);
        EXPECT_EQ(form.FormIni1.WhatToSave,
                  (stWhatSave{tWhatSave::Size, tWhatSave::Location, tWhatSave::State}));
        form.show();
        testgui::CheckWindow(form, "Declared");
        form.setGeometry(10, 10, 500, 400);
        form.close();
    }
    DeclaringForm again;
    EXPECT_EQ(again.geometry(), QRect(40, 50, 300, 120));
    EXPECT_EQ(QDir::current().entryList(QDir::Files), filesBefore);
}

/*
 * Chooses the owner for the language dialogs and centres an ownerless dialog on the primary
 * screen.
 */
#include "gui/localization/window_placement.h"

#include "gui/framework/qt_application.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace gui {

QWidget* DialogOwner() {
    if (QWidget* main = App().MainWindow())
        return main;
    return QApplication::activeModalWidget();
}

void PlaceDialog(QWidget& dialog) {
    if (dialog.parentWidget())
        return; // the window system centres it over its owner
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The dialog's centre goes onto the centre of the screen's available area, without the task
    // bars.
    dialog.move(screen.center() - dialog.rect().center());
}

} // namespace gui

#pragma once

class QWidget;

namespace gui {

// The window a dialog of the language editor belongs to: the program's main
// window, else the modal window the user works in, so that the dialog stays
// in front of it. nullptr when there is neither.
QWidget* DialogOwner();

// A dialog with an owner opens centred over it, one without in the middle of the screen.
void PlaceDialog(QWidget& dialog);

} // namespace gui

#pragma once

class QDialog;

namespace gui {

// Shows the dialog modally, its loop run by the installed pump, and returns
// its result. A pending quit closes it with mrCancel, as does a pump on
// virtual time when nothing scheduled could close it.
int ExecModal(QDialog& dialog);

} // namespace gui

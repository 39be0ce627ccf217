/*
 * Runs a dialog modally on the framework's pump instead of QDialog::exec. The run ends once the
 * dialog hides, and it ends with mrCancel when RunModal returns false.
 */
#include "gui/framework/modal.h"

#include "framework/dialogs.h"
#include "framework/message_pump.h"

#include <QDialog>

namespace gui {

int ExecModal(QDialog& dialog) {
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setResult(framework::mrNone);
    dialog.show();
    if (!framework::Pump().RunModal([&] { return !dialog.isVisible(); }))
        dialog.done(framework::mrCancel);
    return dialog.result();
}

} // namespace gui

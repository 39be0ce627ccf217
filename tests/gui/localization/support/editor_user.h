#pragma once

#include <QColor>
#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;

namespace gui {
class StringTree;
}

// What a translator does in the language editor's windows.
namespace editortest {

// The editor's tree of a window.
gui::StringTree& TreeOf(QWidget& editor);
// The text a cell shows.
QString CellText(gui::StringTree& tree, int row, int column);
// The first row whose cell in the column shows the text; -1 when none does.
int RowWithText(gui::StringTree& tree, int column, const QString& text);
// Focuses a cell, as a click would.
void FocusCell(gui::StringTree& tree, int row, int column);
// The open cell editor; nullptr when no cell is being edited.
QLineEdit* CellEditor(gui::StringTree& tree);
// Edits a cell with F2, replaces its text by typing and ends with Enter.
void TypeIntoCell(gui::StringTree& tree, int row, int column, const QString& text);
// The colour a cell is drawn on, taken beside its text.
QColor CellFill(gui::StringTree& tree, int row, int column);
// Triggers an action of the editor's tool bar by its name.
void TriggerAction(QWidget& editor, const char* name);
// Chooses the entry of a drop-down list as the user does.
void Choose(QComboBox& list, const QString& entry);

} // namespace editortest

/*
 * Acts on the language editor's StringTree as a translator would and reads back what it shows,
 * using the tree's model for texts, its viewport for cell editors and pixels, and QTest for keys.
 * TreeOf finds the tree by its object name, and every other helper takes that tree. CellEditor
 * tells whether an edit is open; TypeIntoCell checks it after F2 and again after Return.
 */
#include "tests/gui/localization/support/editor_user.h"

#include "gui/localization/string_tree.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include <stdexcept>

#include <gtest/gtest.h>

namespace editortest {

gui::StringTree& TreeOf(QWidget& editor) {
    auto* tree = editor.findChild<gui::StringTree*>("VTItems");
    if (!tree)
        throw std::runtime_error("the window has no VTItems");
    return *tree;
}

QString CellText(gui::StringTree& tree, int row, int column) {
    return tree.model()->index(row, column).data().toString();
}

int RowWithText(gui::StringTree& tree, int column, const QString& text) {
    for (int row = 0; row < tree.model()->rowCount(); ++row)
        if (CellText(tree, row, column) == text)
            return row;
    return -1;
}

void FocusCell(gui::StringTree& tree, int row, int column) {
    tree.setFocus();
    // Focus comes first, so later key clicks reach the tree with this cell current.
    tree.setCurrentIndex(tree.model()->index(row, column));
}

QLineEdit* CellEditor(gui::StringTree& tree) {
    // A closed editor can remain as a hidden child until Qt deletes it, so only a visible line
    // edit counts.
    for (QLineEdit* editor : tree.viewport()->findChildren<QLineEdit*>())
        if (editor->isVisible())
            return editor;
    return nullptr;
}

void TypeIntoCell(gui::StringTree& tree, int row, int column, const QString& text) {
    FocusCell(tree, row, column);
    QTest::keyClick(&tree, Qt::Key_F2);
    QLineEdit* editor = CellEditor(tree);
    ASSERT_NE(editor, nullptr) << "F2 opened no editor in row " << row << ", column " << column;
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The item view commits a text on its next round of events.
    QCoreApplication::processEvents();
    EXPECT_EQ(CellEditor(tree), nullptr) << "Enter ended the edit";
}

QColor CellFill(gui::StringTree& tree, int row, int column) {
    const QModelIndex index = tree.model()->index(row, column);
    // Scrolled into view first, since grab draws only what the viewport shows.
    tree.scrollTo(index);
    const QRect cell = tree.visualRect(index);
    // Sampled 3 pixels inside the right edge at mid-height; for a cell spanning x = 0 to 99, that
    // is x = 96.
    return tree.viewport()->grab().toImage().pixelColor(cell.right() - 3, cell.center().y());
}

void TriggerAction(QWidget& editor, const char* name) {
    auto* action = editor.findChild<QAction*>(name);
    ASSERT_NE(action, nullptr) << name;
    action->trigger();
}

void Choose(QComboBox& list, const QString& entry) {
    const int index = list.findText(entry);
    ASSERT_GE(index, 0) << entry.toStdString();
    list.setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, the signal of a user's choice, so it is
    // emitted by hand.
    emit list.activated(index);
}

} // namespace editortest

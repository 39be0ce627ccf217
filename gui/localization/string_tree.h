#pragma once

#include "framework/pump_timer.h"
#include "localization/dlg_language_project_editor_controller.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include <memory>
#include <optional>

namespace gui {

// The cells of the editor's tree: one row per shown range item, the columns
// "Anzeige" and "Bearbeitung". Texts, what may be edited, new texts and the
// colours of missing texts are the controller's.
class StringTreeModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit StringTreeModel(QObject* parent) : QAbstractTableModel(parent) {}

    // None while the window creates its controller, and after it is gone.
    void SetController(localization::tDlgLanguageProjectEditorController* controller);
    void SetColumnCaptions(const QString& display, const QString& modify);
    // All rows removed and count rows added.
    void RowsRebuilt(int count);
    void RowChanged(int row);
    // The fill of a cell before its text is drawn; none for a cell with a text
    // and for the focused one.
    std::optional<QColor> CellColor(const QModelIndex& index, bool focused) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    localization::tDlgLanguageProjectEditorController* controller_ = nullptr;
    int rows_ = 0;
    QString captions_[2] = {"Anzeige", "Bearbeitung"};
};

// Draws a cell on its colour and edits it in a line edit; an edit ended
// without a change gives no new text.
class StringTreeDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit StringTreeDelegate(QAbstractItemView& view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

    // Ends the edit in progress, taking its text.
    void EndEditing();

private:
    QAbstractItemView& view_;
    mutable QPointer<QWidget> editor_;
};

// The editor's string tree: a node per row, grid lines, the focus on any
// cell. A click on the focused cell edits it after the edit delay (unless
// another click or a key comes first); F2 edits at once.
class StringTree : public QTableView {
    Q_OBJECT
    Q_PROPERTY(int EditDelay READ EditDelay WRITE SetEditDelay)

public:
    explicit StringTree(QWidget* parent = nullptr);
    ~StringTree() override;

    int EditDelay() const { return editDelay_; }
    void SetEditDelay(int milliseconds);
    StringTreeDelegate& Delegate() { return *delegate_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void EditDelayed();

    StringTreeDelegate* delegate_;
    int editDelay_ = 0;
    std::unique_ptr<framework::PumpTimer> editTimer_;
    bool pressedOnFocus_ = false;
    QPersistentModelIndex pendingEdit_;
};

} // namespace gui

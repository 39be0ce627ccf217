/*
 * Shows a two-column table of texts whose content all comes from the language editor's controller.
 * The model asks it for texts, cell colours and editability by row and column and hands edits
 * back; it holds only a row count and two captions. The delegate paints the controller's cell
 * colour under the usual painting and commits a line edit only when it was changed. The view
 * starts editing on a slow second click: a release on the already current cell starts a timer, and
 * any press or key stops it.
 */
#include "gui/localization/string_tree.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace gui {

void StringTreeModel::SetController(localization::tDlgLanguageProjectEditorController* controller) {
    // A reset, since every row and text depends on the controller.
    beginResetModel();
    controller_ = controller;
    endResetModel();
}

void StringTreeModel::SetColumnCaptions(const QString& display, const QString& modify) {
    captions_[0] = display;
    captions_[1] = modify;
    emit headerDataChanged(Qt::Horizontal, 0, 1);
}

// A full reset drops the view's indexes, so the same row number may show another text afterwards.
void StringTreeModel::RowsRebuilt(int count) {
    beginResetModel();
    rows_ = count;
    endResetModel();
}

void StringTreeModel::RowChanged(int row) {
    // Both columns of the one row are repainted.
    emit dataChanged(index(row, 0), index(row, 1));
}

// focused lets the controller colour the current cell differently; with no controller or no colour
// the style's background stays.
std::optional<QColor> StringTreeModel::CellColor(const QModelIndex& index, bool focused) const {
    if (!controller_)
        return std::nullopt;
    const auto color = controller_->VTItemsBeforeCellPaint(index.row(), index.column(), focused);
    if (!color)
        return std::nullopt;
    return QColor(color->Red, color->Green, color->Blue);
}

int StringTreeModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows, and without a controller there are none,
    // whatever rows_ holds.
    return parent.isValid() || !controller_ ? 0 : rows_;
}

int StringTreeModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant StringTreeModel::data(const QModelIndex& index, int role) const {
    if (!controller_ || !index.isValid())
        return {};
    // The tooltip shows the cell's own text, so a cut-off text can be read in full.
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole)
        return {};
    return QString::fromStdString(controller_->VTItemsGetText(index.row(), index.column()));
}

QVariant StringTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 1)
        return {};
    return captions_[section];
}

Qt::ItemFlags StringTreeModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Editability is asked anew each time, so the controller can switch it per cell.
    if (controller_ && controller_->VTItemsEditing(index.row(), index.column()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

// Only the edit role is accepted; the text then goes to the controller and the call reports
// success.
bool StringTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!controller_ || role != Qt::EditRole)
        return false;
    controller_->VTItemsNewText(index.row(), index.column(), value.toString().toStdString());
    return true;
}

StringTreeDelegate::StringTreeDelegate(QAbstractItemView& view)
    : QStyledItemDelegate(&view), view_(view) {}

void StringTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const auto* model = qobject_cast<const StringTreeModel*>(index.model());
    // The current cell asks the controller with focused set.
    if (model)
        if (const auto color = model->CellColor(index, index == view_.currentIndex()))
            painter->fillRect(option.rect, *color);
    QStyledItemDelegate::paint(painter, option, index);
}

QWidget* StringTreeDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const {
    // Remembers the open editor, so EndEditing can close it from outside.
    editor_ = QStyledItemDelegate::createEditor(parent, option, index);
    return editor_;
}

void StringTreeDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
    // An unchanged line edit writes nothing, so opening and leaving a cell does not send its text
    // back.
    if (const auto* line = qobject_cast<QLineEdit*>(editor); line && !line->isModified())
        return;
    QStyledItemDelegate::setModelData(editor, model, index);
}

void StringTreeDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    // Forgets the editor only when it is the remembered one.
    if (editor == editor_)
        editor_ = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

// With no open editor nothing happens; otherwise the text is committed before the editor closes,
// which goes through setModelData's unchanged check.
void StringTreeDelegate::EndEditing() {
    if (!editor_)
        return;
    QWidget* editor = editor_;
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

StringTree::StringTree(QWidget* parent)
    : QTableView(parent), delegate_(new StringTreeDelegate(*this)) {
    setItemDelegate(delegate_);
    setShowGrid(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Only the edit key opens an editor directly; clicks open one through the delay timer.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setWordWrap(false);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
}

StringTree::~StringTree() = default;

// Each call replaces the timer; without a call, clicks never start an edit.
void StringTree::SetEditDelay(int milliseconds) {
    editDelay_ = milliseconds;
    editTimer_ = std::make_unique<framework::PumpTimer>(static_cast<uint64_t>(milliseconds), false,
                                                        [this] { EditDelayed(); });
}

// Any press cancels a waiting edit. pressedOnFocus_ marks a left press on the already current
// cell, the first half of a slow second click.
void StringTree::mousePressEvent(QMouseEvent* event) {
    if (editTimer_)
        editTimer_->Stop();
    const QModelIndex hit = indexAt(event->position().toPoint());
    pressedOnFocus_ = event->button() == Qt::LeftButton && hit.isValid() && hit == currentIndex();
    QTableView::mousePressEvent(event);
}

// The second click of a double click counts as a click of its own.
void StringTree::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void StringTree::mouseReleaseEvent(QMouseEvent* event) {
    // The base release runs first, so currentIndex is up to date. Example: clicking B while A is
    // current only moves the focus there; clicking B again starts the timer.
    QTableView::mouseReleaseEvent(event);
    const QModelIndex hit = indexAt(event->position().toPoint());
    if (pressedOnFocus_ && editTimer_ && hit == currentIndex() &&
        (model()->flags(hit) & Qt::ItemIsEditable)) {
        pendingEdit_ = hit;
        editTimer_->Start();
    }
    // Each release ends the press it belongs to, whether an edit is pending or not.
    pressedOnFocus_ = false;
}

void StringTree::keyPressEvent(QKeyEvent* event) {
    // A key press cancels a waiting edit.
    if (editTimer_)
        editTimer_->Stop();
    QTableView::keyPressEvent(event);
}

void StringTree::EditDelayed() {
    // Edits only if the cell is still current and no editor is open, so a click away or an edit
    // begun meanwhile drops it.
    if (pendingEdit_.isValid() && pendingEdit_ == currentIndex() && state() != EditingState)
        edit(pendingEdit_);
}

} // namespace gui

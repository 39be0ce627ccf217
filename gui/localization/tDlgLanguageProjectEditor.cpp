/*
 * Builds the language editor window around its controller, which receives every user action and
 * drives the window only through the view methods below. The constructor prepares the generated
 * layout, scales it, puts a StringTreeModel on the tree and only then creates the controller,
 * handing it this window as its view. Connect wires tool bar actions, the backup box and the
 * buttons to the controller's handlers, and OK, Cancel and Escape all go through Close so the
 * controller can refuse. Teardown runs in reverse: connections, event filter, find callback and
 * model are cut off before the controller goes.
 */
#include "gui/localization/tDlgLanguageProjectEditor.h"

#include "framework/dialogs.h"
#include "gui/framework/design.h"
#include "gui/framework/modal.h"
#include "gui/framework/qt_text.h"
#include "gui/framework/vek_dlg_progress.h"
#include "gui/localization/action_images.h"
#include "gui/localization/find_dialog.h"
#include "gui/localization/string_tree.h"
#include "gui/localization/window_placement.h"
#include "ui_tDlgLanguageProjectEditor.h"

#include <QHeaderView>

namespace gui {
namespace {

// The smallest window, frame included.
constexpr QSize kSmallestWindow(360, 280);
// The design's fixed-pitch font "Courier New" and the metric-compatible one
// installed in its place.
constexpr const char* kFixedPitchFont = "Courier New";
constexpr const char* kMappedFixedPitchFont = "Liberation Mono";
// The height of a node.
constexpr int kNodeHeight = 18;

QFont FixedPitchFont() {
    // If "Courier New" is missing, Qt then uses "Liberation Mono" for it. The TypeWriter style
    // hint leads font matching to a fixed-pitch face when neither font is installed.
    QFont::insertSubstitution(kFixedPitchFont, kMappedFixedPitchFont);
    QFont font(kFixedPitchFont);
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(Design(kDesignFontPixels));
    return font;
}

// The layout's fixed sizes at the screen's density.
void ScaleFixedSizes(QWidget& window) {
    // At a scale of 1.0 there is nothing to change, so the walk over all children is skipped.
    if (DesignScale() == 1.0)
        return;
    for (QWidget* child : window.findChildren<QWidget*>()) {
        // A zero minimum means no minimum and is left at zero.
        if (child->minimumSize() != QSize(0, 0))
            child->setMinimumSize(Design(child->minimumSize()));
        // QWIDGETSIZE_MAX marks an unbounded side, so only a bounded side is scaled and the
        // sentinel itself is kept. For example, a control limited in height but unbounded in width
        // keeps its unbounded width.
        if (child->maximumHeight() != QWIDGETSIZE_MAX || child->maximumWidth() != QWIDGETSIZE_MAX)
            child->setMaximumSize(
                child->maximumWidth() == QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX
                                                         : Design(child->maximumWidth()),
                child->maximumHeight() == QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX
                                                          : Design(child->maximumHeight()));
    }
}

} // namespace

tDlgLanguageProjectEditor::tDlgLanguageProjectEditor(
    const std::string& projectPath, const std::vector<std::string>* categories,
    localization::SelectLanguagesFactory selectLanguages)
    : QDialog(DialogOwner()), ui_(std::make_unique<Ui::tDlgLanguageProjectEditor>()) {
    ui_->setupUi(this);
    // CustomizeWindowHint makes only the listed hints apply: a title, system menu, maximize and
    // close box, with no minimize box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // Children are scaled first, then the window's own designed size.
    ScaleFixedSizes(*this);
    resize(Design(size()));
    // kSmallestWindow includes the frame, but a widget's minimum size excludes it, so the frame's
    // size is subtracted first.
    setMinimumSize(Design(kSmallestWindow - QSize(kDialogFrameWidth, kDialogFrameHeight)));
    ui_->ToolBar->setIconSize(Design(QSize(16, 16)));
    ui_->ActionSelectLanguages->setIcon(SelectLanguagesImage());
    ui_->ActionSearch->setIcon(SearchImage());
    ui_->ActionSave->setIcon(SaveImage());
    ui_->ActionCompile->setIcon(CompileImage());

    StringTree& tree = *ui_->VTItems;
    model_ = new StringTreeModel(this);
    tree.setModel(model_);
    // The header keeps the window's font.
    QFont headerFont = font();
    // Marking every font property as set stops the header from inheriting the fixed-pitch font
    // that the tree gets on the next line.
    headerFont.setResolveMask(QFont::AllPropertiesResolved);
    tree.horizontalHeader()->setFont(headerFont);
    tree.setFont(FixedPitchFont());
    tree.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    tree.verticalHeader()->setDefaultSectionSize(Design(kNodeHeight));
    // The filter catches each viewport resize, including one caused by a scroll bar appearing, so
    // the first column follows the visible width.
    tree.viewport()->installEventFilter(this);
    // The dialog is placed after its final size is set, so centring uses that size.
    PlaceDialog(*this);

    localization::tLanguageProjectEditorView& view = *this;
    // The controller is created last, once the layout and model exist. An exception from loading
    // leaves the constructor through here.
    controller_ = std::make_unique<localization::tDlgLanguageProjectEditorController>(
        view, projectPath, categories, std::move(selectLanguages));
    model_->SetController(controller_.get());
    // The lambdas in Connect capture the controller by reference, so they can only be connected
    // once it exists.
    Connect();
}

tDlgLanguageProjectEditor::~tDlgLanguageProjectEditor() {
    // The controls go after the controller: none may reach it on their way out.
    for (QObject* control : findChildren<QObject*>())
        control->disconnect(this);
    // Without this, a viewport resize during teardown would call FormResize.
    ui_->VTItems->viewport()->removeEventFilter(this);
    if (findDialog_)
        findDialog_->OnFind = nullptr;
    // The model outlives this destructor as a Qt child, so it must stop using the controller
    // before the controller is reset.
    model_->SetController(nullptr);
    progress_.reset();
    controller_.reset();
}

void tDlgLanguageProjectEditor::Connect() {
    // The reference stays valid for as long as the connections live, because the destructor
    // disconnects them before resetting the controller.
    auto& c = *controller_;
    connect(ui_->ActionSelectLanguages, &QAction::triggered, this,
            [&c] { c.ActionSelectLanguagesExecute(); });
    connect(ui_->ActionSearch, &QAction::triggered, this, [&c] { c.ActionSearchExecute(); });
    connect(ui_->ActionSave, &QAction::triggered, this, [&c] { c.ActionSaveExecute(); });
    connect(ui_->ActionCompile, &QAction::triggered, this, [&c] { c.ActionCompileExecute(); });
    connect(ui_->CBoxBackups, &QCheckBox::clicked, this,
            [&c](bool checked) { c.CBoxBackupsClick(checked); });
    // OK and Cancel set the dialog's result only if the controller's FormCloseQuery agrees.
    connect(ui_->BtnOk, &QPushButton::clicked, this, [this] { Close(framework::mrOk); });
    connect(ui_->BtnCancel, &QPushButton::clicked, this, [this] { Close(framework::mrCancel); });
}

int tDlgLanguageProjectEditor::ShowModal() {
    return ExecModal(*this);
}

// Escape and the close box do not close directly as QDialog::reject would; they go through the
// controller's close query.
void tDlgLanguageProjectEditor::reject() {
    Close(framework::mrCancel);
}

void tDlgLanguageProjectEditor::showEvent(QShowEvent* event) {
    // The base is handled first, then the column width is set for the shown size, and only then is
    // the controller told.
    QDialog::showEvent(event);
    FormResize();
    controller_->FormShow();
}

bool tDlgLanguageProjectEditor::eventFilter(QObject* watched, QEvent* event) {
    // Only resizes of the tree's viewport are handled here; every event still goes on to the base.
    if (watched == ui_->VTItems->viewport() && event->type() == QEvent::Resize)
        FormResize();
    return QDialog::eventFilter(watched, event);
}

void tDlgLanguageProjectEditor::FormResize() {
    // The controller derives the first column's width from the current viewport width.
    ui_->VTItems->setColumnWidth(
        0, localization::tDlgLanguageProjectEditorController::FirstColumnWidth(
               ui_->VTItems->viewport()->width()));
}

void tDlgLanguageProjectEditor::SetCaption(const std::string& caption) {
    setWindowTitle(ToQString(caption));
}

void tDlgLanguageProjectEditor::SetColumnCaptions(const std::string& display,
                                                  const std::string& modify) {
    model_->SetColumnCaptions(ToQString(display), ToQString(modify));
}

void tDlgLanguageProjectEditor::SetStatus(const std::string& text) {
    ui_->PanelStatus->setText(ToQString(text));
}

void tDlgLanguageProjectEditor::SetBackups(bool checked) {
    ui_->CBoxBackups->setChecked(checked);
}

void tDlgLanguageProjectEditor::RowsRebuilt(int count) {
    model_->RowsRebuilt(count);
}

void tDlgLanguageProjectEditor::RowChanged(int row) {
    model_->RowChanged(row);
}

bool tDlgLanguageProjectEditor::GetFocusedCell(int& row, int& column) const {
    const QModelIndex focused = ui_->VTItems->currentIndex();
    // Without a current cell the result is false and row and column are left untouched.
    if (!focused.isValid())
        return false;
    row = focused.row();
    column = focused.column();
    return true;
}

void tDlgLanguageProjectEditor::FocusCell(int row, int column) {
    StringTree& tree = *ui_->VTItems;
    const QModelIndex cell = model_->index(row, column);
    // The old selection is cleared so that only the new current cell is marked. It is then
    // scrolled into view and given keyboard focus.
    tree.clearSelection();
    tree.setCurrentIndex(cell);
    tree.scrollTo(cell);
    tree.setFocus();
}

void tDlgLanguageProjectEditor::EndEditing() {
    ui_->VTItems->Delegate().EndEditing();
}

void tDlgLanguageProjectEditor::ShowFindDialog() {
    // The find dialog is created once and reused; each search request goes to the controller.
    if (!findDialog_) {
        findDialog_ = new FindDialog(*this);
        findDialog_->OnFind = [this](const localization::tFindRequest& find) {
            controller_->FindDialogFind(find);
        };
    }
    findDialog_->Execute();
}

// Closing is the user's closing: the controller may refuse it.
void tDlgLanguageProjectEditor::Close(int modalResult) {
    if (controller_->FormCloseQuery())
        done(modalResult);
}

void tDlgLanguageProjectEditor::ShowProgress(framework::tDlgProgress& progress) {
    // Assigning the new window destroys any progress window still shown.
    progress_ = std::make_unique<tDlgProgress>(progress);
    progress_->show();
}

void tDlgLanguageProjectEditor::CloseProgress() {
    // Destroying the window closes it.
    progress_.reset();
}

} // namespace gui

/*
 * Shows a folder tree from a QFileSystemModel through a FolderSubtree proxy that keeps only the
 * root folder, the folders leading to it and those below it. SetRootFolder points the model and
 * the proxy at the new root and starts the view at the root's parent, so the root is one expanded
 * row. SetStartInFolder expands the way to a folder and selects it. The quiet_ flag holds back
 * FolderSelected while the view changes its own current index, so the signal comes from user
 * changes and once per SetStartInFolder.
 */
#include "gui/install/shell_tree_view.h"

#include <QAbstractFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStyle>

namespace gui {

// The root folder, the folders above it (so that it can be reached) and
// everything below it.
class FolderSubtree : public QSortFilterProxyModel {
public:
    explicit FolderSubtree(QObject* parent) : QSortFilterProxyModel(parent) {}

    // The filter is run again at once, since the accepted rows depend on root_.
    void SetRoot(const QString& root) {
        root_ = root;
        invalidateFilter();
    }
    const QString& Root() const { return root_; }

    // A folder not yet listed shows an expander only when it holds folders.
    bool hasChildren(const QModelIndex& parent) const override {
        const auto* files = static_cast<const QFileSystemModel*>(sourceModel());
        const QModelIndex source = mapToSource(parent);
        // Only folders the model has not listed yet are checked on disk; listed ones are answered
        // by the model.
        if (!parent.isValid() || !files->canFetchMore(source))
            return QSortFilterProxyModel::hasChildren(parent);
        // The folder is read directly, so a folder that holds only files gets no expander.
        return !QDir(files->filePath(source))
                    .entryList(QDir::AllDirs | QDir::NoDotAndDotDot)
                    .isEmpty();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const auto* files = static_cast<const QFileSystemModel*>(sourceModel());
        const QString path = files->filePath(files->index(row, 0, parent));
        // A root of "/" accepts everything; otherwise a row passes when it is the root, "/", an
        // ancestor of the root or below the root. The "/" added before startsWith keeps "/data2"
        // from counting as below "/data".
        return root_ == "/" || path == root_ || path == "/" || root_.startsWith(path + "/") ||
               path.startsWith(root_ + "/");
    }

private:
    // Starts at the file system root, so every row is accepted until SetRoot.
    QString root_ = "/";
};

namespace {

// Folder icons of the style, which are there without an icon theme.
class FolderIcons : public QAbstractFileIconProvider {
public:
    explicit FolderIcons(const QStyle& style)
        : folder_(style.standardIcon(QStyle::SP_DirIcon)),
          drives_(style.standardIcon(QStyle::SP_DriveHDIcon)) {}
    // Drives get the drive icon and everything else the folder icon, since only folders are
    // listed.
    QIcon icon(IconType type) const override { return type == Drive ? drives_ : folder_; }
    QIcon icon(const QFileInfo& info) const override { return info.isRoot() ? drives_ : folder_; }

private:
    QIcon folder_;
    QIcon drives_;
};

QString WithoutTrailingSlash(QString path) {
    // A lone "/" is kept, so "/a//" becomes "/a" and "/" stays "/".
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

} // namespace

ShellTreeView::ShellTreeView(QWidget* parent)
    : QTreeView(parent), files_(new QFileSystemModel(this)), subtree_(new FolderSubtree(this)) {
    icons_ = std::make_unique<FolderIcons>(*style());
    files_->setIconProvider(icons_.get());
    // Only folders and drives are listed, without "." and "..".
    files_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    files_->setReadOnly(true);
    // The model watches from the file system root at first; SetRootFolder moves it.
    files_->setRootPath("/");
    subtree_->setSourceModel(files_);
    // By name without regard to case, as the directory search lists them.
    subtree_->setSortCaseSensitivity(Qt::CaseInsensitive);
    subtree_->setDynamicSortFilter(true);
    subtree_->sort(0);
    setModel(subtree_);
    setHeaderHidden(true);
    // Only the name column is shown.
    for (int column = 1; column < files_->columnCount(); ++column)
        hideColumn(column);
    setRootIsDecorated(false);
    setEditTriggers(NoEditTriggers);
    // While something is dragged over a closed folder, the folder opens after two seconds.
    setAutoExpandDelay(2000);
    setSelectionMode(SingleSelection);
    setUniformRowHeights(true);
    // The selected folder stays marked while another control has the focus.
    QPalette colours = palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    setPalette(colours);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ShellTreeView::CurrentChanged);
    // Starting with the whole tree sets the root index before the first use.
    SetRootFolder("/");
}

ShellTreeView::~ShellTreeView() {
    // The model's own thread asks the icon provider: the model goes first.
    setModel(nullptr);
    delete subtree_;
    delete files_;
}

void ShellTreeView::SetRootFolder(const QString& folder) {
    const QString root = WithoutTrailingSlash(folder);
    // quiet_ holds back FolderSelected while the current index is cleared and the models change.
    quiet_ = true;
    setCurrentIndex({});
    subtree_->SetRoot(root);
    files_->setRootPath(root);
    const QModelIndex top = subtree_->mapFromSource(files_->index(root));
    // The view's root is the parent of the root folder, and the filter hides the root folder's
    // siblings, so the root folder is the only top row.
    setRootIndex(top.parent());
    expand(top);
    quiet_ = false;
}

QString ShellTreeView::RootFolder() const {
    return subtree_->Root();
}

QModelIndex ShellTreeView::FolderIndex(const QString& folder) const {
    const QString path = WithoutTrailingSlash(folder);
    // An empty path, an unknown path or a file gives an invalid index.
    if (path.isEmpty())
        return {};
    const QModelIndex source = files_->index(path);
    if (!source.isValid() || !files_->isDir(source))
        return {};
    // Hidden folders are not shown, nor anything inside them.
    for (QModelIndex above = source; above.isValid(); above = above.parent())
        if (files_->fileInfo(above).isHidden())
            return {};
    // The result is also invalid when the folder lies outside the root and the proxy filters it
    // out.
    return subtree_->mapFromSource(source);
}

void ShellTreeView::SetStartInFolder(const QString& folder) {
    const QModelIndex index = FolderIndex(folder);
    quiet_ = true;
    // Every ancestor is expanded so the selected row is visible; with an invalid index nothing is
    // expanded and the selection is cleared.
    for (QModelIndex above = index.parent(); above.isValid(); above = above.parent())
        expand(above);
    setCurrentIndex(index);
    if (index.isValid())
        scrollTo(index, PositionAtCenter);
    quiet_ = false;
    // The signal is emitted once here whether or not the folder was found, after quiet_ has held
    // back the one from the current change.
    emit FolderSelected();
}

QString ShellTreeView::SelectedFolder() const {
    const QModelIndex current = currentIndex();
    // The result is empty when nothing is selected.
    return current.isValid() ? files_->filePath(subtree_->mapToSource(current)) : QString();
}

void ShellTreeView::CurrentChanged() {
    if (!quiet_)
        emit FolderSelected();
}

} // namespace gui

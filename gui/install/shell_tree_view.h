#pragma once

#include <QAbstractFileIconProvider>
#include <QTreeView>

#include <memory>

class QFileSystemModel;

namespace gui {

class FolderSubtree;

// The folder tree of the installation window: the folders of the file
// system below a root folder, which is the tree's one top node, shown
// expanded without a root decoration. Files, hidden and virtual folders are
// not shown; the selection stays visible when the tree has no focus.
// Read-only. Paths are those of this file system, without a trailing "/"
// (the computer's drives are "/").
class ShellTreeView : public QTreeView {
    Q_OBJECT

public:
    explicit ShellTreeView(QWidget* parent = nullptr);
    ~ShellTreeView() override;

    // The folder becomes the top node; the selection goes.
    void SetRootFolder(const QString& folder);
    QString RootFolder() const;
    // Selects the folder, expanding the folders above it, and reports the
    // selection (FolderSelected), also when it did not change. An empty path,
    // or a folder outside the tree, leaves nothing selected.
    void SetStartInFolder(const QString& folder);
    // The selected folder; empty when none.
    QString SelectedFolder() const;
    // The index of a folder the tree shows; invalid for one it does not show.
    QModelIndex FolderIndex(const QString& folder) const;

signals:
    // The selection changed (by the user or by SetStartInFolder).
    void FolderSelected();

private:
    void CurrentChanged();

    std::unique_ptr<QAbstractFileIconProvider> icons_;
    QFileSystemModel* files_;
    FolderSubtree* subtree_;
    bool quiet_ = false; // no FolderSelected while the tree itself changes the selection
};

} // namespace gui

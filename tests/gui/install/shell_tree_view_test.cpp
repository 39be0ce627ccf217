/*
 * Builds a folder tree in a temporary directory and checks ShellTreeView over it. The tree shows
 * only visible folders below a single expanded top node for the root. It emits FolderSelected on
 * every start-folder call and on each selection by the user. Its selection keeps the same colours
 * when the tree has no focus. A QSignalSpy created with the tree counts the emissions.
 */
#include "gui/install/shell_tree_view.h"

#include "tests/gui/support/real_time_wait.h"
#include "tests/gui/support/window_test.h"
#include "tests/support/temp_dir.h"

#include <QApplication>
#include <QSignalSpy>
#include <QVBoxLayout>

using gui::ShellTreeView;
using testgui::WaitFor;

namespace {

// Reads column 0 of each row under the parent as the model currently has it. Rows loaded later are
// missing until the model has listed them.
QStringList Children(const QTreeView& tree, const QModelIndex& parent) {
    QStringList names;
    for (int row = 0; row < tree.model()->rowCount(parent); ++row)
        names << tree.model()->index(row, 0, parent).data().toString();
    return names;
}

class ShellTreeViewTest : public testgui::WindowTest {
protected:
    ShellTreeViewTest() {
        // The folders get one valid subfolder each, plus a file, a hidden folder and a folder
        // outside the root. These are the cases the tree must show or leave out.
        folders.Write("Software/VESTRANO/INSTALL.MEN", "x");
        folders.Write("Software/VESTRANO/Unterordner/DATEN.BIN", "x");
        folders.Write("Software/PERIBLOCK/INSTALL.MEN", "x");
        folders.Write("Software/LIESMICH.TXT", "x");
        folders.Write("Software/.versteckt/X", "x");
        folders.Write("Anderswo/X", "x");
        root = QString::fromStdString((folders / "Software").string());
        host.setWindowTitle("Verzeichnisauswahl");
        host.resize(300, 240);
        tree = new ShellTreeView(&host);
        tree->setObjectName("TreeView");
        (new QVBoxLayout(&host))->addWidget(tree);
        // The spy is made in the fixture, so each count includes every emission since the tree was
        // built.
        spy = std::make_unique<QSignalSpy>(tree, &ShellTreeView::FolderSelected);
    }

    QString Path(const std::string& name) const {
        return QString::fromStdString((folders / name).string());
    }

    testsupport::TempDir folders;
    QString root;
    QWidget host;
    ShellTreeView* tree;
    std::unique_ptr<QSignalSpy> spy;
};

} // namespace

TEST_F(ShellTreeViewTest, TheRootFolderIsTheOneExpandedTopNodeAndOnlyFoldersShow) {
    // The trailing slash is dropped from the stored root.
    tree->SetRootFolder(root + "/");
    EXPECT_EQ(tree->RootFolder(), root);
    EXPECT_EQ(Children(*tree, tree->rootIndex()), QStringList{"Software"});
    // The model sorts what it has listed, so an index is taken anew each time.
    auto top = [&] { return tree->model()->index(0, 0, tree->rootIndex()); };
    EXPECT_TRUE(tree->isExpanded(top()));
    EXPECT_FALSE(tree->rootIsDecorated());
    // The subfolders are listed in the background, so this waits for both instead of reading them
    // at once.
    ASSERT_TRUE(WaitFor([&] { return Children(*tree, top()).size() == 2; }))
        << Children(*tree, top()).join(", ").toStdString();
    // The file and the hidden folder are left out, and the two folders come sorted by name.
    EXPECT_EQ(Children(*tree, top()), (QStringList{"PERIBLOCK", "VESTRANO"}));
    EXPECT_EQ(tree->SelectedFolder(), "");
    EXPECT_EQ(spy->count(), 0) << "a new root is no selection";
    host.show();
    testgui::CheckWindow(host, "Root");
}

TEST_F(ShellTreeViewTest, StartInFolderSelectsExpandsAndReportsEveryTime) {
    tree->SetRootFolder(root);
    tree->SetStartInFolder(Path("Software/VESTRANO/Unterordner/"));
    EXPECT_EQ(tree->SelectedFolder(), Path("Software/VESTRANO/Unterordner"));
    EXPECT_TRUE(tree->isExpanded(tree->FolderIndex(Path("Software/VESTRANO"))));
    EXPECT_EQ(spy->count(), 1);
    tree->SetStartInFolder(Path("Software/VESTRANO/Unterordner"));
    // The emission repeats even for a selection that is already set.
    EXPECT_EQ(spy->count(), 2) << "also when the selection did not change";

    tree->SetStartInFolder(Path("Anderswo"));
    EXPECT_EQ(tree->SelectedFolder(), "") << "outside the tree";
    tree->SetStartInFolder(Path("Software/LIESMICH.TXT"));
    EXPECT_EQ(tree->SelectedFolder(), "") << "a file is no folder";
    tree->SetStartInFolder("");
    EXPECT_EQ(tree->SelectedFolder(), "");
    // The outside folder, the file and the empty path each clear the selection and still emit,
    // giving 2 + 3 = 5.
    EXPECT_EQ(spy->count(), 5);
}

TEST_F(ShellTreeViewTest, TheTechniciansSelectionIsReported) {
    tree->SetRootFolder(root);
    tree->setCurrentIndex(tree->FolderIndex(Path("Software/PERIBLOCK")));
    EXPECT_EQ(spy->count(), 1);
    EXPECT_EQ(tree->SelectedFolder(), Path("Software/PERIBLOCK"));
}

TEST_F(ShellTreeViewTest, TheComputersDrivesShowEveryFolder) {
    // With the file system root the single top node is "/", so folders outside the test's root can
    // be selected.
    tree->SetRootFolder("/");
    EXPECT_EQ(Children(*tree, tree->rootIndex()), QStringList{"/"});
    tree->SetStartInFolder(Path("Anderswo"));
    EXPECT_EQ(tree->SelectedFolder(), Path("Anderswo"));
    // Hidden folders get no index even when they lie under the root.
    EXPECT_FALSE(tree->FolderIndex(Path("Software/.versteckt")).isValid());
}

TEST_F(ShellTreeViewTest, TheSelectionStaysMarkedWithoutFocus) {
    const QPalette colours = tree->palette();
    EXPECT_EQ(colours.color(QPalette::Inactive, QPalette::Highlight),
              colours.color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(colours.color(QPalette::Inactive, QPalette::HighlightedText),
              colours.color(QPalette::Active, QPalette::HighlightedText));
    EXPECT_EQ(tree->editTriggers(), QAbstractItemView::NoEditTriggers);
}

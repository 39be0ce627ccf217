#pragma once

#include <QString>

#include <string>
#include <vector>

class QWidget;

namespace testgui {

// What is wrong with a window's layout, one sentence each; empty when tidy.
// Checked are the window's own controls (not the inner parts of a combo box,
// spin box or list): each visible one lies inside its parent, no two visible
// siblings overlap, and the text of each label, button, check box and radio
// button fits its control with the control's font and the style's margins.
std::vector<std::string> LayoutProblems(const QWidget& window);

// Saves the window, with a title bar showing its caption, as
// <build>/screenshots/<WindowClass>-<caseName>.png; returns the file's path.
QString SaveScreenshot(QWidget& window, const std::string& caseName);

// The check every window test runs on every window it opens: the layout
// problems fail the test, and the screenshot is written.
void CheckWindow(QWidget& window, const std::string& caseName);

// The window's class without its namespace, as the screenshot names it.
QString WindowClass(const QWidget& window);

} // namespace testgui

#pragma once

namespace localization {

// The highest text number the programs use: that of the last text in the
// text source (KelvorInstall.txt), which the build reads. A language
// file with fewer texts cannot serve the programs.
int HighestProgramTextNumber();

} // namespace localization

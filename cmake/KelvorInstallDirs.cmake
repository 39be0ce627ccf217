# Where the installed programs and their files live, relative to the install
# prefix: the programs with the files they look for beside themselves in one
# folder (found through relative links in bin/), the samples with the data.
include(GNUInstallDirs)
set(KELVOR_INSTALL_PROGRAM_DIR lib/kelvorinstall)
set(KELVOR_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/kelvorinstall)
set(KELVOR_INSTALL_CONFIG_DIR ${CMAKE_INSTALL_FULL_SYSCONFDIR}/kelvorinstall)

/*
 * Tests the installation window tDlgPblockInstallation from start to end. The fixture builds a
 * program folder with samples, puts simulated devices behind ports and scripts the dialogs. Open
 * shows the window with a start folder and a root folder and waits until the tree lists every
 * sample folder. Select picks a folder in the tree, and Install clicks "Installieren". That runs
 * the connection dialog and copy window, which WindowActions hooks by class name as each one is
 * shown. Afterwards the tests read the last message, the device records and the window's state.
 * The destructor destroys the window first and then reports each protocol violation the devices
 * saw as a test failure.
 */
#include "gui/install/tDlgPblockInstallation.h"

#include "devicelink/vek_comport_enumerator.h"
#include "framework/pump_timer.h"
#include "framework/win1252.h"
#include "gui/framework/qt_dialogs.h"
#include "gui/install/gauge.h"
#include "gui/install/shell_tree_view.h"
#include "tests/gui/support/real_time_wait.h"
#include "tests/gui/support/window_actions.h"
#include "tests/gui/support/window_test.h"
#include "tests/install/support/program_folder.h"
#include "tests/install/support/simulated_devices.h"
#include "tests/support/scripted_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <map>

namespace fs = std::filesystem;
using testgui::CheckWindow;
using testgui::WaitFor;
using testgui::WindowActions;

namespace {

// The messages on real message forms; the information window, which comes
// and goes while ports open, left out.
class MessagesOnScreen : public gui::QtDialogs {
public:
    // The three information window calls do nothing, so only real message forms show up.
    void ShowInfoWindow(const std::string&, const std::string&) override {}
    void SetInfoWindowText(const std::string&) override {}
    void CloseInfoWindow() override {}
};

// The overall gauge of the copy window in percent.
int PercentDone(QWidget& copyWindow) {
    auto* gauge = copyWindow.findChild<gui::Gauge*>("balken1");
    // -1 when the window has no overall gauge.
    return gauge ? gauge->PercentDone() : -1;
}

// The device holds every file of the folder, byte for byte.
void ExpectReceivedWhole(const devicelink::DeviceRecord& record, const std::string& folder) {
    // Only regular files count, since subfolders are not sent.
    size_t files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(record.Files.size(), files);
    for (const devicelink::ReceivedFile& file : record.Files)
        EXPECT_EQ(std::string(file.Data.begin(), file.Data.end()),
                  testsupport::ReadFile(folder + "/" + file.Name))
            << file.Name;
}

std::string Utf8(const std::string& win1252) {
    return framework::Utf8(win1252);
}

class InstallationWindowTest : public testgui::WindowTest {
protected:
    InstallationWindowTest() : samples(program.AddSamples()) {}
    ~InstallationWindowTest() override {
        // The window is destroyed before the violations are read, so the check covers everything
        // up to its destruction.
        window.reset();
        for (const std::string& violation : devices.Violations())
            ADD_FAILURE() << violation;
    }

    // The start-up's steps 3 to 6, the window shown without its own loop.
    void Open(uint8_t options = 20) {
        window = std::make_unique<gui::tDlgPblockInstallation>(status);
        window->Controller().SetOptions(options);
        window->Controller().SetStartFolder(samples.string() + "/");
        window->Controller().SetRootFolder(samples.string() + "/");
        window->show();
        tree = window->findChild<gui::ShellTreeView*>("TreeView");
        ASSERT_NE(tree, nullptr);
        // Every sample folder listed, so that the pictures show them.
        int folders = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(samples))
            folders += entry.is_directory() ? 1 : 0;
        // The tree fills its folders while the test waits, so pictures taken before this point
        // could show it half filled.
        ASSERT_TRUE(WaitFor([this, folders] {
            const QModelIndex top = tree->model()->index(0, 0, tree->rootIndex());
            return tree->model()->rowCount(top) == folders;
        }));
    }

    std::string Sample(const std::string& family) const {
        return installtest::SampleFolder(samples, family).string();
    }

    // The technician clicks a folder in the tree.
    void Select(const std::string& folder) {
        tree->setCurrentIndex(tree->FolderIndex(QString::fromStdString(folder)));
    }

    // "Installieren" with the device behind the port; the connection dialog
    // and the copy window are checked as they open, their pictures named
    // Run<case> so that they do not overwrite those of the windows' own tests.
    void Install(int comPort, const std::string& caseName) {
        status.PortNumber = comPort;
        // A hook is set only if the test has not set one for that window class, so a test's own
        // hooks take precedence. Pictures are named "Run" plus the case name.
        if (!windows.OnShow.contains("TDlgVerbindungsaufbau"))
            windows.OnShow["TDlgVerbindungsaufbau"] = [caseName](QWidget& dialog) {
                CheckWindow(dialog, "Run" + caseName);
            };
        if (!windows.OnShow.contains("TDlgTavlixKopieren"))
            windows.OnShow["TDlgTavlixKopieren"] = [caseName](QWidget& copy) {
                CheckWindow(copy, "Run" + caseName);
            };
        // The click runs the whole installation before it returns, and then the tests read the
        // outcome.
        testgui::ClickButton(*window, "BtnInstall");
    }

    std::string LastMessage() const { return Utf8(dialogs.LastMessage().Text); }

    template <typename T> T& Child(const char* name) {
        T* child = window->findChild<T*>(name);
        EXPECT_NE(child, nullptr) << name;
        return *child;
    }

    installtest::ProgramFolder program;
    fs::path samples;
    installtest::SimulatedDevices devices;
    devicelink::tComPortStatus status{
        std::make_unique<devicelink::tComPortEnumerator>(devicelink::EnumeratorSources{})};
    testsupport::ScriptedDialogs dialogs;
    std::unique_ptr<gui::tDlgPblockInstallation> window;
    gui::ShellTreeView* tree = nullptr;
    WindowActions windows{pump};
};

} // namespace

// Ticking ChkAlt switches to the new protocol. A 50 ms timer, started when the copy window shows,
// pictures it once when it reaches 40 %. The message form is read and confirmed with OK.
TEST_F(InstallationWindowTest, InstallsTheVestranoSampleWithTheNewProtocol) {
    Open();
    EXPECT_EQ(window->windowTitle(), "Programme installieren");
    Select(Sample("VESTRANO"));
    EXPECT_TRUE(Child<QPushButton>("BtnInstall").isEnabled());
    EXPECT_EQ(Child<QLabel>("LabBeschr").text(), "VESTRANO Firmware 3.2 für Geräte ab 2002");
    EXPECT_EQ(Child<QLabel>("LabZiel").text(), "- PERIBLOCK ab 2002\n- VESTRANO");
    EXPECT_EQ(Child<QLabel>("LabVerz").toolTip(), "Zielverzeichnis auf dem Gerät: FIRMWARE");
    CheckWindow(*window, "VestranoSelected");
    testgui::ClickButton(*window, "ChkAlt");
    EXPECT_EQ(window->windowTitle(), "Programme installieren (neues Protokoll)");

    MessagesOnScreen messages;
    QString outcome;
    bool midTransfer = false;
    // Searches the top-level widgets because the copy window is not a child of the installation
    // window.
    framework::PumpTimer watch(50, true, [&] {
        for (QWidget* copy : QApplication::topLevelWidgets())
            if (!midTransfer && copy->isVisible() &&
                testgui::WindowClass(*copy) == "TDlgTavlixKopieren" && PercentDone(*copy) >= 40) {
                midTransfer = true;
                CheckWindow(*copy, "RunMidTransfer");
            }
    });
    windows.OnShow["TDlgTavlixKopieren"] = [&](QWidget& copy) {
        CheckWindow(copy, "RunStart");
        watch.Start();
    };
    windows.OnShow["tMessageForm"] = [&](QWidget& box) {
        CheckWindow(box, "Outcome");
        outcome = box.findChild<QLabel*>("Message")->text();
        testgui::ClickButton(box, "OK");
    };
    Install(installtest::SimulatedDevices::kVestranoPort, "Vestrano");
    watch.Stop();
    EXPECT_TRUE(midTransfer);
    EXPECT_EQ(outcome, "Die Installation wurde erfolgreich abgeschlossen.");
    EXPECT_EQ(windows.Count("TDlgVerbindungsaufbau"), 1);
    ASSERT_EQ(devices.Records.size(), 1u);
    ExpectReceivedWhole(devices.Records[0], Sample("VESTRANO"));
    EXPECT_FALSE(window->Controller().Port().Open());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(InstallationWindowTest, InstallsThePeriblockSampleWithTheOldProtocol) {
    Open();
    Select(Sample("PERIBLOCK"));
    Install(installtest::SimulatedDevices::kPeriblockPort, "Periblock");
    EXPECT_EQ(LastMessage(), "Die Installation wurde erfolgreich abgeschlossen.");
    ASSERT_EQ(devices.Records.size(), 1u);
    ExpectReceivedWhole(devices.Records[0], Sample("PERIBLOCK"));
    CheckWindow(*window, "PeriblockInstalled");
}

// The device refuses before any copying begins, so no copy window is ever shown.
TEST_F(InstallationWindowTest, ARefusalIsReported) {
    devices.Vestrano.Refuse = true;
    Open();
    Select(Sample("VESTRANO"));
    testgui::ClickButton(*window, "ChkAlt");
    Install(installtest::SimulatedDevices::kVestranoPort, "Refused");
    EXPECT_EQ(LastMessage(), "Das Gerät hat die Installation abgelehnt.");
    EXPECT_EQ(windows.Count("TDlgTavlixKopieren"), 0);
    CheckWindow(*window, "Refused");
}

// Cancel is clicked once the overall gauge reaches 20 %. The timer stops first so that the click
// happens once, and fewer than all five sample files arrive.
TEST_F(InstallationWindowTest, CancelInTheCopyWindowEndsTheRun) {
    Open();
    Select(Sample("PERIBLOCK"));
    QPointer<QWidget> copyWindow;
    framework::PumpTimer watch(50, true, [&] {
        if (copyWindow && PercentDone(*copyWindow) >= 20) {
            watch.Stop();
            testgui::ClickButton(*copyWindow, "cancelBtn");
        }
    });
    windows.OnShow["TDlgTavlixKopieren"] = [&](QWidget& copy) {
        CheckWindow(copy, "RunCancel");
        copyWindow = &copy;
        watch.Start();
    };
    Install(installtest::SimulatedDevices::kPeriblockPort, "Cancel");
    EXPECT_EQ(LastMessage(), "Die Installation wurde abgebrochen.");
    ASSERT_EQ(devices.Records.size(), 1u);
    EXPECT_LT(devices.Records[0].Files.size(), 5u);
    CheckWindow(*window, "Cancelled");
}

// Clicking Installieren again while the connection dialog or the copy window is up starts no
// second run. Each window opens once, and one device record results.
TEST_F(InstallationWindowTest, ASecondClickDuringARunDoesNothing) {
    Open();
    Select(Sample("PERIBLOCK"));
    windows.OnShow["TDlgVerbindungsaufbau"] = [this](QWidget& dialog) {
        CheckWindow(dialog, "RunBusy");
        testgui::ClickButton(*window, "BtnInstall");
    };
    windows.OnShow["TDlgTavlixKopieren"] = [this](QWidget& copy) {
        CheckWindow(copy, "RunBusy");
        testgui::ClickButton(*window, "BtnInstall");
    };
    Install(installtest::SimulatedDevices::kPeriblockPort, "Busy");
    EXPECT_EQ(windows.Count("TDlgVerbindungsaufbau"), 1);
    EXPECT_EQ(windows.Count("TDlgTavlixKopieren"), 1);
    EXPECT_EQ(devices.Records.size(), 1u);
    EXPECT_EQ(LastMessage(), "Die Installation wurde erfolgreich abgeschlossen.");
    CheckWindow(*window, "AfterBusy");
}

// A folder without INSTALL.MEN disables Installieren without any message. A description with one
// bare line disables it too and reports it as invalid.
TEST_F(InstallationWindowTest, FoldersWithoutOrWithAnInvalidDescriptionLeaveInstallierenDisabled) {
    fs::create_directories(samples / "Ohne Beschreibung");
    const fs::path broken = samples / "Kaputt";
    fs::create_directories(broken);
    testsupport::TempDir scratch;
    fs::copy_file(scratch.Write("INSTALL.MEN", "Nur eine Beschreibung\r\n"),
                  broken / "INSTALL.MEN");
    Open();
    Select(Sample("VESTRANO"));
    ASSERT_TRUE(Child<QPushButton>("BtnInstall").isEnabled());
    Select((samples / "Ohne Beschreibung").string());
    EXPECT_FALSE(Child<QPushButton>("BtnInstall").isEnabled());
    EXPECT_EQ(Child<QLabel>("LabBeschr").text(), "Kein Installationsverzeichnis ausgewählt");
    EXPECT_TRUE(dialogs.Messages().empty());
    Select(broken.string());
    EXPECT_FALSE(Child<QPushButton>("BtnInstall").isEnabled());
    EXPECT_TRUE(LastMessage().starts_with("Ungültige Installationsbeschreibung"));
    CheckWindow(*window, "InvalidDescription");
}

TEST_F(InstallationWindowTest, ALongDescriptionEndsInAnEllipsisAndItsHintHoldsItAll) {
    const fs::path folder = samples / "Lang";
    fs::create_directories(folder);
    // The 60-character description fills the whole description column, followed by the folder,
    // file and target fields.
    const std::string description(60, 'W');
    std::string line = description + "LANG    HAUPT.BIN   VESTRANO\r\n";
    testsupport::TempDir scratch;
    fs::copy_file(scratch.Write("INSTALL.MEN", line), folder / "INSTALL.MEN");
    fs::copy_file(scratch.Write("HAUPT.BIN", "x"), folder / "HAUPT.BIN");
    Open();
    Select(folder.string());
    ASSERT_TRUE(Child<QPushButton>("BtnInstall").isEnabled());
    const QLabel& shown = Child<QLabel>("LabBeschr");
    // The visible text is cut with the U+2026 ellipsis, and the tool tip keeps the full
    // description.
    EXPECT_TRUE(shown.text().endsWith(QChar(0x2026))) << shown.text().toStdString();
    EXPECT_EQ(shown.toolTip().toStdString(), description);
    CheckWindow(*window, "LongDescription");
}

// Removing INSTALL.MEN after selecting is noticed on the click. A message is shown, and
// Installieren is disabled.
TEST_F(InstallationWindowTest, ADescriptionRemovedAfterSelectionLeavesNothingToInstall) {
    Open();
    Select(Sample("VESTRANO"));
    fs::remove(Sample("VESTRANO") + "/INSTALL.MEN");
    testgui::ClickButton(*window, "BtnInstall");
    EXPECT_EQ(LastMessage(), "Im gewählten Verzeichnis gibt es keine Dateien zum Installieren.");
    EXPECT_FALSE(Child<QPushButton>("BtnInstall").isEnabled());
    EXPECT_TRUE(windows.Shown().size() == 1) << "no connection dialog";
    CheckWindow(*window, "DescriptionRemoved");
}

TEST_F(InstallationWindowTest, AutoCloseClosesTheWindowAfterTheOutcome) {
    Open(20 | install::kOptionAutoClose);
    Select(Sample("PERIBLOCK"));
    CheckWindow(*window, "AutoClose");
    Install(installtest::SimulatedDevices::kPeriblockPort, "AutoClose");
    EXPECT_EQ(LastMessage(), "Die Installation wurde erfolgreich abgeschlossen.");
    EXPECT_FALSE(window->isVisible());
}

// With kOptionBaudGroupLocked set, the connection dialog's baud rate group is disabled.
TEST_F(InstallationWindowTest, OptionBit1LocksTheDialogsBaudRates) {
    Open(20 | install::kOptionBaudGroupLocked);
    Select(Sample("PERIBLOCK"));
    bool baudGroupEnabled = true;
    windows.OnShow["TDlgVerbindungsaufbau"] = [&](QWidget& dialog) {
        CheckWindow(dialog, "RunBaudLocked");
        baudGroupEnabled = dialog.findChild<QGroupBox*>("GroupBox2")->isEnabled();
    };
    Install(installtest::SimulatedDevices::kPeriblockPort, "BaudLocked");
    EXPECT_FALSE(baudGroupEnabled);
    CheckWindow(*window, "BaudLocked");
}

// The device breaks the link after 3000 bytes, which ends in an error message with the port
// closed. The next click runs a whole installation again; its hooks were set by the first Install,
// so a second connection dialog appears.
TEST_F(InstallationWindowTest, ARunThatRaisesIsReportedAndTheNextClickWorks) {
    Open();
    Select(Sample("VESTRANO"));
    testgui::ClickButton(*window, "ChkAlt");
    devices.BreakAfterBytes = 3000;
    Install(installtest::SimulatedDevices::kVestranoPort, "Raises");
    EXPECT_EQ(dialogs.LastMessage().Kind, framework::MessageKind::Error);
    EXPECT_EQ(LastMessage(), "Die Verbindung zum Adapter ist abgerissen.");
    EXPECT_FALSE(window->Controller().Port().Open());
    Install(installtest::SimulatedDevices::kVestranoPort, "Raises");
    EXPECT_EQ(windows.Count("TDlgVerbindungsaufbau"), 2);
    EXPECT_EQ(LastMessage(), "Die Installation wurde erfolgreich abgeschlossen.");
    CheckWindow(*window, "AfterRaise");
}

// Before the check box is first clicked, the caption names no protocol. Ticked, it names the new
// protocol at 57600 baud, and cleared, the old one at 19200.
TEST_F(InstallationWindowTest, TheCaptionFollowsTheCheckBoxAfterTheFirstShow) {
    Open();
    EXPECT_EQ(window->windowTitle(), "Programme installieren");
    EXPECT_FALSE(Child<QCheckBox>("ChkAlt").isChecked());
    EXPECT_TRUE(Child<QCheckBox>("ChkAlt").isVisible());
    testgui::ClickButton(*window, "ChkAlt");
    EXPECT_EQ(window->windowTitle(), "Programme installieren (neues Protokoll)");
    EXPECT_EQ(window->Controller().BaudRate, 57600);
    testgui::ClickButton(*window, "ChkAlt");
    EXPECT_EQ(window->windowTitle(), "Programme installieren (altes Protokoll)");
    EXPECT_EQ(window->Controller().BaudRate, 19200);
    CheckWindow(*window, "OldProtocol");
}

TEST_F(InstallationWindowTest, TheTextsComeFromTheLanguageFile) {
    Open();
    EXPECT_EQ(Child<QLabel>("TreeLab").text(), "Verzeichnisauswahl:");
    EXPECT_EQ(Child<QLabel>("LabDate").text(), "Dateidatum:");
    EXPECT_EQ(Child<QLabel>("LabBeschr").text(), "Kein Installationsverzeichnis ausgewählt");
    EXPECT_EQ(Child<QLabel>("LabBeschr").toolTip(),
              "Wählen Sie links ein Verzeichnis, das eine Datei INSTALL.MEN enthält.");
    EXPECT_EQ(Child<QPushButton>("BtnInstall").toolTip(),
              "Software des gewählten Verzeichnisses auf das Gerät übertragen");
    EXPECT_EQ(Child<QComboBox>("ComboBox1").itemText(1), "Erweiterte Ansicht");
    EXPECT_EQ(Child<QComboBox>("ComboBox1").currentIndex(), 0);
    EXPECT_FALSE(Child<QPushButton>("BtnInstall").isEnabled());
    CheckWindow(*window, "Start");
}

// With the language file removed, the texts fall back to the window's layout texts.
TEST_F(InstallationWindowTest, WithoutALanguageFileTheWindowShowsItsLayoutTexts) {
    fs::remove(program / "KelvorInstall.049");
    Open();
    EXPECT_EQ(window->windowTitle(), "Programme installieren");
    EXPECT_EQ(Child<QPushButton>("BtnInstall").text(), "Installieren");
    EXPECT_EQ(Child<QLabel>("Label6").text(), "Zielgerät(e):");
    CheckWindow(*window, "NoLanguageFile");
}

// The extended view roots the tree at "/" but keeps the selection. Going back puts the selection
// on the sample root when it lay outside, and keeps one that lies inside. Once the sample folder
// is gone, the root goes to "/" and the selection to the program folder.
TEST_F(InstallationWindowTest, TheViewSwitchShowsTheDrivesAndComesBackToTheRoot) {
    testsupport::TempDir outside;
    fs::create_directories(outside / "Fremd");
    Open();
    QComboBox& view = Child<QComboBox>("ComboBox1");
    view.setCurrentIndex(1);
    emit view.activated(1);
    EXPECT_EQ(tree->RootFolder(), "/");
    EXPECT_EQ(tree->SelectedFolder().toStdString(), samples.string());
    CheckWindow(*window, "ExtendedView");
    Select((outside / "Fremd").string());
    view.setCurrentIndex(0);
    emit view.activated(0);
    EXPECT_EQ(tree->RootFolder().toStdString(), samples.string());
    EXPECT_EQ(tree->SelectedFolder().toStdString(), samples.string());

    Select(Sample("OMNIVEX"));
    emit view.activated(0);
    EXPECT_EQ(tree->SelectedFolder().toStdString(), Sample("OMNIVEX"));
    EXPECT_TRUE(tree->hasFocus() || !window->isActiveWindow());

    fs::remove_all(samples);
    emit view.activated(0);
    EXPECT_EQ(tree->RootFolder(), "/");
    EXPECT_EQ(tree->SelectedFolder().toStdString(), program.Path().string());
}

TEST_F(InstallationWindowTest, TheSplitterKeeps256PixelsForTheTreeAnd260ForTheRightHalf) {
    Open();
    QWidget& splitter = Child<QWidget>("KelvorSplitter");
    QWidget& panel3 = Child<QWidget>("Panel3");
    QWidget& panel2 = Child<QWidget>("Panel2");
    // Sends mouse events straight to the splitter at x positions in the window's coordinates,
    // holding the left button except on release.
    auto mouse = [&](QEvent::Type type, int x) {
        const QPointF local(x - splitter.x(), 100);
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, splitter.mapToGlobal(local), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&splitter, &event);
    };
    // Dragging far left stops with 256 pixels for the tree, and far right leaves 260 pixels beside
    // it. Both limits still hold at the window's minimum size.
    mouse(QEvent::MouseButtonPress, splitter.x() + 1);
    mouse(QEvent::MouseMove, 20);
    EXPECT_EQ(panel3.width(), 256);
    mouse(QEvent::MouseMove, 690);
    EXPECT_EQ(panel2.width() - panel3.width(), 260);
    mouse(QEvent::MouseButtonRelease, 690);
    CheckWindow(*window, "WidestTree");
    window->resize(window->minimumSize());
    pump.ProcessMessages();
    EXPECT_GE(panel3.width(), 256);
    EXPECT_EQ(panel2.width() - panel3.width(), 260);
    CheckWindow(*window, "Smallest");
}

// Widening leaves BtnClose 8 pixels from Panel4's right and bottom edges and keeps ChkAlt centred
// in Panel1.
TEST_F(InstallationWindowTest, AWiderWindowGivesTheRoomToTheTreeAndTheInformation) {
    Open();
    Select(Sample("OMNIVEX"));
    window->resize(window->width() + 200, window->height() + 120);
    pump.ProcessMessages();
    const QPushButton& close = Child<QPushButton>("BtnClose");
    const QWidget& panel4 = Child<QWidget>("Panel4");
    EXPECT_EQ(panel4.width() - close.geometry().right() - 1, 8);
    EXPECT_EQ(panel4.height() - close.geometry().bottom() - 1, 8);
    const QCheckBox& protocol = Child<QCheckBox>("ChkAlt");
    const QWidget& panel1 = Child<QWidget>("Panel1");
    EXPECT_EQ(protocol.x(), (panel1.width() - protocol.width()) / 2);
    CheckWindow(*window, "Wide");
}

// F3 reaches the focused tree once, and the language project editor stays unhooked.
TEST_F(InstallationWindowTest, F3ReachesTheWindowWithThisProgramsApplicationObject) {
    Open();
    struct KeySpy : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::KeyPress &&
                static_cast<QKeyEvent*>(event)->key() == Qt::Key_F3)
                ++f3;
            return false;
        }
        int f3 = 0;
    } spy;
    tree->setFocus();
    QApplication::setActiveWindow(window.get());
    tree->installEventFilter(&spy);
    testgui::PressKey(*window, Qt::Key_F3);
    EXPECT_EQ(spy.f3, 1);
    EXPECT_FALSE(window->Controller().LanguageProjectEditor1.Hooked());
    CheckWindow(*window, "F3");
}

// Escape leaves the window open, while Schließen hides it and stores the selected folder as
// StartFolder.
TEST_F(InstallationWindowTest, EscapeDoesNotCloseTheWindowSchliessenDoes) {
    Open();
    testgui::PressKey(*window, Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    Select(Sample("OMNIVEX"));
    CheckWindow(*window, "Omnivex");
    testgui::ClickButton(*window, "BtnClose");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->Controller().StartFolder, Sample("OMNIVEX"));
}

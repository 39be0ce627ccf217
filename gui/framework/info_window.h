#pragma once

#include "gui/framework/widget_components.h"

#include <QDialog>

#include <memory>
#include <string>

namespace Ui {
class InfoWindow;
}

namespace gui {

// The framework's small non-modal information window for progress texts:
// no border icons, hourglass cursor, centred on the screen, the text in one
// label at (8, 8). It is as wide as its design (281 x 30) or, for a longer
// text, as the text needs.
class tInfoWindow : public QDialog {
    Q_OBJECT

public:
    tInfoWindow(const std::string& caption, const std::string& text);
    ~tInfoWindow() override;

    void SetText(const std::string& text);

    // Escape does not close it: its owner does.
    void reject() override {}

private:
    void FitAndCentre();

    std::unique_ptr<Ui::InfoWindow> ui_;
    FormComponent form_{*this};
};

} // namespace gui

/*
 * Gives the main window's logic its Qt window layer, its services and a hook for Qt's language.
 */
#include "app/main_window.h"

#include "app/qt_language.h"
#include "ui/design_fonts.h"

#include <utility>

namespace vetrolet::app {

namespace {

forms::MainWindowSetup with_services(forms::MainWindowSetup setup, ui::WindowServices& services) {
    setup.services = &services;
    setup.use_system_language = [](int language) { use_qt_language(language); };
    return setup;
}

}  // namespace

TForm1Base::TForm1Base(ui::Form& widget) : layer(widget), services(&widget) {
    widget.setFont(ui::design_font("MS Sans Serif", -11, false));
}

// Bases are built in declaration order: the Form widget first, then TForm1Base wrapping it, then
// MainWindow, which by then can take the services' address.
TForm1::TForm1(forms::MainWindowSetup setup)
    : Form("TForm1", "Vetrolet mode installer", QSize(SIZE.width, SIZE.height), Border::None),
      TForm1Base(static_cast<ui::Form&>(*this)),
      forms::MainWindow(layer, with_services(std::move(setup), services)) {}

}  // namespace vetrolet::app

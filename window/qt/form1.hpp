#pragma once

#include "window/form1_controls.hpp"
#include "window/form1_keys.hpp"
#include "window/form1_layout.hpp"

#include <QWidget>

class QCoreApplication;
class QLineEdit;

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace rechner {

class Announcement;

// Before the application is made: a screen's DPI that is not a whole
// multiple of 96 (X11's Xft.dpi 120 for 125 %) grows the window through its
// fonts and layout, in whole pixels, rather than by a fractional device pixel
// ratio, at which the keys' frames lose rows of pixels. The user's
// QT_SCALE_FACTOR_ROUNDING_POLICY still has the last word.
void prepareScaling();

// Readies the application for Form1: the name and desktop entry by which
// desktop shells match the window to its launcher, and Qt's own texts in
// German (context menus, accessibility actions). Returns whether the German texts were found;
// without them the program still runs, with Qt's English texts.
bool prepareApplication(QCoreApplication& app);

// How the desktop wants Rechner drawn: in the colours of its own look, or in
// high contrast.
enum class Contrast : std::uint8_t { Desktop, High };

// Follows what the desktop says, from now on, for the life of `app`
// (prepareApplication does this). Contrast: Qt's contrast preference where
// Qt has one (from Qt 6.10 on), and the settings portal's, asked without
// waiting where there is a session bus and then heard as it changes: the
// appearance's contrast, GNOME's High Contrast switch and its theme
// "HighContrast" (GNOME 43 says it so); high contrast where any says so,
// applied with useContrast, and the appearance's colour scheme, a dark look
// where it prefers one (Plasma 5 and GNOME 43 say so there, while Qt 6's
// theme keeps light colours). Text size: GNOME's text-scaling-factor grows
// the application's font by that factor, except on X11, where it arrives as
// the screen's font DPI already; the window lays itself out anew.
void followDesktop(QCoreApplication& app);

// Draws windows in that contrast from now on (prepareApplication sets the
// desktop's), over a dark look where `dark` (the desktop prefers one): in
// dark colours of Rechner's own if the desktop's are light. High contrast:
// white on black where the look is dark, black on white where it is light,
// every key and field with a boundary in its text colour; back to
// Contrast::Desktop without `dark`, the desktop's colours are back.
void useContrast(Contrast contrast, bool dark = false);

// The calculator's only window, made of Qt's line edits, push buttons and
// labels; its screen-reader description is installed when the first one is
// made. A click on a key runs that key's operation (Form1Keys), and nothing
// else in the window runs any. After each key it tells screen readers which
// fields the key changed, and to what.
class Form1 : public QWidget, public Form1Keys {
public:
    // Shows a run-time error to the user; by default a modal message box.
    using ErrorReporter = std::function<void(QWidget* parent, const QString& message)>;

    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    void setErrorReporter(ErrorReporter reporter) { report_ = std::move(reporter); }

    static void showErrorBox(QWidget* parent, const QString& message);

    // The scale the window was laid out at when it was made, for the
    // interface font and the screen of that moment.
    const LayoutScale& scale() const { return scale_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void createControls();
    // What the captions in the window default font, drawn at `font` times its
    // size, need of their controls.
    std::vector<CaptionNeed> measureCaptions(double font);
    void layOut();
    QLineEdit* field(FieldRole role) const { return fields_.at(fieldIndex(role)); }

    std::string fieldText(const ControlDescription& described) const override;
    void setFieldText(const ControlDescription& described, std::string_view text) override;
    void announce(const std::string& text) override;
    void showError(const std::string& message) override;
    void end() override;

    std::array<QWidget*, kForm1Controls.size()> controls_{};   // in the order of the description
    std::array<QLineEdit*, kFieldRoles.size()> fields_{};      // in the order of kFieldRoles
    ErrorReporter report_ = showErrorBox;
    Announcement* announcement_ = nullptr;   // a child, owned by the window
    LayoutScale scale_;
};

} // namespace rechner

#pragma once

#include <QLineEdit>
#include <QPushButton>

// Form1's own kinds of Qt widget, each drawing the window's keyboard focus
// as a ring a low-vision user finds and, in the high-contrast look, its
// boundary.
namespace rechner {

// Whether the high-contrast look (useContrast) is on: every key and field
// then draws its boundary in its text colour, which the look sets apart
// from its face.
void setHighContrastLook(bool high);

// The room the focus ring takes inside a control's edge on either side, in
// pixels: a caption stays clear of it.
constexpr int kFocusRingRoom = 3;

// A text field of the window: a line edit with the focus ring.
class TextField final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A key of the window: a push button whose caption wraps at its blanks when
// it is wider than the button (a plain QPushButton never wraps; text() stays
// the caption), and that Return or Enter clicks once while it has the focus,
// as Space does.
class WrappingButton final : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace rechner

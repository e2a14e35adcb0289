// The start-up reference: a bare Qt window of Form1's client size with as
// many widgets of each kind as Form1's description has, at fixed places, with
// no fonts, translations, accessibility or wiring of its own. It moves with
// the machine, the Qt build and the display, as rechner does.
#include "window/form1_controls.hpp"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <algorithm>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    using rechner::kForm1Controls;
    const auto count = [](auto kind) {
        return std::count_if(kForm1Controls.begin(), kForm1Controls.end(), [&](auto& c) { return kind(c.kind); });
    };
    window.resize(rechner::kClientWidthTwips / rechner::kTwipsPerPixel, rechner::kClientHeightTwips / rechner::kTwipsPerPixel);
    for (int i = 0; i < count([](auto k) { return k == rechner::ControlKind::TextField; }); ++i) {
        (new QLineEdit(&window))->setGeometry(32, 24 + 68 * i, 297, 33);
    }
    for (int i = 0; i < count(rechner::isKey); ++i) {
        (new QPushButton(QString::number(i), &window))->setGeometry(40 + 70 * (i % 7), 232 + 35 * (i / 7), 49, 25);
    }
    for (int i = 0; i < count([](auto k) { return k == rechner::ControlKind::Label; }); ++i) {
        (new QLabel(QStringLiteral("Label"), &window))->setGeometry(336, 32 + 68 * i, 113, 25);
    }
    window.show();
    return QApplication::exec();
}

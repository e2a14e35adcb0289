// Form1 as the user sees it: every control's kind, caption, place, size,
// font and tab place, checked against the window's design table below.

#include "window/design.hpp"
#include "window/qt/form1.hpp"
#include "window/qt/printers.hpp"
#include "window/version.hpp"

#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

using rechner::Form1;
using rechner::testing::Expected;
using rechner::testing::kDesign;

namespace {

QString captionOf(QWidget* widget)
{
    if (auto* key = qobject_cast<QPushButton*>(widget)) return key->text();
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    return qobject_cast<QLineEdit*>(widget)->text();
}

char kindOf(QWidget* widget)
{
    if (qobject_cast<QPushButton*>(widget)) return 'K';
    if (qobject_cast<QLabel*>(widget)) return 'L';
    if (qobject_cast<QLineEdit*>(widget)) return 'T';
    return '?';
}

} // namespace

TEST(Layout, EveryControlStandsWhereTheDesignPutsIt)
{
    Form1 form;
    EXPECT_EQ(form.windowTitle(), "Form1");
    // At the reference settings the window is as designed, to the pixel;
    // under a desktop setting of the tests' (RECHNER_TEST_DESKTOP) at the
    // scale the interface font asks for.
    const int dpi = form.scale().dpi();
    if (qEnvironmentVariableIsEmpty("RECHNER_TEST_DESKTOP")) {
        EXPECT_EQ(dpi, 96);
    } else {
        EXPECT_GE(dpi, 96);
    }
    EXPECT_EQ(form.size(), QSize(rechner::scaledPixels(rechner::testing::kClientWidth, dpi),
                                 rechner::scaledPixels(rechner::testing::kClientHeight, dpi)));
    // The design's controls, and the screen readers' announcement, which has no size.
    const auto children = form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_EQ(std::count_if(children.begin(), children.end(), [](QWidget* w) { return !w->size().isEmpty(); }),
              static_cast<long>(kDesign.size()));

    for (const Expected& e : kDesign) {
        auto* widget = form.findChild<QWidget*>(QString::fromUtf8(e.name));
        ASSERT_NE(widget, nullptr) << e.name;
        EXPECT_EQ(kindOf(widget), e.kind) << e.name;
        if (e.caption != nullptr) {
            EXPECT_EQ(captionOf(widget).toStdString(), e.caption) << e.name;
        }
        const auto at = [dpi](int twips) { return rechner::scaledPixels(twips, dpi); };
        EXPECT_EQ(widget->geometry(), QRect(at(e.left), at(e.top), at(e.width), at(e.height))) << e.name;
        const QFont font = widget->font();
        if (*e.family == '\0') {
            // (smaller only where the screen is too small for the window it needs)
            EXPECT_EQ(font.family(), form.font().family()) << e.name;
            EXPECT_EQ(font.pointSizeF(), form.font().pointSizeF() * form.scale().font) << e.name;
        } else {
            EXPECT_EQ(font.family().toStdString(), e.family) << e.name;
            EXPECT_DOUBLE_EQ(font.pointSizeF(), e.points * dpi / form.logicalDpiY()) << e.name;
            EXPECT_EQ(font.weight(), e.bold ? QFont::Bold : QFont::Normal) << e.name;
            EXPECT_FALSE(font.italic() || font.underline() || font.strikeOut()) << e.name;
        }
        if (auto* key = qobject_cast<QPushButton*>(widget)) {
            EXPECT_FALSE(key->isDefault() || key->autoDefault()) << e.name;
            EXPECT_FALSE(key->text().contains('&')) << e.name;
        }
        EXPECT_TRUE(e.kind == 'L' || !widget->accessibleName().isEmpty()) << e.name;
    }
}

TEST(Layout, IconAndSpokenNames)
{
    Form1 form;
    const QList<QSize> sizes = form.windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    const std::vector<std::pair<const char*, const char*>> names = {
        {"txt_Text1", "Variable 1"}, {"txt_Text5", "Operator"}, {"txt_Text3", "Resultat"},
        {"cm_Command7", "7"}, {"cm_Command16", "Minus"}, {"cm_Command12", "Punkt, Dezimalpunkt"},
        {"cm_Command120", "R > M, Speichern"}, {"cm_Command200", "Schritt zurück"}, {"cm_Command20", "Exit"},
        {"Label4", "ist gleich"}, {"Label5", "Rechner " RECHNER_MAJOR_MINOR " – ein Taschenrechner mit Qt 6"},
    };
    for (const auto& [name, spoken] : names) {
        EXPECT_EQ(form.findChild<QWidget*>(name)->accessibleName(), QString::fromUtf8(spoken)) << name;
    }
    // Every key's name begins with its caption as it is read aloud, so a
    // voice-control user finds it by what it shows: blanks run together, a
    // lone sign by the word readers say for it.
    const std::map<QString, QString> signs = {{"-", "Minus"}, {"+", "Plus"}, {"=", "Gleich"}, {".", "Punkt"}};
    for (const Expected& e : kDesign) {
        if (e.kind == 'K') {
            const QString caption = QString::fromUtf8(e.caption).simplified();
            const QString read = signs.contains(caption) ? signs.at(caption) : caption;
            const QString name = form.findChild<QWidget*>(e.name)->accessibleName();
            EXPECT_TRUE(name.startsWith(read)) << e.name << " is named " << name.toStdString();
        }
    }
}

TEST(Layout, ScreenReadersSeeAFrameLabelledFieldsAndKeyCaptions)
{
    Form1 form;
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), "Form1");
    for (const char n : {'1', '2', '3'}) {
        auto* field = form.findChild<QWidget*>(QString("txt_Text%1").arg(n));
        const auto labels = QAccessible::queryAccessibleInterface(field)->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1) << n;
        EXPECT_EQ(labels[0].first->object()->objectName(), QString("Label%1").arg(n));
    }
    for (auto* key : form.findChildren<QPushButton*>()) {
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(key);
        EXPECT_EQ(spoken->text(QAccessible::Description), "") << key->objectName();   // none that repeats the name
        EXPECT_EQ(spoken->actionInterface()->localizedActionName(QAccessibleActionInterface::pressAction()),
                  "Drücken");
    }
}

TEST(Layout, ArialResolvesToAMetricTwin)
{
    Form1 form;
    const QString family = QFontInfo(form.findChild<QWidget*>("cm_Command7")->font()).family();
    EXPECT_EQ(family, "Liberation Sans");
    EXPECT_EQ(QFontInfo(form.findChild<QWidget*>("Label4")->font()).family(), "Liberation Sans");
}

// Run under each desktop setting the window tests are run with (tests/
// CMakeLists.txt): every caption whole in its box, on the lines it is meant
// to have, every control inside the window, none over another beyond the one
// pixel row the design has Label2 and Label4 share.
TEST(Layout, EveryCaptionWholeAndEveryControlInside)
{
    Form1 form;
    const double scale = form.scale().layout;
    const QRect client = form.rect();
    // The desktop's interface font (FAMILY or FAMILY,POINTS) is the window's: the platform
    // theme came in. Only a font other than the one the machine gives without a theme
    // (fontconfig's sans-serif at Qt's 9 points) can show that.
    if (const QStringList font = qEnvironmentVariable("RECHNER_TEST_FONT").split(','); !font[0].isEmpty()) {
        const int points = font.size() > 1 ? font[1].toInt() : 0;
        ASSERT_FALSE(font[0] == QFontInfo(QFont("sans-serif")).family() && (points == 0 || points == 9))
            << font[0] << " is this machine's default font: the row cannot tell whether the desktop's arrived";
        EXPECT_EQ(QFontInfo(form.font()).family(), font[0]) << "the desktop's font did not reach the window";
        if (points != 0) {
            EXPECT_EQ(form.font().pointSize(), points) << "the desktop's font size did not reach the window";
        }
    }
    // A dark desktop's colours (a row named ...-dark) are the window's.
    if (qEnvironmentVariable("RECHNER_TEST_DESKTOP").endsWith("-dark")) {
        EXPECT_LT(form.palette().color(QPalette::Window).lightness(), 128)
            << "the desktop's dark colours did not reach the window";
    }
    for (const Expected& e : kDesign) {
        auto* widget = form.findChild<QWidget*>(QString::fromUtf8(e.name));
        const QString caption = captionOf(widget);
        if (caption.isEmpty() || e.kind == 'T') continue;
        QRect room = widget->rect();
        int lines = 1;
        if (auto* key = qobject_cast<QPushButton*>(widget)) {
            QStyleOptionButton option;
            option.initFrom(key);
            // within the style's contents, clear of the focus ring (three pixels on each side)
            room = key->style()->subElementRect(QStyle::SE_PushButtonContents, &option, key);
            room.setLeft(std::max(room.left(), 3));
            room.setRight(std::min(room.right(), key->width() - 4));
            lines = std::string(e.name) == "cm_Command200" ? 2 : 1;   // " Schritt   zurück"
        }
        const QFontMetrics metrics(widget->font());
        const QString drawn = e.kind == 'K' ? caption.trimmed() : caption;
        const QRect needed = metrics.boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, drawn);
        EXPECT_LE(needed.width(), room.width()) << e.name << " at " << scale;
        // Its lines fit, or (a line taller than a style's narrow box, as
        // Breeze's for "." in Arial 14.25) its ink does.
        if (needed.height() > room.height() && lines == 1) {
            const QRect ink = metrics.tightBoundingRect(drawn).translated(
                0, (e.kind == 'K' ? room.top() + (room.height() - metrics.height()) / 2 : room.top()) + metrics.ascent());
            EXPECT_TRUE(ink.top() >= room.top() && ink.bottom() <= room.bottom())
                << e.name << "'s ink " << ink.top() << ".." << ink.bottom() << " outside " << room.top() << ".."
                << room.bottom() << " at " << scale;
        } else {
            EXPECT_LE(needed.height(), room.height()) << e.name << " at " << scale;
        }
        EXPECT_EQ(std::lround(double(needed.height()) / metrics.height()), lines)
            << e.name << " should be on " << lines << " line(s) at " << scale << ": " << needed.height()
            << " px high in lines of " << metrics.height();
    }
    std::vector<rechner::testing::Placed> placed;
    for (const Expected& e : kDesign) {
        const QRect r = form.findChild<QWidget*>(e.name)->geometry();
        placed.push_back({e.name, r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    }
    EXPECT_EQ(rechner::testing::misplaced(placed, client.width(), client.height(), form.scale().dpi()),
              std::vector<std::string>{});
}

TEST(Layout, ResizingMovesNothing)
{
    Form1 form;
    form.show();
    auto* key = form.findChild<QWidget*>("cm_Command200");
    const QRect before = key->geometry();
    form.resize(900, 700);
    QApplication::processEvents();
    EXPECT_EQ(key->geometry(), before);
    form.resize(200, 150);
    QApplication::processEvents();
    EXPECT_EQ(key->geometry(), before);
}

namespace {

// WCAG's contrast ratio of two colours.
double contrast(QColor a, QColor b)
{
    return rechner::testing::contrastRatio(a.rgb() & 0xffffffU, b.rgb() & 0xffffffU);
}

// The looks the window is drawn in: the style's light one, a dark one (Qt's
// palette from a dark button colour: white text), and high contrast over
// each; the desktop's light one is back afterwards.
struct Look {
    const char* name;
    QPalette desktop;
    bool high;
    bool dark = false;   // the desktop prefers a dark look
};

std::vector<Look> looks()
{
    const QPalette light = QApplication::style()->standardPalette();
    const QPalette dark(QColor(0x35, 0x35, 0x35));
    return {{"light", light, false},
            {"dark", dark, false},
            {"dark by preference on light", light, false, true},
            {"high contrast on light", light, true},
            {"high contrast on dark", dark, true},
            {"high contrast by a dark preference on light", light, true, true}};
}

struct DesktopLookAfterwards {
    QPalette palette = QApplication::palette();
    ~DesktopLookAfterwards()
    {
        rechner::useContrast(rechner::Contrast::Desktop);
        QApplication::setPalette(palette);
    }
};

} // namespace

// From the window's own pixels, in every look: the focused control's ring,
// found walking in from each edge's middle (within four pixels of it), is
// at least two pixels wide, each at least 3:1 against the same pixel
// unfocused, and the ring's inner pixel 3:1 against the one inside it. In
// high contrast, also every caption at least 7:1 against its control's
// face (measured inside the edge and ring), on a face as dark as the
// desktop's look (or dark, where the desktop prefers dark), and each key's
// and field's edge at least 3:1 against the window around it. A dark
// preference over a light desktop gives a dark window.
TEST(Contrast, TheFocusRingInEveryLookAndHighContrastsTextAndBoundaries)
{
    const DesktopLookAfterwards restore;
    for (const Look& look : looks()) {
        rechner::useContrast(rechner::Contrast::Desktop);
        QApplication::setPalette(look.desktop);
        rechner::useContrast(look.high ? rechner::Contrast::High : rechner::Contrast::Desktop, look.dark);
        Form1 form;
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form)) << look.name;
        for (auto* field : form.findChildren<QLineEdit*>()) field->setText("12");   // the caret clear of the ring
        const bool dark = look.dark || look.desktop.color(QPalette::Window).lightness() < 128;
        EXPECT_EQ(form.palette().color(QPalette::Window).lightness() < 128, dark) << look.name;
        if (look.high) {
            const QColor around = form.grab().toImage().pixelColor(2, 2);
            for (const Expected& e : kDesign) {
                const QImage image = form.findChild<QWidget*>(e.name)->grab().toImage();
                const int in = e.kind == 'L' ? 0 : rechner::testing::kCaptionInset;
                const rechner::testing::Ink ink = rechner::testing::inkOn(
                    {in, in, image.width() - in, image.height() - in},
                    [&image](int x, int y) { return image.pixel(x, y) & 0xffffffU; });
                const QColor face(ink.face);
                EXPECT_GE(ink.contrast, 7.0) << look.name << ": " << e.name << " on " << face.name().toStdString();
                EXPECT_EQ(face.lightness() < 128, dark)
                    << look.name << ": " << e.name << " on " << face.name().toStdString();
                if (e.kind == 'L') continue;
                const QColor edge = image.pixelColor(image.width() / 2, 0);
                EXPECT_GE(contrast(edge, around), 3.0) << look.name << ": " << e.name << "'s edge "
                                                       << edge.name().toStdString() << " on "
                                                       << around.name().toStdString();
            }
        }
        for (const char* name : {"txt_Text1", "txt_Text5", "cm_Command7", "cm_Command610", "cm_Command200"}) {
            auto* widget = form.findChild<QWidget*>(name);
            form.findChild<QWidget*>("txt_Text2")->setFocus();
            const QImage before = widget->grab().toImage();
            widget->setFocus();
            ASSERT_TRUE(widget->hasFocus()) << name;
            const QImage after = widget->grab().toImage();
            const int w = after.width(), h = after.height();
            struct Walk { const char* from; QPoint start, step; };
            for (const Walk& walk : {Walk{"left", {0, h / 2}, {1, 0}}, Walk{"right", {w - 1, h / 2}, {-1, 0}},
                                     Walk{"top", {w / 2, 0}, {0, 1}}, Walk{"bottom", {w / 2, h - 1}, {0, -1}}}) {
                QPoint p = walk.start;
                const auto changed = [&] { return contrast(before.pixelColor(p), after.pixelColor(p)) >= 3.0; };
                int skipped = 0, ring = 0;
                for (; skipped < 4 && !changed(); ++skipped) p += walk.step;
                for (; ring < 6 && changed(); ++ring) p += walk.step;
                const QPoint inside = p, last = p - walk.step;
                EXPECT_GE(ring, 2) << look.name << ": " << name << " from the " << walk.from << ", changed pixels by 3:1 from "
                                   << skipped << " in";
                EXPECT_GE(contrast(after.pixelColor(last), after.pixelColor(inside)), 3.0)
                    << look.name << ": " << name << " from the " << walk.from << ", ring "
                    << after.pixelColor(last).name().toStdString() << " inside "
                    << after.pixelColor(inside).name().toStdString();
            }
        }
    }
}

// Beside a settings portal (RECHNER_TEST_PORTAL names the desktop it
// answers as; with RECHNER_TEST_SETTINGS=gsettings it is the release's own,
// and the test changes GNOME's settings through gsettings): the window takes
// the high contrast, the dark look or the larger text (laid out anew) when
// the answer comes, and the desktop's look and size when the setting is
// switched off while it runs, also when it is switched back and forth.
TEST(Desktop, PreferencesAreFollowedAsTheyChange)
{
    const QString look = qEnvironmentVariable("RECHNER_TEST_PORTAL");
    if (look.isEmpty()) GTEST_SKIP() << "run beside a settings portal (tests/CMakeLists.txt)";
    struct Switching {
        const char* look;
        const char* group;
        const char* key;
        QVariantList values;   // switched to in turn, the last one off
    };
    const std::vector<Switching> table = {
        {"gnome-theme", "org.gnome.desktop.interface", "gtk-theme", {QString("Adwaita")}},
        {"gnome-switch", "org.gnome.desktop.a11y.interface", "high-contrast", {false, true, false}},
        {"gnome-large", "org.gnome.desktop.interface", "text-scaling-factor", {1.0, 1.5, 1.0}},
        {"gnome-dark", "org.gnome.desktop.interface", "color-scheme", {QString("default"), QString("prefer-dark"),
                                                                        QString("default")}},
        {"appearance", "org.freedesktop.appearance", "contrast", {0U, 1U, 0U}},
        {"dark", "org.freedesktop.appearance", "color-scheme", {0U, 1U, 0U}},
    };
    const auto row = std::find_if(table.begin(), table.end(), [&](const Switching& s) { return look == s.look; });
    ASSERT_NE(row, table.end()) << look.toStdString() << ": no such look";
    const bool gsettings = qEnvironmentVariable("RECHNER_TEST_SETTINGS") == "gsettings";
    const double points = QFontDatabase::systemFont(QFontDatabase::GeneralFont).pointSizeF();
    Form1 form;
    form.show();
    const int designed = rechner::scaledPixels(rechner::testing::kClientWidth, 96);
    const std::function<bool()> larger = [&] { return form.width() > designed; };   // laid out anew
    const std::function<bool()> contrast = [] {
        return QApplication::palette().color(QPalette::Window) == QColor(Qt::white);
    };
    const std::function<bool()> dark = [] { return QApplication::palette().color(QPalette::Window).lightness() < 128; };
    const bool large = look == "gnome-large";
    const std::function<bool()>& asked = large ? larger : look.endsWith("dark") ? dark : contrast;
    EXPECT_TRUE(QTest::qWaitFor(asked, 60000)) << look.toStdString() << ": what the portal asks did not arrive";
    const auto set = [gsettings](const char* group, const char* key, const QVariant& value) {
        if (gsettings) {
            const QString text = value.typeId() == QMetaType::Bool ? (value.toBool() ? "true" : "false")
                                 : value.typeId() == QMetaType::QString ? "'" + value.toString() + "'"
                                                                        : value.toString();
            ASSERT_EQ(QProcess::execute("gsettings", {"set", group, key, text}), 0) << group << " " << key;
            return;
        }
        QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                                           "org.rechner.TestPortal", "Set");
        call << QString(group) << QString(key) << QVariant::fromValue(QDBusVariant(value));
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    };
    for (const QVariant& value : row->values) set(row->group, row->key, value);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !asked(); }, 60000)) << look.toStdString() << ": not switched off";
    // The other preference, switched on last: once it has come, so has
    // every change before it, and the first must be off.
    if (large) {
        set("org.gnome.desktop.a11y.interface", "high-contrast", true);
    } else {
        set("org.gnome.desktop.interface", "text-scaling-factor", 1.25);
    }
    const std::function<bool()>& other = large ? contrast : larger;
    EXPECT_TRUE(QTest::qWaitFor(other, 60000)) << look.toStdString() << ": the other preference did not arrive";
    EXPECT_FALSE(asked()) << look.toStdString() << ": not the setting it was switched to last";
    if (large) {
        EXPECT_EQ(form.findChild<QWidget*>("Label1")->font().pointSizeF(), points) << look.toStdString();
    }
}

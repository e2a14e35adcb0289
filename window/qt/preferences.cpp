// The desktop's preferences (contrast, dark, text size), followed while
// Rechner runs, and the high-contrast and dark looks.

#include "window/qt/preferences.hpp"
#include "window/qt/form1.hpp"
#include "window/qt/widgets.hpp"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPalette>
#include <QSet>
#include <QStyleHints>
#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
#include <QAccessibilityHints>
#endif

namespace rechner {
namespace {

// The palette of the high-contrast look: 21:1 for text and boundaries, the
// selection in yellow on black or in dark blue on white.
QPalette highContrastPalette(bool dark)
{
    const QColor face = dark ? Qt::black : Qt::white;
    const QColor ink = dark ? Qt::white : Qt::black;
    QPalette palette(ink, face, ink, ink, ink, ink, ink, face, face);
    palette.setColor(QPalette::ButtonText, ink);
    palette.setColor(QPalette::Highlight, dark ? QColor(0xff, 0xff, 0x00) : QColor(0x00, 0x00, 0x99));
    palette.setColor(QPalette::HighlightedText, face);
    palette.setColor(QPalette::PlaceholderText, ink);
    palette.setColor(QPalette::ToolTipBase, face);
    palette.setColor(QPalette::ToolTipText, ink);
    return palette;
}

// A dark look for a desktop that prefers one but whose palette is light:
// Fusion's dark colours, text 11:1 on the window.
QPalette darkPalette()
{
    const QColor window(0x35, 0x35, 0x35);
    const QColor text(0xf0, 0xf0, 0xf0);
    QPalette palette(text, QColor(0x3c, 0x3c, 0x3c), QColor(0x50, 0x50, 0x50), QColor(0x20, 0x20, 0x20),
                     QColor(0x28, 0x28, 0x28), text, text, QColor(0x2a, 0x2a, 0x2a), window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, QColor(0x30, 0x8c, 0xc6));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, QColor(0xa0, 0xa0, 0xa0));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x9d, 0x9d, 0x9d));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x9d, 0x9d, 0x9d));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x9d, 0x9d, 0x9d));
    return palette;
}

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");

// A setting's value as D-Bus gave it, out of its variant wrappings.
QVariant plain(QVariant value)
{
    while (value.canConvert<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    return value;
}

// Whether a setting of the portal's asks for high contrast; false for any
// other setting, and for a value of a type it should not have.
bool asksHighContrast(const QString& group, const QString& key, const QVariant& value)
{
    if (group == QLatin1String("org.freedesktop.appearance") && key == QLatin1String("contrast")) {
        return value.typeId() == QMetaType::UInt && value.toUInt() == 1;
    }
    if (group == QLatin1String("org.gnome.desktop.a11y.interface") && key == QLatin1String("high-contrast")) {
        return value.typeId() == QMetaType::Bool && value.toBool();
    }
    if (group == QLatin1String("org.gnome.desktop.interface") && key == QLatin1String("gtk-theme")) {
        return value.typeId() == QMetaType::QString && value.toString().startsWith(QLatin1String("HighContrast"));
    }
    return false;
}

} // namespace

DesktopPreferences::DesktopPreferences(QObject* parent) : QObject(parent), font_(QApplication::font())
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
    connect(QGuiApplication::styleHints()->accessibility(), &QAccessibilityHints::contrastPreferenceChanged, this,
            &DesktopPreferences::apply);
#endif
    apply();
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
        !QFileInfo::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/bus"))) {
        return;   // no session bus: nothing to ask, and none to start
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return;
    }
    bus.connect(kPortal, kPortalPath, kSettings, QStringLiteral("SettingChanged"), QStringLiteral("ssv"), this,
                SLOT(settingChanged(QDBusMessage)));
    QDBusMessage call = QDBusMessage::createMethodCall(kPortal, kPortalPath, kSettings, QStringLiteral("ReadAll"));
    call << QStringList{QStringLiteral("org.freedesktop.appearance"), QStringLiteral("org.gnome.desktop.interface"),
                        QStringLiteral("org.gnome.desktop.a11y.interface")};
    auto* answer = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, &DesktopPreferences::answered);
}

void DesktopPreferences::settingChanged(const QDBusMessage& signal)
{
    const QList<QVariant> setting = signal.arguments();   // group, key, value ("ssv")
    heard_.insert(setting.at(0).toString() + u' ' + setting.at(1).toString());
    take(setting.at(0).toString(), setting.at(1).toString(), setting.at(2));
    apply();
}

void DesktopPreferences::take(const QString& group, const QString& key, const QVariant& value)
{
    high_.insert(group + u' ' + key, asksHighContrast(group, key, plain(value)));
    if (group == QLatin1String("org.freedesktop.appearance") && key == QLatin1String("color-scheme")) {
        const QVariant scheme = plain(value);
        dark_ = scheme.typeId() == QMetaType::UInt && scheme.toUInt() == 1;   // 1: prefers dark
    }
    if (group == QLatin1String("org.gnome.desktop.interface") && key == QLatin1String("text-scaling-factor")) {
        const QVariant factor = plain(value);
        // GNOME offers 0.5 to 3; anything else, or another type, is not a text size.
        const double scale = factor.toDouble();
        textScale_ = factor.typeId() == QMetaType::Double && scale >= 0.5 && scale <= 3.0 ? scale : 1.0;
    }
}

void DesktopPreferences::answered(QDBusPendingCallWatcher* answer)
{
    answer->deleteLater();
    const QDBusMessage reply = answer->reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty() ||
        !reply.arguments().constFirst().canConvert<QDBusArgument>() ||
        reply.signature() != QLatin1String("a{sa{sv}}")) {
        return;   // no portal, or one that says nothing readable
    }
    QMap<QString, QVariantMap> groups;
    reply.arguments().constFirst().value<QDBusArgument>() >> groups;
    for (auto group = groups.cbegin(); group != groups.cend(); ++group) {
        for (auto setting = group->cbegin(); setting != group->cend(); ++setting) {
            if (!heard_.contains(group.key() + u' ' + setting.key())) {
                take(group.key(), setting.key(), setting.value());
            }
        }
    }
    apply();
}

void DesktopPreferences::apply()
{
    bool high = false;
#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
    high = QGuiApplication::styleHints()->accessibility()->contrastPreference() ==
           Qt::ContrastPreference::HighContrast;
#endif
    for (const bool says : std::as_const(high_)) {
        high = high || says;
    }
    useContrast(high ? Contrast::High : Contrast::Desktop, dark_);
    // On X11 the text size arrives as the screen's font DPI (Xft.dpi) already.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        QFont font = font_;
        if (font_.pointSizeF() > 0) {
            font.setPointSizeF(font_.pointSizeF() * textScale_);
        } else {
            font.setPixelSize(qRound(font_.pixelSize() * textScale_));
        }
        if (font != QApplication::font()) {
            QApplication::setFont(font);
        }
    }
}

void followDesktop(QCoreApplication& app)
{
    new DesktopPreferences(&app);
}

void useContrast(Contrast contrast, bool dark)
{
    static QPalette desktops;   // the desktop's own, kept while a look of Rechner's is on
    static bool ours = false;
    if (!ours) {
        desktops = QApplication::palette();
    }
    const bool high = contrast == Contrast::High;
    const bool desktopDark = desktops.color(QPalette::Window).lightness() < 128;
    QPalette palette = desktops;
    if (high) {
        palette = highContrastPalette(desktopDark || dark);
    } else if (dark && !desktopDark) {
        palette = darkPalette();
    }
    ours = high || (dark && !desktopDark);
    if (palette != QApplication::palette()) {
        QApplication::setPalette(palette);
    }
    setHighContrastLook(high);
}

} // namespace rechner


// The desktop's contrast preference, and the high-contrast look that follows it.

#include "window/qt/form1.hpp"
#include "window/qt/widgets.hpp"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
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

// The settings portal's contrast preference: 1 is high contrast. Asked with
// ReadOne, and with Read where the portal is older than that.
bool portalAsksHighContrast()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") &&
        !QFileInfo::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/bus"))) {
        return false;   // no session bus: nothing to ask, and none to start
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return false;
    }
    for (const QString& method : {QStringLiteral("ReadOne"), QStringLiteral("Read")}) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                           QStringLiteral("/org/freedesktop/portal/desktop"),
                                           QStringLiteral("org.freedesktop.portal.Settings"), method);
        call << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("contrast");
        const QDBusMessage reply = bus.call(call, QDBus::Block, 1000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            continue;
        }
        QVariant value = reply.arguments().constFirst();
        while (value.canConvert<QDBusVariant>()) {
            value = value.value<QDBusVariant>().variant();
        }
        return value.toUInt() == 1;
    }
    return false;
}

} // namespace

Contrast desktopContrast()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 10, 0)
    if (QGuiApplication::styleHints()->accessibility()->contrastPreference() == Qt::ContrastPreference::HighContrast) {
        return Contrast::High;
    }
#endif
    return portalAsksHighContrast() ? Contrast::High : Contrast::Desktop;
}

void useContrast(Contrast contrast)
{
    static QPalette desktops;   // the desktop's own, kept while high contrast is on
    static bool on = false;
    const bool high = contrast == Contrast::High;
    if (high && !on) {
        desktops = QApplication::palette();
        QApplication::setPalette(highContrastPalette(desktops.color(QPalette::Window).lightness() < 128));
    } else if (!high && on) {
        QApplication::setPalette(desktops);
    }
    on = high;
    setHighContrastLook(high);
}

} // namespace rechner

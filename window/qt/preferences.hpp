#pragma once

#include <QDBusMessage>
#include <QFont>
#include <QHash>
#include <QObject>
#include <QSet>

class QDBusPendingCallWatcher;

namespace rechner {

// What the desktop says of contrast, dark and text size, from each source,
// applied whenever one changes (followDesktop). The portal is asked once
// without waiting; its SettingChanged signals are heard from before the
// question, and a setting a signal gave is newer than the answer, which
// then does not undo it.
class DesktopPreferences final : public QObject {
    Q_OBJECT

public:
    explicit DesktopPreferences(QObject* parent);

private Q_SLOTS:
    void settingChanged(const QDBusMessage& signal);

private:
    void answered(QDBusPendingCallWatcher* answer);
    void take(const QString& group, const QString& key, const QVariant& value);
    void apply();

    QHash<QString, bool> high_;   // "group key": whether that setting asks for high contrast
    QSet<QString> heard_;         // the settings a signal gave
    QFont font_;                  // the application's font before any text size of the desktop's
    double textScale_ = 1.0;
    bool dark_ = false;           // whether the portal's colour scheme prefers dark
};

} // namespace rechner

#pragma once

#include <QDBusMessage>
#include <QHash>
#include <QObject>
#include <QSet>

class QDBusPendingCallWatcher;

namespace rechner {

// The desktop's word on contrast from each source, applied whenever one
// changes (followDesktopContrast). The portal is asked once without
// waiting; its SettingChanged signals are heard from before the question,
// and a setting a signal gave is newer than the answer, which then does not
// undo it.
class DesktopContrast final : public QObject {
    Q_OBJECT

public:
    explicit DesktopContrast(QObject* parent);

private Q_SLOTS:
    void settingChanged(const QDBusMessage& signal);

private:
    void answered(QDBusPendingCallWatcher* answer);
    void apply();

    QHash<QString, bool> high_;   // "group key": whether that setting asks for high contrast
    QSet<QString> heard_;         // the settings a signal gave
};

} // namespace rechner

// The Qt window: the contract on its widgets, what screen readers hear of
// it, and the command line.

#include "window/qt/command_line.hpp"
#include "window/qt/driver.hpp"

#include <QAccessible>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using rechner::testing::AnnouncedRow;
using rechner::testing::kAnnounced;

namespace rechner::testing {

INSTANTIATE_TYPED_TEST_SUITE_P(Qt, Contract, QtWindow);

} // namespace rechner::testing

namespace {

// What screen readers are told: each announcement of the window (Qt 6.8
// and later), or else the name of the window's notification each time it is
// shown, which is when screen readers read it.
struct Announcements : QObject {
    static inline std::vector<QString> heard;

    explicit Announcements(QWidget* form)
    {
        heard.clear();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        Q_UNUSED(form);
        QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
            if (event->type() == QAccessible::Announcement) {
                heard.push_back(static_cast<QAccessibleAnnouncementEvent*>(event)->message());
            }
        });
#else
        form->findChild<QWidget*>("Ansage")->installEventFilter(this);
#endif
    }
    ~Announcements() override { QAccessible::installUpdateHandler(nullptr); }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(object);
        if (event->type() == QEvent::Show && spoken->role() == QAccessible::Notification) {
            heard.push_back(spoken->text(QAccessible::Name));
        }
        return false;
    }
};

} // namespace

TEST(ScreenReaders, HearWhatEachKeyChanged)
{
    // What is announced is the controller's, tested with the core; here only
    // that it reaches screen readers, and that an error box is said instead.
    for (const AnnouncedRow& row : {kAnnounced.front(), kAnnounced.back()}) {
        rechner::testing::QtWindow w;
        const Announcements announcements(&w.form);
        w.steps(row.steps);
        EXPECT_EQ(QStringList(Announcements::heard.begin(), Announcements::heard.end()).join(" | ").toStdString(),
                  row.heard)
            << row.steps[0];
    }
}

// (--version, --help and a bad option: the package's test, debian/tests/command-line.)
TEST(CommandLine, AnswersWithoutAWindowOrRefusesInGerman)
{
    struct Row {
        std::vector<const char*> arguments;
        int status;   // -1: the window is shown
        std::string out, err;   // what the output starts with
    };
    const std::vector<Row> rows = {
        {{"-h"}, 0, "Aufruf: rechner", ""},
        {{"-platform", "offscreen", "-style=Fusion", "--reverse", "-stylesheet", "x.qss"}, -1, "", ""},
        {{"-style", "Fusion", "datei.txt"}, 2, "", "rechner: unerwartetes Argument „datei.txt“\nAufruf: rechner"},
    };
    for (const Row& row : rows) {
        std::vector<const char*> argv = {"rechner"};
        argv.insert(argv.end(), row.arguments.begin(), row.arguments.end());
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(rechner::answerCommandLine(static_cast<int>(argv.size()), argv.data(), out, err), row.status)
            << row.arguments[0];
        EXPECT_EQ(out.str().substr(0, row.out.size()), row.out) << row.arguments[0];
        EXPECT_EQ(err.str().substr(0, row.err.size()), row.err) << row.arguments[0];
    }
}

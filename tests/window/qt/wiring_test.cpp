// Clicks and typing on the real widgets: each key runs its operation once,
// typing runs none, and a run-time error is reported and survived.

#include "keypad.hpp"
#include "window/contract.hpp"
#include "window/qt/command_line.hpp"
#include "window/qt/form1.hpp"
#include "window/qt/printers.hpp"
#include "window/version.hpp"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

using rechner::Form1;
using rechner::testing::AnnouncedRow;
using rechner::testing::kAnnounced;
using rechner::testing::Press;

namespace rechner::testing {

// Form1's Qt widgets as the contract drives them.
struct QtWindow {
    Form1 form;
    std::vector<std::string> reported;

    explicit QtWindow(bool catchErrors = true)
    {
        if (catchErrors) {
            form.setErrorReporter([this](QWidget*, const QString& message) { reported.push_back(message.toStdString()); });
        }
        form.show();
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    QWidget* control(const std::string& name)
    {
        const auto* described = namedControl(name);
        auto* widget = described == nullptr ? nullptr : form.findChild<QWidget*>(QString::fromUtf8(described->name));
        if (widget == nullptr) ADD_FAILURE() << "no control " << name;
        return widget;
    }

    void press(const std::string& name, Press how)
    {
        QWidget* widget = control(name);
        if (how == Press::Click) {
            QTest::mouseClick(widget, Qt::LeftButton);
            return;
        }
        const Qt::Key key = how == Press::Space    ? Qt::Key_Space
                            : how == Press::Return ? Qt::Key_Return
                            : how == Press::Enter  ? Qt::Key_Enter
                                                   : Qt::Key_Escape;
        widget->setFocus();
        QTest::keyPress(widget, key);
        QKeyEvent repeated(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);   // held down: it repeats
        QApplication::sendEvent(widget, &repeated);
        QTest::keyRelease(widget, key);
    }

    void steps(const std::vector<std::string>& steps)
    {
        for (const auto& step : steps) {
            const Step s = stepOf(step);
            if (!s.fill) {
                press(step, Press::Click);
                continue;
            }
            auto* edit = form.findChild<QLineEdit*>(QString::fromUtf8(s.control->name));
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            // Key by key; unlike QTest::keyClicks also umlauts and emoji.
            for (const char32_t c : QString::fromStdString(s.text).toUcs4()) {
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString::fromUcs4(&c, 1), Qt::NoModifier);
            }
        }
    }

    void paste(char field, const std::string& text)
    {
        auto* edit = form.findChild<QLineEdit*>(QString("txt_Text%1").arg(field));
        edit->selectAll();
        edit->insert(QString::fromStdString(text));
    }

    Shown shown()
    {
        Shown shown;
        for (int i = 0; i < 4; ++i) {
            shown[i] = form.findChild<QLineEdit*>(QString("txt_Text%1").arg("1235"[i]))->text().toStdString();
        }
        return shown;
    }

    const CalculatorState& state() const { return form.state(); }
    std::string focused() { return QApplication::focusWidget()->objectName().toStdString(); }
    void tab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }

    ErrorBox errorBox(const std::string& key)
    {
        ErrorBox seen{};
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = {box->windowTitle().toStdString(), box->text().toStdString(), box->width()};
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
            EXPECT_EQ(box->accessibleDescription(), box->text());   // what Orca 48 reads with the title
#endif
            QTest::keyClick(box, Qt::Key_Return);
        });
        press(key, Press::Click);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box is still open";
        return seen;
    }

    static int end(bool byExit)
    {
        QtWindow w;
        QTimer::singleShot(0, [&] {
            if (byExit) {
                w.press("Exit", Press::Click);
            } else {
                w.form.close();
            }
        });
        QTimer::singleShot(60000, [] { QApplication::exit(99); });   // a hang fails instead of blocking the run
        const int status = QApplication::exec();
        EXPECT_TRUE(byExit || !w.form.isVisible()) << "closed, the window is still shown";
        return status;
    }
};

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

TEST(CommandLine, AnswersWithoutAWindowOrRefusesInGerman)
{
    struct Row {
        std::vector<const char*> arguments;
        int status;   // -1: the window is shown
        std::string out, err;   // what the output starts with
    };
    const std::vector<Row> rows = {
        {{"--version"}, 0, "rechner " RECHNER_VERSION "\n", ""},
        {{"--help"}, 0, "Aufruf: rechner", ""},
        {{"-h"}, 0, "Aufruf: rechner", ""},
        {{"-platform", "offscreen", "-style=Fusion", "--reverse", "-stylesheet", "x.qss"}, -1, "", ""},
        {{"--frob"}, 2, "", "rechner: unbekannte Option „--frob“\nAufruf: rechner"},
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

/*
 * Wraps one shown Form1 and works it through Qt's events as a user would. control turns a name or
 * caption into a widget, press clicks it or sends a key, and steps clicks keys or retypes a field
 * key by key. shown and state read back what the window holds. With catchErrors, errors the form
 * reports are collected in reported, so a test can compare them with the core's. errorBox and end
 * queue their action on a zero-delay timer, which runs only once an event loop turns: inside the
 * modal box, or inside exec.
 */
#pragma once

// Form1's Qt widgets as the tests drive them (the contract's driver,
// tests/window/contract.hpp): clicks and keys through QTest, texts typed key
// by key.

#include "window/contract.hpp"
#include "window/qt/form1.hpp"
#include "window/qt/printers.hpp"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rechner::testing {

// Form1's Qt widgets as the contract drives them.
struct QtWindow {
    rechner::Form1 form;
    std::vector<std::string> reported;

    explicit QtWindow(bool catchErrors = true)
    {
        // Without catchErrors the form keeps its own reporter and reported stays empty.
        if (catchErrors) {
            form.setErrorReporter([this](QWidget*, const QString& message) { reported.push_back(message.toStdString()); });
        }
        form.show();
        form.activateWindow();
        // Key presses, focused and tab need the window active; a timeout is recorded as a failure,
        // not an abort.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    QWidget* control(const std::string& name)
    {
        auto* widget = form.findChild<QWidget*>(QString::fromStdString(name));   // by its name, or else its caption
        // Only when no object has this name is it looked up as a caption in the design, and then
        // found by the object name the design gives.
        const auto* described = widget == nullptr ? namedControl(name) : nullptr;
        if (described != nullptr) widget = form.findChild<QWidget*>(QString::fromUtf8(described->name));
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
        // Keys go to the focused widget, so the focus is moved first.
        widget->setFocus();
        QTest::keyPress(widget, key);
        QKeyEvent repeated(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);   // held down: it repeats
        QApplication::sendEvent(widget, &repeated);
        QTest::keyRelease(widget, key);
    }

    void steps(const std::vector<std::string>& steps)
    {
        for (const auto& step : steps) {
            // Steps without a leading '@' are names or captions to click; '@' steps, such as
            // "@1:12.5", are split by stepOf into a field and its text.
            if (step.rfind('@', 0) != 0) {
                press(step, Press::Click);
                continue;
            }
            const Step s = stepOf(step);
            auto* edit = form.findChild<QLineEdit*>(QString::fromUtf8(s.control->name));
            // Select all and Backspace empty the field through a key event, as a user would,
            // rather than by setText.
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
        // field is the name's last character, one of '1', '2', '3' or '5'; the text is set
        // directly, with no key events.
        auto* edit = form.findChild<QLineEdit*>(QString("txt_Text%1").arg(field));
        edit->setText(QString::fromStdString(text));
    }

    Shown shown()
    {
        Shown shown;
        for (int i = 0; i < 4; ++i) {
            // Index 0 to 3 reads txt_Text1, txt_Text2, txt_Text3 and txt_Text5, in that order.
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
        // The timer fires in the event loop that the box opened by the press below runs; it reads
        // the box and closes it with Return.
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
        // If no box opened, the ASSERT in the timer fails and seen stays value-initialised.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box is still open";
        return seen;
    }

    static int end(bool byExit)
    {
        // The Exit click or close is queued before exec starts, so it runs inside that loop;
        // exec's return value is the status returned.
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

} // namespace rechner::testing

// Long use of the real window: random clicks and typed texts, compared step
// by step with the same sequence on the core alone; and fields holding
// unusual texts, which every key must survive.

#include "keypad.hpp"
#include "runtime/conversions.hpp"
#include "runtime/runtime_error.hpp"
#include "window/qt/driver.hpp"

#include <QApplication>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using rechner::testing::Keypad;
using rechner::testing::Press;
using rechner::testing::QtWindow;

// Drives the window and a Keypad core with the same 20000 steps. After each step, the fields, both
// flags and the memory's text must agree. An error the core throws must appear as exactly one new
// report with the same message.
TEST(Soak, TwentyThousandStepsMatchTheCore)
{
    QtWindow window;
    Keypad core;
    const std::vector<std::string>& keys = rechner::testing::coreKeys();   // every key but "Exit"
    const std::vector<std::string> typed = {"", "12.5", "-3", "abc", "12,5", "1e308", "äöü", "😀", " 7 ",
                                            "11111111", "101", "NaN", "∞", "40000", "0"};
    const int widgetsBefore = static_cast<int>(QApplication::allWidgets().size());
    const int objectsBefore = static_cast<int>(window.form.findChildren<QObject*>().size());

    // A fixed seed repeats the same sequence on every run, so a failing step number can be
    // replayed.
    std::mt19937 random(4711);
    int errors = 0;
    constexpr int kSteps = 20000;
    for (int step = 0; step < kSteps; ++step) {
        const std::size_t reportsBefore = window.reported.size();
        std::string what;
        // About one step in six retypes a field, drawn from 1, 2, 3 and 5, with one of the typed
        // texts; the others click a core key.
        if (random() % 6 == 0) {
            what = std::string("@") + "1235"[random() % 4] + ":" + typed[random() % typed.size()];
        } else {
            what = keys[random() % keys.size()];
        }
        window.steps({what});
        const std::string at = what + " (step " + std::to_string(step) + ")";
        try {
            core.step(what);
            // ASSERT stops at the first divergence; later steps would only compare states that
            // already differ.
            ASSERT_EQ(window.reported.size(), reportsBefore) << at;
        } catch (const rechner::RuntimeError& e) {
            ++errors;
            ASSERT_EQ(window.reported.size(), reportsBefore + 1) << at;
            ASSERT_EQ(window.reported.back(), e.what()) << at;
        }
        ASSERT_EQ(window.shown(), core.shown()) << at;
        ASSERT_EQ(window.state().flg_Variable2Active, core.state.flg_Variable2Active) << at;
        ASSERT_EQ(window.state().flg_OperatorSet, core.state.flg_OperatorSet) << at;
        ASSERT_EQ(rechner::textOfNumber(window.state().dbl_Memory), rechner::textOfNumber(core.state.dbl_Memory)) << at;
        // Every 256th step, counting step 0, lets queued events run, which the steps alone do not.
        if ((step & 255) == 0) QApplication::processEvents();
    }
    EXPECT_GT(errors, 100);
    // The same widget and object counts as before the loop: the steps left none behind.
    EXPECT_EQ(static_cast<int>(QApplication::allWidgets().size()), widgetsBefore);
    EXPECT_EQ(static_cast<int>(window.form.findChildren<QObject*>().size()), objectsBefore);
}

// For each content, a fresh window gets it in all four fields before every key. A key answers if
// any field changes or exactly one error is reported.
TEST(UnusualTexts, EveryKeyAnswersWithoutCrashOrHang)
{
    std::string umlauts;
    for (int i = 0; i < 100000; ++i) umlauts += "ä";
    const std::vector<std::string> contents = {
        std::string(100000, '1'),
        umlauts,
        "😀👍🏽 12",
        "\x01\x02\t\n\x7f" "5",              // control characters
        "שלום ١٢٣ 12",                     // right-to-left
        "\u202e12.5",                       // right-to-left override before a number
        "1" + std::string(400, '0'),        // beyond a double's range
    };
    for (const std::string& content : contents) {
        QtWindow window;
        for (const std::string& key : rechner::testing::coreKeys()) {
            for (const char field : {'1', '2', '3', '5'}) window.paste(field, content);
            const auto before = window.shown();
            const std::size_t reportsBefore = window.reported.size();
            window.press(key, Press::Click);
            const bool answered = window.shown() != before || window.reported.size() == reportsBefore + 1;
            // Keys that only store or route may leave the fields as they were.
            const std::string caption = rechner::testing::namedControl(key)->caption;
            // These captions may leave every field unchanged and report nothing, so they pass
            // without answering.
            const bool quietKey = caption == "R > M" || caption == "/" || caption == "x" || caption == "+" || caption == "-";
            EXPECT_TRUE(answered || quietKey) << caption << " on " << content.substr(0, 20);
        }
    }
}

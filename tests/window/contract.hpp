#pragma once

// What both windows must do, written once as typed tests over a driver each
// toolkit's test program gives (tests/window/qt/driver.hpp; Win32Window in
// tests/window/win32/form1_test.cpp). A driver is a Form1 shown, its errors
// caught in `reported` (made with `false`: shown in the window's own box):
// press(name, how), steps(steps) as stepOf reads them, paste(field, text),
// shown(), state(), focused(), tab(), errorBox(key) (the box the key brings,
// closed with Return) and, static, end(byExit): the event loop's status.

#include "keypad.hpp"
#include "window/design.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rechner::testing {

enum class Press { Click, Space, Return, Enter, Escape };
inline const char* const kPressNames[] = {"click", "Space", "Return", "Enter", "Escape"};

struct ErrorBox {
    std::string title, text;
    int width;   // pixels
};

template <class Driver>
class Contract : public ::testing::Test {};
TYPED_TEST_SUITE_P(Contract);

TYPED_TEST_P(Contract, FocusStartsInVariable1AndTabWalksTheDesignOrder)
{
    TypeParam w;
    std::vector<std::string> expected;
    for (const Expected& e : kDesign) {
        if (e.kind != 'L') expected.emplace_back(e.name);
    }
    expected.emplace_back("txt_Text1");   // after "tan" the focus comes back round
    std::vector<std::string> walked;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (i > 0) w.tab();
        walked.push_back(w.focused());
    }
    EXPECT_EQ(walked, expected);
}

TYPED_TEST_P(Contract, EveryKeyRunsItsOperationOnceByClickSpaceReturnOrEnter)
{
    for (const Press how : {Press::Click, Press::Space, Press::Return, Press::Enter}) {
        for (const KeyRow& row : kEveryKey) {
            TypeParam w;
            w.steps(row.before);
            w.press(row.key, how);
            EXPECT_EQ(w.shown(), row.shown) << row.key << " by " << kPressNames[static_cast<int>(how)];
            EXPECT_TRUE(w.reported.empty()) << row.key;
        }
    }
}

TYPED_TEST_P(Contract, TypingRunsNothingAndNeitherDoReturnEscapeOrClicksOnFieldsAndLabels)
{
    TypeParam w;
    w.steps({"@1:5", "+", "@2:3", "="});
    const Shown typed{"5", "3", "8", "  +"};
    EXPECT_EQ(w.shown(), typed);
    EXPECT_FALSE(w.state().flg_EntryMade);   // typing made no entry: "-" is still a sign
    for (const Expected& e : kDesign) {
        if (e.kind == 'K') continue;
        for (const Press how : {Press::Click, Press::Return, Press::Enter, Press::Escape}) {
            if (e.kind == 'L' && how != Press::Click) continue;
            w.press(e.name, how);
            EXPECT_EQ(w.shown(), typed) << e.name << " by " << kPressNames[static_cast<int>(how)];
        }
    }
    EXPECT_TRUE(w.reported.empty());

    TypeParam byHand;
    byHand.steps({"@1:5", "@5:+", "@2:3", "@3:äöü😀", "="});
    EXPECT_EQ(byHand.shown(), (Shown{"5", "3", "äöü😀", "+"}));   // an operator typed by hand chooses nothing
    EXPECT_FALSE(byHand.state().flg_Variable2Active);

    // Past the 30 000 characters a Windows edit control takes by default.
    TypeParam pasted;
    pasted.paste('1', std::string(40000, '1'));
    pasted.steps({"2"});
    EXPECT_EQ(pasted.shown()[0].size(), 40001u);
}

TYPED_TEST_P(Contract, RunTimeErrorsAreReportedOnceAndTheCalculatorGoesOn)
{
    TypeParam w;
    w.steps({"@1:1.2.3", "@3:alt", "sin"});
    ASSERT_EQ(w.reported.size(), 1u);
    EXPECT_EQ(w.reported[0], "Keine Zahl: „1.2.3“");
    EXPECT_EQ(w.shown(), (Shown{"1.2.3", "", "alt", ""}));   // result field not written
    EXPECT_FALSE(w.state().flg_Variable2Active);

    w.reported.clear();
    w.steps({"löschen", "7", "+", "@2:12,5", "="});
    ASSERT_EQ(w.reported.size(), 1u);
    EXPECT_NE(w.reported[0].find("Dezimaltrennzeichen ist der Punkt"), std::string::npos) << w.reported[0];
    EXPECT_EQ(w.state().dbl_Variable1, 7.0);   // converted before Variable 2 failed

    w.reported.clear();
    w.steps({"löschen", "-", "4", "sqrt", " Schritt   zurück"});
    EXPECT_EQ(w.reported.size(), 1u);
    w.steps({"löschen", "9", "sqrt"});
    EXPECT_EQ(w.shown(), (Shown{"9", "", "3", ""}));
}

TYPED_TEST_P(Contract, ARunTimeErrorsBoxTellsInGermanAndNothingIsLost)
{
    TypeParam w(false);
    const std::string pasted(1000, 'a');
    w.paste('1', pasted);
    const ErrorBox box = w.errorBox("cos");
    EXPECT_EQ(box.title, "Fehler");
    EXPECT_EQ(box.text, "Keine Zahl: „" + std::string(40, 'a') + "…“ (1000 Zeichen)");
    EXPECT_LE(box.width, 1024);   // fits the smallest common screen
    EXPECT_EQ(w.shown()[0], pasted);   // nothing pasted is lost
    w.steps({"löschen"});
    EXPECT_EQ(w.shown()[0], "");
}

TYPED_TEST_P(Contract, ExitAndClosingTheWindowEndTheProgramWithStatusZero)
{
    EXPECT_EQ(TypeParam::end(true), 0) << "by Exit";
    EXPECT_EQ(TypeParam::end(false), 0) << "by closing the window";
}

REGISTER_TYPED_TEST_SUITE_P(Contract, FocusStartsInVariable1AndTabWalksTheDesignOrder,
                            EveryKeyRunsItsOperationOnceByClickSpaceReturnOrEnter,
                            TypingRunsNothingAndNeitherDoReturnEscapeOrClicksOnFieldsAndLabels,
                            RunTimeErrorsAreReportedOnceAndTheCalculatorGoesOn,
                            ARunTimeErrorsBoxTellsInGermanAndNothingIsLost,
                            ExitAndClosingTheWindowEndTheProgramWithStatusZero);

} // namespace rechner::testing

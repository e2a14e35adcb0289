/*
 * Table-driven tests of the calculator engine, driven through the test Keypad: each key is a
 * caption or "@N:text" typed into field N, and the expectation is the four texts txt_Text1,
 * txt_Text2, txt_Text3 and txt_Text5 afterwards. Most suites hand their rows to runRows, which
 * starts every row on a fresh Keypad, so memory and flags never carry from one row into the next.
 * The Flags and Failures tests also read pad.state directly, to check the stored flags, copies and
 * numbers that the texts alone cannot show. The failure tests press all keys but the last one
 * normally, then expect that last step to throw RuntimeError and leave earlier writes in place.
 */
#include "keypad.hpp"
#include "engine/operations.hpp"
#include "runtime/runtime_error.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace rechner;
using rechner::testing::Keypad;
using rechner::testing::Shown;

namespace {

// One sequence: name labels any failure message, keys are pressed in order, shown is the expected
// field texts afterwards.
struct Row {
    std::string name;
    std::vector<std::string> keys;
    Shown shown;   // txt_Text1, txt_Text2, txt_Text3, txt_Text5
};

// Uses EXPECT rather than ASSERT, so a wrong row is reported by its name and the remaining rows
// still run.
void runRows(const std::vector<Row>& rows)
{
    for (const auto& row : rows) {
        Keypad pad;
        pad.press(row.keys);
        EXPECT_EQ(pad.shown(), row.shown) << row.name;
    }
}

} // namespace

// Where typed digits land depends on earlier keys. Example "digit after =": 1 + 2 = shows 3, then
// "3" appends to Variable 2's "2" making "23" while the result stays 3; a second "=" then computes
// 1 + 23 = 24.
TEST(Entry, RoutesIntoVariable1ThenVariable2)
{
    runRows({
        {"digits and point", {"1", "2", ".", "5"}, {"12.5", "", "", ""}},
        {"after an operator", {"3", "+", "1", "2", ".", "5"}, {"3", "12.5", "", "  +"}},
        {"after a function", {"9", "sqrt", "4"}, {"9", "4", "3", ""}},
        {"point after a function", {"9", "sqrt", ".", "5"}, {"9", ".5", "3", ""}},
        {"leading zeros and two points stay", {"0", "7", ".", "."}, {"07..", "", "", ""}},
        {"typed text is extended", {"@1:4", "2"}, {"42", "", "", ""}},
        {"Pi replaces Variable 1 with pi", {"3", "4", "Pi"}, {"3.14159265358979", "", "", ""}},
        {"Pi into Variable 2", {"2", "x", "5", "Pi"}, {"2", "3.14159265358979", "", "  x"}},
        {"digit after = extends Variable 2", {"1", "+", "2", "=", "3"}, {"1", "23", "3", "  +"}},
        {"second = uses the longer operand", {"1", "+", "2", "=", "3", "="}, {"1", "23", "24", "  +"}},
        // Which entries mark what, seen through the role of a later "-" or step back.
        {"point into Variable 2 marks no entry", {"5", "+", ".", "Schritt zurück"}, {"5", ".", "", ""}},
        {"digit into Variable 2 marks an entry", {"+", "5", "-"}, {"", "-", "", "  +"}},
        {"Pi marks an entry", {"Pi", "-"}, {"3.14159265358979", "", "", "  -"}},
        {"Pi into Variable 2 marks it entered", {"1", "+", "Pi", "Schritt zurück"}, {"1", "", "", "  +"}},
        {"recall marks an entry", {"R < M", "-"}, {"0", "", "", "  -"}},
        {"recall into Variable 2 marks it entered", {"1", "+", "R < M", "Schritt zurück"}, {"1", "", "", "  +"}},
    });
}

// "Unvollständige Eingabe!" appears when Variable 1, the operator or Variable 2 is empty, and
// "Eingabefehler!" for a divisor of 0, 0.0 or -0. Results out of range show ∞ or -∞. In "three
// roles of minus" the keys - 3 - - 2 = read as sign, subtraction, then sign of Variable 2, giving
// -3 - -2 = -1.
TEST(Evaluate, ComputesOrWritesGermanMessages)
{
    runRows({
        {"7 + 5", {"7", "+", "5", "="}, {"7", "5", "12", "  +"}},
        {"division", {"1", "/", "3", "="}, {"1", "3", "0.333333333333333", "  /"}},
        {"subtraction", {"9", "-", "4", "="}, {"9", "4", "5", "  -"}},
        {"product", {"2", ".", "5", "x", "4", "="}, {"2.5", "4", "10", "  x"}},
        {"empty Variable 1", {"+", "5", "="}, {"", "5", "Unvollständige Eingabe!", "  +"}},
        {"empty Variable 1, others typed", {"@5:  +", "@2:5", "="}, {"", "5", "Unvollständige Eingabe!", "  +"}},
        {"no operator", {"5", "@2:3", "="}, {"5", "3", "Unvollständige Eingabe!", ""}},
        {"empty Variable 2", {"5", "+", "="}, {"5", "", "Unvollständige Eingabe!", "  +"}},
        {"blanks count as filled", {"5", "+", "@2: 3", "="}, {"5", " 3", "8", "  +"}},
        {"divide by zero", {"8", "/", "0", "="}, {"8", "0", "Eingabefehler!", "  /"}},
        {"divide by 0.0", {"8", "/", "@2:0.0", "="}, {"8", "0.0", "Eingabefehler!", "  /"}},
        {"divide by minus zero", {"8", "/", "@2:-0", "="}, {"8", "-0", "Eingabefehler!", "  /"}},
        {"zero divided by zero", {"0", "/", "0", "="}, {"0", "0", "Eingabefehler!", "  /"}},
        {"zero divided by five", {"0", "/", "5", "="}, {"0", "5", "0", "  /"}},
        {"divide by the smallest double", {"1", "/", "@2:4.94065645841247E-324", "="},
         {"1", "4.94065645841247E-324", "∞", "  /"}},
        {"three roles of minus", {"-", "3", "-", "-", "2", "="}, {"-3", "-2", "-1", "  -"}},
        {"sign of Variable 1 marks an entry", {"-", "-"}, {"-", "", "", "  -"}},
        {"sign of Variable 2 marks nothing entered", {"5", "+", "-", "Schritt zurück"}, {"5", "-", "", ""}},
        {"subtraction replaces division", {"8", "/", "2", "Schritt zurück", "-", "2", "="}, {"8", "2", "6", "  -"}},
        {"subtraction replaces addition", {"8", "+", "2", "Schritt zurück", "-", "2", "="}, {"8", "2", "6", "  -"}},
        {"addition replaces division", {"8", "/", "+", "2", "="}, {"8", "2", "10", "  +"}},
        {"product replaces division", {"8", "/", "x", "2", "="}, {"8", "2", "16", "  x"}},
        {"product replaces addition", {"8", "+", "x", "2", "="}, {"8", "2", "16", "  x"}},
        {"minus as sign of Variable 2 replaces it", {"5", "+", "2", "-"}, {"5", "-", "", "  +"}},
        {"minus after point is sign of Variable 1", {".", "-"}, {"-", "", "", ""}},
        {"minus after sqrt is subtraction", {"9", "sqrt", "-", "4", "="}, {"9", "4", "5", "  -"}},
        {"product beyond range is infinite", {"@1:1e300", "x", "@2:1e300", "="}, {"1e300", "1e300", "∞", "  x"}},
        {"negative infinity", {"@1:-1e300", "x", "@2:1e300", "="}, {"-1e300", "1e300", "-∞", "  x"}},
        {"operator replaced, second =", {"5", "x", "2", "=", "/", "="}, {"5", "2", "2.5", "  /"}},
        {"operator typed by hand gives no result", {"5", "@5:+", "@2:3", "@3:alt", "="}, {"5", "3", "alt", "+"}},
        {"= twice", {"6", "x", "7", "=", "="}, {"6", "7", "42", "  x"}},
        {"exponent and infinity operands", {"@1:1E+3", "+", "@2:∞", "="}, {"1E+3", "∞", "∞", "  +"}},
    });
}

// Functions read Variable 1 as degrees and write only the result field: sin 30 gives 0.5, tan 45
// gives 1, and cos 90 and sin 180 show exactly 0. Afterwards entry moves to Variable 2, so "9 sqrt
// 4" puts 4 there.
TEST(Functions, WorkOnVariable1InDegrees)
{
    runRows({
        {"square", {"3", "(x)2"}, {"3", "", "9", ""}},
        {"square beyond range", {"@1:1e200", "(x)2"}, {"1e200", "", "∞", ""}},
        {"square root", {"2", "sqrt"}, {"2", "", "1.4142135623731", ""}},
        {"square root of 0", {"0", "sqrt"}, {"0", "", "0", ""}},
        {"square root of minus 0", {"@1:-0", "sqrt"}, {"-0", "", "0", ""}},
        {"a function marks no entry", {"@1:9", "sqrt", "-"}, {"-", "", "3", ""}},
        {"sin 30", {"3", "0", "sin"}, {"30", "", "0.5", ""}},
        {"sin 0", {"0", "sin"}, {"0", "", "0", ""}},
        {"cos 0", {"0", "cos"}, {"0", "", "1", ""}},
        {"cos 90", {"9", "0", "cos"}, {"90", "", "0", ""}},
        {"sin 180", {"1", "8", "0", "sin"}, {"180", "", "0", ""}},
        {"tan 45", {"4", "5", "tan"}, {"45", "", "1", ""}},
        {"reads Variable 1 while entry is in Variable 2", {"4", "+", "9", "sqrt"}, {"4", "9", "2", "  +"}},
        {"function keeps the operator for =", {"3", "x", "sqrt", "4", "="}, {"3", "4", "12", "  x"}},
    });
}

// Step back empties Variable 2 first, then the operator, then Variable 1. A fourth press on empty
// fields changes nothing. Memory starts at 0 and survives "löschen".
TEST(MemoryStepBackClear, Sequences)
{
    runRows({
        {"memory survives clear", {"6", "R > M", "löschen", "R < M"}, {"6", "", "", ""}},
        {"store from result", {"2", "+", "3", "=", "R > M", "R < M"}, {"2", "5", "5", "  +"}},
        {"recall at start", {"R < M"}, {"0", "", "", ""}},
        {"recall replaces Variable 1", {"3", "R > M", "4", "R < M"}, {"3", "", "", ""}},
        {"store marks no entry", {"@1:5", "R > M", "-"}, {"-", "", "", ""}},
        {"store from result after a function", {"9", "sqrt", "R > M", "löschen", "R < M"}, {"3", "", "", ""}},
        {"step back once", {"1", "2", "+", "3", "Schritt zurück"}, {"12", "", "", "  +"}},
        {"step back twice", {"1", "2", "+", "3", "Schritt zurück", "Schritt zurück"}, {"12", "", "", ""}},
        {"step back three times", {"1", "2", "+", "3", "Schritt zurück", "Schritt zurück", "Schritt zurück"}, {"", "", "", ""}},
        {"step back four times", {"1", "2", "+", "3", "Schritt zurück", "Schritt zurück", "Schritt zurück", "Schritt zurück"}, {"", "", "", ""}},
        {"step back in Variable 1 unmarks the entry", {"5", "Schritt zurück", "-"}, {"-", "", "", ""}},
        {"step back in Variable 1 keeps a typed Variable 2", {"5", "@2:7", "Schritt zurück"}, {"", "7", "", ""}},
        {"step back over the operator: minus subtracts", {"5", "+", "Schritt zurück", "-"}, {"5", "", "", "  -"}},
        {"step back in Variable 2 keeps entry and operator", {"1", "+", "2", "Schritt zurück", "3", "="}, {"1", "3", "4", "  +"}},
        {"after step back minus subtracts", {"5", "x", "3", "Schritt zurück", "-", "2", "="}, {"5", "2", "3", "  -"}},
        {"step back after sqrt returns to Variable 1", {"9", "sqrt", "Schritt zurück", "1"}, {"91", "", "3", ""}},
        {"step back leaves the result", {"2", "+", "3", "=", "Schritt zurück"}, {"2", "", "5", "  +"}},
        {"step back leaves the operator flags", {"8", "+", "Schritt zurück", "@5:+", "@2:2", "="}, {"8", "2", "10", "+"}},
        {"clear", {"2", "+", "3", "=", "löschen"}, {"", "", "", ""}},
        // Each flag "löschen" resets, seen through the keys after it.
        {"clear returns entry to Variable 1", {"7", "+", "löschen", "5"}, {"5", "", "", ""}},
        {"clear unmarks the entry", {"7", "löschen", "-"}, {"-", "", "", ""}},
        {"clear unmarks Variable 2", {"1", "+", "2", "löschen", "3", "+", "Schritt zurück"}, {"3", "", "", ""}},
        {"clear unsets the operator", {"7", "+", "löschen", "5", "-"}, {"5", "", "", "  -"}},
        {"clear forgets division", {"8", "/", "löschen", "8", "@5:x", "@2:2", "="}, {"8", "2", "", "x"}},
        {"clear forgets multiplication", {"8", "x", "löschen", "8", "@5:x", "@2:2", "="}, {"8", "2", "", "x"}},
        {"clear forgets subtraction", {"8", "-", "löschen", "8", "@5:x", "@2:2", "="}, {"8", "2", "", "x"}},
        {"clear forgets addition", {"8", "+", "löschen", "8", "@5:x", "@2:2", "="}, {"8", "2", "", "x"}},
        {"clear keeps memory and typed nothing", {"7", "R > M", "löschen", "+", "R < M"}, {"", "7", "", "  +"}},
    });
}

// Set flags read as -1 through value() and cleared ones as 0, and they also test as booleans.
TEST(Flags, FollowTheKeys)
{
    Keypad pad;
    pad.press({"5", "+", "3"});
    EXPECT_EQ(pad.state.flg_Variable2Active.value(), -1);
    EXPECT_EQ(pad.state.flg_Add.value(), -1);
    EXPECT_TRUE(pad.state.flg_Variable2Entered);
    // Choosing another operator clears the old operator flag and sets the new one.
    pad.step("x");
    EXPECT_FALSE(pad.state.flg_Add);
    EXPECT_TRUE(pad.state.flg_Multiply);
    pad.step("Schritt zurück");   // step back leaves the operator flags
    // Step back clears flg_OperatorSet but keeps flg_Multiply. That leftover is why, in "step back
    // leaves the operator flags", 8 + step back, a hand-typed "+" and 2 still compute 10.
    EXPECT_FALSE(pad.state.flg_OperatorSet);
    EXPECT_TRUE(pad.state.flg_Multiply);
    // The str_ copies are taken even though the operator flag is unset.
    pad.step("=");        // "=" changes no flag and keeps copies of the texts
    EXPECT_EQ(pad.state.str_Variable1, "5");
    EXPECT_EQ(pad.state.str_Operator, "  x");
    // Clearing resets the flags but leaves the str_ copies, so str_Operator still reads "  x".
    pad.step("löschen");
    EXPECT_EQ(pad.state.flg_Multiply.value(), 0);
    EXPECT_EQ(pad.state.str_Operator, "  x");   // copies survive the clear

    // Typing into fields bypasses the keys, so flg_EntryMade stays 0 and a later "-" would still
    // act as a sign.
    Keypad typed;
    typed.press({"@1:5", "@5:  +", "@2:3"});
    EXPECT_EQ(typed.state.flg_EntryMade.value(), 0);   // typing changes no flag
    typed.step(".");
    EXPECT_EQ(typed.state.flg_EntryMade.value(), 0);   // nor does the point
}

namespace {

// kind is compared with RuntimeError::kind() of the exception thrown by the last key.
struct FailingRow {
    std::string name;
    std::vector<std::string> keys;   // the last key fails
    ErrorKind kind;
    Shown shown;
};

} // namespace

// A failing key stops where it fails: what it wrote before stays, the result
// field is not written, and the state keeps what was already stored.
TEST(Failures, StopTheKeyAndKeepWhatWasWritten)
{
    // Example "two points": "1.." cannot be converted, so "=" throws Conversion, and the result
    // field keeps the "alt" typed before it.
    const std::vector<FailingRow> rows = {
        {"sign only in Variable 1", {"+", "-", "3", "="}, ErrorKind::Conversion, {"-", "3", "", "  +"}},
        {"two points", {"1", ".", ".", "+", "2", "@3:alt", "="}, ErrorKind::Conversion, {"1..", "2", "alt", "  +"}},
        {"comma", {"@1:12,5", "sin"}, ErrorKind::Conversion, {"12,5", "", "", ""}},
        {"root of negative", {"-", "4", "sqrt"}, ErrorKind::InvalidArgument, {"-4", "", "", ""}},
        {"root just below 0", {"@1:-0.5", "sqrt"}, ErrorKind::InvalidArgument, {"-0.5", "", "", ""}},
        {"tan 90", {"9", "0", "tan"}, ErrorKind::InvalidArgument, {"90", "", "", ""}},
        {"store empty Variable 1", {"R > M"}, ErrorKind::Conversion, {"", "", "", ""}},
        {"store a message", {"+", "=", "R > M"}, ErrorKind::Conversion, {"", "", "Unvollständige Eingabe!", "  +"}},
        {"operand too large", {"@1:1e999", "+", "1", "="}, ErrorKind::Overflow, {"1e999", "1", "", "  +"}},
    };
    for (const auto& row : rows) {
        Keypad pad;
        // Every row needs at least one key, since the last one is split off here.
        const std::vector<std::string> before(row.keys.begin(), row.keys.end() - 1);
        pad.press(before);
        // If step returns instead of throwing, ADD_FAILURE records it and the shown check below
        // still runs.
        try {
            pad.step(row.keys.back());
            ADD_FAILURE() << row.name << ": no error";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.kind(), row.kind) << row.name;
        }
        EXPECT_EQ(pad.shown(), row.shown) << row.name;
    }
}

// Shows the order of steps inside "=" and "sqrt" by what survives a failure midway.
TEST(Failures, PartialUpdatesBeforeTheFailureStay)
{
    Keypad pad;
    pad.press({"7", "+", "@2:x"});
    EXPECT_THROW(pad.step("="), RuntimeError);
    // The texts are copied to the str_ fields before any conversion, so the failed "x" is kept.
    EXPECT_EQ(pad.state.str_Variable2, "x");     // copies taken first
    EXPECT_EQ(pad.state.dbl_Variable1, 7.0);     // Variable 1 converted before Variable 2 failed
    // The flag was set by "+", and the failing "=" leaves it set.
    EXPECT_TRUE(pad.state.flg_Variable2Active);

    // "sqrt" stores its operand before the root fails. It does not reach the point where a
    // successful function moves entry to Variable 2.
    Keypad root;
    root.press({"-", "9"});
    EXPECT_THROW(root.step("sqrt"), RuntimeError);
    EXPECT_EQ(root.state.dbl_Variable1, -9.0);   // the operand was stored before the root failed
    EXPECT_FALSE(root.state.flg_Variable2Active);

    // A failed store of "nix" must not touch memory. This is shown by clearing, recalling and
    // finding the 5 stored earlier.
    Keypad memory;
    memory.press({"5", "R > M", "@1:nix"});
    EXPECT_THROW(memory.step("R > M"), RuntimeError);
    memory.press({"löschen", "R < M"});
    EXPECT_EQ(memory.shown()[0], "5");           // the memory kept its old value
}

#include "window/qt/form1.hpp"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    // The window tests drive real widgets, without a display unless one is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The tests' looks are their own: no desktop's settings portal may change
    // them midway. Only the portal rows talk to one, the tests' own.
    if (qEnvironmentVariableIsEmpty("RECHNER_TEST_PORTAL")) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/rechner-tests-have-no-bus");
    }
    rechner::prepareScaling();
    QApplication app(argc, argv);
    rechner::prepareApplication(app);   // as the program does: German Qt texts
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

/*
 * Answers the command line if it asks for that alone; otherwise builds the application, readies
 * it, and shows Form1 until its event loop ends.
 */
#include "window/qt/command_line.hpp"
#include "window/qt/form1.hpp"

#include <QApplication>

#include <iostream>

int main(int argc, char* argv[])
{
    // A status of zero or more ends the program with it; a negative one goes on to open the
    // window.
    if (const int status = rechner::answerCommandLine(argc, argv, std::cout, std::cerr); status >= 0) {
        return status;
    }
    // Must come before QApplication is made, so the scaling policy applies.
    rechner::prepareScaling();
    QApplication app(argc, argv);
    rechner::prepareApplication(app);
    rechner::Form1 form;
    form.show();
    return QApplication::exec();
}

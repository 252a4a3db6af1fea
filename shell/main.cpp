/*
 * Creates the Qt application before anything else, then returns the result of runPelgrove as the
 * exit code.
 */
#include "gui/application.h"
#include "shell/startup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName("Pelgrove");
    fw::installDefaultReports();
    return pelgrove::runPelgrove();
}

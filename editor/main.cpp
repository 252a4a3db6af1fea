/*
 * Creates the QApplication, which Qt needs before any widget, then runs the editor.
 */
#include "editor/startup.h"
#include "gui/application.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setApplicationName("Mapwright");
    fw::installDefaultReports();
    return mapwright::runMapwright();
}

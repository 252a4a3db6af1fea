// Mapwright, the map editor.
#include "editor/program.h"

int main(int argc, char** argv) { return fw::programMain(argc, argv, "Mapwright", mapwright::program()); }

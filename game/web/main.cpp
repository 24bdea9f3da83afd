// tapstory in a web page (see web/PageGame.h); the page stays after main returns.
#include "web/PageGame.h"

int main(int argc, char** argv) { return startPageGame(pageStartFrom(argc, argv)) ? 0 : 1; }

// tapstory in a web page (see web/PageGame.h); the page stays after main returns.
#include "web/PageGame.h"

int main() { return startPageGame() ? 0 : 1; }

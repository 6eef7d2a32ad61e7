// varnel: the desktop program, one window per session over one workspace.
#include "shell/desktop/application.h"

int main(int argc, char** argv) { return varnel::shell::desktop::runApplication(argc, argv); }

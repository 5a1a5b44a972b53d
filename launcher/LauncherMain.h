#pragma once

// The program entry: opens the document named by the first argument; returns the exit code.
int launcherMain(int argc, char **argv);

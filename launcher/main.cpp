/*
 * Passes the command line to launcherMain and returns its exit code.
 */
#include "launcher/LauncherMain.h"

int main(int argc, char **argv)
{
    return launcherMain(argc, argv);
}

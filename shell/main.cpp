/*
 * Passes the command line to WinMain and returns its result.
 */
#include "shell/WinMain.h"

int main(int argc, char **argv)
{
    return WinMain(argc, argv);
}

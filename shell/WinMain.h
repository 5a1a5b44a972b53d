#pragma once

// Program entry: builds the application, the main window and the settings window
// and runs the message loop.
int WinMain(int argc, char **argv);

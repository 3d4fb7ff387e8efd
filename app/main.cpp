/*
 * Program entry point; the exit code is what runApplication returns.
 */
#include <windows.h>

#include "app/startup.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    return runApplication(instance, showCommand);
}

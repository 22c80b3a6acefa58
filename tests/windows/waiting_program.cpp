// A program that only waits until it is ended: the program part of installers whose uninstallers
// the Windows tests start, so that an uninstaller's file belongs to a running program.
#include "platform/windows_api.h"

int main() {
    ::Sleep(120000);
    return 0;
}

/*
 * Runs the thread's Win32 message pump, translating and dispatching each message until WM_QUIT,
 * whose wParam becomes the returned status.
 */
#include "window_win32/win32_app.h"

#include "platform/windows_api.h"

namespace vetrolet::win32 {

int run_message_loop() {
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

void end_message_loop(int status) { PostQuitMessage(status); }

}  // namespace vetrolet::win32

#pragma once

// The program's message loop over its Win32 windows.

namespace vetrolet::win32 {

// Dispatches the thread's window messages until end_message_loop; returns its status.
int run_message_loop();
// Ends run_message_loop with `status` once the messages already queued are handled.
void end_message_loop(int status);

}  // namespace vetrolet::win32

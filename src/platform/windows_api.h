#pragma once

// Windows' own header, as every Windows file of the platform takes it: without the min and max
// macros, which break std::min and std::max, and without the parts nothing here uses.
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

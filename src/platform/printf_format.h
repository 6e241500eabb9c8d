#pragma once
// PRINTF_FORMAT(f, a): the function's argument f is a printf format and its
// arguments start at a; the compiler checks them. On MinGW plain "printf"
// would mean the dialect of the system's C runtime, but the program is
// built with MinGW's own C99 printf family (__USE_MINGW_ANSI_STDIO), whose
// dialect is GNU's.

#if defined(__MINGW32__)
#define PRINTF_FORMAT(f, a) __attribute__((format(gnu_printf, f, a)))
#else
#define PRINTF_FORMAT(f, a) __attribute__((format(printf, f, a)))
#endif

/* Whether AVX2 can be used, as the C library found at its own start: no program pays for asking the
   processor again (a probe that a virtual machine traps). The C library's header is C only; line_ends.h
   declares the function for the viewer. */

#if defined(__x86_64__) && defined(__has_include)
#if __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>
#define QORWIN_ASK_C_LIBRARY 1
#endif
#endif

int qorwin_avx2_active(void) {
#ifdef QORWIN_ASK_C_LIBRARY
    return CPU_FEATURE_ACTIVE(AVX2);
#else
    return 0;
#endif
}

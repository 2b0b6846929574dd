/* Linked into the sanitized build only (GYROLITH_SANITIZE).

   Mesa's software rasterizer (swrast_dri, llvmpipe) keeps a block that its
   display-list compiler allocates in glEndList after the context is
   destroyed. Its frames carry no frame pointers, so LeakSanitizer records the
   block as allocated by "swrast_dri.so" and nothing more: a suppression that
   names the library would hide every leak the driver allocates for us, a
   rendering context, a display list or a buffer left behind included.

   Instead this glEndList, which the executable's own calls bind to, runs the
   driver's with LeakSanitizer looking away: only what is allocated inside
   glEndList itself is exempt. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <sanitizer/lsan_interface.h>
#include <stdio.h>
#include <stdlib.h>

void glEndList(void)
{
    static void (*driver)(void);
    if (!driver) {
        *(void**)&driver = dlsym(RTLD_NEXT, "glEndList");
        if (!driver) {
            fprintf(stderr, "lsan-glendlist: no glEndList after the executable's: %s\n", dlerror());
            abort();
        }
    }
    __lsan_disable();
    driver();
    __lsan_enable();
}

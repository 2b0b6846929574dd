/* A library with 48 bytes of thread-local storage, loaded at run time: each
 * thread's block of it is a 48-byte heap chunk, and with AddressSanitizer's
 * 16-byte chunk header every such chunk begins 16 bytes past a page. */
#include <stdlib.h>

static __thread void* kept[6];

/* Keeps a new block in this thread's storage alone; leaks it instead if
 * asked, so that the leak check has something to find. */
void keep(int leak) {
    kept[0] = malloc(100);
    if (leak)
        kept[0] = NULL;
}

/* Loads the module, has a few threads each keep a block in its thread-local
 * storage, and exits with them still running, so that the leak check at exit
 * scans every thread's blocks.
 *
 *     threads MODULE [leak]
 */
#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

enum { THREADS = 4 };

static void (*keep)(int);
static int leak;
static pthread_barrier_t kept;

static void* run(void* unused) {
    (void)unused;
    keep(leak);
    pthread_barrier_wait(&kept);
    for (;;)
        pause();
    return NULL;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: threads MODULE [leak]\n");
        return 2;
    }
    leak = argc > 2 && strcmp(argv[2], "leak") == 0;
    void* module = dlopen(argv[1], RTLD_NOW);
    if (!module || !(*(void**)& keep = dlsym(module, "keep"))) {
        fprintf(stderr, "threads: %s\n", dlerror());
        return 2;
    }
    pthread_barrier_init(&kept, NULL, THREADS + 1);
    for (int i = 0; i < THREADS; i++) {
        pthread_t thread;
        if (pthread_create(&thread, NULL, run, NULL) != 0) {
            perror("threads: pthread_create");
            return 2;
        }
    }
    pthread_barrier_wait(&kept);
    return 0;
}

/* The floor of reading an input at the speed of the disk: reads standard input, or each named
 * file ("-": standard input), in order, to its end in 64 KiB reads and does nothing else;
 * exits 0. */
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

static unsigned char buffer[65536];

static void readToEnd(int fd) {
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
}

int main(int argc, char** argv) {
    if (argc == 1) readToEnd(0);
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "-") == 0) {
            readToEnd(0);
            continue;
        }
        int fd = open(argv[i], O_RDONLY);
        if (fd < 0) continue;
        readToEnd(fd);
        close(fd);
    }
    _exit(0);
}

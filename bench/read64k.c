/* The floor of reading an input at the speed of the disk: reads standard input, or each named
 * file ("-": standard input), in order, to its end in 64 KiB reads and does nothing else; exits
 * 0. With "-o FILE" first, it then writes one line to FILE, created or emptied, as a front end
 * writes its feedback file. */
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

static unsigned char buffer[65536];

static void readToEnd(int fd) {
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
}

int main(int argc, char** argv) {
    const char* output = 0;
    int first = 1;
    if (argc >= 3 && strcmp(argv[1], "-o") == 0) {
        output = argv[2];
        first = 3;
    }
    if (argc == first) readToEnd(0);
    for (int i = first; i < argc; ++i) {
        if (strcmp(argv[i], "-") == 0) {
            readToEnd(0);
            continue;
        }
        int fd = open(argv[i], O_RDONLY);
        if (fd < 0) continue;
        readToEnd(fd);
        close(fd);
    }
    if (output != 0) {
        int fd = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            (void)!write(fd, "OK\n", 3);
            close(fd);
        }
    }
    _exit(0);
}

/* The floor of the checker's cost: the system calls a checker must make and nothing else. Opens
 * both files, reads each to its end in 256-byte reads, closes it, and writes a three-line report
 * one line per write. */
#include <fcntl.h>
#include <unistd.h>

static unsigned char buffer[256];

static void readToEnd(const char* name) {
    int fd = open(name, O_RDONLY);
    if (fd < 0) return;
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
    close(fd);
}

int main(void) {
    readToEnd("rk.sis");
    readToEnd("rk.val");
    write(1, "200\r\n", 5);
    write(1, "Score: 100\r\n", 12);
    write(1, "Error: OK\r\n", 11);
    _exit(0);
}

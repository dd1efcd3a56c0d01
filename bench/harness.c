/* Times whole processes: runs a checker and one or more reference programs in a case directory,
 * interleaved, and prints for each reference the ratios of the checker's wall time to its own.
 *
 *   harness DIR PAIRS OUTPREFIX CHECKER REFERENCE...
 *
 * Every program runs in DIR with standard input and output on /dev/null; a first untimed run of
 * program k (the checker is 0) writes its standard output and standard error to OUTPREFIX.k for
 * the caller to check. A program is given as words apart by single spaces: the executable, then
 * its arguments, where "<FILE" takes standard input from FILE (relative to DIR), "<|FILE" takes
 * it from a pipe that a child of the harness fills with FILE's bytes, "exit=N" is the exit code
 * the program must end with (0 when not given), and "fresh=FILE" removes FILE (relative to DIR)
 * before each run, as a judge gives every run a fresh directory for the files a program writes.
 * The clock starts after the removal and after the pipe's writer has started; an input that fits
 * in the pipe (64 KiB) is written in full before it starts, so that only the program is timed.
 * Then PAIRS rounds follow; each round runs every program once, the order rotating from round to
 * round, and pairs the checker's time with each reference's time of the same round. Wall time is
 * taken around fork, exec and wait4, and peak RSS comes from wait4's rusage.
 *
 * Output, one line per reference:
 *   NAME RATIO_MEDIAN RATIO_P25 RATIO_P75 RATIO_MIN RATIO_MAX CHECKER_RSS_KIB REFERENCE_RSS_KIB
 * where the RSS figures are the largest seen over the timed runs.
 *
 * The harness is linked statically and keeps its memory small: a forked child's peak RSS counts
 * the parent's pages it inherited before the exec, so the harness must stay below what it
 * measures. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { MaxPrograms = 8, MaxPairs = 20000, MaxWords = 32 };

/* One program as given on the command line. */
struct Program {
    char path[4096];
    char words[4096];         /* the given words, NUL-separated */
    char* argv[MaxWords + 1]; /* the executable's path and its arguments */
    const char* input;        /* the file on standard input; NULL: /dev/null */
    int piped;                /* the input arrives through a pipe */
    int exitCode;             /* the exit code it must end with */
    const char* fresh;        /* removed before each run; NULL: none */
};

static double seconds[MaxPrograms][MaxPairs];
static long peakRss[MaxPrograms];
static double ratios[MaxPairs];

static void fail(const char* what) {
    fprintf(stderr, "harness: %s: %s\n", what, strerror(errno));
    exit(2);
}

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

/* Copies `input` (relative to `dir`) into the pipe `out` and exits: the writer of a piped
 * standard input. */
static void feedPipe(const char* dir, const char* input, int out) {
    static char chunk[65536];
    const int in = chdir(dir) == 0 ? open(input, O_RDONLY) : -1;
    if (in < 0) _exit(126);
    for (;;) {
        const ssize_t got = read(in, chunk, sizeof chunk);
        if (got <= 0) _exit(got == 0 ? 0 : 126);
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(out, chunk + done, (size_t)(got - done));
            if (put <= 0) _exit(0); /* the reader stopped reading */
            done += put;
        }
    }
}

/* Waits for the writer of a piped input; one that failed ends the harness. */
static void waitWriter(pid_t writer, const char* input) {
    int status = 0;
    while (waitpid(writer, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "harness: the writer of %s failed\n", input);
        exit(2);
    }
}

/* Runs `program` in `dir` with standard output and standard error on `outPath`; returns the
 * wall time and stores the peak RSS in KiB. A program that does not end with its exit code ends
 * the harness. */
static double runOnce(const char* dir, const struct Program* program, const char* outPath,
                      long* rssKib) {
    if (program->fresh != NULL) {
        char path[8192];
        snprintf(path, sizeof path, "%s/%s", dir, program->fresh);
        if (unlink(path) != 0 && errno != ENOENT) fail(path);
    }
    int pipeEnds[2] = {-1, -1};
    pid_t writer = -1;
    if (program->piped) {
        if (pipe(pipeEnds) != 0) fail("pipe");
        writer = fork();
        if (writer < 0) fail("fork");
        if (writer == 0) {
            close(pipeEnds[0]);
            feedPipe(dir, program->input, pipeEnds[1]);
        }
        close(pipeEnds[1]);
        struct stat info;
        char path[8192];
        snprintf(path, sizeof path, "%s/%s", dir, program->input);
        if (stat(path, &info) != 0) fail(path);
        if (info.st_size <= 65536) {
            waitWriter(writer, program->input);
            writer = -1;
        }
    }
    const double start = now();
    const pid_t child = fork();
    if (child < 0) fail("fork");
    if (child == 0) {
        const int out = open(outPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || chdir(dir) != 0) _exit(126);
        int in = pipeEnds[0];
        if (!program->piped) in = open(program->input != NULL ? program->input : "/dev/null",
                                       O_RDONLY);
        if (in < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        close(in);
        close(out);
        char* const envp[] = {NULL};
        execve(program->path, program->argv, envp);
        _exit(127);
    }
    if (program->piped) close(pipeEnds[0]);
    int status = 0;
    struct rusage usage;
    pid_t got;
    do {
        got = wait4(child, &status, 0, &usage);
    } while (got < 0 && errno == EINTR);
    const double elapsed = now() - start;
    if (got != child) fail("wait4");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != program->exitCode) {
        fprintf(stderr, "harness: %s in %s ended with status %d\n", program->path, dir, status);
        exit(2);
    }
    if (writer > 0) waitWriter(writer, program->input);
    *rssKib = usage.ru_maxrss;
    return elapsed;
}

/* Reads a program's words (see the top of this file) into `program`; the executable's path is
 * resolved first, as the programs run in DIR. */
static void parseProgram(const char* given, struct Program* program) {
    if (strlen(given) >= sizeof program->words) {
        fprintf(stderr, "harness: too long: %s\n", given);
        exit(2);
    }
    strcpy(program->words, given);
    int count = 0;
    for (char* word = strtok(program->words, " "); word != NULL; word = strtok(NULL, " ")) {
        if (strncmp(word, "<|", 2) == 0) {
            program->input = word + 2;
            program->piped = 1;
        } else if (word[0] == '<') {
            program->input = word + 1;
        } else if (strncmp(word, "fresh=", 6) == 0) {
            program->fresh = word + 6;
        } else if (strncmp(word, "exit=", 5) == 0) {
            program->exitCode = atoi(word + 5);
        } else if (count == MaxWords) {
            fprintf(stderr, "harness: more than %d words: %s\n", MaxWords, given);
            exit(2);
        } else {
            program->argv[count++] = word;
        }
    }
    if (count == 0) {
        fprintf(stderr, "harness: no executable in '%s'\n", given);
        exit(2);
    }
    if (realpath(program->argv[0], program->path) == NULL) fail(program->argv[0]);
    program->argv[0] = program->path;
    program->argv[count] = NULL;
}

static int compareDoubles(const void* a, const void* b) {
    const double x = *(const double*)a;
    const double y = *(const double*)b;
    return x < y ? -1 : x > y ? 1 : 0;
}

/* The q-quantile of sorted `values` (linear between neighbouring ranks). */
static double quantile(const double* values, int count, double q) {
    const double rank = q * (count - 1);
    const int low = (int)rank;
    if (low + 1 >= count) return values[count - 1];
    return values[low] + (rank - low) * (values[low + 1] - values[low]);
}

static const char* baseName(const char* path) {
    const char* slash = strrchr(path, '/');
    return slash != NULL ? slash + 1 : path;
}

int main(int argc, char** argv) {
    if (argc < 6) {
        fprintf(stderr, "usage: harness DIR PAIRS OUTPREFIX CHECKER REFERENCE...\n");
        return 2;
    }
    const char* dir = argv[1];
    const int pairs = atoi(argv[2]);
    const char* outPrefix = argv[3];
    const int programs = argc - 4;
    if (pairs < 1 || pairs > MaxPairs || programs > MaxPrograms) {
        fprintf(stderr, "harness: 1..%d pairs and at most %d programs\n", MaxPairs, MaxPrograms);
        return 2;
    }
    static struct Program program[MaxPrograms];
    for (int k = 0; k < programs; ++k) parseProgram(argv[4 + k], &program[k]);

    for (int k = 0; k < programs; ++k) {
        char outPath[4096];
        snprintf(outPath, sizeof outPath, "%s.%d", outPrefix, k);
        long rss;
        runOnce(dir, &program[k], outPath, &rss);
    }
    for (int round = 0; round < pairs; ++round) {
        for (int step = 0; step < programs; ++step) {
            const int k = (round + step) % programs;
            long rss;
            seconds[k][round] = runOnce(dir, &program[k], "/dev/null", &rss);
            if (rss > peakRss[k]) peakRss[k] = rss;
        }
    }

    for (int k = 1; k < programs; ++k) {
        for (int round = 0; round < pairs; ++round) {
            ratios[round] = seconds[0][round] / seconds[k][round];
        }
        qsort(ratios, (size_t)pairs, sizeof ratios[0], compareDoubles);
        printf("%s %.3f %.3f %.3f %.3f %.3f %ld %ld\n", baseName(program[k].path),
               quantile(ratios, pairs, 0.5), quantile(ratios, pairs, 0.25),
               quantile(ratios, pairs, 0.75), ratios[0], ratios[pairs - 1], peakRss[0], peakRss[k]);
    }
    return 0;
}

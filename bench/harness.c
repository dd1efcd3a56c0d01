/* Times whole processes: runs a checker and one or more reference programs in a case directory,
 * interleaved, and prints for each reference the ratios of the checker's wall time to its own.
 *
 *   harness DIR PAIRS OUTPREFIX CHECKER REFERENCE...
 *
 * Every program runs in DIR with standard input and output on /dev/null; a first untimed run of
 * program k (the checker is 0) writes its standard output to OUTPREFIX.k for the caller to check.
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
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { MaxPrograms = 8, MaxPairs = 20000 };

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

/* Runs `program` in `dir` with standard output on `outPath`; returns the wall time and stores
 * the peak RSS in KiB. A child that does not exit with code 0 ends the harness. */
static double runOnce(const char* dir, const char* program, const char* outPath, long* rssKib) {
    const double start = now();
    const pid_t child = fork();
    if (child < 0) fail("fork");
    if (child == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(outPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || chdir(dir) != 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(out, 2);
        close(in);
        close(out);
        char* const argv[] = {(char*)program, NULL};
        char* const envp[] = {NULL};
        execve(program, argv, envp);
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    pid_t got;
    do {
        got = wait4(child, &status, 0, &usage);
    } while (got < 0 && errno == EINTR);
    const double elapsed = now() - start;
    if (got != child) fail("wait4");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "harness: %s in %s ended with status %d\n", program, dir, status);
        exit(2);
    }
    *rssKib = usage.ru_maxrss;
    return elapsed;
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
    /* The programs run in DIR, so relative paths are resolved first. */
    static char resolved[MaxPrograms][4096];
    const char* program[MaxPrograms];
    for (int k = 0; k < programs; ++k) {
        if (realpath(argv[4 + k], resolved[k]) == NULL) fail(argv[4 + k]);
        program[k] = resolved[k];
    }

    for (int k = 0; k < programs; ++k) {
        char outPath[4096];
        snprintf(outPath, sizeof outPath, "%s.%d", outPrefix, k);
        long rss;
        runOnce(dir, program[k], outPath, &rss);
    }
    for (int round = 0; round < pairs; ++round) {
        for (int step = 0; step < programs; ++step) {
            const int k = (round + step) % programs;
            long rss;
            seconds[k][round] = runOnce(dir, program[k], "/dev/null", &rss);
            if (rss > peakRss[k]) peakRss[k] = rss;
        }
    }

    for (int k = 1; k < programs; ++k) {
        for (int round = 0; round < pairs; ++round) {
            ratios[round] = seconds[0][round] / seconds[k][round];
        }
        qsort(ratios, (size_t)pairs, sizeof ratios[0], compareDoubles);
        printf("%s %.3f %.3f %.3f %.3f %.3f %ld %ld\n", baseName(program[k]),
               quantile(ratios, pairs, 0.5), quantile(ratios, pairs, 0.25),
               quantile(ratios, pairs, 0.75), ratios[0], ratios[pairs - 1], peakRss[0], peakRss[k]);
    }
    return 0;
}

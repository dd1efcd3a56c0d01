// The legacy front end: the fixed file names of the current directory, and the report.

#include "frontends/legacy.h"

#include "checker/run.h"
#include "frontends/legacy_report.h"

void runChecker() {
    static Judging run;
    judge(run, "rk.sis", "rk.val");
    reportOutcome(run.outcome);
}

#include "checker/report.h"

int main() { runChecker(); }

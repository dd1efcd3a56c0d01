#include "frontends/legacy.h"
#include "version/product_version.h"

int main() { runChecker(); }

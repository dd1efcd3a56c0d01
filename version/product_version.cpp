#include "version/product_version.h"

#include "checker_version.h"

__attribute__((used)) const char ProductVersion[] = CHECKER_NAME_AND_VERSION;

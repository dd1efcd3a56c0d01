#include "frontends/legacy.h"
#include "checker_version.h"

// The name and version, kept in the executable as one plain string: `strings checker | grep
// '^checker '` finds it. The checker reads no arguments, so nothing prints it.
extern const char ProductVersion[];
__attribute__((used)) const char ProductVersion[] = CHECKER_NAME_AND_VERSION;

int main() { runChecker(); }

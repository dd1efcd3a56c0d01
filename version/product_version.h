#pragma once
// The product's name and version, kept in every executable as one plain string, "checker 1.0.0
// (<commit>)": `strings EXECUTABLE | grep '^checker '` finds it. Every executable's entry
// includes this header, and its build links product_version.cpp.

extern const char ProductVersion[];

#pragma once
// A limit on the address space (ulimit -v, prlimit --as), which the
// platform's start fits its threads to and messages about memory name.
#include <string>

bool AddressSpaceLimited();
// What a message about running out of memory adds under a limit on the
// address space: " (the address space is limited to N MiB)"; empty without
// one. The platform's start fits its threads to such a limit.
std::string AddressSpaceNote();

// Entry point of the program. Until the main window exists it prints the product name and
// the version line.

#include <cstdio>

#include "app/version.h"

int main()
{
    std::printf("%s\nVer. %s rev. %d %dbit for (at least) %s (%s %s)\n", app::kProductName, app::kVersion,
        app::kRevision, app::kBitness, app::kMinimumSystem, __DATE__, __TIME__);
    return 0;
}

// The long soak, for scripts/reliability.sh: soak_run CHANGES. Prints the memory and the
// objects held every hundred changes; exits 1 when a change failed, memory grew by 1 MB
// or more after the first hundred changes, or the objects at the end are not those after
// ten changes.
#include <cstdio>
#include <cstdlib>

#include "tests/soak/soak.h"

int main(int argc, char** argv) {
    const int changes = argc > 1 ? std::atoi(argv[1]) : 1000;
    const SoakRun run = runSoak(changes);
    for (const SoakSample& s : run.samples)
        if (s.change == 10 || s.change % 100 == 0)
            std::printf("  after %4d changes: %.2f MB committed, %s\n", s.change, s.memory / 1048576.0,
                        s.objects.text().c_str());
    std::printf("soak: %d changes (%d next, %d previous, %d ends of songs, %d seeks)%s%s\n", run.changes, run.nexts,
                run.previouses, run.ends, run.seeks, run.failure.empty() ? "" : ": ", run.failure.c_str());
    const SoakSample* hundred = run.at(100);
    const SoakSample* early = run.at(10);
    if (!run.failure.empty() || !hundred || !early) return 1;
    const SoakSample& late = run.samples.back();
    const double growth = (double(late.memory) - double(hundred->memory)) / 1048576.0;
    std::printf("soak: memory %+.3f MB from change 100 to change %d; objects after %d changes: %s; after %d: %s\n",
                growth, late.change, early->change, early->objects.text().c_str(), late.change,
                late.objects.text().c_str());
    return growth < 1.0 && late.objects == early->objects ? 0 : 1;
}

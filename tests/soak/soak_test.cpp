// A short soak: fifty track changes of every kind leave the process holding what it held
// after ten, GDI objects, windows and kernel handles alike. (Its memory is a figure of the
// long run, scripts/reliability.sh.)
#include <gtest/gtest.h>

#include "tests/soak/soak.h"

TEST(Soak, FiftyTrackChangesLeaveNoObjectsBehind) {
    const SoakRun run = runSoak(50);
    ASSERT_EQ(run.failure, "");
    const SoakSample* early = run.at(10);
    const SoakSample* late = run.at(50);
    ASSERT_NE(early, nullptr);
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->objects, early->objects) << "after " << early->change << ": " << early->objects.text()
                                             << "; after " << late->change << ": " << late->objects.text();
    EXPECT_GT(early->objects.gdi, 0);
    EXPECT_GT(early->objects.handles, 0);
}

/*
 * Checks that MessageBeep reaches only the innermost RecordedBeeps that is alive, in call order,
 * and the outer one again after the inner one is gone.
 */
#include "framework/message_beep.h"
#include "tests/support/recorded_beeps.h"

#include <gtest/gtest.h>

using namespace framework;

TEST(MessageBeep, ReachesTheInstalledBeeperInOrderAndNothingElse) {
    MessageBeep(kBeepError); // nobody listens: nothing happens
    testsupport::RecordedBeeps outer;
    {
        testsupport::RecordedBeeps inner;
        MessageBeep(kBeepError);
        MessageBeep(kBeepInformation);
        EXPECT_EQ(inner.Types, (std::vector<unsigned>{16, 64}));
    }
    MessageBeep(kBeepInformation);
    EXPECT_EQ(outer.Types, (std::vector<unsigned>{64}));
}

#include "update/VersionComparison.h"

#include <gtest/gtest.h>

TEST (VersionComparison, ComparesPartByPartAsNumbers)
{
    struct Case
    {
        const char* candidate;
        const char* current;
        bool newer;
    };

    for (const auto& c : std::initializer_list<Case>{
             {"1.1.10", "1.1.3", true},
             {"1.2", "1.1.3", true},
             {"1.1.3", "1.1.3", false},
             {"1.1.3.0", "1.1.3", false},
             {"1.1.2", "1.1.3", false},
             {"2", "1.9.9", true},
             {"1.1.3-beta", "1.1.3", false}, // the part "3-beta" reads as 3
             {"", "1.1.3", false},
             {"1.1.3", "", true},
             {"1..4", "1.0.3", true},                      // an empty part counts as 0
             {"v2.0", "1.1.3", false},                     // a leading letter makes the first part 0
             {" 1.2", "1.1.3", true},                      // leading white space is skipped
             {"1.-2", "1.0", false},                       // a sign belongs to the number
             {"99999999999999999999999.0", "1.1.3", true}, // too large to represent: saturates
             {"1.1.3", "99999999999999999999999", false},
         })
        EXPECT_EQ (isNewerVersion (c.candidate, c.current), c.newer) << c.candidate << " vs " << c.current;
}

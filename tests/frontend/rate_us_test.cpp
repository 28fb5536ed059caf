/*
 * Checks that calls of CheckForRateUs() are counted in a static that survives scene loads, that
 * the popup opens from the third call on, and that a stored RateUsDone ends both the counting and
 * the prompt.
 */
#include "frontend/RateUs.h"
#include "frontend_fixture.h"

namespace ls {
namespace {

constexpr const char* kGameplay = R"({ "objects": [
    { "name": "Rate", "components": [ { "type": "RateUs", "fields": { "RateUsPopup": "/Rate/Popup" } } ],
      "children": [ { "name": "Popup", "active": false } ] } ] })";

struct Rating : test::FrontendTest {
    RateUs& visit() {
        load_as(5, kGameplay);
        h.step();
        return h.get<RateUs>("/Rate");
    }
    bool popup() { return active("/Rate/Popup"); }
};

TEST_F(Rating, TheThirdCheckOfARunShowsThePopupAcrossVisitsAndNotNowKeepsCounting) {
    EXPECT_FALSE(RateUs::instance) << "only a check registers the instance";
    visit().CheckForRateUs();
    EXPECT_EQ(RateUs::instance.get(), &h.get<RateUs>("/Rate"));
    EXPECT_FALSE(popup());
    RateUs& second = visit();
    EXPECT_FALSE(RateUs::instance) << "the earlier visit's instance went with its scene";
    second.CheckForRateUs();
    EXPECT_FALSE(popup());
    RateUs& third = visit();
    third.CheckForRateUs();
    EXPECT_TRUE(popup());
    // One check in each of three visits gives 3, provided the static count was 0 when the test
    // began.
    EXPECT_EQ(RateUs::RateUsCount, 3);
    third.NotNow();
    EXPECT_FALSE(popup());
    EXPECT_EQ(RateUs::RateUsCount, 3);
    EXPECT_FALSE(prefs().has_key("RateUsDone"));
    // A fourth check opens the popup as well, so three is a threshold and not a single hit.
    third.CheckForRateUs();
    EXPECT_TRUE(popup());
}

TEST_F(Rating, GoingToTheStoreEndsThePromptForGood) {
    // Starts one short of the threshold, so a single check opens the popup.
    RateUs::RateUsCount = 2;
    RateUs& r = visit();
    r.CheckForRateUs();
    ASSERT_TRUE(popup());
    r.GoToStoreLink();
    EXPECT_FALSE(popup());
    EXPECT_EQ(prefs().get_int("RateUsDone"), 1);

    RateUs::RateUsCount = 0;  // a later run
    RateUs& later = visit();
    // Five checks would pass the threshold if they were still counted.
    for (int i = 0; i < 5; ++i) later.CheckForRateUs();
    EXPECT_FALSE(popup());
    EXPECT_EQ(RateUs::RateUsCount, 0) << "checks are not counted once done";
    EXPECT_EQ(RateUs::instance.get(), &later);
}

}  // namespace
}  // namespace ls

#include "frontend/ConcentAndPolicy.h"
#include "frontend/Experience.h"
#include "frontend_fixture.h"

namespace ls {
namespace {

constexpr const char* kPanels = R"({ "objects": [
    { "name": "Notice", "components": [ { "type": "Experience", "fields": { "panel": "/Notice/Panel" } } ],
      "children": [ { "name": "Panel", "active": false } ] },
    { "name": "Consent", "components": [ { "type": "ConcentAndPolicy", "fields": {
        "consentPanel": "/Consent/Question", "privacyPanel": "/Consent/Text" } } ],
      "children": [ { "name": "Question", "active": false }, { "name": "Text", "active": false } ] } ] })";

struct Consent : test::FrontendTest {
    void enter() {
        load_as(1, kPanels);
        h.step();
    }
    ConcentAndPolicy& consent() { return h.get<ConcentAndPolicy>("/Consent"); }
};

TEST_F(Consent, TheExperienceNoticeShowsOnOneVisitPerInstallation) {
    enter();
    EXPECT_TRUE(active("/Notice/Panel"));
    EXPECT_EQ(prefs().get_int("Consent"), 1) << "stored when shown, whatever the answer";
    h.get<Experience>("/Notice").Not_Agree();
    EXPECT_FALSE(active("/Notice/Panel"));
    enter();
    EXPECT_FALSE(active("/Notice/Panel"));

    // A new run with the key stored (a kill while it was open) does not show it either.
    Experience::IsOnce = false;
    enter();
    EXPECT_FALSE(active("/Notice/Panel"));
}

TEST_F(Consent, TheNoticeIsShownOncePerRunEvenIfTheKeyIsLost) {
    enter();
    prefs().set_int("Consent", 0);
    enter();
    EXPECT_FALSE(active("/Notice/Panel"));
}

TEST_F(Consent, LearnHowLeavesTheNoticeOpen) {
    enter();
    h.get<Experience>("/Notice").LearnHow();
    EXPECT_TRUE(active("/Notice/Panel"));
    h.get<Experience>("/Notice").I_Agree();
    EXPECT_FALSE(active("/Notice/Panel"));
}

struct ConsentAnswer : Consent, ::testing::WithParamInterface<int> {};

TEST_P(ConsentAnswer, IsStoredAndThePanelNeverReturns) {
    int answer = GetParam();
    enter();
    EXPECT_TRUE(active("/Consent/Question"));
    EXPECT_FALSE(prefs().has_key("ConsentSet"));
    answer ? consent().Accept() : consent().Decline();
    EXPECT_FALSE(active("/Consent/Question"));
    ASSERT_TRUE(prefs().has_key("ConsentSet"));
    EXPECT_EQ(prefs().get_int("ConsentSet"), answer);
    enter();
    EXPECT_FALSE(active("/Consent/Question"));
}

INSTANTIATE_TEST_SUITE_P(AcceptAndDecline, ConsentAnswer, ::testing::Values(1, 0));

TEST_F(Consent, ThePrivacyTextOpensAndCloses) {
    enter();
    consent().ShowPrivacy();
    EXPECT_TRUE(active("/Consent/Text"));
    consent().PrivacyOkay();
    EXPECT_FALSE(active("/Consent/Text"));
}

}  // namespace
}  // namespace ls

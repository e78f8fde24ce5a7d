/*
 * Tests the recording social SDK and the masking of secrets in text. A call on the SDK is
 * journaled with its arguments, and its result reaches the callback later, when the engine runs a
 * frame or DeliverPending is called. Log-in and refresh issue tokens that SecretMask then hides.
 * The mask's memory and the player are static, so the fixture resets both around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Player.h"
#include "platform/RecordingSocialSdk.h"
#include "platform/SecretMask.h"

namespace platform {
namespace {

class SocialSdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Player::Reset();
        SecretMask::ForgetAllForTesting();
    }
    void TearDown() override {
        SecretMask::ForgetAllForTesting();
        engine::Player::Reset();
    }

    // The vector is captured by reference and must live until the result is delivered. The result
    // is copied, so the test does not depend on how long the pointer stays valid.
    static SdkResultCallback Keep(std::vector<SdkResult>& into) {
        return [&into](const SdkResult* r) { into.push_back(*r); };
    }
};

TEST_F(SocialSdkTest, SecretsAndTokenFieldsAreMaskedWhereverTheyStand) {
    SecretMask::Remember("EAATsecret123456");
    SecretMask::Remember("abc");  // too short to mask safely: ignored
    struct Case { const char* text; const char* masked; };
    // Only the first row relies on a remembered secret. The next four are found by field name in
    // JSON, query and label form, and the mask stops at the closing quote, the ampersand or the
    // space. The last two hold no token field and stay as they are.
    const Case cases[] = {
        {"token EAATsecret123456 here", "token ******** here"},
        {"{\"access_token\":\"EAATother99\",\"user_id\":\"7\"}", "{\"access_token\":\"********\",\"user_id\":\"7\"}"},
        {"access_token=zzz999&expires=5", "access_token=********&expires=5"},
        {"TokenString: qqq111 rest", "TokenString: ******** rest"},
        {"{\"token_string\" : \"x1\"}", "{\"token_string\" : \"********\"}"},
        {"the token is fine as a word", "the token is fine as a word"},
        {"abc and tokenless", "abc and tokenless"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SecretMask::Apply(c.text), c.masked);
    }
}

TEST_F(SocialSdkTest, ResultsArriveOnTheNextFrameAndLogInIssuesAMaskedToken) {
    RecordingSocialSdk sdk;
    std::vector<SdkResult> results;
    sdk.LogInWithReadPermissions({"public_profile", "email"}, Keep(results));
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(sdk.IsLoggedIn());
    engine::Player::RunFrame();
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(sdk.IsLoggedIn());
    // Copied, because the refresh below replaces the current token.
    std::string token = sdk.CurrentAccessToken()->tokenString;
    // The raw result does carry the real token; the checks after it look at text that has passed
    // through the mask.
    EXPECT_NE(results[0].rawResult.find(token), std::string::npos);
    EXPECT_EQ(SecretMask::Apply(results[0].text).find(token), std::string::npos);
    EXPECT_EQ(SecretMask::Apply(sdk.CurrentAccessToken()->ToString()).find(token), std::string::npos);
    // A refresh issues a new token, which is masked too.
    sdk.RefreshCurrentAccessToken(Keep(results));
    sdk.DeliverPending();
    std::string refreshed = sdk.CurrentAccessToken()->tokenString;
    EXPECT_NE(refreshed, token);
    EXPECT_EQ(SecretMask::Apply(results[1].text).find(refreshed), std::string::npos);
    EXPECT_EQ(sdk.Journal()[0].Describe(), "LogInWithReadPermissions permissions=public_profile,email");
}

TEST_F(SocialSdkTest, ScriptedOutcomesAnswerTheNextCallOfTheirOperation) {
    RecordingSocialSdk sdk;
    std::vector<SdkResult> results;
    // Outcomes queue up by operation name and are used once each. Of the three shares below the
    // first is cancelled, the second fails and the third, with nothing scripted, succeeds. The
    // log-in is of another operation and takes none of them.
    sdk.ScriptOutcome("ShareLink", SdkOutcome::Cancelled);
    sdk.ScriptOutcome("ShareLink", SdkOutcome::Error, "Network down");
    for (int i = 0; i < 3; ++i) sdk.ShareLink("https://example.com/", "", "", std::nullopt, Keep(results));
    sdk.LogInWithReadPermissions({}, Keep(results));
    // Waits for the publish log-in further down; the delivery in between does not use it up.
    sdk.ScriptOutcome("LogInWithPublishPermissions", SdkOutcome::Error);
    sdk.DeliverPending();
    ASSERT_EQ(results.size(), 4u);
    EXPECT_TRUE(results[0].cancelled);
    EXPECT_EQ(results[1].error, "Network down");
    EXPECT_FALSE(results[2].rawResult.empty());
    EXPECT_TRUE(results[2].error.empty());
    EXPECT_TRUE(sdk.IsLoggedIn());
    // An error leaves the log-in state as it was.
    sdk.LogOut();
    sdk.LogInWithPublishPermissions({"publish_actions"}, Keep(results));
    sdk.DeliverPending();
    EXPECT_FALSE(sdk.IsLoggedIn());
}

TEST_F(SocialSdkTest, AnUploadIsJournaledBySizeAndHashOnly) {
    RecordingSocialSdk sdk;
    WebForm form;
    form.fields["message"] = "hello";
    form.files.push_back({"image", "shot.png", "image/png", std::vector<std::uint8_t>(1000, 7)});
    // No callback is given, and the journal entry is there at once, without a delivery.
    sdk.GraphRequest("/me/photos", HttpMethod::Post, nullptr, &form);
    const SdkCall& call = sdk.Journal().back();
    EXPECT_EQ(call.Argument("method"), "POST");
    EXPECT_EQ(call.Argument("field:message"), "hello");
    // rfind with position 0 tests whether the text starts with this prefix.
    EXPECT_EQ(call.Argument("file:image").rfind("shot.png 1000 bytes fnv1a ", 0), 0u);
    // Sixteen more characters is the length of a 64-bit hash in hex, so the thousand bytes
    // themselves are not in the journal.
    EXPECT_EQ(call.Argument("file:image").size(), std::string("shot.png 1000 bytes fnv1a ").size() + 16);
}

}  // namespace
}  // namespace platform

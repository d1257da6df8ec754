// ssh's questions as the pass phrase helper carries them to the running program.
#include "ssh/AskpassRequest.h"

#include <gtest/gtest.h>

namespace {

const char* const kHostKeyPrompt =
    "The authenticity of host '[127.0.0.1]:2222 ([127.0.0.1]:2222)' can't be established.\n"
    "ED25519 key fingerprint is SHA256:nH/56l342dXvU5VCTgTWHd4FOJpkYDoW0GZySCtjGxE.\n"
    "This key is not known by any other names.\n"
    "Are you sure you want to continue connecting (yes/no/[fingerprint])? ";

// A request is a fixed first line, a line for the token, a line for the hint, and then the prompt,
// which runs to the end and may hold line breaks of its own. The refused texts have another number
// in the first line, stop after the token, or stop before it.
TEST(AskpassRequest, CarriesTokenHintAndPromptWhole)
{
    const t_askpassrequest request{"f00d", "", kHostKeyPrompt};
    const auto parsed = ParseAskpassRequest(BuildAskpassRequest(request));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->token, "f00d");
    EXPECT_EQ(parsed->hint, "");
    EXPECT_EQ(parsed->prompt, kHostKeyPrompt);
    for (const char* bad :
         {"", "quarrow-askpass 2\nf00d\n\nx", "quarrow-askpass 1\nf00d", "quarrow-askpass 1\n"}) {
        EXPECT_FALSE(ParseAskpassRequest(bad)) << bad;
    }
    // The first three lines take 21 bytes, so a prompt of the full limit puts the whole request 21
    // bytes over it.
    EXPECT_FALSE(ParseAskpassRequest("quarrow-askpass 1\nt\n\n" + std::string(kMaxAskpassRequestBytes, 'x')));
}

TEST(AskpassRequest, AnswersAreOneLineOrARefusal)
{
    EXPECT_EQ(ParseAskpassAnswer(BuildAskpassAnswer(std::string("pass phrase"))), "pass phrase");
    // An empty answer must stay distinct from a refusal: this parses to an optional holding "",
    // while the refusal below parses to no value.
    EXPECT_EQ(ParseAskpassAnswer(BuildAskpassAnswer(std::string())), "");
    EXPECT_FALSE(ParseAskpassAnswer(BuildAskpassAnswer(std::nullopt)));
    EXPECT_FALSE(ParseAskpassAnswer("yes\ntwo\nlines"));
    EXPECT_FALSE(ParseAskpassAnswer("maybe"));
}

TEST(AskpassRequest, TellsHostKeysFromSecretsAndKeepsTheFingerprint)
{
    EXPECT_EQ(ClassifyAskpassPrompt(kHostKeyPrompt, ""), AskpassKind::HostKey);
    EXPECT_EQ(ClassifyAskpassPrompt("Enter passphrase for key '/home/a/.ssh/id_ed25519': ", ""),
              AskpassKind::Secret);
    EXPECT_EQ(ClassifyAskpassPrompt("admin@host's password: ", ""), AskpassKind::Secret);
    // With a hint of "confirm" or "none" the kind is Confirm or Notice; with an empty hint the
    // prompt's wording has to decide.
    EXPECT_EQ(ClassifyAskpassPrompt("Allow use of key?", "confirm"), AskpassKind::Confirm);
    EXPECT_EQ(ClassifyAskpassPrompt("Confirm user presence", "none"), AskpassKind::Notice);
    const std::string details = HostKeyDetails(kHostKeyPrompt);
    EXPECT_NE(details.find("SHA256:nH/56l342dXvU5VCTgTWHd4FOJpkYDoW0GZySCtjGxE"), std::string::npos);
    EXPECT_EQ(details.find("Are you sure"), std::string::npos);
}

} // namespace

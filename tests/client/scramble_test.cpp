// Panel scrambling: known answers computed apart from this code, the table
// positions, round trips, and agreement with the fake server's own scrambler.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "client/scramble.h"
#include "tests/client/client_test_support.h"
#include "tests/support/fake_server.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes FromHex(const std::string& hex) {
    Bytes b;
    // Reads two digits at a time in either case; a digit left over at the end is ignored, so 5b5
    // gives the one byte 5b.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) b.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return b;
}

// Decoding undoes the mask in force at that moment, so a test with another mask has to set it
// before calling this.
talv::ScrambleKey KeyFrom(const Bytes& block) {
    talv::ScrambleKey key{};
    EXPECT_EQ(talv::DecodeScrambleKey(key, block.data(), block.size()), 1);
    return key;
}

// x = 0x01234567, y = 0x89ABCDEF, z = 0x0F1E2D3C with scrambling on, sent under
// the built-in mask.
const char kKeyBlock[] = "5b5bd32ca4c3863db50e4bee00aa77e1";

// Mask, generator and tables belong to the client as a whole and not to an object, so each test
// begins and ends with a reset; otherwise a mask set by one would spoil the known answers of
// another.
class ScrambleTest : public ::testing::Test {
protected:
    void SetUp() override { talv_test::ResetClient(); }
    void TearDown() override { talv_test::ResetClient(); }
};

TEST_F(ScrambleTest, KnownAnswers) {
    talv::ScrambleKey key = KeyFrom(FromHex(kKeyBlock));
    // Byte 0 switches scrambling on or off. x, y and z come after it, each with the low byte
    // first: x = 0x01234567 is 67 45 23 01 from byte 1.
    EXPECT_EQ(Bytes(key.begin(), key.end()), FromHex("016745230100efcdab89003c2d1e0f00"));
    talv::SeedScrambleGenerator(key);
    const uint32_t values[] = {0x85d13e6a, 0x00632165, 0x892a72f3, 0x8693b964, 0x00a0016b};
    for (uint32_t v : values) EXPECT_EQ(talv::NextScrambleValue(), v);

    talv::BuildScrambleTables(key);
    ASSERT_TRUE(talv::ScramblingOn());
    std::string text = "Talverin panel data";
    Bytes message(text.begin(), text.end());
    talv::ScrambleBuffer(message.data(), message.size());
    EXPECT_EQ(message, FromHex("64729030ffe3587f625081937dd5a8f1946600"));
    // Forward table 0, byte by byte: a one-byte message at position 0.
    const uint8_t table0[] = {0x01, 0x04, 0x4c, 0x5c, 0x74, 0xed, 0xd5, 0x89};
    // Positions count from the start of each call's buffer, so these one-byte messages all go
    // through table 0.
    for (uint8_t v = 0; v < 8; ++v) {
        uint8_t b = v;
        talv::ScrambleBuffer(&b, 1);
        EXPECT_EQ(b, table0[v]) << int(v);
    }
}

TEST_F(ScrambleTest, EqualSortKeysKeepTheSmallerByteFirst) {
    // With a zero mask and x = 1, y = z = 0 the generator is Fibonacci: byte
    // values 0 and 1 both get the key 1.
    talv::SetScrambleMaskText("00000000000000000000000000000000");
    Bytes block(16, 0);
    block[0] = 1;
    block[1] = 1;
    talv::ScrambleKey key = KeyFrom(block);
    talv::BuildScrambleTables(key);
    // The keys rise 1, 1, 2, 3, 5, 8, 13, 21, so 0 to 7 map to themselves only if the tie goes to
    // the smaller byte; the other way round, 0 and 1 would change places.
    for (uint8_t v = 0; v < 8; ++v) {
        uint8_t b = v;
        talv::ScrambleBuffer(&b, 1);
        EXPECT_EQ(b, v);
    }
    talv_test::ServerScrambler server(key);
    for (int v = 0; v < 256; ++v) {
        uint8_t b = static_cast<uint8_t>(v);
        talv::ScrambleBuffer(&b, 1);
        EXPECT_EQ(b, server.Forward(0, static_cast<uint8_t>(v)));
    }
}

TEST_F(ScrambleTest, EveryPositionModulo256HasItsTable) {
    talv::BuildScrambleTables(KeyFrom(FromHex(kKeyBlock)));
    int differing = 0;
    for (int v = 0; v < 256; ++v) {
        // With 257 equal bytes, position 256 comes back to table 0 and has to match position 0.
        Bytes b(257, static_cast<uint8_t>(v));
        talv::ScrambleBuffer(b.data(), b.size());
        EXPECT_EQ(b[0], b[256]) << v;
        differing += b[0] != b[1];
    }
    // Two tables may send a value to the same byte by chance, so the check asks for more than 200
    // of the 256 values and not for all.
    EXPECT_GT(differing, 200);
}

TEST_F(ScrambleTest, RoundTripsAndKeysThatTurnItOff) {
    std::mt19937 random(5);
    Bytes original(32767);
    for (auto& b : original) b = static_cast<uint8_t>(random());
    Bytes block = FromHex(kKeyBlock);
    talv::BuildScrambleTables(KeyFrom(block));
    Bytes data = original;
    talv::ScrambleBuffer(data.data(), data.size());
    EXPECT_NE(data, original);
    Bytes first = data;
    talv::UnscrambleBuffer(data.data(), data.size());
    EXPECT_EQ(data, original);

    // Flipping a bit in the masked block flips the same bit in the decoded key, here byte 3 from
    // 23 to 63.
    block[3] ^= 0x40;  // a second key replaces the first
    talv::BuildScrambleTables(KeyFrom(block));
    data = original;
    talv::ScrambleBuffer(data.data(), data.size());
    EXPECT_NE(data, first);

    block[0] = talv::GetScrambleMask()[0];  // decoded byte 0 is 0: off
    talv::BuildScrambleTables(KeyFrom(block));
    EXPECT_FALSE(talv::ScramblingOn());
    data = original;
    talv::ScrambleBuffer(data.data(), data.size());
    talv::UnscrambleBuffer(data.data(), data.size());
    EXPECT_EQ(data, original);

    talv::ScrambleKey untouched{};
    untouched[0] = 9;
    // One byte short: refused with 0, and the 9 shows that the key's first byte was left alone.
    EXPECT_EQ(talv::DecodeScrambleKey(untouched, block.data(), 15), 0);
    EXPECT_EQ(untouched[0], 9);
}

TEST_F(ScrambleTest, TheMaskIsASettingWithTheBuiltInDefault) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", "5a3c960fa5c369f01e874bd22db478e1"},
        {"00112233445566778899AABBCCDDEEFF", "00112233445566778899aabbccddeeff"},
        {"00112233445566778899AABBCCDDEEF", "5a3c960fa5c369f01e874bd22db478e1"},
        {"0011223344556677889zAABBCCDDEEFF", "5a3c960fa5c369f01e874bd22db478e1"},
    };
    for (const auto& c : cases) {
        // A text is taken only as 32 hex digits, in either case. 31 digits or a z bring back the
        // built-in mask, not the one set by an earlier case.
        talv::SetScrambleMaskText(c.text);
        const talv::ScrambleMask& m = talv::GetScrambleMask();
        EXPECT_EQ(Bytes(m.begin(), m.end()), FromHex(c.expected)) << c.text;
    }
}

TEST_F(ScrambleTest, ClientAndServerScramblersAgree) {
    std::mt19937 random(11);
    for (int round = 0; round < 5; ++round) {
        std::array<uint8_t, 16> key;
        for (auto& b : key) b = static_cast<uint8_t>(random());
        // Keeps byte 0 from being zero, which would turn scrambling off.
        key[0] |= 1;
        Bytes block = talv_test::ScrambleKeyPayload(key, talv::GetScrambleMask());
        talv::ScrambleKey decoded = KeyFrom(block);
        ASSERT_EQ(decoded, key);
        talv::BuildScrambleTables(decoded);
        talv_test::ServerScrambler server(key);

        // 1000 to 3999 bytes, so the positions pass 256 several times and use every table.
        Bytes payload(1000 + random() % 3000);
        for (auto& b : payload) b = static_cast<uint8_t>(random());
        Bytes onWire = payload;
        server.Scramble(onWire);
        talv::UnscrambleBuffer(onWire.data(), onWire.size());
        EXPECT_EQ(onWire, payload) << round;
        talv::ScrambleBuffer(onWire.data(), onWire.size());
        server.Unscramble(onWire);
        EXPECT_EQ(onWire, payload) << round;
    }
}

}  // namespace

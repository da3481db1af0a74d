// The argument encodings: known vectors, the limits of runs, spans and output
// blocks, and round trips through the client's own decoders over a socket.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "client/compression.h"
#include "client/run_length_scan.h"
#include "tests/client/client_test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }
using talv_test::Cat;

// Encodes into a block of exactly the argument's size, so that a write past it
// is a write past the allocation (caught under AddressSanitizer). Both scans,
// narrow and (where the processor has them) wide lanes, give the same bytes.
Bytes RunLength(const Bytes& in) {
    Bytes out;
    size_t n = talv::CompressArgument(in.data(), in.size(), out);
    EXPECT_LE(n, in.size());
    Bytes result(out.begin(), out.begin() + static_cast<long>(n));
    std::vector<size_t (*)(const uint8_t*, size_t, uint8_t*)> scans = {talv::CompressRunLengthNarrow};
    if (talv::WideLanesAvailable()) scans.push_back(talv::CompressRunLengthWide);
    for (auto* scan : scans) {
        std::unique_ptr<uint8_t[]> block(new uint8_t[std::max<size_t>(in.size(), 1)]);
        size_t m = scan(in.data(), in.size(), block.get());
        EXPECT_EQ(Bytes(block.get(), block.get() + m), result) << (scan == talv::CompressRunLengthWide ? "wide" : "narrow");
    }
    return result;
}
Bytes Delta(const Bytes& saved, const Bytes& in) {
    Bytes out;
    size_t n = talv::DeltaEncodeArgument(saved.data(), in.data(), in.size(), out);
    EXPECT_LE(n, in.size());
    return Bytes(out.begin(), out.begin() + static_cast<long>(n));
}

struct Case {
    const char* what;
    Bytes input;
    Bytes expected;  // empty: the encoder gives up
};

TEST(CompressionTest, RunLengthKnownVectors) {
    Bytes mixed = Cat({Text("abc"), Bytes(10, 'z'), Text("de")});
    const Case cases[] = {
        {"100 blanks", Bytes(100, ' '), {0x21, 0x00, 0x64, 0x20}},
        {"5 bytes", Text("ABCDE"), {}},
        {"no runs", Text("abcdefghijklmnopqrstuvwxyz"), {}},
        {"literal, run, literal", Cat({Text("abc"), Bytes(30, 'z'), Text("de")}),
         Cat({{0x22, 0, 3}, Text("abc"), {0x21, 0, 30, 'z'}, {0x22, 0, 2}, Text("de")})},
        // 3 + 3 + 4 + 3 + 2 = 15 = the length: allowed.
        {"exactly the length", mixed, Cat({{0x22, 0, 3}, Text("abc"), {0x21, 0, 10, 'z'}, {0x22, 0, 2}, Text("de")})},
        // The last literal would end 1 byte past the block: give up before writing it.
        {"a literal that would overrun", Cat({Bytes(6, 'A'), Text("bcdefg")}), {}},
        {"a run of 5 is no run", Cat({Bytes(5, 'q'), Bytes(20, 'r')}),
         Cat({{0x22, 0, 5}, Bytes(5, 'q'), {0x21, 0, 20, 'r'}})},
        {"runs stop at 30,000", Bytes(30007, 7), {0x21, 0x75, 0x30, 7, 0x21, 0, 7, 7}},
        {"runs of 30,001: the last byte is a literal", Bytes(30001, 7), {0x21, 0x75, 0x30, 7, 0x22, 0, 1, 7}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(RunLength(c.input), c.expected) << c.what;
}

TEST(CompressionTest, ChangeKnownVectors) {
    Bytes base = Text("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    Bytes one = base;
    one[10] = '#';
    Bytes two = one;
    two[30] = '$';
    // Windows compared as texts: a zero byte in both ends them as equal, so the
    // first span stops at 1 although byte 4 differs.
    Bytes zBase = Cat({Text("ABC"), {0}, Text("Z"), Bytes(15, 'q')});
    Bytes zNew = Cat({Text("XBC"), {0}, Text("Y"), Bytes(15, 'q')});
    const struct {
        const char* what;
        Bytes saved, input, expected;
    } cases[] = {
        {"unchanged", base, base, Bytes(6, 0)},
        {"one byte", base, one, Cat({{0, 0, 0, 10, 0, 1, '#'}, Bytes(6, 0)})},
        {"two spans", base, two, Cat({{0, 0, 0, 10, 0, 1, '#'}, {0, 0, 0, 30, 0, 1, '$'}, Bytes(6, 0)})},
        {"zero bytes end a window", zBase, zNew, Cat({{0, 0, 0, 0, 0, 1, 'X'}, {0, 0, 0, 4, 0, 1, 'Y'}, Bytes(6, 0)})},
        {"everything changed", base, Bytes(base.size(), '.'), {}},
        {"too short for the end record", Text("abcde"), Text("abcde"), {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Delta(c.saved, c.input), c.expected) << c.what;
}

// The run-length encoding step by step as the protocol describes it: look for a
// run at every position, literals of at most 30,000 bytes between runs.
Bytes ReferenceRunLength(const Bytes& in) {
    const size_t L = in.size();
    auto runAt = [&](size_t q) {
        size_t n = 0;
        while (q + n < L && n < 30000 && in[q + n] == in[q]) ++n;
        return n >= 6 ? n : 0;
    };
    Bytes out;
    size_t p = 0;
    while (p < L) {
        size_t q = p, run = 0;
        while (!(run = runAt(q)) && ++q < L && q - p < 30000) {
        }
        if (q > p) {
            if (out.size() + 3 + (q - p) > L || out.size() + 3 >= L) return {};
            out.insert(out.end(), {0x22, static_cast<uint8_t>((q - p) >> 8), static_cast<uint8_t>(q - p)});
            out.insert(out.end(), in.begin() + static_cast<long>(p), in.begin() + static_cast<long>(q));
        }
        p = q;
        if (run) {
            if (out.size() + 4 >= L) return {};
            out.insert(out.end(), {0x21, static_cast<uint8_t>(run >> 8), static_cast<uint8_t>(run), in[p]});
            p += run;
        }
        if (out.size() >= L && p < L) return {};
    }
    return out;
}

TEST(CompressionTest, RunLengthAgreesWithTheStepByStepEncoding) {
    std::mt19937 random(99);
    for (int round = 0; round < 400; ++round) {
        size_t n = 1 + random() % (round % 4 ? 200 : 65000);
        Bytes in(n);
        for (size_t i = 0; i < n;) {
            size_t len = 1 + random() % (random() % 3 ? 9 : 31000);
            uint8_t v = static_cast<uint8_t>(random() % 3);
            for (size_t k = 0; k < len && i < n; ++k, ++i) in[i] = random() % 5 ? v : static_cast<uint8_t>(random());
        }
        EXPECT_EQ(RunLength(in), ReferenceRunLength(in)) << "round " << round << ", " << n << " bytes";
    }
}

// Runs are looked for many neighbours at a time: a run at every place of a
// window and across its edges, of the shortest lengths and longer than it,
// must come out as the step-by-step encoding has it.
TEST(CompressionTest, RunLengthFindsRunsAtEveryPlace) {
    for (size_t length : {70u, 130u, 200u}) {
        for (size_t runLength : {5u, 6u, 7u, 63u, 64u, 65u, 90u}) {
            for (size_t at = 0; at + runLength <= length; ++at) {
                Bytes in(length);
                for (size_t i = 0; i < length; ++i) in[i] = static_cast<uint8_t>('a' + i % 7);  // no equal neighbours
                for (size_t i = at; i < at + runLength; ++i) in[i] = '#';
                EXPECT_EQ(RunLength(in), ReferenceRunLength(in))
                    << length << " bytes, a run of " << runLength << " at " << at;
            }
        }
    }
}

TEST(CompressionTest, SpansAndRunsAreMeasuredFromTheFirstByte) {
    Bytes runs = Cat({Bytes(6, 'a'), Text("b")});
    EXPECT_EQ(talv::FindByteRun(runs.data(), runs.size()), 6u);
    EXPECT_EQ(talv::FindByteRun(runs.data(), 5), 0u);
    Bytes saved(40000, 0), data(40000, 1);
    EXPECT_EQ(talv::FindChangedSpanEnd(saved.data(), data.data(), data.size()), 30000u);
    EXPECT_EQ(talv::FindChangedSpanEnd(saved.data(), data.data(), 7), 2u);  // stops 5 before the end
}

// Decodes a body with the client's decoder, fed through a socket as the server
// would send it.
Bytes Decode(uint8_t method, const Bytes& body, Bytes area, uint32_t length, uint32_t* counted = nullptr) {
    int pair[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    std::thread writer([&] {
        size_t done = 0;
        while (done < body.size()) {
            ssize_t r = write(pair[1], body.data() + done, body.size() - done);
            if (r <= 0) break;
            done += static_cast<size_t>(r);
        }
        shutdown(pair[1], SHUT_WR);
    });
    uint32_t counter = 0;
    kiv::ByteView view(area.data(), area.size());
    int ok = method == 0x21 ? talv::ClientUncompressArgument(pair[0], view, length, counter)
                            : talv::ApplyDeltaData(pair[0], view.Sub(0, length), counter);
    writer.join();
    close(pair[0]);
    close(pair[1]);
    EXPECT_EQ(ok, 1);
    if (counted) *counted = counter;
    return area;
}

TEST(CompressionTest, EncodedArgumentsDecodeToTheSameBytes) {
    talv_test::ClientWorkDir dir;
    std::mt19937 random(20240601);
    for (int round = 0; round < 200; ++round) {
        size_t n = 1 + random() % 70000;
        Bytes input(n);
        for (size_t i = 0; i < n;) {
            size_t len = 1 + random() % (random() % 2 ? 40000 : 12);
            uint8_t v = static_cast<uint8_t>(random());
            bool run = random() % 2;
            for (size_t k = 0; k < len && i < n; ++k, ++i) input[i] = run ? v : static_cast<uint8_t>(random());
        }
        Bytes rle = RunLength(input);
        if (!rle.empty()) {
            uint32_t counted = 0;
            EXPECT_EQ(Decode(0x21, rle, Bytes(n, 0xAA), static_cast<uint32_t>(n), &counted), input) << round;
            EXPECT_EQ(counted, rle.size()) << round;
        }
        Bytes changed = input;
        for (int k = random() % 20; k > 0; --k) changed[random() % n] ^= static_cast<uint8_t>(1 + random() % 255);
        Bytes delta = Delta(input, changed);
        if (!delta.empty()) {
            uint32_t counted = 0;
            EXPECT_EQ(Decode(0x23, delta, input, static_cast<uint32_t>(n), &counted), changed) << round;
            EXPECT_EQ(counted, delta.size()) << round;
        }
    }
}

TEST(CompressionTest, DecodersWriteOnlyInsideTheirArea) {
    talv_test::ClientWorkDir dir;
    // A run of 200 for an argument of 6, and a change that reaches past it.
    Bytes area(16, '.');
    Bytes got = Decode(0x21, {0x21, 0, 200, 'r'}, area, 6);
    EXPECT_EQ(got, Cat({Bytes(6, 'r'), Bytes(10, '.')}));
    Bytes delta = {0, 0, 0, 4, 0, 4, 'w', 'x', 'y', 'z', 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Decode(0x23, delta, area, 6), Cat({Bytes(4, '.'), Text("wx"), Bytes(10, '.')}));
}

}  // namespace

// The decompressing copy over files made with mscompress.

#include <gtest/gtest.h>
#include <mspack.h>
#include <sys/stat.h>

#include <random>

#include "platform/lz.h"
#include "test_support.h"

namespace {
// Copies src to dst through the handles; returns LZCopy's result (or the open error).
LONG CopyThrough(const std::string& src, const std::string& dst) {
    const int in = LZOpenFile(src.c_str(), OF_READ);
    // Errors are negative, so a failed open can be passed on through the same return value as the
    // byte count of a copy.
    if (in < 0) return in;
    const int out = LZOpenFile(dst.c_str(), OF_CREATE);
    if (out < 0) {
        // The source is already open here; without this close its handle would stay counted in
        // LZOpenHandleCount, which the tests expect to be back at 0.
        LZClose(in);
        return out;
    }
    const LONG result = LZCopy(in, out);
    LZClose(in);
    LZClose(out);
    return result;
}
}  // namespace

TEST(LzTest, ExpandsCompressedFilesAndCopiesOthersUnchanged) {
    ScratchTree tree;
    struct Case {
        size_t size;
        bool compress;
    };
    int index = 0;
    // mscompress itself writes broken data for inputs under 16 bytes, so compressed cases
    // start there; hand-made files below cover the smallest ones.
    for (const Case c : {Case{16, true}, Case{300000, true}, Case{300000, false}, Case{0, false}}) {
        const std::string bytes = SampleBytes(c.size, static_cast<unsigned>(c.size));
        // Every case has its own source name but shares out.bin, so each later copy must fully
        // replace the previous result. The last case has to turn 300000 bytes into an empty file.
        std::string src = tree.Path("in/file" + std::to_string(index++));
        WriteFile(src, bytes);
        if (c.compress) src = Compress(src);
        const std::string dst = tree.Path("out.bin");
        EXPECT_EQ(CopyThrough(src, dst), static_cast<LONG>(c.size)) << c.size;
        EXPECT_EQ(ReadFile(dst), bytes) << c.size << (c.compress ? " compressed" : " plain");
    }
    // Written by hand: three literals behind one flag byte, and a header with no data.
    const std::string header("SZDD\x88\xF0\x27\x33\x41\x00", 10);
    // The data start with the expanded size as four little-endian bytes, here 3. Flag byte 0x07
    // has its three lowest bits set, one per literal. The lengths 10 and 8 are given explicitly
    // because the zero bytes would otherwise end the strings, and "abc" is a separate literal
    // because its letters would be read as further hex digits of \x07.
    WriteFile(tree.Path("abc_"), header + std::string("\x03\x00\x00\x00\x07" "abc", 8));
    WriteFile(tree.Path("empty_"), header + std::string(4, '\0'));
    EXPECT_EQ(CopyThrough(tree.Path("abc_"), tree.Path("abc")), 3);
    EXPECT_EQ(ReadFile(tree.Path("abc")), "abc");
    // An expanded size of 0 is a success, not an error: the copy returns 0 and still creates the
    // destination.
    EXPECT_EQ(CopyThrough(tree.Path("empty_"), tree.Path("empty")), 0);
    EXPECT_TRUE(Exists(tree.Path("empty")));
    EXPECT_EQ(LZOpenHandleCount(), 0);
}

TEST(LzTest, ExpandedNameComesFromTheHeader) {
    ScratchTree tree;
    WriteFile(tree.Path("vexo"), SampleBytes(100, 1));
    WriteFile(tree.Path("VEXO.EXE"), SampleBytes(100, 1));
    WriteFile(tree.Path("lower.exe"), SampleBytes(100, 1));
    WriteFile(tree.Path("plain_"), "not compressed");
    const std::string tool = Compress(tree.Path("vexo"));
    // The header stores only the one character that the underscore replaced. It is given as 'E'
    // both times, yet lower.ex_ must become lower.exe, so the case follows the rest of the name.
    const std::string dos = Compress(tree.Path("VEXO.EXE"), tree.Path("VEXO.EX_"), 'E');
    const std::string lower = Compress(tree.Path("lower.exe"), tree.Path("lower.ex_"), 'E');
    EXPECT_EQ(ExpandedName(tool), tree.Path("vexo"));
    EXPECT_EQ(ExpandedName(dos), tree.Path("VEXO.EXE"));
    EXPECT_EQ(ExpandedName(lower), tree.Path("lower.exe"));
    // A file without the compression header and a file that doesn't exist both give back the name
    // unchanged.
    EXPECT_EQ(ExpandedName(tree.Path("plain_")), tree.Path("plain_"));
    EXPECT_EQ(ExpandedName(tree.Path("missing_")), tree.Path("missing_"));

    // VEXO.EXE alone needs nine bytes with its terminator, so the full path can't fit in eight and
    // the call must report an error instead of cutting the name.
    char small[8];
    EXPECT_EQ(GetExpandedName(dos.c_str(), small, sizeof small), LZERROR_BADVALUE);
    char buf[256];
    ASSERT_EQ(GetExpandedName(dos.c_str(), buf, sizeof buf), 1);
    EXPECT_EQ(std::string(buf), tree.Path("VEXO.EXE"));
}

TEST(LzTest, KeepsTheExecutableBit) {
    ScratchTree tree;
    WriteFile(tree.Path("prog"), SampleBytes(5000, 3));
    const std::string src = Compress(tree.Path("prog"));
    // The mode is set on the compressed file, since that is the one LZCopy reads; the bit has to
    // pass from there to the expanded copy.
    chmod(src.c_str(), 0755);
    ASSERT_GT(CopyThrough(src, tree.Path("installed")), 0);
    struct stat st{};
    ASSERT_EQ(stat(tree.Path("installed").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IXUSR, 0u);
}

TEST(LzTest, BrokenCompressedFilesFailAndLeaveTheOldFile) {
    ScratchTree tree;
    WriteFile(tree.Path("good"), SampleBytes(100000, 7));
    const std::string compressed = ReadFile(Compress(tree.Path("good")));
    std::string longer = compressed;  // header promises more than the data hold
    // Bytes 10 to 13 hold the expanded size, low byte first. 100000 is A0 86 01 00, so overwriting
    // the first two with FF makes it 0x1FFFF, or 131071, which is 31071 bytes more than the data
    // can deliver.
    longer[10] = '\xFF';
    longer[11] = '\xFF';
    const std::string cases[] = {
        compressed.substr(0, compressed.size() / 2),  // cut in the middle
        compressed.substr(0, 12),                     // cut inside the header
        longer,
    };
    for (const std::string& bytes : cases) {
        WriteFile(tree.Path("broken_"), bytes);
        // The old contents are written anew each round. They must survive although CopyThrough has
        // already opened the target with OF_CREATE, so opening alone may not truncate it.
        WriteFile(tree.Path("target"), "old contents");
        EXPECT_LT(CopyThrough(tree.Path("broken_"), tree.Path("target")), 0) << bytes.size();
        EXPECT_EQ(ReadFile(tree.Path("target")), "old contents");
    }
    // No temporary file stays behind.
    EXPECT_EQ(ListTree(tree.root), (std::vector<std::string>{"broken_", "dist", "good_", "home", "target"}));
    EXPECT_EQ(LZOpenHandleCount(), 0);
}

TEST(LzTest, RefusesWhatCannotBeOpened) {
    ScratchTree tree;
    WriteFile(tree.Path("file"), "x");
    EXPECT_EQ(LZOpenFile(tree.Path("missing").c_str(), OF_READ), LZERROR_BADINHANDLE);
    EXPECT_EQ(LZOpenFile(tree.dist.c_str(), OF_READ), LZERROR_BADINHANDLE);
    // OF_CREATE makes the file but not its missing parent directories.
    EXPECT_EQ(LZOpenFile(tree.Path("no/such/dir/x").c_str(), OF_CREATE), LZERROR_BADOUTHANDLE);
    EXPECT_EQ(LZOpenFile(tree.dist.c_str(), OF_CREATE), LZERROR_BADOUTHANDLE);
    const int in = LZOpenFile(tree.Path("file").c_str(), OF_READ);
    ASSERT_GE(in, 0);
    // A handle opened for reading is refused as a destination, just like the unknown number 4711.
    // In the call with -5 both arguments are unusable, and the source error is the one reported.
    EXPECT_EQ(LZCopy(in, in), LZERROR_BADOUTHANDLE);
    EXPECT_EQ(LZCopy(in, 4711), LZERROR_BADOUTHANDLE);
    EXPECT_EQ(LZCopy(-5, in), LZERROR_BADINHANDLE);
    LZClose(in);
    LZClose(in);  // closing twice is harmless
    EXPECT_EQ(LZOpenHandleCount(), 0);
}

// The data behind the header are expanded by a decoder of our own; libmspack's extraction
// is the reference. Random streams of both header forms, cut at any point (inside a group
// or a match), must give the same bytes, and a header that promises another length fails.
TEST(LzTest, ExpandsExactlyAsLibmspackDoes) {
    ScratchTree tree;
    msszdd_decompressor* reference = mspack_create_szdd_decompressor(nullptr);
    ASSERT_NE(reference, nullptr);
    std::mt19937 random(20261231);
    const std::string plainHead("SZDD\x88\xF0\x27\x33\x41\x00", 10);
    const std::string qbasicHead("SZ \x88\xF0\x27\x33\xD1", 8);
    for (int round = 0; round < 120; ++round) {
        const bool qbasic = round % 3 == 2;
        // Short streams end inside the first groups; long ones cross the decoder's buffers.
        const size_t size = round % 20 == 0 ? 300000 + random() % 300000 : random() % 200;
        std::string data(size, '\0');
        // Flag bytes that are mostly matches, so that the window's first fill is read too.
        for (char& c : data) c = static_cast<char>(random() % 4 == 0 ? random() % 256 : random() % 16);
        const std::string src = tree.Path("random_");
        WriteFile(src, (qbasic ? qbasicHead : plainHead) + std::string(4, '\0') + data);
        msszddd_header* header = reference->open(reference, src.c_str());
        ASSERT_NE(header, nullptr) << round;
        const std::string expectedPath = tree.Path("reference.out");
        ASSERT_EQ(reference->extract(reference, header, expectedPath.c_str()), MSPACK_ERR_OK) << round;
        reference->close(reference, header);
        const std::string expected = ReadFile(expectedPath);

        // With the right length in the header the copy gives libmspack's bytes.
        std::string withLength = ReadFile(src);
        const size_t lengthAt = qbasic ? 8 : 10;
        for (int i = 0; i < 4; ++i) withLength[lengthAt + i] = static_cast<char>(expected.size() >> (8 * i));
        WriteFile(src, withLength);
        EXPECT_EQ(CopyThrough(src, tree.Path("ours.out")), static_cast<LONG>(expected.size())) << round;
        EXPECT_EQ(ReadFile(tree.Path("ours.out")), expected) << round << (qbasic ? " qbasic" : "");

        withLength[lengthAt] = static_cast<char>(withLength[lengthAt] + 1);
        WriteFile(src, withLength);
        EXPECT_EQ(CopyThrough(src, tree.Path("wrong.out")), LZERROR_READ) << round;
    }
    mspack_destroy_szdd_decompressor(reference);
    EXPECT_EQ(LZOpenHandleCount(), 0);
}

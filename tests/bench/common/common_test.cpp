// The general helpers every part of bmcompare reads its inputs and writes its records with: the
// C escapes that let a pattern hold any byte, the JSON strings, the size limit of the files it
// reads, and SHA-256, which names a text or a library in the record.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/common/escape.h"
#include "bench/common/read_file.h"
#include "bench/common/refusal.h"
#include "bench/common/sha256.h"

namespace {

TEST(EscapeTest, ReadsEveryEscape) {
  struct Row {
    const char* typed;
    std::string bytes;
  };
  const Row table[] = {
      {"plain", "plain"},
      {"\\\\ \\\" \\' \\?", "\\ \" ' ?"},
      {"\\a\\b\\f\\n\\r\\t\\v", "\a\b\f\n\r\t\v"},
      {"\\x00\\x7f\\xFF\\x41b", std::string("\0\x7f\xff"
                                            "Ab",
                                            5)},
      {"\\0\\01\\101\\1010", std::string("\0\1AA0", 5)},  // at most three octal digits
      {"\\377", "\xff"},
  };
  for (const Row& row : table)
    EXPECT_EQ(CUnescaped(row.typed, "pattern 1"), row.bytes) << row.typed;
  for (const char* bad : {"\\", "a\\x", "\\x4", "\\xg0", "\\400", "\\e", "\\u0041"}) {
    EXPECT_THROW(CUnescaped(bad, "pattern 1"), Refusal) << bad;
  }
}

TEST(EscapeTest, ShowsEveryByteAsAPrintableLiteralThatReadsBack) {
  EXPECT_EQ(CLiteral(std::string("a\nb\0\x7f\"\\", 7)), "\"a\\nb\\x00\\x7f\\\"\\\\\"");
  // A hex escape followed by a hex digit would read as one longer escape in C.
  EXPECT_EQ(CEscaped(std::string("\x01"
                                 "a9g",
                                 4)),
            "\\x01\\x61\\x39g");
  std::string every;
  for (int byte = 0; byte < 256; ++byte) every += static_cast<char>(byte);
  const std::string escaped = CEscaped(every + every);
  for (const char c : escaped) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << static_cast<int>(c);
  EXPECT_EQ(CUnescaped(escaped, "pattern 1"), every + every);
}

// The summary file, --list's JSON and the watchdog's result all write strings this one way. A
// byte from 0x7f up is written as it is: a UTF-8 name then reads back as the same name, as it
// does from Google Benchmark's own file, where \u00XX would read back as other characters.
TEST(EscapeTest, WritesAJsonStringThatReadsBackAsTheSameBytes) {
  EXPECT_EQ(JsonString(std::string("a\"b\\c\n\x01\x1f\x7f", 9)),
            "\"a\\\"b\\\\c\\u000a\\u0001\\u001f\x7f\"");
  EXPECT_EQ(JsonString("caf\xc3\xa9"), "\"caf\xc3\xa9\"");
  EXPECT_EQ(JsonString(""), "\"\"");
}

// A file of exactly the limit is read whole; one byte more is refused. The limits lie around the
// read's chunk of 64 KiB, where the file ends exactly with a chunk, a byte into the next or a byte
// short of it: the size a regular file reports is checked first, and then every byte read,
// the only check a pipe meets, so the file at the limit passes both.
TEST(ReadBytesTest, ReadsAFileOfExactlyTheLimitAndRefusesOneByteMore) {
  // The temporary folder is shared by every build's suite run at the same time (the Linux,
  // sanitizer and 32-bit ones, other checkouts'): a name of this run's own, so that none of them
  // rewrites or removes the file while another reads it.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("bmcompare_read_bytes_test_" + std::to_string(std::random_device{}()) + ".bin");
  for (const std::uint64_t limit : {1u, 65535u, 65536u, 65537u, 131072u}) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    for (const std::uint64_t size : {limit, limit + 1}) {
      {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        const std::string bytes(static_cast<std::size_t>(size), 'x');
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(file) << "cannot write " << path.string();
      }
      std::vector<std::uint8_t> read;
      std::string problem;
      try {
        ReadBytes(path.string(), "text file", limit, "the limit", read);
      } catch (const Refusal& refusal) {
        problem = refusal.what();
      }
      if (size == limit) {
        EXPECT_EQ(problem, "");
        EXPECT_EQ(read.size(), limit);
      } else {
        EXPECT_NE(problem.find("the limit allow"), std::string::npos) << problem;
      }
    }
  }
  std::filesystem::remove(path);
}

TEST(Corpora, Sha256GivesTheStandardsDigestsAcrossEveryPaddingCase) {
  struct Case {
    std::vector<std::uint8_t> bytes;
    const char* digest;
  };
  const auto counting = [](std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i);
    return bytes;
  };
  const std::string abc = "abc";
  const Case cases[] = {
      {{}, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {{abc.begin(), abc.end()},
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      // 55 bytes: padding and length fit the last block; 56 and 63: they need one more.
      {counting(55), "463eb28e72f82e0a96c0a4cc53690c571281131f672aa229e0d45ae59b598b59"},
      {counting(56), "da2ae4d6b36748f2a318f23e7ab1dfdf45acdc9d049bd80e59de82a60895f562"},
      {counting(63), "29af2686fd53374a36b0846694cc342177e428d1647515f078784d69cdb9e488"},
      {counting(64), "fdeab9acf3710362bd2658cdc9a29e8f9c757fcf9811603a8c447cd1d9151108"},
      {counting(119), "da18797ed7c3a777f0847f429724a2d8cd5138e6ed2895c3fa1a6d39d18f7ec6"},
      {std::vector<std::uint8_t>(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(Sha256Hex(row.bytes), row.digest) << row.bytes.size() << " bytes";
  }
}

}  // namespace

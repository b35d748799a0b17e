// Console text: every byte bmbench prints or reads passes through these five procedures.
//
// Texts are NUL-terminated byte strings written byte for byte; their line ends are the CR LF
// pairs they hold themselves. TextLength reads whole four-byte words, so the storage of every
// text given to TextLength or ConsoleWrite must go on for at least three readable bytes after
// its NUL (see kTextTail). None of these procedures keeps state or allocates.
#pragma once

#include <array>
#include <cstdint>

// TextLength reads whole words of this many bytes: the word that holds a text's NUL may reach
// this many bytes less one past it.
inline constexpr std::uint32_t kTextLengthWordBytes = 4;

// Readable bytes that must follow the NUL of every text given to TextLength or ConsoleWrite.
inline constexpr std::uint32_t kTextTail = 3;
static_assert(kTextTail >= kTextLengthWordBytes - 1,
              "a text's tail must hold the rest of the word TextLength reads its NUL in");

// Writes the text, without its NUL, to standard output in one write. Returns the bytes written
// as the platform reports them (0 when the write failed).
std::uint32_t ConsoleWrite(const char* text);

// Sets line input with echo, then reads at most `size` bytes of one line into `buffer` in one
// read; adds no NUL. Returns the bytes stored: 0 at end of input. A line longer than `size`
// stays pending, and its rest is what the next read returns.
std::uint32_t ConsoleReadLine(char* buffer, std::uint32_t size);

// Replaces the first carriage return among buffer[0 .. count-1] by a NUL; the line feed after
// it stays. Bytes at `count` and beyond are never examined; a NUL does not end the scan.
void CutAtReturn(char* buffer, std::uint32_t count);

// Writes the decimal form of `value`: a minus sign for a negative value, 1 to 10 digits without
// leading zeros, then a NUL; at most 12 bytes. Bytes after the NUL are not touched.
// REQUIRES: buffer holds at least 12 writable bytes.
void FormatDecimal(std::int32_t value, char* buffer);

// The number of bytes before the first NUL.
// REQUIRES: a NUL, followed by kTextTail readable bytes.
// READS: four-byte words at offsets 0, 4, 8, ... of the text, up to the word that holds the
//        NUL: at most kTextTail bytes past the NUL, whose values never matter.
std::uint32_t TextLength(const char* text);

// A text in storage that TextLength may read to the end of: the literal, its NUL and kTextTail
// zero bytes. For texts laid out at build time: constexpr auto kPrompt = PaddedText("...");
template <std::uint32_t N>
consteval std::array<char, N + kTextTail> PaddedText(const char (&literal)[N]) {
  std::array<char, N + kTextTail> storage{};
  for (std::uint32_t index = 0; index < N; ++index) storage[index] = literal[index];
  return storage;
}

// Whatever the literal's length, its padded storage goes on after the NUL for the rest of the
// word TextLength reads the NUL in.
static_assert(PaddedText("").size() - sizeof "" >= kTextLengthWordBytes - 1 &&
                  PaddedText("a text").size() - sizeof "a text" >= kTextLengthWordBytes - 1,
              "a padded text's tail is shorter than what TextLength reads past its NUL");

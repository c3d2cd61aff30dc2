/*
 * Exercises the profile format purely in memory: bytes are parsed, a value is looked up or set,
 * and the resulting bytes are compared or parsed again. Tables of cases fix the reading rules, the
 * handling of damaged lines and the exact bytes after an edit. Names and values go in and out as
 * UTF-8 while the bytes are GBK, so the cases also cover the conversion. A last test repeats set
 * and read over random input.
 */
#include "settings/profile_text.h"

#include <random>

#include <gtest/gtest.h>

namespace vantrel::settings {
namespace {

struct ReadCase {
  const char* what;
  // A std::string and not a C string, because a case may hold a NUL byte.
  std::string file;
  const char* section;
  const char* key;
  // Without a value the caller's fallback would apply; an empty string is a value that is there
  // but blank, and the two must not be mixed up.
  std::optional<std::string> value;
};

// How the Windows profile functions read; GBK bytes are written out.
TEST(ProfileTextRead, FollowsTheWindowsReadingRules) {
  // Some cases pin down less obvious rules. In "first section wins" j stands only under the second
  // [A], and the lookup does not go on to it. The byte 0x5d is "]" on its own but here the second
  // half of a GBK character, so a section name must be walked by characters, not bytes. For the
  // same reason case folding must leave trail bytes alone: 0x41 looks like "A" but belongs to the
  // character before it.
  const ReadCase cases[] = {
      {"plain", "[a]\r\nk=v\r\n", "a", "k", "v"},
      {"LF lines", "[a]\nk=v\n", "a", "k", "v"},
      {"no final line end", "[a]\r\nk=v", "a", "k", "v"},
      {"ASCII case of names", "[Section]\r\nKey=v\r\n", "sECTION", "kEY", "v"},
      {"first section wins", "[a]\r\nk=1\r\n[A]\r\nk=2\r\nj=3\r\n", "a", "j", std::nullopt},
      {"first key wins", "[a]\r\nk=1\r\nK=2\r\n", "a", "k", "1"},
      {"blanks around", "  [a]  \r\n \t k \t=  v  w \t\r\n", "a", "k", "v  w"},
      {"empty value", "[a]\r\nk=\r\n", "a", "k", ""},
      {"blank value", "[a]\r\nk=   \r\n", "a", "k", ""},
      {"value holding =", "[a]\r\nk=x=y\r\n", "a", "k", "x=y"},
      {"double quotes dropped", "[a]\r\nk=\"  x  \"\r\n", "a", "k", "  x  "},
      {"single quotes dropped", "[a]\r\nk='x'\r\n", "a", "k", "x"},
      {"unmatched quotes kept", "[a]\r\nk=\"x'\r\n", "a", "k", "\"x'"},
      {"lone quote kept", "[a]\r\nk=\"\r\n", "a", "k", "\""},
      {"line without = ignored", "[a]\r\nk\r\nk=v\r\n", "a", "k", "v"},
      {"comment ignored", "[a]\r\n;k=1\r\n  ; k=2\r\nk=3\r\n", "a", "k", "3"},
      {"commented section is none", "[a]\r\n;[b]\r\nk=1\r\n", "a", "k", "1"},
      {"keys before any section", "k=1\r\n[a]\r\nk=2\r\n", "a", "k", "2"},
      {"key of the next section", "[a]\r\n[b]\r\nk=1\r\n", "a", "k", std::nullopt},
      {"missing section", "[a]\r\nk=1\r\n", "b", "k", std::nullopt},
      {"missing key", "[a]\r\nk=1\r\n", "a", "j", std::nullopt},
      {"empty file", "", "a", "k", std::nullopt},
      {"GBK names", "[\xcb\xf5\xb7\xc5\xb1\xc8]\r\n\xb1\xc8\xc0\xfd\xd6\xb5=\xd5\xe6\r\n", "缩放比", "比例值", "真"},
      {"trail byte ] in a section name", "[\xb0\x5d]\r\nk=1\r\n", "癩", "k", "1"},
      {"trail bytes differing in ASCII case", "[\xc8\x41]\r\nk=1\r\n", "萢", "k", std::nullopt},
      {"GB18030 value", "[a]\r\nk=\x81\x30\x8a\x39\r\n", "a", "k", "ñ"},
  };
  for (const ReadCase& c : cases)
    EXPECT_EQ(ProfileText::parse(c.file).value(c.section, c.key), c.value) << c.what;
}

// What breaks one line costs that line's value, nothing else.
TEST(ProfileTextRead, DamagedLinesFallBackAloneWithoutCrashing) {
  // 10 << 20 is 10485760 bytes of x, a value too long to be returned.
  const std::string longLine = "big=" + std::string(10 << 20, 'x');
  // An unreadable value still claims its key: with k=\xd5 before k=2 the lookup finds nothing, not
  // 2. An unreadable key claims no name, so the k=2 after it is found. An unreadable section
  // header still ends the section before it, otherwise the k=1 below it would wrongly count as
  // part of [a].
  const ReadCase cases[] = {
      {"invalid GBK value", "[a]\r\nk=\xff\xfe\r\nj=ok\r\n", "a", "k", std::nullopt},
      {"after invalid GBK value", "[a]\r\nk=\xff\xfe\r\nj=ok\r\n", "a", "j", "ok"},
      {"first key unreadable, second not taken", "[a]\r\nk=\xd5\r\nk=2\r\n", "a", "k", std::nullopt},
      {"invalid GBK key", "[a]\r\n\xff=1\r\nk=2\r\n", "a", "k", "2"},
      {"invalid GBK section closes the one before", "[a]\r\n[\xff]\r\nk=1\r\n", "a", "k", std::nullopt},
      {"lead byte at the end of the file", "[a]\r\nk=v\r\nj=\xd5", "a", "j", std::nullopt},
      {"NUL inside a value", std::string("[a]\r\nk=x\0y\r\nj=1\r\n", 18), "a", "j", "1"},
      {"10 MB line", "[a]\r\n" + longLine + "\r\nk=1\r\n", "a", "big", std::nullopt},
      {"after a 10 MB line", "[a]\r\n" + longLine + "\r\nk=1\r\n", "a", "k", "1"},
      {"unclosed section", "[a\r\nk=1\r\n", "a", "k", std::nullopt},
  };
  for (const ReadCase& c : cases)
    EXPECT_EQ(ProfileText::parse(c.file).value(c.section, c.key), c.value) << c.what;
}

struct WriteCase {
  const char* what;
  std::string before;
  const char* section;
  const char* key;
  const char* value;
  std::string after;
};

// Only the line set changes; new lines end in CRLF.
TEST(ProfileTextWrite, EditsInPlaceOrAppendsAndKeepsEveryOtherByte) {
  // Mixes LF and CRLF, blanks, a junk line and comments, and ends without a line end, so any
  // tidying of untouched lines shows up.
  const std::string foreign =
      "; written by hand\n"
      "[other]\n"
      "  x = 1  \n"
      "junk line\n"
      "[a]\r\n"
      "k=old\r\n"
      "\r\n"
      "; about b\r\n"
      "[b]\n"
      "\xd5\xe6=\xbc\xd9";
  // A new key goes right after the section's last key line, so j=2 lands before the blank line and
  // "; about b" stays with [b]. When the file's last line is unended, it first gets a CRLF, or n=3
  // would run on into that line. Replacing a line keeps the key as the file spells it but drops
  // the blanks: "  KEY = old " set through "key" becomes "KEY=new".
  const WriteCase cases[] = {
      {"replace in place", foreign, "a", "k", "new",
       "; written by hand\n[other]\n  x = 1  \njunk line\n[a]\r\nk=new\r\n\r\n; about b\r\n[b]\n\xd5\xe6=\xbc\xd9"},
      {"new key after the section's last key", foreign, "a", "j", "2",
       "; written by hand\n[other]\n  x = 1  \njunk line\n[a]\r\nk=old\r\nj=2\r\n\r\n; about b\r\n[b]\n\xd5\xe6=\xbc\xd9"},
      {"new key in the last section gets the file a final line end", foreign, "B", "n", "3",
       "; written by hand\n[other]\n  x = 1  \njunk line\n[a]\r\nk=old\r\n\r\n; about b\r\n[b]\n\xd5\xe6=\xbc\xd9\r\nn=3\r\n"},
      {"new section at the end", foreign, "新", "k", "v",
       "; written by hand\n[other]\n  x = 1  \njunk line\n[a]\r\nk=old\r\n\r\n; about b\r\n[b]\n\xd5\xe6=\xbc\xd9\r\n"
       "[\xd0\xc2]\r\nk=v\r\n"},
      {"into an empty file", "", "a", "k", "v", "[a]\r\nk=v\r\n"},
      {"existing spelling of the key kept", "[A]\r\n  KEY = old \r\n", "a", "key", "new", "[A]\r\nKEY=new\r\n"},
      {"key in a section without keys", "[a]\r\n[b]\r\n", "a", "k", "v", "[a]\r\nk=v\r\n[b]\r\n"},
      {"unreadable value replaced in place", "[a]\r\nk=\xff\r\n", "a", "k", "v", "[a]\r\nk=v\r\n"},
      {"GBK on disk", "", "水印设置", "字体名", "宋体",
       "[\xcb\xae\xd3\xa1\xc9\xe8\xd6\xc3]\r\n\xd7\xd6\xcc\xe5\xc3\xfb=\xcb\xce\xcc\xe5\r\n"},
  };
  for (const WriteCase& c : cases) {
    ProfileText text = ProfileText::parse(c.before);
    ASSERT_TRUE(text.set(c.section, c.key, c.value)) << c.what;
    EXPECT_EQ(text.bytes(), c.after) << c.what;
  }
}

// A line too long to be read can still be found by its key and replaced.
TEST(ProfileTextWrite, ReplacingAHugeLineShrinksTheFile) {
  ProfileText text = ProfileText::parse("[a]\r\nk=" + std::string(10 << 20, 'x') + "\r\nj=1\r\n");
  ASSERT_TRUE(text.set("a", "k", "v"));
  EXPECT_EQ(text.bytes(), "[a]\r\nk=v\r\nj=1\r\n");
}

// Values the reader would trim or unquote are quoted, so they come back whole
// here and through the Windows reader.
TEST(ProfileTextWrite, EveryValueReadsBackAsWritten) {
  // The reader drops one matching pair of outer quotes, so a text that has such a pair itself
  // comes back whole only if a second pair is stored around it.
  const std::string values[] = {"",      " ",     " lead", "trail\t", "\"quoted\"", "'single'", "\"",
                                "a\"b",  "x=y",   ";not a comment", "[not a section]", "真 假", "ñ😀€"};
  for (const std::string& value : values) {
    ProfileText text;
    ASSERT_TRUE(text.set("a", "k", value)) << value;
    EXPECT_EQ(ProfileText::parse(text.bytes()).value("a", "k"), value) << text.bytes();
  }
}

TEST(ProfileTextWrite, RefusesWhatTheFormatCannotHoldAndChangesNothing) {
  const std::string before = "[a]\r\nk=old\r\n";
  // Each of these would be read back as something else or not at all: "k=x" would split at the
  // first "=", " k" would lose its blank, ";k" would become a comment and "a]" would close early.
  // The NUL case gives its length, 8, because a C string would stop at the NUL.
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"a", "k", "two\r\nlines"},
      {"a", "k", "injected\n[a]\nk=evil"},
      {"a", "k", std::string("nul\0byte", 8)},
      {"a", "k", std::string(ProfileText::kMaxValueBytes + 1, 'x')},
      {"a", "k", "\xff broken UTF-8"},
      {"a", "", "v"},
      {"a", "k=x", "v"},
      {"a", " k", "v"},
      {"a", ";k", "v"},
      {"", "k", "v"},
      {"a]", "k", "v"},
      {"a\n", "k", "v"},
  };
  for (const auto& [section, key, value] : cases) {
    ProfileText text = ProfileText::parse(before);
    const Status status = text.set(section, key, value);
    // Cut to 40 bytes so the oversized value does not flood the message.
    EXPECT_FALSE(status.ok()) << section << "/" << key << "=" << value.substr(0, 40);
    EXPECT_EQ(text.bytes(), before);
  }
}

// Whatever bytes a file holds: no crash, and a value set reads back.
TEST(ProfileTextWrite, SetValueReadsBackOverRandomFiles) {
  // The fixed seed gives the same files on each run, so a failure can be repeated.
  std::mt19937 random(20240607);
  // Weighted towards bytes that mean something to the parser, plus GBK lead and trail bytes; the -
  // 1 below leaves out the literal's closing NUL.
  const char alphabet[] = "[]=;\r\n \t\"'ak\xd5\xe6\xb0\x5d\x81\x30\xff";
  for (int round = 0; round < 2000; ++round) {
    std::string file(random() % 200, ' ');
    for (char& c : file) c = alphabet[random() % (sizeof alphabet - 1)];
    ProfileText text = ProfileText::parse(file);
    (void)text.value("a", "k");
    ASSERT_TRUE(text.set("a", "k", "真")) << ::testing::PrintToString(file);
    EXPECT_EQ(ProfileText::parse(text.bytes()).value("a", "k"), "真") << ::testing::PrintToString(file);
  }
}

}  // namespace
}  // namespace vantrel::settings

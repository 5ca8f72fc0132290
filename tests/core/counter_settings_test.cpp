#include "core/counter/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/counter/profile.h"
#include "core/counter/texts.h"
#include "sjis.h"

namespace wrenna::counter {
namespace {

TEST(ParseCounterNumber, DecimalConversionOfAValue) {
  const struct {
    const char* text;
    int32_t number;
  } cases[] = {{"20", 20},
               {"0020", 20},
               {"+5", 5},
               {"-3", -3},
               {"abc", 0},
               {"25x", 25},
               {" \t7", 7},
               {"", 0},
               {"- 3", 0},
               {"+-3", 0},
               {"2147483647", 2147483647},
               {"99999999999", 2147483647},
               {"-2147483648", -2147483647 - 1},
               {"-99999999999", -2147483647 - 1}};
  for (const auto& c : cases) EXPECT_EQ(c.number, ParseCounterNumber(c.text)) << '"' << c.text << '"';
}

TEST(CounterSettingsFromValues, EmptyValuesTakeTheirDefaults) {
  const CounterSettings defaults = CounterSettingsFromValues("", "", "");
  EXPECT_EQ(20, defaults.cellsPerLine);
  EXPECT_EQ(20, defaults.linesPerSheet);
  EXPECT_EQ(Sjis("、。「」『』（）"), defaults.kinsokuSet);
  const CounterSettings given = CounterSettingsFromValues("abc", "-3", Sjis("っ").c_str());
  EXPECT_EQ(0, given.cellsPerLine);
  EXPECT_EQ(-3, given.linesPerSheet);
  EXPECT_EQ(Sjis("っ"), given.kinsokuSet);
}

TEST(CounterSettingsFromValues, KinsokuValueOfAFullReadIsKeptWhole) {
  std::string longest;
  for (int i = 0; i < 127; ++i) longest += Sjis("、");
  longest += "x";  // 255 bytes
  EXPECT_EQ(longest, CounterSettingsFromValues("", "", longest.c_str()).kinsokuSet);
  const std::string tooLong(300, 'y');
  EXPECT_EQ(std::string(255, 'y'), CounterSettingsFromValues("", "", tooLong.c_str()).kinsokuSet);
}

std::string List(std::initializer_list<std::string> entries) {
  std::string out;
  for (const std::string& e : entries) out += e + '\0';
  return out + '\0';
}

TEST(ComposeNormalizedSection, ThreeEntriesInPlainDecimalAndDefaults) {
  char list[kNormalizedListSize];
  size_t n = ComposeNormalizedSection("0020", "abc", "", list, sizeof list);
  EXPECT_EQ(List({Sjis("縦ｻｲｽﾞ=20"), Sjis("横ｻｲｽﾞ=0"), Sjis("禁則=、。「」『』（）")}), std::string(list, n));
  n = ComposeNormalizedSection("", "+5", "x", list, sizeof list);
  EXPECT_EQ(List({Sjis("縦ｻｲｽﾞ=20"), Sjis("横ｻｲｽﾞ=5"), Sjis("禁則=x")}), std::string(list, n));
}

// The longest values still fit the list whole; a list too small is cut, closed, never overrun.
TEST(ComposeNormalizedSection, IsBoundedByItsBuffer) {
  const std::string kinsoku(255, 'k');
  char list[kNormalizedListSize + 8];
  std::memset(list, '#', sizeof list);
  size_t n = ComposeNormalizedSection("-2147483648", "-2147483648", kinsoku.c_str(), list, kNormalizedListSize);
  EXPECT_EQ(List({Sjis("縦ｻｲｽﾞ=-2147483648"), Sjis("横ｻｲｽﾞ=-2147483648"), Sjis("禁則=") + kinsoku}),
            std::string(list, n));
  EXPECT_LE(n, kNormalizedListSize);

  for (size_t size : {2, 10, 30, 40}) {
    std::memset(list, '#', sizeof list);
    n = ComposeNormalizedSection("20", "20", kinsoku.c_str(), list, size);
    ASSERT_LE(n, size);
    ASSERT_GE(n, 1u);
    EXPECT_EQ('\0', list[n - 1]) << size;
    if (n >= 2) {
      EXPECT_EQ('\0', list[n - 2]) << size;
    }
    EXPECT_EQ('#', list[size]) << size;
  }
}

TEST(SectionText, DisplayAndSaveForms) {
  const std::string section = List({"a=1", "b=", "c"});
  char display[100];
  EXPECT_EQ(12u, ComposeSectionDisplay(section.data(), section.size(), display, sizeof display));
  EXPECT_EQ("a=1\r\nb=\r\nc\r\n", std::string(display));

  // Entries that do not fit whole are left out; the text stays terminated within its buffer.
  char small[9];
  std::memset(small, '#', sizeof small);
  EXPECT_EQ(5u, ComposeSectionDisplay(section.data(), section.size(), small, sizeof small));
  EXPECT_EQ("a=1\r\n", std::string(small));

  char text[32] = "a=1\r\nb=2\r\n\r\nno equals";
  TextToSectionList(text);
  EXPECT_EQ(std::string("a=1 \0b=2 \0 \0no equals\0\0", 24), std::string(text, 24));
}

TEST(ReadProfileValue, ValuesAsTheProfileCallsGiveThem) {
  const std::string file = Sjis(
      "; a comment\r\n"
      "top=1\r\n"
      "[Other]\r\n"
      "縦ｻｲｽﾞ=99\r\n"
      "[countdata]\r\n"
      "  縦ｻｲｽﾞ  =  25x  \r\n"
      "横ｻｲｽﾞ=\r\n"
      "禁則\r\n"
      "KEY=first\r\n"
      "key=second\r\n"
      "[CountData]\r\n"
      "extra=later section\r\n");
  const struct {
    const char* section;
    std::string key;
    std::string value;
  } cases[] = {
      {"CountData", Sjis("縦ｻｲｽﾞ"), "25x"},  // section name in any case, blanks trimmed
      {"CountData", Sjis("横ｻｲｽﾞ"), ""},     // empty value
      {"CountData", Sjis("禁則"), ""},       // a line without '='
      {"CountData", "key", "first"},         // first key of that name
      {"CountData", "extra", ""},            // only the first section of a name counts
      {"CountData", "top", ""},              // keys before any section belong to none
      {"Other", Sjis("縦ｻｲｽﾞ"), "99"},
      {"Missing", "key", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value, ReadProfileValue(file, c.section, c.key.c_str())) << c.section;
  EXPECT_EQ("", ReadProfileValue("", "CountData", "key"));
  // The last line needs no line end; values are cut to 255 bytes.
  EXPECT_EQ(std::string(255, 'v'), ReadProfileValue("[s]\nk=" + std::string(300, 'v'), "s", "k"));
  // The second byte of a double-byte character is not folded: 縦 (8F 63) is not 8F 43.
  EXPECT_EQ("", ReadProfileValue("[s]\n\x8F\x43=1\n", "s", "\x8F\x63"));
  // Matching quotes around a value are dropped, as the profile calls drop them.
  const struct {
    const char* line;
    const char* value;
  } quoted[] = {{"k=\"25\"", "25"}, {"k='a b'", "a b"}, {"k=\"\"", ""},        {"k=\"25", "\"25"},
                {"k='x\"", "'x\""}, {"k=\"", "\""},     {"k= \" x \" ", " x "}};
  for (const auto& q : quoted) EXPECT_EQ(q.value, ReadProfileValue(std::string("[s]\n") + q.line, "s", "k")) << q.line;
}

// A long value is cut on a character boundary, so it never ends in half a character.
TEST(ProfileValueCut, LongValuesEndOnAWholeCharacter) {
  const std::string pairs = [] {
    std::string s;
    for (int i = 0; i < 200; ++i) s += "\x81\x42";
    return s;
  }();
  const struct {
    std::string value;
    size_t kept;
  } cases[] = {
      {std::string(255, 'v'), 255},                     // fits whole
      {std::string(300, 'v'), 255},                     // one-byte characters: 255
      {pairs, 254},                                     // the cut would split the 128th pair
      {"x" + pairs, 255},                               // shifted by one: ends on a whole pair
      {std::string(254, 'v') + "\x81", 255},            // a lone lead byte at the very end is kept
      {std::string(254, 'v') + "\x85\x40" + "z", 254},  // an unmapped pair is still a pair
      {std::string(254, 'v') + "\x81\x0D" + "z", 255},  // a lead byte without trail stands alone
  };
  for (const auto& c : cases) EXPECT_EQ(c.kept, ProfileValueCut(c.value)) << c.value.size();
  EXPECT_EQ(pairs.substr(0, 254), ReadProfileValue("[s]\r\nk=" + pairs + "\r\n", "s", "k"));
}

TEST(ProfileSection, ReadsTheEntriesOfTheFirstSectionOfThatName) {
  const std::string file =
      "[a]\r\nx=1\r\n[CountData]\r\n  k = v w  \r\n\r\n; note\r\nno "
      "equals\r\n\x85\x40=\xEF\xA1\n[countdata]\r\nz=9\r\n";
  const char expected[] = "k=v w\0no equals\0\x85\x40=\xEF\xA1\0";
  EXPECT_EQ(std::string(expected, sizeof expected), ReadProfileSection(file, "CountData"));
  EXPECT_EQ(std::string("\0", 1), ReadProfileSection(file, "missing"));
  EXPECT_EQ(std::string("\0", 1), ReadProfileSection("", "CountData"));
}

TEST(ProfileSection, ReplacingKeepsEveryOtherLineByteForByte) {
  const char list[] = "k=1 \0\x85\x40=\xEF\xA1 \0 \0no equals\0";
  const struct {
    std::string file, expected;
  } cases[] = {
      {"", "[CountData]\r\nk=1 \r\n\x85\x40=\xEF\xA1 \r\nno equals\r\n"},
      {"[a]\nx=1", "[a]\nx=1\r\n[CountData]\r\nk=1 \r\n\x85\x40=\xEF\xA1 \r\nno equals\r\n"},
      {"; top\r\n[a]\r\nx=\xEF\xA1\r\n[countdata]\r\nold=1\r\n\r\n[b]\ny=2\n[CountData]\nkept=1\n",
       "; top\r\n[a]\r\nx=\xEF\xA1\r\n[CountData]\r\nk=1 \r\n\x85\x40=\xEF\xA1 \r\nno equals\r\n[b]\ny=2\n"
       "[CountData]\nkept=1\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, ReplaceProfileSection(c.file, "CountData", list)) << c.file;
  // An empty list leaves the section without entries.
  EXPECT_EQ("[CountData]\r\n[b]\r\n", ReplaceProfileSection("[CountData]\r\nk=1\r\n[b]\r\n", "CountData", ""));
  // What was written reads back the same.
  const std::string written = ReplaceProfileSection("", "CountData", list);
  EXPECT_EQ("\xEF\xA1", ReadProfileValue(written, "CountData", "\x85\x40"));
}

}  // namespace
}  // namespace wrenna::counter

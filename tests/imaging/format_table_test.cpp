/*
 * Checks kFormats and the lookups built on it: by format, by a file's first bytes and by
 * extension. The rows are first checked against each other, because a name listed twice would make
 * the extension lookups ambiguous. Each writable row then encodes a small picture, which the
 * sniffer must lead back to that same row. The extension tests pin down two different answers for
 * an unknown name: FormatForExtension gives nothing, FormatCodeForExtension falls back to Bmp.
 */
#include "imaging/formats/format_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "codec_test_pictures.h"
#include "imaging/formats/codec.h"

namespace vantrel::imaging {
namespace {

TEST(FormatTable, ExtensionsAreLowerCaseAndNameOneFormatEach) {
  std::set<std::string> seen;
  for (const FormatRow& row : kFormats) {
    ASSERT_GE(row.extension.size(), 2u);
    EXPECT_EQ(row.extension[0], '.');
    std::vector<std::string_view> names{row.extension.substr(1)};
    // Empty entries are unused places in the alias list. Collected as names, a second one would be
    // reported as a duplicate.
    for (std::string_view alias : row.aliases)
      if (!alias.empty()) names.push_back(alias);
    for (std::string_view name : names) {
      for (char c : name) EXPECT_FALSE(c >= 'A' && c <= 'Z') << name;
      // The set spans the rows, so insert reports a name already taken by an earlier row as well
      // as one repeated within its own.
      EXPECT_TRUE(seen.insert(std::string(name)).second) << name << " names two formats";
    }
    // Addresses are compared: the lookup must return this very row, so two rows sharing a format
    // would fail here.
    EXPECT_EQ(FindFormat(row.format), &row);
  }
}

TEST(FormatTable, WhatEachEncoderWritesIsRecognisedAsItsFormat) {
  const Bitmap picture = testing::NaturalPicture(9, 7, 3);
  for (const FormatRow& row : kFormats) {
    if (!row.writable()) continue;
    const Bytes encoded = testing::ValueOrFail(EncodePicture(picture, row.format));
    EXPECT_EQ(SniffFormat(encoded), &row) << row.extension;
  }
  // A signature must match in full: 'B' is half of BMP's "BM", and GIF88a differs from GIF89a in
  // one digit.
  EXPECT_EQ(SniffFormat(Bytes{'B'}), nullptr);
  EXPECT_EQ(SniffFormat(Bytes{'G', 'I', 'F', '8', '8', 'a'}), nullptr);
  EXPECT_EQ(SniffFormat(Bytes{}), nullptr);
}

TEST(FormatForExtension, LetterCaseAndOtherNamesCountOnlyWhereAsked) {
  // A field not named here keeps its default. Both rules are on by default, as "JPEG" with {}
  // finding Jpeg shows.
  const ExtensionRules exact{.ignoreCase = false, .aliases = false};
  const ExtensionRules listed{.aliases = false};
  // The empty name must not match an unused alias place, and a leading dot is not stripped. "tiff"
  // is found without aliases while "tif" is not.
  const struct {
    const char* extension;
    ExtensionRules rules;
    std::optional<Format> format;
  } cases[] = {
      {"jpg", {}, Format::Jpeg},       {"JPEG", {}, Format::Jpeg},      {"jpe", {}, Format::Jpeg},
      {"Tif", {}, Format::Tiff},       {"bmp", {}, Format::Bmp},        {"webp", {}, Format::Webp},
      {"HEIF", {}, Format::Heif},      {"hif", {}, Format::Heif},       {"hif", listed, std::nullopt},
      {"jxl", exact, Format::Jxl},     {"psd", {}, std::nullopt},
      {"", {}, std::nullopt},          {".png", {}, std::nullopt},      {"pn", {}, std::nullopt},
      {"JPG", listed, Format::Jpeg},   {"jpeg", listed, std::nullopt},  {"tif", listed, std::nullopt},
      {"gif", exact, Format::Gif},     {"GIF", exact, std::nullopt},    {"tiff", exact, Format::Tiff},
      {"Tiff", exact, std::nullopt},   {"jfif", {}, Format::Jpeg},      {"JIF", {}, Format::Jpeg},
      {"jfif", listed, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatForExtension(c.extension, c.rules), c.format)
        << c.extension << " ignoreCase " << c.rules.ignoreCase << " aliases " << c.rules.aliases;
  }
}

TEST(FormatCodeForExtension, NamesOfTheSameFormatGiveItsCode) {
  // "jp" and "tiffx" show that the whole name counts, not a shared beginning.
  const struct {
    const char* extension;
    Format code;
  } cases[] = {
      {"png", Format::Png},  {"PNG", Format::Png},   {"Jpg", Format::Jpeg}, {"jpg", Format::Jpeg}, {"jpeg", Format::Jpeg}, {"JPE", Format::Jpeg},
      {"gif", Format::Gif},  {"tif", Format::Tiff},  {"TIFF", Format::Tiff}, {"bmp", Format::Bmp},  {"", Format::Bmp},      {"txt", Format::Bmp},
      {"jp", Format::Bmp},   {"tiffx", Format::Bmp},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatCodeForExtension(c.extension), c.code) << c.extension;
}

TEST(FormatTable, OnlyTheCameraFormatsCarryMetadata) {
  EXPECT_TRUE(FormatCarriesMetadata(Format::Jpeg));
  EXPECT_TRUE(FormatCarriesMetadata(Format::Png));
  EXPECT_TRUE(FormatCarriesMetadata(Format::Tiff));
  EXPECT_FALSE(FormatCarriesMetadata(Format::Bmp));
  EXPECT_FALSE(FormatCarriesMetadata(Format::Gif));
  for (Format format : {Format::Webp, Format::Avif, Format::Jxl, Format::Heif})
    EXPECT_TRUE(FormatCarriesMetadata(format)) << ExtensionForFormat(format);
  // Numbers that stand for no format get a plain false or an empty extension.
  EXPECT_FALSE(FormatCarriesMetadata(static_cast<Format>(0)));
  EXPECT_EQ(ExtensionForFormat(static_cast<Format>(10)), "");
}

}  // namespace
}  // namespace vantrel::imaging
